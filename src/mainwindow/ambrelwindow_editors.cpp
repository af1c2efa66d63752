// The main window's bookkeeping of open editors: finding the editor to act on, making and
// registering editors, and what happens when one gets the focus or goes.
#include "mainwindow/ambrelwindow.h"

#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowswindow.h"
#include "output/bookmark.h"
#include "packages/help/helpcommands.h"
#include "packages/help/helpsystem.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/guibuilder.h"
#include "widgets/imagecatalogue.h"

#include <QApplication>

QWidget *AmbrelWindow::proxyFocusWidget() const
{
    // The widget proxy commands act on first is the one that has the keyboard focus.
    return QApplication::focusWidget();
}

WindowGroup *AmbrelWindow::windowGroup(QWidget *widget)
{
    return WindowGroup::groupOf(widget);
}

// With inEditorGroup set, the answer is the current window of m_editorGroup wherever the keyboard
// focus is. Without it the group is looked up from the focused widget, so a focus outside the
// window groups gives null.
QWidget *AmbrelWindow::currentWindow(bool inEditorGroup) const
{
    if (inEditorGroup)
        return m_editorGroup ? m_editorGroup->currentWindow() : nullptr;
    WindowGroup *group = windowGroup(QApplication::focusWidget());
    return group ? group->currentWindow() : nullptr;
}

// A focused editor wins before inEditorGroup is looked at, so even currentEdit(true) can return an
// editor that is not the current window of m_editorGroup. The flag decides only where to look when
// the focus is elsewhere, and a current window that is not an Edit gives null.
Edit *AmbrelWindow::currentEdit(bool inEditorGroup) const
{
    if (Edit *editor = dynamic_cast<Edit *>(proxyFocusWidget()))
        return editor;
    return dynamic_cast<Edit *>(currentWindow(inEditorGroup));
}

// Tries the focused widget, then the editor CodeEdit itself holds as current, then the current
// window. The mode matters only in that last step, where 1 selects the editor group and other
// values the focused group.
CodeEdit *AmbrelWindow::currentCodeEdit(int mode) const
{
    if (auto *editor = qobject_cast<CodeEdit *>(proxyFocusWidget()))
        return editor;
    if (CodeEdit *editor = CodeEdit::currentCodeEdit())
        return editor;
    return dynamic_cast<CodeEdit *>(currentEdit(mode == 1));
}

void AmbrelWindow::codeEdits(Q3PtrList<CodeEdit> &list) const
{
    list.clear();
    for (CodeEdit *editor : codeEditList())
        list.append(editor);
}

// Built anew on each call, so m_editors can change while a caller loops over the result. The
// static_cast is unchecked: it relies on addEditor registering a widget as a code editor only
// after a qobject_cast to CodeEdit.
QList<CodeEdit *> AmbrelWindow::codeEditList() const
{
    QList<CodeEdit *> list;
    for (QWidget *widget : m_editors.codeEdits())
        list.append(static_cast<CodeEdit *>(widget));
    return list;
}

void AmbrelWindow::editors(Q3PtrList<Edit> &list) const
{
    for (Edit *editor : editorList())
        list.append(editor);
}

// Text editors come first, then binary ones. selectEditorByIndex counts in this order: with two
// text editors and one binary editor open, index 2 is the binary one.
QList<Edit *> AmbrelWindow::editorList() const
{
    QList<Edit *> list;
    for (QWidget *widget : m_editors.codeEdits())
        list.append(static_cast<CodeEdit *>(widget));
    for (QWidget *widget : m_editors.binaryEdits())
        list.append(static_cast<BinaryEdit *>(widget));
    return list;
}

QList<QWidget *> AmbrelWindow::editWindows() const
{
    return m_editors.editWindows();
}

// Both text and binary editors are searched, which is how openTextFile and openBinaryFile notice
// that a file is already open in the other kind.
Edit *AmbrelWindow::findEditor(const Path &file) const
{
    for (Edit *editor : editorList()) {
        if (editor->fileName() == file)
            return editor;
    }
    return nullptr;
}

CodeEdit *AmbrelWindow::findOpenEditor(const QString &fileName, int kind) const
{
    const Path file(fileName);
    for (CodeEdit *editor : codeEditList()) {
        if (editor->isType(kind) && editor->fileName() == file)
            return editor;
    }
    return nullptr;
}

// Expects a finished editor: it is wired up, registered, docked and focused in one go, and a null
// group means m_editorGroup. Null editors are ignored.
void AmbrelWindow::addEditor(QWidget *editor, WindowGroup *group)
{
    if (!editor)
        return;
    connect(editor, &QObject::destroyed, this, &AmbrelWindow::editorDestroyed);
    m_documents.removeAll(nullptr);
    m_documents.append(editor);
    // Only code editors are registered and wired here. A binary editor already got its connections
    // and its place in m_editors from makeBinaryEdit.
    if (auto *code = qobject_cast<CodeEdit *>(editor)) {
        m_editors.addCodeEdit(code);
        connect(code, &CodeEdit::error, m_statusBar, &AmbrelStatusBar::error);
        connect(code, &CodeEdit::message, m_statusBar, &AmbrelStatusBar::message);
        connect(code, &CodeEdit::note, m_statusBar, &AmbrelStatusBar::note);
        connect(code, &CodeEdit::finished, this, qOverload<>(&AmbrelWindow::updateEditInfo));
        // The editor follows the options itself.
        connect(code, &CodeEdit::editorFocused, this, qOverload<>(&AmbrelWindow::editorFocused));
        connect(code, &CodeEdit::renamed, this, &AmbrelWindow::editorRenamed);
        connect(code, &CodeEdit::saved, this, &AmbrelWindow::editorSaved);
        connect(code, &CodeEdit::numberOfLinesChanged, this, &AmbrelWindow::editorLinesChanged);
        connect(code, &CodeEdit::dataTipRequested, this, &AmbrelWindow::dataTipRequested);
        connect(code, &CodeEdit::marginTipRequested, this, &AmbrelWindow::marginTipRequested);
        // Help on the word at the caret (F1 in the editor) looks it up in the help's index; a
        // word the help does not know shows the editor's page.
        connect(code, qOverload<const QString &>(&CodeEdit::help), this, [](const QString &word) {
            // Without a help system the condition is false at once, so the fallback page is not
            // shown either.
            if (helpSystem && !helpSystem->showHelpOnKeyword(word))
                HelpCommands::showHelpAddress(
                        HelpCommands::pageAddress(QStringLiteral("editor.htm")));
        });
    }
    (group ? group : m_editorGroup)->dock(editor, WindowGroupState::Active);
    // Has to follow the docking: focusWindow finds the window's group to bring it to the front,
    // and an undocked editor would have none to show it.
    focusWindow(editor);
    refreshWindowActions(dynamic_cast<Edit *>(editor));
}

BinaryEdit *AmbrelWindow::newBinaryEdit()
{
    return makeBinaryEdit(Path());
}

// The editor enters m_editors here, before it is docked or has loaded anything. A caller that
// gives up can simply delete it, since the destroyed connection takes it out again through
// editorDestroyed.
BinaryEdit *AmbrelWindow::makeBinaryEdit(const Path &file)
{
    auto *editor = new BinaryEdit(this, nullptr, Qt::WindowFlags(), file);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &BinaryEdit::editorFocused, this, qOverload<>(&AmbrelWindow::editorFocused));
    connect(editor, &BinaryEdit::finished, this, qOverload<>(&AmbrelWindow::updateEditInfo));
    connect(editor, &BinaryEdit::renamed, this, &AmbrelWindow::editorRenamed);
    connect(editor, &BinaryEdit::saved, this, &AmbrelWindow::editorSaved);
    connect(editor, &QObject::destroyed, this, &AmbrelWindow::editorDestroyed);
    m_editors.addBinaryEdit(editor);
    return editor;
}

BinaryEdit *AmbrelWindow::createNewBinaryEdit()
{
    const QString name = QStringLiteral("Binary%1.bin").arg(m_editors.nextUntitledBinary());
    // The editor takes its name when it is made: it has no other way to be given one.
    BinaryEdit *editor = makeBinaryEdit(Path(name));
    editor->setWindowTitle(Path(name).fileName());
    editor->setWindowIconText(Path(name).fileName());
    editor->setWindowIcon(QIcon(*binaryFilePixmap()));
    addEditor(editor, nullptr);
    focusWindow(editor);
    updateEditInfo(editor);
    return editor;
}

// The number replaces the marker in the pattern: "Untitled%1" with number 2 becomes "Untitled2". A
// pattern without the marker is used as it stands, though a number is still taken. The name is set
// before addEditor because the focus handling there passes fileName() to the project window.
CodeEdit *AmbrelWindow::createNewTextEdit(const QString &pattern)
{
    auto *editor = new CodeEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QString name = pattern;
    name.replace(QLatin1String("%1"), QString::number(m_editors.nextUntitledText()));
    editor->setFileName(Path(name), false);
    editor->setWindowIconText(name);
    editor->setWindowIcon(QIcon(*documentPixmap()));
    addEditor(editor, nullptr);
    focusWindow(editor);
    updateEditInfo(editor);
    return editor;
}

// Only counts the change; the editor leaves m_editors in editorDestroyed.
void AmbrelWindow::removeEditor(Edit *editor)
{
    Q_UNUSED(editor)
    ++m_editorListChanges;
}

void AmbrelWindow::editorDestroyed(QObject *object)
{
    if (object && object == m_lastCodeEdit.data()) {
        m_lastCodeEdit = nullptr;
        emit currentCodeEditChanged(nullptr);
    }
    // QObject emits destroyed from its own destructor, when the CodeEdit or BinaryEdit part is
    // already gone. The pointer therefore serves as an address to look up and must not be cast
    // back or called.
    m_editors.remove(object);
    // Queued, so the list is refreshed from the event loop, after the destructor has ended and
    // m_editors has dropped the editor.
    if (m_windowsWindow)
        QMetaObject::invokeMethod(m_windowsWindow, "refresh", Qt::QueuedConnection);
}

// Works only as a slot, since it learns the editor from sender(); called directly it finds no
// sender and returns.
void AmbrelWindow::editorFocused()
{
    auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget)
        return;
    editorFocused(dynamic_cast<Edit *>(widget));
}

// A null editor is allowed: it skips the usage order and the project window but still refreshes
// the actions and the edit information.
void AmbrelWindow::editorFocused(Edit *editor)
{
    if (!m_displayEnabled)
        return;
    if (auto *widget = dynamic_cast<QWidget *>(editor))
        m_editors.touch(widget);
    // While following is put off, only the latest focused editor is kept, so a run of focus
    // changes leaves one to follow. The usage order above is updated regardless.
    if (m_followFocusLater) {
        m_focusToFollow = true;
        m_focusedEditor = dynamic_cast<QWidget *>(editor);
        return;
    }
    auto *code = dynamic_cast<CodeEdit *>(editor);
    // The signal goes out only when the code editor really changes. Moving from text editor A to a
    // binary editor and back to A emits nothing, because a binary editor leaves m_lastCodeEdit
    // alone.
    if (code && static_cast<QObject *>(code) != m_lastCodeEdit.data()) {
        m_lastCodeEdit = code;
        emit currentCodeEditChanged(code);
    }
    refreshWindowActions(editor);
    updateEditInfo(editor);
    if (editor) {
        if (ProjectWindow *explorer = ProjectWindow::instance())
            explorer->selectFile(editor->fileName());
    }
}

void AmbrelWindow::editorLinesChanged(int line, int delta)
{
    if (auto *editor = qobject_cast<CodeEdit *>(sender()))
        emit fileLinesChanged(editor->fileName(), line, delta);
}

void AmbrelWindow::editorRenamed(Edit *editor)
{
    if (WindowGroup *group = windowGroup(dynamic_cast<QWidget *>(editor)))
        group->updateButtonLook(dynamic_cast<QWidget *>(editor));
    // The actions follow the current editor, which need not be the renamed one: a rename can reach
    // an editor in the background.
    refreshWindowActions(currentEdit(true));
}

void AmbrelWindow::editorSaved(Edit *editor)
{
    if (!editor)
        return;
    if (WindowGroup *group = windowGroup(dynamic_cast<QWidget *>(editor)))
        group->updateButtonLook(dynamic_cast<QWidget *>(editor));
    emit fileSaved(editor->fileName());
}

void AmbrelWindow::selectEditorByIndex()
{
    QObject *action = sender();
    if (!action)
        return;
    bool ok = false;
    // A missing or non-numeric property clears ok, so it is not mistaken for index 0. The range
    // check covers an action whose editor has closed since its number was set.
    const int index = action->property("actionNumber").toInt(&ok);
    const QList<Edit *> list = editorList();
    if (ok && index >= 0 && index < list.size())
        focusEdit(list.at(index));
}

// The window is shown in its group first, as a hidden widget cannot take the focus.
void AmbrelWindow::focusWindow(QWidget *window)
{
    if (!window)
        return;
    if (WindowGroup *group = windowGroup(window)) {
        group->showWidget(window, true);
    }
    window->setFocus(Qt::OtherFocusReason);
    // Done here as well as through the editor's own signal, because setFocus in an inactive main
    // window brings no focus event yet. The touch is direct since editorFocused returns before its
    // own while m_displayEnabled is off.
    if (Edit *editor = dynamic_cast<Edit *>(window)) {
        m_editors.touch(window);
        editorFocused(editor);
    }
}

void AmbrelWindow::focusEdit(Edit *editor)
{
    if (auto *widget = dynamic_cast<QWidget *>(editor))
        focusWindow(widget);
}

void AmbrelWindow::showWindow(QWidget *window)
{
    showWindow(window, false);
}

// The focus flag picks the docking state for a window without a group and is passed on for one
// that has a group. Without a "Bottom" site an undocked window stays as it is.
void AmbrelWindow::showWindow(QWidget *window, bool focus)
{
    if (!window)
        return;
    WindowGroup *group = windowGroup(window);
    if (!group) {
        // A window nothing docked yet goes to the bottom site.
        group = dockSite(QStringLiteral("Bottom"));
        if (!group)
            return;
        group->dock(window, focus ? WindowGroupState::ActiveFocused : WindowGroupState::Active);
        return;
    }
    group->showWidget(window, focus);
}

void AmbrelWindow::hideWindow(QWidget *window)
{
    if (WindowGroup *group = windowGroup(window))
        group->hideWidget(window);
}

void AmbrelWindow::toggleWindow(QWidget *window)
{
    if (WindowGroup::isInView(window)) {
        // Only dock windows can refuse to be hidden; other widgets are hidden without being asked.
        auto *dockWindow = qobject_cast<AmbrelDockWindow *>(window);
        if (dockWindow && !dockWindow->mayClose())
            return;
        windowGroup(window)->hideWidget(window);
    } else {
        showWindow(window, true);
    }
}
