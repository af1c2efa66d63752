/*
 * Turns the window's open editors into session records and opens editors again from such records.
 * describeEditor() and openEditor() are the two halves of one round trip, so a value written by
 * the first must be read the same way by the second. A group travels as its object name, which
 * findWindowGroup() turns back into the group passed to openEditor(). Editors and groups cross
 * this interface as plain QObject pointers and are cast back at run time.
 */
#include "mainwindow/ports/sessionport.h"

#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowgroup.h"

namespace MainWindowPorts {

SessionPort::SessionPort(AmbrelWindow *window)
    : m_window(window)
{}

QObject *SessionPort::windowObject()
{
    return m_window;
}

QList<QObject *> SessionPort::editors()
{
    QList<QObject *> list;
    for (QWidget *editor : m_window->editorRegistry().editors())
        list << editor;
    return list;
}

QString SessionPort::editorPath(QObject *editor)
{
    // An object that is no Edit, or a null pointer, gives an empty path.
    auto *edit = dynamic_cast<Edit *>(editor);
    return edit ? edit->fileName().toString() : QString();
}

QList<QObject *> SessionPort::groupEditors(QObject *group)
{
    QList<QObject *> list;
    // Anything but a window group, null included, gives an empty list.
    if (auto *windowGroup = qobject_cast<WindowGroup *>(group)) {
        for (QWidget *editor : windowGroup->state().editors())
            list << editor;
    }
    return list;
}

QObject *SessionPort::currentCodeEdit()
{
    return m_window->currentCodeEdit(1);
}

void SessionPort::describeEditor(QObject *editor, SessionOpenFile *record)
{
    if (auto *code = qobject_cast<CodeEdit *>(editor)) {
        const CodeBufferPosition caret = code->caret();
        // x holds the column and y the line; openEditor() relies on this pairing.
        record->setX(caret.column);
        record->setY(caret.line);
        record->setTop(code->topLine());
        record->setLeft(code->leftColumn());
        record->setCodecName(code->codecName());
        if (!code->openedFrom().isEmpty())
            record->setOpenedFrom(code->openedFrom().toString());
        // openEditor() uses the recorded codec name only when this mark is set.
        record->setUseTextEdit(1);
    } else if (qobject_cast<BinaryEdit *>(editor)) {
        record->setUseBinaryEdit(1);
    }
    // Applies to text and binary editors alike; an editor outside any group leaves the record's
    // group as it was.
    if (WindowGroup *group = AmbrelWindow::windowGroup(qobject_cast<QWidget *>(editor)))
        record->setWindowGroup(group->objectName());
}

QObject *SessionPort::findWindowGroup(const QString &name)
{
    // A QObject has an empty name until it is given one, so an empty name would otherwise match
    // the first unnamed group.
    if (name.isEmpty())
        return nullptr;
    for (WindowGroup *group : WindowGroup::all()) {
        if (group->objectName() == name)
            return group;
    }
    return nullptr;
}

QObject *SessionPort::openEditor(const QString &file, const SessionOpenFile &record, QObject *group)
{
    const Path path(file);
    auto *windowGroup = qobject_cast<WindowGroup *>(group);
    // A binary editor is returned at once: describeEditor() records no caret or scroll position
    // for it to restore.
    if (record.useBinaryEdit())
        return m_window->openBinaryFile(path, Edit::Modifiable, QPixmap(), windowGroup);
    CodeEdit *editor = m_window->openTextFile(path,
                                              Edit::Modifiable,
                                              record.useTextEdit() ? record.codecName() : QString(),
                                              QPixmap(),
                                              windowGroup);
    if (!editor)
        return nullptr;
    // The caret first: placing it scrolls it into view, and the user may have scrolled away
    // from it before the session was saved.
    editor->beginEdit();
    editor->deselect();
    editor->setCaretPosition(CodeBufferPosition(qMax(0, record.y()), qMax(0, record.x())));
    editor->endEdit();
    editor->setTopLine(qMax(0, record.top()));
    editor->setLeftColumn(qMax(0, record.left()));
    if (!record.openedFrom().isEmpty())
        editor->setOpenedFrom(Path(record.openedFrom()));
    return editor;
}

void SessionPort::resetActiveProject()
{
    m_window->resetActiveProject();
}

void SessionPort::fileMissing(const QString &file)
{
    // The list grows across loads until clearMissingFiles() is called, and a file reported twice
    // is listed twice.
    m_missing << Path(file).toNativePath();
}

void SessionPort::focusEditor(QObject *editor)
{
    m_window->focusWindow(qobject_cast<QWidget *>(editor));
}

} // namespace MainWindowPorts
