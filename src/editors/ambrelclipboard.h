#pragma once

#include <QClipboard>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QPaintEvent;
class QScrollArea;
class QVBoxLayout;

// The process-wide companion of the system clipboard: whether the text now on it was copied
// from a block (column) selection, so that pasting it inserts it as a block again.
//
// The flag is written after the text went on the clipboard, so the change notification of
// our own text cannot clear it; a text that any other writer puts on the clipboard (another
// program, or code of ours that calls QClipboard directly) clears it, so that a foreign text
// is never pasted as a block.
class AmbrelClipboard : public QObject
{
    Q_OBJECT

public:
    // Made on first use; follows the application clipboard's changes from then on. Needs a
    // QGuiApplication.
    static AmbrelClipboard *instance();

    bool blockCopy() const { return m_blockCopy; }
    void setBlockCopy(bool block) { m_blockCopy = block; }
    // Puts a text on the system clipboard (clipboard mode) and then sets the block flag.
    void setText(const QString &text, bool block);
    // The system clipboard's text (clipboard mode).
    static QString text();

    // Whether a copied text is worth placing: it holds a character that is not white space.
    static bool holdsVisibleText(const QString &text);
    // The editors' way of placing copied or cut text: with append, the clipboard's text
    // followed by the text; otherwise the text when copyWhitespace allows any text or it holds
    // visible text. Answers whether the clipboard changed; an unplaced text leaves the
    // clipboard and the block flag alone.
    bool placeText(const QString &text, bool append, bool block, bool copyWhitespace);

public slots:
    // The application clipboard changed: for the clipboard mode the block flag is cleared.
    void changed(QClipboard::Mode mode);

private:
    AmbrelClipboard();
    bool m_blockCopy = false;
};

// One clip of the clipboard ring: a flat button that draws a clipboard picture and up to the
// first three non-empty lines of its text. Object name "clipboard-ring-button".
class ClipboardToolButton : public QToolButton
{
    Q_OBJECT

public:
    ClipboardToolButton(const QString &text, QWidget *parent);
    // The clip this button stands for.
    const QString &clipText() const { return m_text; }
    // Always 1 by 1: the ring's layout gives the width, the fixed height the rest.
    QSize sizeHint() const override;
    // The non-empty lines of a text (split at line feeds).
    static QStringList shownLines(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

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
