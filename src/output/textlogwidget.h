#pragma once

#include "foundation/findinterface.h"
#include "output/textcells.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <deque>
#include <map>

class QContextMenuEvent;
class QFocusEvent;
class QFrame;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QScrollBar;
class QWheelEvent;

// A place in a text log view: a line and a character index into that line's text.
struct TextLogPosition
{
    int line = 0;
    int column = 0;

    bool operator==(const TextLogPosition &other) const
    {
        return line == other.line && column == other.column;
    }
    bool operator!=(const TextLogPosition &other) const { return !(*this == other); }
    bool operator<(const TextLogPosition &other) const
    {
        return line < other.line || (line == other.line && column < other.column);
    }
};

// The scrolling text view of logs and consoles. It keeps lines that may carry terminal escape
// sequences and paints them in the colours and weights those select, with its own scroll
// bars, mouse selection, copy, find, a blinking cursor, a maximum line count and following
// the end of the text while output arrives. Text is laid out on a grid of cells as wide as a
// blank of a fixed-pitch font; a character takes the cells its real advance needs, so that
// nothing overlaps whatever font is set and the horizontal bar reaches the end of every line.
// Appending and trimming take constant time per line and painting walks only the visible
// lines, so that the whole output of long builds stays quick to show.
class TextLogWidget : public QWidget, public FindInterface
{
    Q_OBJECT
    Q_PROPERTY(int maximumLines READ maximumLines WRITE setMaximumLines)
    Q_PROPERTY(bool canPaste READ canPaste WRITE setCanPaste)

public:
    // Flags of endUpdate, applied in this order: trim (0x10), cursor to the end (0x20),
    // empty selection (0x04), widest line (0x08), scroll bars (0x01), cursor visible (0x02);
    // 0x40 repaints at once instead of scheduling a repaint.
    enum UpdateFlag {
        UpdateScrollBars = 0x01,
        ShowCursor = 0x02,
        ResetSelection = 0x04,
        RecomputeWidestLine = 0x08,
        TrimLines = 0x10,
        CursorToEnd = 0x20,
        RepaintNow = 0x40
    };

    // Cursor shapes.
    enum CursorStyle { NoCursor = 0, BlockCursor = 1, BarCursor = 2, UnderlineCursor = 3 };

    explicit TextLogWidget(QWidget *parent = nullptr, const char *name = nullptr);
    ~TextLogWidget() override;

    // The font every view starts with: a fixed-pitch one, so that columns line up.
    static QFont defaultTextFont();

    // The size of the whole text: sizeFor(widest line, number of lines).
    virtual QSize contentsSize() const;
    // Adds Copy, Paste, "Clea&r", a separator and Select All.
    virtual void fillContextMenu(QMenu *menu);
    virtual QColor selectionColor() const;
    // Whether the view or a widget inside it has the focus.
    virtual bool isActive() const;

    // Stores the expression and the whole-word switch, then searches from the selection or
    // the cursor, wrapping once; selects and shows the match.
    bool find(const QRegExp &expression, bool backwards, bool wholeWord) override;

    int maximumLines() const { return m_maximumLines; }
    // 0 keeps every line; another value drops the oldest lines at once.
    void setMaximumLines(int lines);
    // With a notice format (its "%1" the number of lines dropped so far), the first line
    // of a trimmed view says what went instead of showing a line cut loose from its start.
    void setDropNotice(const QString &format);
    // Lines dropped from the start since the view was last cleared, when a notice is set.
    qint64 droppedLines() const { return m_droppedLines; }
    bool canPaste() const { return m_canPaste; }
    void setCanPaste(bool canPaste) { m_canPaste = canPaste; }

    int lineCount() const { return int(m_lines.size()); }
    // The line's text with its sequences; empty outside the text.
    QString lineText(int line) const;
    // The attributes in force at the start of the line (reset outside the text).
    quint8 lineAttributes(int line) const;
    // The attributes in force before the character at the position.
    quint8 attributesAt(const TextLogPosition &position) const;
    TextLogPosition cursorPosition() const { return m_cursor; }
    TextLogPosition selectionStart() const { return m_selectionStart; }
    TextLogPosition selectionEnd() const { return m_selectionEnd; }
    bool hasSelection() const { return m_selectionStart != m_selectionEnd; }
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    int visibleLines() const { return m_visibleLines; }
    int visibleColumns() const { return m_visibleColumns; }
    int widestLine() const { return m_widestLine; }
    int lineSpacing() const { return m_lineSpacing; }
    int charWidth() const { return m_charWidth; }
    int tabWidth() const { return m_tabWidth; }
    bool atBottom() const { return m_atBottom; }
    bool followTail() const { return m_followTail; }
    void setFollowTail(bool follow) { m_followTail = follow; }
    bool copyKeepsEscapes() const { return m_copyKeepsEscapes; }
    void setCopyKeepsEscapes(bool keep) { m_copyKeepsEscapes = keep; }
    bool alwaysHorizontalBar() const { return m_alwaysHorizontalBar; }
    void setAlwaysHorizontalBar(bool always);
    bool alwaysVerticalBar() const { return m_alwaysVerticalBar; }
    void setAlwaysVerticalBar(bool always);
    // -1, or the only background index whose runs show the selection.
    int selectionBackground() const { return m_selectionBackground; }
    void setSelectionBackground(int index);
    int cursorStyle() const { return m_cursorStyle; }
    bool isCursorShown() const { return m_cursorShown; }
    // Colour of attribute index 0-15 (8-15 the bold half); invalid stands for the widget
    // palette's text colour (index 0 and 8) or base colour (7 and 15).
    QColor paletteColor(int index) const;
    void setPaletteColor(int index, const QColor &color);
    // The colours that attributes paint with, fallbacks resolved.
    QColor foregroundColor(quint8 attributes) const;
    QColor backgroundColor(quint8 attributes) const;
    QRegExp findExpression() const { return m_findExpression; }
    // The position under a point of the view, clamped to the text.
    TextLogPosition positionAt(const QPoint &point) const;

    // Update batches: changes inside are applied once, when the outermost batch ends.
    void beginUpdate();
    void endUpdate(int flags);
    // Sets the selection start (which 0) or end (which 1).
    void setSelectionPoint(int which, const TextLogPosition &position);
    void setCursorStyle(int style);
    // Selects from start to end and centres the range vertically.
    void showRange(const TextLogPosition &start, const TextLogPosition &end);
    // Selects the whole line and centres it.
    void showLine(int line);
    void ensureCursorVisible();
    void updateScrollBars();
    // Display columns of the first length characters: tabs to the next stop, sequences none.
    int displayWidth(const QString &text, int length) const;
    // The text from start to end, lines joined with "\n", sequences kept.
    QString textBetween(const TextLogPosition &start, const TextLogPosition &end) const;
    // (columns × char width + 2, lines × line spacing + 2), plus room for shown bars.
    QSize sizeFor(int columns, int lines) const;
    // Continue the last line with the first text; every further one starts a line.
    void appendLines(const QStringList &lines);
    void appendText(const QString &text) { append(text); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Splits at "\n": the first part continues the last line, each further part starts a
    // new one. Carriage returns, backspaces and erase sequences edit the last line.
    virtual void append(const QString &text);
    virtual void setTextFont(const QFont &font);
    // Shows the modal find dialog over the view.
    virtual void find();
    // Puts the selection on the clipboard; without escapes unless copyKeepsEscapes.
    virtual void copy();
    virtual void selectAll();
    // Hands the clipboard text to insertText while canPaste.
    virtual void paste();
    virtual void clear();
    virtual void findNext();
    virtual void findPrev();
    // Does nothing here; consoles insert into their input.
    virtual void insertText(const QString &text);

    void setContentsPos(int column, int line);
    void setContentsCenterLine(int line);
    void setTopLine(int line);
    void setLeftColumn(int column);
    void blinkCursor();
    void mouseTick();
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp();
    void pageDown();

signals:
    // Before the view scrolls to a new left column and top line.
    void contentsMoving(int x, int y);
    void selectionChanged();
    void textAppended(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Replaces the last line's text as it stands (no carriage return or backspace editing);
    // the flags the caller's batch needs (UpdateScrollBars when the widest line grew).
    int setLastLineText(const QString &text);
    // Moves the cursor (clamped to the text) and repaints where it was and is.
    void setCursorPosition(const TextLogPosition &position);
    bool isScrollBarShown(Qt::Orientation orientation) const;

private:
    struct Line
    {
        // The text, unless the line is finished and all Latin-1: then it is kept in latin1,
        // in half the room, for logs keep hundreds of thousands of finished lines.
        QString text;
        QByteArray latin1;
        int width = 0; // display columns
        quint8 attributes = 0;

        bool isCompact() const { return !latin1.isNull(); }
        int size() const { return isCompact() ? latin1.size() : text.size(); }
        QString string() const { return isCompact() ? QString::fromLatin1(latin1) : text; }
        void setString(const QString &value)
        {
            text = value;
            latin1 = QByteArray();
        }
        // Keeps a finished line as Latin-1 when it is.
        void compact();
    };

    void addToLastLine(const QString &text);
    void startNewLine(const QString &text);
    // Walks the last line on from the remembered point (or from its start when the text
    // before that point changed) so that its width and end attributes are known.
    void scanLastLine(int unchangedPrefix);
    void setLineWidth(Line &line, int width);
    // Measures every line again, after the font changed.
    void remeasureLines();
    int trimLines();
    bool search(bool backwards);
    void scrollToShow(int line, int column);
    void paintLine(QPainter &painter, int y, int line, int selectFrom, int selectTo, int right);
    void restartBlink();
    void repaintLine(int line);
    int contentsWidth() const;
    int contentsHeight() const;
    TextLogPosition clamped(const TextLogPosition &position) const;
    const QFont &attributeFont(quint8 attributes) const;

    std::deque<Line> m_lines;
    // How many lines have each display width, so that the widest line is known at once when
    // old lines are dropped.
    std::map<int, int> m_widthCounts;
    // Where the walk over the last line stands; see scanLastLine.
    int m_tailPosition = 0;
    int m_tailColumn = 0;
    quint8 m_tailAttributes = 0;

    QTimer m_blinkTimer;
    QTimer m_mouseTimer;
    TextLogPosition m_cursor;
    int m_topLine = 0;
    int m_leftColumn = 0;
    int m_maximumLines = 0;
    int m_widestLine = 0;
    TextLogPosition m_selectionStart;
    TextLogPosition m_selectionEnd;
    QScrollBar *m_horizontalBar = nullptr;
    QScrollBar *m_verticalBar = nullptr;
    QFrame *m_corner = nullptr;
    QPoint m_mousePosition;
    bool m_mouseMoved = false;
    bool m_dragging = false;
    bool m_cursorShown = false;
    bool m_hasFocus = false;
    int m_visibleLines = -1;
    int m_visibleColumns = -1;
    bool m_geometryKnown = false;
    int m_lineSpacing = 1;
    int m_fontHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    int m_updateDepth = 0;
    bool m_canPaste = false;
    int m_tabWidth = 8;
    int m_pendingUpdates = 0;
    int m_selectionBackground = -1;
    int m_cursorStyle = UnderlineCursor;
    bool m_alwaysHorizontalBar = false;
    bool m_alwaysVerticalBar = false;
    bool m_copyKeepsEscapes = true;
    bool m_followTail = true;
    bool m_atBottom = true;
    QRegExp m_findExpression;
    bool m_findWholeWords = false;
    bool m_carriageReturnPending = false;
    QString m_dropNotice;
    qint64 m_droppedLines = 0;
    std::array<QColor, 16> m_palette;
    // The widget font in the four weight and underline combinations, spaced onto the cell
    // grid when first painted with (which measures the bold face).
    mutable std::array<QFont, 4> m_fonts;
    mutable bool m_fontsSpaced = false;
    // The cells each character takes in the font.
    TextCells m_cells;
};
