#include "mainwindow/ports/editorport.h"

#include "debugger/debuggerbackend.h"
#include "debugger/debuggerbreakpoint.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "widgets/mainwindowinterface.h"

namespace MainWindowPorts {

void EditorPort::editorDestroyed(Edit *editor)
{
    m_window->removeEditor(editor);
}

int EditorPort::debugState() const
{
    return m_window->runState();
}

bool EditorPort::deletionDeferred() const
{
    // The window keeps no editor busy past its close: a deferred delete is carried out at once.
    return false;
}

QObject *EditorPort::actionAnchor() const
{
    // The same anchor the window role gives: the one the environment's start made.
    return programActionAnchor();
}

AmbrelAction *EditorPort::action(int number) const
{
    return actionTable().action(number);
}

bool EditorPort::compactMode() const
{
    return m_window->compactMode();
}

void EditorPort::hideActiveMenu()
{
    m_window->hideActiveMenu();
}

void EditorPort::showOutputWindow()
{
    m_window->showWindow(m_window->outputWindow());
}

void EditorPort::findInFiles()
{
    m_window->findInFiles();
}

void EditorPort::externalBrowserShowURL(const QString &url)
{
    m_window->externalBrowserShowURL(url);
}

QList<CodeEdit *> EditorPort::codeEdits() const
{
    return m_window->codeEditList();
}

CodeEdit *EditorPort::findEditor(const Path &file) const
{
    return dynamic_cast<CodeEdit *>(m_window->findEditor(file));
}

CodeEdit *EditorPort::locateTextEditor(const Path &file, int line, int column)
{
    return m_window->locateTextEditor(file, line, column);
}

CodeEdit *EditorPort::goToBookmarkWithSnapback(const Bookmark &bookmark)
{
    return m_window->goToBookmarkWithSnapback(bookmark);
}

void EditorPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
}

QWidget *EditorPort::windowGroup(Edit *editor) const
{
    return AmbrelWindow::windowGroup(dynamic_cast<QWidget *>(editor));
}

HistoryManager *EditorPort::recentFiles() const
{
    return fileHistory;
}

bool EditorPort::canBuildFile(const Path &file) const
{
    // The rule of the window's compile command: a file of the loaded solution under the
    // active configuration.
    ProjectSystem *system = ProjectSystem::instance();
    if (file.isEmpty() || !system || !system->hasSolution())
        return false;
    return system->findElementByPath(system->solution(), m_window->buildConfiguration(), file)
           != nullptr;
}

BuildLog *EditorPort::buildLog() const
{
    return m_window->mainBuildLog();
}

BuildLog *EditorPort::formatterBuildLog() const
{
    return m_window->codeFormatterLog();
}

bool EditorPort::hasWebSearchActions() const
{
    return m_window->hasWebSearchActions();
}

void EditorPort::populateWebSearchMenu(QMenu *menu)
{
    m_window->populateWebSearchMenu(menu);
}

void EditorPort::runScript(const QString &text, const QString &fileName)
{
    // No file type has a script engine registered: the window says so as its run command
    // does, whatever the text.
    Q_UNUSED(text)
    m_window->runFile(Path(fileName));
}

CodeModelUnsavedFiles EditorPort::unsavedFiles(CodeEdit *editor) const
{
    return m_window->unsavedFiles(editor);
}

QStringList EditorPort::codeModelArguments(CodeEdit *editor) const
{
    return m_window->codeModelArguments(editor);
}

bool EditorPort::debuggerLocation(const QString &text,
                                  const Path &file,
                                  int line,
                                  DebuggerBreakpoint **breakpoint)
{
    if (breakpoint)
        *breakpoint = nullptr;
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd || file.isEmpty() || line < 1)
        return false;
    // The breakpoints window's row of the line holds what the session's back end placed.
    DebuggerBreakpoint *placed = nullptr;
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance()) {
        if (BreakpointListItem *row = breakpoints->find(file, line))
            placed = row->placementIn(backEnd);
    }
    if (breakpoint)
        *breakpoint = placed;
    if (placed)
        return true;
    // Else the lines the debug information has code for (text names the program; empty: the
    // loaded one), under the name the debugger knows the file by.
    QVector<int> lines;
    backEnd->breakpointLines(text, m_window->getDebugFileName(file), lines);
    return lines.contains(line);
}

bool EditorPort::breakpointUnusable(DebuggerBreakpoint *breakpoint) const
{
    // No code was found for it: it waits, unusable, until code is loaded.
    return breakpoint && !breakpoint->resolved();
}

bool EditorPort::breakpointFlag(DebuggerBreakpoint *breakpoint) const
{
    return breakpoint && breakpoint->isEnabled();
}

void EditorPort::locateToPC(quint32 address)
{
    m_window->locateToPC(address);
}

void EditorPort::locateDisassembly(quint32 address)
{
    m_window->locateDisassembly(address);
}

bool EditorPort::addFileToProject(const QString &project, const Path &file)
{
    // The project by name in the solution's index, else anywhere below the solution; the
    // explorer checks for a duplicate, makes the row, selects it and shows it.
    ProjectSystem *system = ProjectSystem::instance();
    ProjectWindow *explorer = ProjectWindow::instance();
    if (project.isEmpty() || file.isEmpty() || !system || !system->hasSolution() || !explorer)
        return false;
    ProjectElement *solution = system->solution();
    ProjectElement *element = solution->nameIndex().value(project);
    if (!element)
        element = system->findProject(solution, project);
    ProjectItem *row = element ? ProjectWindow::itemOf(element) : nullptr;
    return row && explorer->addFile(row, file.toString(), false);
}

} // namespace MainWindowPorts
