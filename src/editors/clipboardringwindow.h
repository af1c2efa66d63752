#pragma once

#include "editors/clipboardtoolbutton.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The clipboard ring: the most recent copied texts as a column of buttons, newest on top, kept
// in the environment settings (the ring's contents, oldest first, and its size N; without an
// environment in the window itself). Choosing a button's "Paste" hands its text to
// pasteText(QString). Only one button is checked at a time: the ring's current entry, which
// the editor's ring cycling steps through.
class ClipboardRingWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClipboardRingWindow(QWidget *parent = nullptr);
    ~ClipboardRingWindow() override;

    // The ring window of the program (the newest one alive), or null.
    static ClipboardRingWindow *current();

    QWidget *ringArea() const { return m_ringArea; }
    // The buttons in the order they were added, oldest first.
    const QList<ClipboardToolButton *> &ringButtons() const { return m_ringButtons; }
    // The text of the last checked button in child order; empty when none is checked.
    QString currentText() const;
    // The text of the first checked button in child order whose text is not empty.
    QString firstText() const;
    // Checks the button before the checked one in child order, wrapping round (the first
    // when none is checked); nothing without buttons.
    void stepBack();
    // The texts of every button in child order, joined without separators.
    QString allTexts() const;
    // The font of the buttons (the editor font).
    void setButtonFont(const QFont &font);
    // The stored contents and size (environment settings, else the window's own).
    QStringList storedContents() const;
    int ringSize() const;
    void setRingSize(int size);

signals:
    void pasteText(const QString &text);

public slots:
    void addClipboardItem(const QString &text);
    void clearRing();
    void fragmentClicked();
    void fragmentDelete();
    void fragmentPaste();

private:
    void storeContents(const QStringList &contents);
    ClipboardToolButton *makeButton(const QString &text);
    QList<ClipboardToolButton *> buttonsInChildOrder() const;

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_ringArea = nullptr;
    QVBoxLayout *m_ringLayout = nullptr;
    QList<ClipboardToolButton *> m_ringButtons;
    QFont m_font;
    QStringList m_ownContents;
    bool m_ownContentsNull = true;
    int m_ownSize = 20;
};
