#pragma once

#include <QLineEdit>
#include <QWidget>

class Q3Action;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// A field that takes the keys pressed in it as a key sequence of up to four chords, shown in
// native text; a key pressed a second or more after the last starts a new sequence.
class KeySequenceLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeySequenceLineEdit(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    QList<int> m_chords;
    qint64 m_lastPress = 0;
};

// The keyboard page of the options: the commands by name, the selected command's keys, a
// field that takes a new key with the commands it would take it from, and the buttons that
// assign, remove, reset to the defaults and check the whole map for conflicts.
class KeyboardShortcutsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardShortcutsWidget(QWidget *parent = nullptr);

    // Whether keys were assigned or removed since the page was made or last reset or saved.
    bool isModified() const { return modified; }
    // Writes the commands' keys to the user's keyboard map when they were changed; false,
    // with the reason in errorText, when the file could not be written.
    bool saveKeys(QString *errorText = nullptr);

    QListWidget *actionList = nullptr;
    QLabel *currentKeysCaption = nullptr;
    QLabel *currentKeysLabel = nullptr;
    QPushButton *removeButton = nullptr;
    QLabel *conflictsCaption = nullptr;
    QLabel *conflictsLabel = nullptr;
    QLabel *newKeyCaption = nullptr;
    KeySequenceLineEdit *newKeyEdit = nullptr;
    QPushButton *assignButton = nullptr;
    QPushButton *resetButton = nullptr;
    QPushButton *checkButton = nullptr;

public slots:
    void actionChanged();
    void keySequenceChanged(const QString &text);
    void removeClicked();
    void assignClicked();
    void resetClicked();
    void checkClicked();
    void updateAssignButton(QListWidgetItem *item);

private:
    // The command of the first selected row, or null.
    Q3Action *selectedCommand() const;
    QListWidgetItem *selectedRow() const;

    bool modified = false;
};
