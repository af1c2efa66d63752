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
