#include "mainwindow/ports/editorport.h"

#include "editors/codeedit.h"
#include "editors/edit.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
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
    Q_UNUSED(text)
    Q_UNUSED(fileName)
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
    Q_UNUSED(text)
    Q_UNUSED(file)
    Q_UNUSED(line)
    if (breakpoint)
        *breakpoint = nullptr;
    return false;
}

bool EditorPort::breakpointUnusable(DebuggerBreakpoint *breakpoint) const
{
    Q_UNUSED(breakpoint)
    return false;
}

bool EditorPort::breakpointFlag(DebuggerBreakpoint *breakpoint) const
{
    Q_UNUSED(breakpoint)
    return false;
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
    Q_UNUSED(project)
    Q_UNUSED(file)
    return false;
}

} // namespace MainWindowPorts
