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

} // namespace MainWindowPorts
