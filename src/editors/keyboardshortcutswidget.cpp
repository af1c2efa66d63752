/*
 * Lets the user pick a command, type a key sequence and assign or remove keys. Changes go straight
 * into the live actions, and a flag records that the user's map has to be written, which happens
 * only when saveKeys is called. The selection drives the display of current keys, the typed text
 * drives the display of conflicts, and both end in updateAssignButton. Key texts pass between the
 * labels, the edit and QKeySequence in native form.
 */
#include "editors/keyboardshortcutswidget.h"

#include "compat/q3action.h"
#include "editcore/keyboardmapfile.h"
#include "editors/keyboardshortcuts.h"
#include "foundation/fileutils.h"
#include "properties/ambrelaction.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// A key pressed longer ago than this after the last one starts a new sequence.
const qint64 chordPause = 1000;

// Presses that make no chord by themselves. Holding Ctrl before K sends a press for Ctrl first,
// which must not use up one of the four chords.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
           || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
           || key == Qt::Key_NumLock || key == Qt::Key_unknown || key == 0;
}

QString nativeText(const QKeySequence &keys)
{
    // The edit's text is parsed back with NativeText in keySequenceChanged and assignClicked, so
    // the formats must stay the same.
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

KeySequenceLineEdit::KeySequenceLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("new-key-edit"));
}

bool KeySequenceLineEdit::event(QEvent *event)
{
    // Every key goes into the sequence, Tab and the editing keys included.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press. Otherwise typing
        // Ctrl+S here could trigger the command that owns it.
        event->accept();
        return true;
    }
    // Presses are caught in event() and not in keyPressEvent(), because QWidget::event would first
    // use Tab to move the focus.
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);
    auto *press = static_cast<QKeyEvent *>(event);
    const int key = press->key();
    if (isModifierKey(key))
        return true;
    // Other flags, such as the one for the numeric keypad, are dropped so they don't become part
    // of the key.
    int modifiers
            = int(press->modifiers()
                  & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Shift+Tab arrives as Backtab: it is kept as Shift and Tab.
    if (key == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A QKeySequence holds at most four chords, so a fifth starts over. Empty text means the edit
    // was cleared from outside, and the old chords must not come back. Ctrl+K followed 600 ms
    // later by Ctrl+C gives "Ctrl+K, Ctrl+C"; a key 1100 ms after that stands alone.
    if (m_chords.size() >= 4 || text().isEmpty() || now - m_lastPress > chordPause)
        m_chords.clear();
    m_lastPress = now;
    m_chords.append((key == Qt::Key_Backtab ? int(Qt::Key_Tab) : key) | modifiers);
    // value() answers 0 for a chord not typed yet, which QKeySequence takes as the end of the
    // sequence.
    const QKeySequence keys(
            m_chords.value(0), m_chords.value(1), m_chords.value(2), m_chords.value(3));
    // Setting the text emits textChanged, through which the widget refreshes the conflicts and the
    // Assign button.
    setText(nativeText(keys));
    return true;
}

KeyboardShortcutsWidget::KeyboardShortcutsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("keyboard-shortcuts"));
    actionList = new QListWidget(this);
    actionList->setObjectName(QStringLiteral("action-list"));
    currentKeysCaption = new QLabel(QStringLiteral("Current keys:"), this);
    currentKeysLabel = new QLabel(this);
    currentKeysLabel->setObjectName(QStringLiteral("current-keys"));
    // Plain text keeps a key such as "<" from being read as markup.
    currentKeysLabel->setTextFormat(Qt::PlainText);
    removeButton = new QPushButton(QStringLiteral("&Remove"), this);
    newKeyCaption = new QLabel(QStringLiteral("&New key:"), this);
    newKeyEdit = new KeySequenceLineEdit(this);
    // The buddy makes the caption's mnemonic, Alt+N, move the focus to the edit.
    newKeyCaption->setBuddy(newKeyEdit);
    assignButton = new QPushButton(QStringLiteral("&Assign"), this);
    conflictsCaption = new QLabel(QStringLiteral("Currently used by:"), this);
    conflictsLabel = new QLabel(this);
    conflictsLabel->setObjectName(QStringLiteral("conflicts"));
    conflictsLabel->setTextFormat(Qt::PlainText);
    conflictsLabel->setWordWrap(true);
    resetButton = new QPushButton(QStringLiteral("Reset &All"), this);
    checkButton = new QPushButton(QStringLiteral("&Check"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(actionList, 0, 0, 8, 1);
    grid->addWidget(currentKeysCaption, 0, 1, 1, 2);
    grid->addWidget(currentKeysLabel, 1, 1);
    grid->addWidget(removeButton, 1, 2);
    grid->addWidget(newKeyCaption, 2, 1, 1, 2);
    grid->addWidget(newKeyEdit, 3, 1);
    grid->addWidget(assignButton, 3, 2);
    grid->addWidget(conflictsCaption, 4, 1, 1, 2);
    grid->addWidget(conflictsLabel, 5, 1, 1, 2, Qt::AlignTop);
    // The empty row 6 takes the spare height and pushes Check and Reset All to the bottom.
    grid->setRowStretch(6, 1);
    grid->addWidget(checkButton, 7, 1, Qt::AlignLeft);
    grid->addWidget(resetButton, 7, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    QStringList names;
    if (QObject *anchor = commandAnchor(); anchor && anchor->parent()) {
        for (QObject *child : anchor->parent()->children()) {
            const QString name = child->objectName();
            // Rows are turned back into commands by name, and findCommand answers the first match,
            // so a second command of the same name would gain nothing from a row.
            if (child->inherits("Q3Action") && !name.isEmpty() && name != QLatin1String("unnamed")
                && !name.startsWith(QLatin1Char('(')) && !names.contains(name))
                names.append(name);
        }
    }
    names.sort(Qt::CaseInsensitive);
    actionList->addItems(names);

    connect(actionList,
            &QListWidget::itemSelectionChanged,
            this,
            &KeyboardShortcutsWidget::actionChanged);
    connect(newKeyEdit,
            &QLineEdit::textChanged,
            this,
            &KeyboardShortcutsWidget::keySequenceChanged);
    connect(removeButton, &QPushButton::clicked, this, &KeyboardShortcutsWidget::removeClicked);
    connect(assignButton, &QPushButton::clicked, this, &KeyboardShortcutsWidget::assignClicked);
    connect(resetButton, &QPushButton::clicked, this, &KeyboardShortcutsWidget::resetClicked);
    connect(checkButton, &QPushButton::clicked, this, &KeyboardShortcutsWidget::checkClicked);

    // Nothing has been signalled yet, so both handlers are called by hand to put labels and
    // buttons in the state for no selection and no typed key.
    actionChanged();
    keySequenceChanged(QString());
}

QListWidgetItem *KeyboardShortcutsWidget::selectedRow() const
{
    const QList<QListWidgetItem *> rows = actionList->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

Q3Action *KeyboardShortcutsWidget::selectedCommand() const
{
    QListWidgetItem *row = selectedRow();
    // The command is looked up by name each time and no pointer is kept, so an action that has
    // gone gives null rather than a dangling pointer.
    return row ? findCommand(commandAnchor(), row->text()) : nullptr;
}

void KeyboardShortcutsWidget::actionChanged()
{
    QString text;
    Q3Action *command = selectedCommand();
    if (command) {
        text = nativeText(command->accel());
        auto *ambrel = qobject_cast<AmbrelAction *>(command);
        if (ambrel && !ambrel->shortcut().isEmpty()) {
            const QString secondary = nativeText(ambrel->shortcut());
            // Keys Ctrl+C and Ctrl+Ins show as "Ctrl+C or Ctrl+Ins"; a secondary key alone shows
            // without the "or".
            text = text.isEmpty() ? secondary : text + QLatin1String(" or ") + secondary;
        }
    }
    currentKeysLabel->setText(text);
    currentKeysCaption->setEnabled(!text.isEmpty());
    currentKeysLabel->setEnabled(!text.isEmpty());
    removeButton->setEnabled(!text.isEmpty());
    newKeyCaption->setEnabled(command);
    newKeyEdit->setEnabled(command);
    // This must come after the label is set, because updateAssignButton compares the typed text
    // with it.
    updateAssignButton(command ? selectedRow() : nullptr);
}

void KeyboardShortcutsWidget::keySequenceChanged(const QString &text)
{
    QStringList names;
    if (!text.isEmpty()) {
        const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::NativeText);
        QObject *anchor = commandAnchor();
        // Overlaps count, not just equal keys: typing Ctrl+K also lists a command on Ctrl+K,
        // Ctrl+C. These are the commands that assignClicked would take keys from. One whose
        // primary and secondary keys both overlap is named twice.
        for (Q3Action *action : commandsWithKeys(anchor, keys, false, false))
            names.append(action->objectName());
        for (Q3Action *action : commandsWithKeys(anchor, keys, false, true))
            names.append(action->objectName());
    }
    conflictsLabel->setText(names.join(QLatin1String(", ")));
    const bool conflicts = !conflictsLabel->text().isEmpty();
    conflictsCaption->setEnabled(conflicts);
    conflictsLabel->setEnabled(conflicts);
    updateAssignButton(selectedRow());
}

void KeyboardShortcutsWidget::updateAssignButton(QListWidgetItem *item)
{
    // Needs a selected row and a typed key that differs from the text of the current keys, so
    // retyping the only key, Ctrl+S over "Ctrl+S", leaves the button off.
    assignButton->setEnabled(item && !newKeyEdit->text().isEmpty()
                             && newKeyEdit->text() != currentKeysLabel->text());
}

void KeyboardShortcutsWidget::removeClicked()
{
    Q3Action *command = selectedCommand();
    if (!command)
        return;
    command->setAccel(QKeySequence());
    // Reads the keys back from the command for the label. Clearing the edit afterwards empties the
    // conflicts through textChanged.
    actionChanged();
    newKeyEdit->clear();
    modified = true;
}

void KeyboardShortcutsWidget::assignClicked()
{
    Q3Action *command = selectedCommand();
    if (!command)
        return;
    const QKeySequence keys
            = QKeySequence::fromString(newKeyEdit->text(), QKeySequence::NativeText);
    // Without this check an empty sequence would get through and setAccel below would remove the
    // command's key instead of assigning one.
    if (keys.isEmpty())
        return;
    QObject *anchor = commandAnchor();
    // Every overlapping key is taken away before the new one is set. The other order would clear
    // the new key at once, since the chosen command is searched too.
    for (Q3Action *action : commandsWithKeys(anchor, keys, false, false))
        action->setAccel(QKeySequence());
    // With secondary true the search answers only AmbrelActions, which the cast relies on.
    for (Q3Action *action : commandsWithKeys(anchor, keys, false, true))
        static_cast<AmbrelAction *>(action)->setShortcut(QKeySequence());
    command->setAccel(keys);
    actionChanged();
    newKeyEdit->clear();
    modified = true;
}

void KeyboardShortcutsWidget::resetClicked()
{
    QMessageBox question(QMessageBox::Warning,
                         QStringLiteral("Warning"),
                         QStringLiteral("Keyboard mappings will reset to their default values.\n\n"
                                        "Do you want to continue?"),
                         QMessageBox::Yes | QMessageBox::No,
                         this);
    // Return and Escape both mean No, so the keys are reset only by a deliberate Yes.
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    // The defaults are loaded before anything is deleted: if they cannot be read, the user's map
    // and the present keys stay as they are.
    KeyboardMap defaults;
    if (!loadKeyboardMap(defaultKeyboardMapPath(), defaults))
        return;
    // A user map that cannot be deleted is left; the defaults apply all the same.
    removeFile(userKeyboardMapPath());
    resetCommandKeys(commandAnchor(), defaults);
    actionChanged();
    // The defaults need no user map, so a later saveKeys writes none unless a key is changed
    // again.
    modified = false;
}

void KeyboardShortcutsWidget::checkClicked()
{
    const QString report = checkKeyMap(commandAnchor());
    if (report.isEmpty()) {
        QMessageBox box(QMessageBox::Information,
                        QStringLiteral("Keymap Check"),
                        QStringLiteral("No conflicts found"),
                        QMessageBox::Ok,
                        this);
        box.exec();
    } else {
        QMessageBox box(QMessageBox::Warning,
                        QStringLiteral("Keymap Check"),
                        report,
                        QMessageBox::Ok,
                        this);
        // The report contains command names and key texts, which must show as they are and not as
        // rich text. Its line breaks separate the conflicts.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

bool KeyboardShortcutsWidget::saveKeys(QString *errorText)
{
    // Having nothing to save counts as success, and the file is not touched.
    if (!modified)
        return true;
    // On failure the flag stays set, so the next call tries again.
    if (!saveCommandKeys(commandAnchor(), errorText))
        return false;
    modified = false;
    return true;
}
