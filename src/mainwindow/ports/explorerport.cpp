/*
 * Carries out the project explorer's requests on the main window. Most calls pass straight through
 * to the window, while the calls that change a command's state look the command up by entry number
 * in the shared action table. Optional parts, namely the build log, the output window and the
 * table entries, are checked for null, so a request for an absent one does nothing. The window
 * pointer itself is used unchecked and must be valid for every call that needs it.
 */
#include "mainwindow/ports/explorerport.h"

#include "editors/codeedit.h"
#include "editors/edit.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "properties/ambrelaction.h"

#include <QSignalBlocker>

namespace MainWindowPorts {

QWidget *ExplorerPort::currentWindow() const
{
    return m_window->currentWindow(false);
}

void ExplorerPort::refreshState()
{
    m_window->refreshState();
}

void ExplorerPort::openSolution(const QString &filePath)
{
    m_window->openSolution(filePath);
}

CodeEdit *ExplorerPort::openCodeEditor(const Path &file)
{
    return m_window->openTextFile(file);
}

Edit *ExplorerPort::findEditor(const Path &file) const
{
    return m_window->findEditor(file);
}

void ExplorerPort::clearAndShowBuildLog()
{
    if (BuildLog *log = m_window->mainBuildLog())
        log->clear();
}

// The output window is shown first and then told to switch to its output view. Without an output
// window neither step runs.
void ExplorerPort::showOutputView()
{
    if (OutputWindow *output = m_window->outputWindow()) {
        m_window->showWindow(output);
        output->showOutputView();
    }
}

// An entry number that the table does not know is ignored, so the explorer can set states without
// asking first whether a command exists.
void ExplorerPort::setActionEnabled(int entry, bool enabled)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setEnabled(enabled);
}

void ExplorerPort::setActionTextArgument(int entry, const QString &argument)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setTextArgument(argument);
}

void ExplorerPort::setActionChecked(int entry, bool checked)
{
    if (AmbrelAction *action = actionTable().action(entry)) {
        // Setting the check mark from code would otherwise emit the action's signals as a user's
        // click does, and connected slots could run the command. The blocker restores the earlier
        // signal state when this block ends.
        const QSignalBlocker blocker(action);
        action->setOn(checked);
    }
}

void ExplorerPort::setBuildConfiguration(const QString &name)
{
    m_window->setBuildConfiguration(name);
}

void ExplorerPort::checkPackageDependencies()
{
    m_window->checkPackageDependencies();
}

void ExplorerPort::activeProjectChanged(ProjectElement *project)
{
    m_window->activeProjectChanged(project);
}

// The window takes a bookmark here, so the path is wrapped in one made from the file alone, with
// no line or column given.
void ExplorerPort::setExternalToolsLocation(const Path &file)
{
    m_window->setExternalToolsLocation(Bookmark(file));
}

void ExplorerPort::updateDebugActions()
{
    m_window->updateDebugActions();
}

bool ExplorerPort::externalEditorSpecified() const
{
    return m_window->externalEditorSpecified();
}

void ExplorerPort::openWithExternalEditor(const Path &file)
{
    m_window->openWithExternalEditor(file);
}

void ExplorerPort::runFile(const Path &file)
{
    m_window->runFile(file);
}

// An empty editor kind selects the overload that takes an open mode, and the file is opened as
// modifiable. A kind that is not empty goes to the overload that opens the file with that editor.
void ExplorerPort::openFileWithEditor(const Path &file, const QString &editorKind)
{
    if (editorKind.isEmpty())
        m_window->openFile(file, Edit::Modifiable);
    else
        m_window->openFile(file, editorKind);
}

void ExplorerPort::editFile(const Path &file, bool flag)
{
    // The flag means nothing to the window's edit command.
    Q_UNUSED(flag)
    m_window->editFile(file);
}

void ExplorerPort::quickView(const Path &file)
{
    m_window->quickView(file);
}

void ExplorerPort::reloadProject()
{
    m_window->reloadProject();
}

void ExplorerPort::reloadEditor(const Path &file)
{
    m_window->reloadEditor(file);
}

void ExplorerPort::installPackages()
{
    m_window->installPackages();
}

void ExplorerPort::registerActionArgument(int entry, const QString &argument)
{
    // The argument is the entry's badge: shown after U+21E5, gone when empty.
    if (AmbrelAction *action = actionTable().action(entry))
        action->setBadge(argument);
}

void ExplorerPort::refreshEditors()
{
    m_window->refreshEditors();
}

} // namespace MainWindowPorts
