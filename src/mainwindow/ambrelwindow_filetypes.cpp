// The main window's document types: a solution file opens as the loaded solution and builds
// as it, an executable opens as its static disassembly, a C, C++ or assembly source compiles
// on its own. Files of no registered type open as text.
#include "mainwindow/ambrelwindow.h"

#include "debugger/views/disassemblycodeedit2.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "widgets/imagecatalogue.h"

#include <QIcon>

void AmbrelWindow::registerFileTypes()
{
    auto solution = std::make_shared<FileType>(FileType::Solution, *projectFilePixmap());
    solution->load = [this](const Path &file) {
        return openSolution(file.toString());
    };
    solution->view = [load = solution->load](const Path &file) -> Edit * {
        load(file);
        return nullptr;
    };
    // Built as the loaded solution, once loaded: the build acts on that one.
    solution->build = [this, load = solution->load](const Path &file) {
        if (m_solutionPath.isEmpty() || Path(m_solutionPath) != file) {
            if (!load(file))
                return false;
        }
        return build(0);
    };
    m_fileTypes.add({QStringLiteral("qvproject"), QStringLiteral("Pelvane_Project_File")},
                    solution);

    auto program = std::make_shared<FileType>(FileType::Program, *binaryFilePixmap());
    const QPixmap programPicture = program->pixmap();
    program->view = [this, programPicture](const Path &file) {
        return openProgramFile(file, programPicture);
    };
    m_fileTypes.add({QStringLiteral("elf")}, program);

    // The sources a build compiles: Compile File builds one on its own. They open as text,
    // with the document picture, as files of no type do.
    auto source = std::make_shared<FileType>(FileType::Document, QPixmap());
    source->compile = [this](const Path &file) {
        return compileSolutionFile(file);
    };
    m_fileTypes.add({QStringLiteral("c"),
                     QStringLiteral("cpp"),
                     QStringLiteral("cc"),
                     QStringLiteral("cxx"),
                     QStringLiteral("c++"),
                     QStringLiteral("s"),
                     QStringLiteral("asm")},
                    source);
}

bool AmbrelWindow::loadFile(const Path &file)
{
    const FileType *type = fileTypeFor(file);
    if (type && type->load)
        return type->load(file);
    m_statusBar->error(
            QStringLiteral("%1 is no file that can be loaded.").arg(file.toNativePath()));
    return false;
}

bool AmbrelWindow::buildFile(const Path &file)
{
    const FileType *type = fileTypeFor(file);
    if (type && type->build)
        return type->build(file);
    m_statusBar->error(QStringLiteral("%1 is no file that can be built.").arg(file.toNativePath()));
    return false;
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
