// The main window's built program: the one read of it that the symbols, call graph and memory
// usage windows share, and its static disassembly outside a debug session.
#include "mainwindow/ambrelwindow.h"

#include "debugger/executablefile.h"
#include "debugger/views/callgraphwindow.h"
#include "debugger/views/disassemblycodeedit2.h"
#include "debugger/views/loadedexecutables.h"
#include "debugger/views/memoryusagewindow.h"
#include "debugger/views/symbolswindow.h"
#include "explorer/explorerservices.h"
#include "foundation/service.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "projects/projectservices.h"
#include "widgets/imagecatalogue.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>

// Empty without an active project. The path is where the active configuration puts its output, and
// nothing here checks that it has been built, so callers test for the file themselves.
QString AmbrelWindow::activeOutputFile() const
{
    ProjectElement *project = activeProjectElement();
    if (!project)
        return QString();
    return Service<ExplorerServices::ProjectQueries>::get().outputFile(
            project, ProjectServices::activeConfiguration());
}

ExecutableFile *AmbrelWindow::getExecutableFile(bool reduced)
{
    // A full read serves both kinds of request, a reduced one only reduced requests. After
    // getExecutableFile(true), a call with false reads again, and later calls with either value
    // share that full read.
    if (m_executableFile && (!m_executableReduced || reduced))
        return m_executableFile;
    const QString output = activeOutputFile();
    // With no built file to read, the caller gets what is already held, which may be a reduced
    // read or null.
    if (output.isEmpty() || !QFileInfo(output).isFile())
        return m_executableFile;
    // A reduced read asked for in full is read again.
    if (m_executableFile)
        releaseExecutable(m_executableFile);
    m_executableFile = loadExecutable(Path(output), reduced);
    m_executableReduced = reduced;
    return m_executableFile;
}

void AmbrelWindow::invalidateExecutableFile()
{
    if (m_executableFile)
        releaseExecutable(m_executableFile);
    // Forgotten before the windows are told, so one that asks for the program while invalidating
    // gets a new read and not the released one.
    m_executableFile = nullptr;
    m_executableReduced = false;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *symbols = qobject_cast<SymbolsWindow *>(widget))
            symbols->invalidate();
        else if (auto *calls = qobject_cast<CallGraphWindow *>(widget))
            calls->invalidate();
        else if (auto *usage = qobject_cast<MemoryUsageWindow *>(widget))
            usage->invalidate();
    }
}

ExecutableFile *AmbrelWindow::loadExecutable(const Path &file, bool reduced)
{
    return Service<LoadedExecutables>::get().load(file.toString(), reduced);
}

void AmbrelWindow::releaseExecutable(ExecutableFile *file)
{
    Service<LoadedExecutables>::get().release(file);
}

void AmbrelWindow::locateStaticDisassembly(uint address)
{
    const QString output = activeOutputFile();
    const QFileInfo info(output);
    if (output.isEmpty() || !info.isFile())
        return;
    CodeEdit *editor = findDebugEditor(output);
    auto *view = qobject_cast<DisassemblyCodeEdit2 *>(editor);
    // A view of the program before its last build would mark the wrong line: it reads the
    // program again.
    const QDateTime built = info.lastModified();
    // A view without the property yields an invalid time, which differs from any real one, so it
    // reads the program too. The time is stored only after a successful read, so a failed one is
    // tried again on the next call.
    if (view && view->property("programBuilt").toDateTime() != built) {
        QString error;
        if (!view->loadExecutable(Path(output), error)) {
            m_statusBar->error(error);
            return;
        }
        view->setProperty("programBuilt", built);
    }
    // Tests editor and not view: if another kind of editor already stands for this program, no
    // second one is made and the null view ends the call below.
    if (!editor) {
        view = new DisassemblyCodeEdit2(this);
        view->setAttribute(Qt::WA_DeleteOnClose);
        QString error;
        if (!view->loadExecutable(Path(output), error)) {
            // Deleted directly, as the view has not been registered or docked yet.
            delete view;
            m_statusBar->error(error);
            return;
        }
        view->setProperty("programBuilt", built);
        view->setWindowTitle(info.fileName());
        view->setWindowIcon(QIcon(*documentPixmap()));
        view->setDebugFileName(output);
        view->setProperty("debugSessionKey", debugSessionKey());
        addEditor(view, nullptr);
    }
    if (!view)
        return;
    view->locate(address);
    focusWindow(view);
}
