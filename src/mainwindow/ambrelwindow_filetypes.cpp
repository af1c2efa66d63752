// The main window's document types: a solution file opens as the loaded solution, an
// executable as its static disassembly. Files of no registered type open as text.
#include "mainwindow/ambrelwindow.h"

#include "debugger/views/disassemblycodeedit2.h"
#include "widgets/imagecatalogue.h"

#include <QIcon>

void AmbrelWindow::registerFileTypes()
{
    auto solution = std::make_shared<FileType>(FileType::Solution, *projectFilePixmap());
    solution->view = [this](const Path &file) -> Edit * {
        openSolution(file.toString());
        return nullptr;
    };
    m_fileTypes.add({QStringLiteral("qvproject"), QStringLiteral("Pelvane_Project_File")},
                    solution);

    auto program = std::make_shared<FileType>(FileType::Program, *binaryFilePixmap());
    const QPixmap programPicture = program->pixmap();
    program->view = [this, programPicture](const Path &file) {
        return openProgramFile(file, programPicture);
    };
    m_fileTypes.add({QStringLiteral("elf")}, program);
}

Edit *AmbrelWindow::openProgramFile(const Path &file, const QPixmap &picture)
{
    if (Edit *open = findEditor(file)) {
        focusEdit(open);
        return open;
    }
    if (!isReadableOrReported(file))
        return nullptr;
    auto *editor = new DisassemblyCodeEdit2(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QString error;
    if (!editor->loadExecutable(file, error)) {
        delete editor;
        reportError(QStringLiteral("Can't disassemble %1: %2").arg(file.toNativePath(), error));
        return nullptr;
    }
    // Not a name the user gave: a save asks where, so the listing never overwrites the
    // program.
    editor->setFileName(file, false);
    editor->setWindowIcon(QIcon(picture));
    addEditor(editor, nullptr);
    focusWindow(editor);
    return editor;
}
