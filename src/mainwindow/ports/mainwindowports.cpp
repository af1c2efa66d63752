#include "mainwindow/ports/mainwindowports.h"

#include "clangcodemodel/codemodelarguments.h"
#include "editcore/textcommands/templates.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/productinfo.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"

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

void WindowPort::fileOpenSolutionClicked()
{
    m_window->fileOpenSolutionClicked();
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

void EditorPort::editorDestroyed(Edit *editor)
{
    m_window->removeEditor(editor);
}

int EditorPort::debugState() const
{
    return m_window->runState();
}

AmbrelAction *EditorPort::action(int number) const
{
    return actionTable().action(number);
}

QString EditorPort::productName() const
{
    return QString::fromLatin1(productFullName());
}

bool EditorPort::compactMode() const
{
    return m_window->compactMode();
}

void EditorPort::displayError(const QString &text)
{
    m_window->ambrelStatusBar()->error(text);
}

void EditorPort::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}

void EditorPort::showOutputWindow()
{
    m_window->showWindow(m_window->outputWindow());
}

QString EditorPort::sessionSetting(const QString &name, const QString &defaultValue) const
{
    return m_window->getSessionSetting(name, defaultValue);
}

void EditorPort::setSessionSetting(const QString &name, const QString &value)
{
    m_window->setSessionSetting(name, value);
}

void EditorPort::removeSessionSetting(const QString &name)
{
    m_window->removeSessionSetting(name);
}

QList<CodeEdit *> EditorPort::codeEdits() const
{
    return m_window->codeEditList();
}

CodeEdit *EditorPort::findEditor(const Path &file) const
{
    return dynamic_cast<CodeEdit *>(m_window->findEditor(file));
}

CodeEdit *EditorPort::openFile(const Path &file, int mode)
{
    Q_UNUSED(mode)
    return m_window->openTextFile(file);
}

CodeEdit *EditorPort::locateTextEditor(const Path &file, int line, int column)
{
    return m_window->locateTextEditor(file, line, column);
}

void EditorPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
}

QWidget *EditorPort::windowGroup(Edit *editor) const
{
    return AmbrelWindow::windowGroup(dynamic_cast<QWidget *>(editor));
}

BuildLog *EditorPort::buildLog() const
{
    return m_window->mainBuildLog();
}

CodeModelUnsavedFiles EditorPort::unsavedFiles(CodeEdit *editor) const
{
    CodeModelUnsavedFiles files;
    // The editor's own text first, also when it was never saved; then every other modified
    // buffer that a parse may include.
    if (editor && (editor->isModified() || !editor->fileName().exists()))
        files.append({editor->fileName().filePath(), editor->text()});
    for (CodeEdit *other : m_window->codeEditList()) {
        if (other != editor && other->isModified())
            files.append({other->fileName().filePath(), other->text()});
    }
    return files;
}

QStringList EditorPort::codeModelArguments(CodeEdit *editor) const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!editor || !system)
        return {};
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectItem *active = explorer ? explorer->getActiveProjectItem() : nullptr;
    return codeModelFileArguments(*system,
                                  editor->fileName().filePath(),
                                  ProjectServices::activeConfiguration(),
                                  active ? active->element() : nullptr);
}

Ports::Ports(AmbrelWindow *window)
    : m_window(window)
    , m_editor(window)
    , m_windowRegistration(&m_window)
    , m_editorRegistration(&m_editor)
{}

} // namespace MainWindowPorts
