#pragma once

#include "editcore/binaryeditinterface.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// What the binary editor edits and where its caret is, without the widget: rows of 16 bytes
// over a byte source, the caret on one hex digit or one character, the selection, the undo
// records, bookmarks and the search in bytes. The widget paints from here, turns keys and mouse
// presses into these calls and repaints after each.
//
// The caret always stands on a byte. Moving it past the end of data that may grow extends the
// data with zeros (an undo record of its own); data of a fixed size stops at its last byte.
// The selection is the bytes from min(caret, anchor) up to, not including, max(caret, anchor).
class BinaryEditModel
{
public:
    static constexpr int BytesPerRow = 16;
    static constexpr qint64 SectorSize = 256;

    // One undo record. Extend records keep the old and the new size in the values.
    struct Action
    {
        enum Kind { Insert = 1, Overwrite = 2, Delete = 4, Extend = 8 };
        int kind;
        qint64 offset;
        qint64 oldValue;
        qint64 newValue;
    };

    // The model owns the source and deletes it.
    explicit BinaryEditModel(std::unique_ptr<BinaryEditInterface> source);
    ~BinaryEditModel();
    BinaryEditModel(const BinaryEditModel &) = delete;
    BinaryEditModel &operator=(const BinaryEditModel &) = delete;

    BinaryEditInterface &source() { return *m_source; }
    const BinaryEditInterface &source() const { return *m_source; }
    // Replaces the source: the caret goes to the first byte's high digit, the view to the top,
    // the undo records go.
    void setSource(std::unique_ptr<BinaryEditInterface> source);

    // Whether typed bytes are inserted rather than written over the caret's byte (never into
    // fixed-size data). Shared by every binary editor.
    static bool insertMode();
    static void setInsertMode(bool insert);

    // How many rows the view shows; 0 until the view knows.
    void setVisibleRows(int rows) { m_visibleRows = qMax(rows, 0); }
    int visibleRows() const { return m_visibleRows; }

    qint64 topOffset() const { return m_top; }
    qint64 caretOffset() const { return m_caret; }
    qint64 anchorOffset() const { return m_anchor; }
    bool onHighNibble() const { return m_highNibble; }
    void setHighNibble(bool high) { m_highNibble = high; }
    // Typing goes to the text column rather than the hex digits.
    bool inTextColumn() const { return m_textColumn; }
    void setTextColumn(bool text) { m_textColumn = text; }
    void toggleTextColumn() { m_textColumn = !m_textColumn; }
    qint64 selectionStart() const { return qMin(m_caret, m_anchor); }
    qint64 selectionEnd() const { return qMax(m_caret, m_anchor); }
    bool hasSelection() const { return m_caret != m_anchor; }
    // The number of rows the scroll bar runs over: 0 to size / 16.
    qint64 lastRow() const { return m_source->size() / BytesPerRow; }
    // "At " and the caret's offset in eight hex digits.
    QString statusText() const;

    // Moves the caret to an offset and drops the selection. A negative target is ignored. Past
    // the end, fixed-size data stops at its last byte and other data grows to hold the target.
    // The view follows so that the caret's row is shown.
    void setCaretOffset(qint64 offset);
    // The same, keeping the anchor, so that the selection grows or shrinks.
    void extendCaretTo(qint64 offset);
    // Goes to an offset without growing the data: past the end, the caret stops on the last
    // byte.
    void goToOffset(qint64 offset);
    // Every byte, with the data unchanged: the caret on the first byte, the anchor just past the
    // last.
    void selectAll();

    void charLeft();
    void charRight();
    void charLeftExtend();
    void charRightExtend();
    void lineUp(bool extend = false);
    void lineDown(bool extend = false);
    void lineStart(bool extend = false);
    void lineEnd(bool extend = false);
    void wordLeft(bool extend = false);
    void wordRight(bool extend = false);
    void pageUp();
    void pageDown();
    void sectorUp();
    void sectorDown();
    void documentStart(bool extend = false);
    void documentEnd(bool extend = false);
    // Moves the view by rows; a top above the first row is ignored.
    void scrollRows(qint64 rows);
    // Shows the row at the top.
    void setTopRow(qint64 row);

    // A typed character: a hex digit in the hex column, a byte (codes 1 to 255) in the text
    // column. False when the data is read-only or the character means nothing here.
    bool typeCharacter(uint code);
    // Delete: removes the caret's byte, or writes 0 there in fixed-size data and moves on.
    void deleteForward();
    // Backspace: deletes the byte before the caret.
    void deleteBack();
    // Inserts the bytes at the caret, or writes over the bytes from the caret in fixed-size
    // data; each byte is an undo record of its own. Read-only data takes nothing.
    void paste(const QByteArray &bytes);
    // The bytes of the selection.
    QByteArray selectedBytes() const;

    bool canUndo() const { return m_undoIndex >= 0; }
    bool canRedo() const { return m_undoIndex + 1 < int(m_actions.size()); }
    void undo();
    void redo();
    void clearUndo();
    const std::vector<Action> &actions() const { return m_actions; }
    int undoIndex() const { return m_undoIndex; }

    // Flips the source's read-only flag; the undo records go.
    void toggleReadOnly();
    // Flips whether the data may grow; the undo records go.
    void toggleExtendFile();

    const std::vector<qint64> &bookmarks() const { return m_bookmarks; }
    bool isBookmarked(qint64 offset) const;
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrevious();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll() { m_bookmarks.clear(); }

    // Searches forward from the byte after the caret, wrapping at the end, for the bytes; the
    // caret goes to the first byte of the next match, and stays when there is none. The bytes
    // become the text searched again by findNext().
    bool findNext(const QByteArray &bytes);
    bool findNext();
    const QByteArray &searchBytes() const { return m_searchBytes; }

private:
    void record(const Action &action);
    // Keeps the caret's row in view.
    void followCaret();
    qint64 pageBytes() const { return qint64(m_visibleRows) * BytesPerRow; }
    void moveTo(qint64 offset, bool extend);
    // Writes a byte over the caret's or inserts it, as the insert mode and the data allow.
    void putByte(uchar value, bool allowInsert);
    void removeAt(qint64 offset, bool moveOn);
    qint64 findFrom(const QByteArray &bytes, qint64 from, qint64 to) const;

    std::unique_ptr<BinaryEditInterface> m_source;
    qint64 m_top = 0;
    qint64 m_caret = 0;
    qint64 m_anchor = 0;
    bool m_highNibble = true;
    bool m_textColumn = false;
    int m_visibleRows = 0;
    std::vector<Action> m_actions;
    int m_undoIndex = -1;
    std::vector<qint64> m_bookmarks;
    QByteArray m_searchBytes;
};
