#include "mainwindow/ports/windowport.h"

#include "editcore/textcommands/templates.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "properties/ambrelaction.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"

#include "widgets/debugwindowevents.h"

#include <QSignalBlocker>

namespace MainWindowPorts {

QWidget *WindowPort::window() const
{
    return m_window;
}

QWidget *WindowPort::proxyFocusWidget() const
{
    return m_window->proxyFocusWidget();
}

QWidget *WindowPort::currentEdit() const
{
    return dynamic_cast<QWidget *>(m_window->currentEdit(false));
}

CodeTemplateEditor *WindowPort::currentCodeEdit() const
{
    return m_window->currentCodeEdit(1) ? &m_template : nullptr;
}

void TemplatePort::beginEdit(int kind)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->beginEdit(0, kind);
}

void TemplatePort::deselect()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->deselect();
}

void TemplatePort::expandTemplate(const QString &text)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1)) {
        TextCommands::TemplateExpansion expansion;
        expansion.body = text;
        editor->expandTemplate(expansion);
    }
}

void TemplatePort::endEdit()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->endEdit();
}

void WindowPort::openFile(const Path &file, int modifierState)
{
    Q_UNUSED(modifierState)
    m_window->openTextFile(file);
}

void WindowPort::openTextFile(const Path &file,
                              int modifierState,
                              const QByteArray &codecName,
                              const QPixmap *picture,
                              QWidget *windowGroup)
{
    Q_UNUSED(modifierState)
    Q_UNUSED(codecName)
    Q_UNUSED(picture)
    Q_UNUSED(windowGroup)
    m_window->openTextFile(file);
}

void WindowPort::showStatusMessage(const QString &text)
{
    m_window->showMessage(text);
}

QWidget *WindowPort::currentWindow() const
{
    return m_window->currentWindow(false);
}

int WindowPort::debugState() const
{
    return m_window->runState();
}

BuildLog *WindowPort::mainBuildLog() const
{
    return m_window->mainBuildLog();
}

int WindowPort::selectedFrameIndex() const
{
    return m_window->selectedFrameIndex();
}

void WindowPort::displayError(const QString &text)
{
    m_window->ambrelStatusBar()->error(text);
}

CodeEdit *WindowPort::createNewTextEdit(const QString &namePattern)
{
    return m_window->createNewTextEdit(namePattern);
}

BinaryEdit *WindowPort::createNewBinaryEdit()
{
    return m_window->createNewBinaryEdit();
}

void WindowPort::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}

void WindowPort::showWindow(QWidget *window)
{
    m_window->showWindow(window);
}

void WindowPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
}

void WindowPort::refreshState()
{
    m_window->refreshState();
}

void WindowPort::setState(int state)
{
    m_window->setState(state);
}

void WindowPort::openSolution(const QString &filePath)
{
    m_window->openSolution(filePath);
}

CodeEdit *WindowPort::openCodeEditor(const Path &file)
{
    return m_window->openTextFile(file);
}

Edit *WindowPort::findEditor(const Path &file) const
{
    return m_window->findEditor(file);
}

void WindowPort::focusEdit(Edit *editor)
{
    m_window->focusEdit(editor);
}

void WindowPort::clearAndShowBuildLog()
{
    if (BuildLog *log = m_window->mainBuildLog())
        log->clear();
}

void WindowPort::showOutputView()
{
    if (OutputWindow *output = m_window->outputWindow()) {
        m_window->showWindow(output);
        output->showOutputView();
    }
}

Q3Action *WindowPort::tableAction(int entry) const
{
    return actionTable().action(entry);
}

void WindowPort::setActionEnabled(int entry, bool enabled)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setEnabled(enabled);
}

void WindowPort::setActionTextArgument(int entry, const QString &argument)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setTextArgument(argument);
}

void WindowPort::setActionChecked(int entry, bool checked)
{
    if (AmbrelAction *action = actionTable().action(entry)) {
        const QSignalBlocker blocker(action);
        action->setOn(checked);
    }
}

bool WindowPort::usesBigPixmaps() const
{
    return false;
}

void WindowPort::externalBrowserShowURL(const QString &url)
{
    m_window->externalBrowserShowURL(url);
}

void WindowPort::perspectiveToolbarProperty(QWidget *toolBar,
                                            const QString &perspective,
                                            bool shown)
{
    Q_UNUSED(toolBar)
    Q_UNUSED(perspective)
    Q_UNUSED(shown)
}

QString WindowPort::buildConfiguration() const
{
    return m_window->buildConfiguration();
}

QString WindowPort::activeProjectName() const
{
    return QString();
}

void WindowPort::setBuildConfiguration(const QString &name)
{
    Q_UNUSED(name)
}

void WindowPort::checkPackageDependencies() {}

void WindowPort::activeProjectChanged(ProjectElement *project)
{
    Q_UNUSED(project)
}

void WindowPort::setExternalToolsProjectElement(ProjectElement *element)
{
    m_window->setExternalToolsProjectElement(element);
}

void WindowPort::setExternalToolsLocation(const Path &file)
{
    m_window->setExternalToolsLocation(Bookmark(file));
}

void WindowPort::updateDebugActions()
{
    m_window->updateDebugActions();
}

bool WindowPort::externalEditorSpecified() const
{
    return m_window->externalEditorSpecified();
}

void WindowPort::openWithExternalEditor(const Path &file)
{
    m_window->openWithExternalEditor(file);
}

void WindowPort::runFile(const Path &file)
{
    Q_UNUSED(file)
}

void WindowPort::openFileWithEditor(const Path &file, const QString &editorKind)
{
    Q_UNUSED(editorKind)
    openFile(file, 0);
}

void WindowPort::editFile(const Path &file, bool flag)
{
    Q_UNUSED(file)
    Q_UNUSED(flag)
}

void WindowPort::quickView(const Path &file)
{
    Q_UNUSED(file)
}

QList<Q3Action *> WindowPort::buildActions() const
{
    return {};
}

QAction *WindowPort::sharedAction(SharedAction action) const
{
    Q_UNUSED(action)
    return nullptr;
}

const void *WindowPort::selectedFrame() const
{
    return m_window->selectedFrameHandle();
}

void WindowPort::selectFrame(int index)
{
    m_window->selectFrame(index);
}

void WindowPort::updateDebugState()
{
    m_window->updateDebugState();
}

void WindowPort::updateEditor(bool all)
{
    const int state = m_window->runState();
    for (CodeEdit *editor : m_window->codeEditList()) {
        if (all && (state == 2 || state == 3) && editor->debugFileName().isEmpty())
            editor->setDebugFileName(m_window->getDebugFileName(editor->fileName()).toString());
        editor->update();
    }
}

Path WindowPort::debugFileName(const Path &localFile) const
{
    return m_window->getDebugFileName(localFile);
}

Path WindowPort::localFileName(const Path &debugFile) const
{
    const Path local = m_window->getLocalFileName(debugFile);
    return local.isEmpty() ? debugFile : local;
}

void WindowPort::showWatchWindow()
{
    Service<VariableWindowCommands>::get().showWatchWindow();
}

void WindowPort::compileFile(const Path &file)
{
    Q_UNUSED(file)
}

QObject *WindowPort::actionAnchor() const
{
    return programActionAnchor();
}

void WindowPort::linkClicked(const QString &url)
{
    // The history menus, the help contents and the web dashboard: the environment's own
    // lists.
    m_window->userLinkClicked(url);
}

bool WindowPort::excludedFromBuild(const Path &file) const
{
    Q_UNUSED(file)
    return false;
}

int WindowPort::sourceBrowserState() const
{
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    return browser ? browser->state() : SourceBrowserWindow::NotIndexed;
}

bool WindowPort::sourceBrowserSymbol(const QString &key,
                                     const QString &name,
                                     Bookmark *location) const
{
    Q_UNUSED(key)
    Q_UNUSED(name)
    Q_UNUSED(location)
    return false;
}

void WindowPort::showSourceBrowser()
{
    // The window's docked source browser; showing it starts indexing once.
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    if (!browser)
        return;
    m_window->showWindow(browser);
    if (browser->state() == SourceBrowserWindow::NotIndexed)
        browser->refresh();
}

bool WindowPort::debugSymbolLocation(const QStringList &names, Bookmark *location) const
{
    Q_UNUSED(names)
    Q_UNUSED(location)
    return false;
}

void WindowPort::findReferences(const QString &key, const QString &spelling)
{
    // The window's docked references window; it comes forward as the search starts.
    if (auto *references = m_window->findChild<ReferencesWindow *>())
        references->findReferences(key, spelling);
}

QList<QAction *> WindowPort::editorHudActions(int group) const
{
    Q_UNUSED(group)
    return {};
}

void WindowPort::quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
{
    Service<VariableWindowCommands>::get().quickWatch(editor, file, line, expression);
}

void WindowPort::addWatch(const Path &file,
                          int line,
                          const QString &expression,
                          const QString &text)
{
    Service<VariableWindowCommands>::get().addWatch(file, line, expression, text);
}

void WindowPort::removeWatch(const QString &expression, const Path &file, int line)
{
    Service<VariableWindowCommands>::get().removeWatch(expression, file, line);
}

void WindowPort::showMemory(const QString &address, const QString &size)
{
    Q_UNUSED(address)
    Q_UNUSED(size)
}

Q3Action *WindowPort::mouseGestureCommand(const QString &name) const
{
    Q_UNUSED(name)
    return nullptr;
}

QMenu *WindowPort::externalToolsMenu() const
{
    return m_window->externalToolsMenu();
}

void WindowPort::reloadProject()
{
    m_window->reloadProject();
}

void WindowPort::reloadEditor(const Path &file)
{
    Q_UNUSED(file)
}

bool WindowPort::isTargetConnected() const
{
    return m_window->debugTarget() != nullptr;
}

bool WindowPort::isTargetAccessHeld() const
{
    return false;
}

void WindowPort::installPackages() {}

ExecutableFile *WindowPort::getExecutableFile(bool flag)
{
    return m_window->getExecutableFile(flag);
}

void WindowPort::registerActionArgument(int entry, const QString &argument)
{
    Q_UNUSED(entry)
    Q_UNUSED(argument)
}

void WindowPort::refreshEditors() {}

CodeEdit *WindowPort::getDebugEditor(const QString &executable, const Path &file, int line)
{
    Q_UNUSED(executable)
    CodeEdit *editor = m_window->getDebugEditor(file.toString(), file, line);
    if (editor && line > 0)
        editor->gotoLine(line, -1);
    return editor;
}

void WindowPort::startFind(const FindParameters &request)
{
    Q_UNUSED(request)
}

} // namespace MainWindowPorts
