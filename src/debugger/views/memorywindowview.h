#pragma once

#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QColor;
class QPalette;
class QScrollBar;

// The lines of target memory inside the memory window: an address column, a data column of
// values and a text column of characters. It shows the items the window read, keeps a cursor
// and a selection, and turns what it shows into clipboard text. It reads and writes nothing
// itself: it asks the window for more data, to move the start address and to write an edited
// item. Every change of layout is batched: one layout pass when the outermost change ends.
class MemoryWindowView : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        quint32 value = 0;
        quint32 flags = 0; // Read when the back end delivered the item
    };
    enum ItemFlag : quint32 { Read = 0x01 };
    enum ColumnMode { DataAndText = 0, DataOnly = 1, TextOnly = 2 };
    enum CursorColumn { DataColumn = 1, TextColumn = 2 };

    // A character cell of a line, hit-tested: the item (relative to the first shown item),
    // its digit, and whether the cell holds a character of it.
    struct Hit
    {
        bool valid = false;
        int item = -1;
        int digit = 0;
        bool onCharacter = false;
        int column = 0; // DataColumn or TextColumn
    };

    explicit MemoryWindowView(QWidget *parent = nullptr);
    ~MemoryWindowView() override;

    // Characters of one value: binary 8 per byte, octal (8 × bytes − 1) / 3 + 1, decimal 3, 5,
    // 10 or 20 for 1, 2, 4 or 8 bytes (one more when signed), hexadecimal 2 per byte.
    static int digitsFor(int base, int bytes, bool isSigned);
    // One value in the base, upper-case digits, no prefix; signed values of 1 and 2 bytes are
    // sign-extended first. With pad it is right-justified to width with '0' or blanks.
    static QString formatValue(
            quint32 value, int bytes, bool isSigned, int base, bool zeroPad, bool pad, int width);

    // The buffer: items from baseAddress, bytesPerItem apart. With sizeFollowsWindow the view
    // shows as many as its lines hold and asks for more (delayedRefreshRequired) when it grows;
    // otherwise it shows them all. targetBase is the address in the target that baseAddress
    // stands for (above 4 GiB in a 64-bit program): the address column shows it in full, as
    // many hex digits as the highest address shown needs, at least 8.
    void setItems(quint32 baseAddress,
                  int bytesPerItem,
                  const QVector<Item> &items,
                  bool sizeFollowsWindow,
                  quint64 targetBase);
    void setItems(quint32 baseAddress,
                  int bytesPerItem,
                  const QVector<Item> &items,
                  bool sizeFollowsWindow);
    void clearItems();
    // A message shown in place of the lines (memory that cannot be read); an empty text
    // removes it.
    void setMessage(const QString &text);
    QString message() const { return m_message; }
    bool showsMessage() const { return m_showMessage; }

    // Layout and format. setColumns(0) lets the items per line follow the width; setFormat
    // takes 2, 8, 10, 11 (signed decimal) or 16; setAddressOrder 0 from the address ascending,
    // 1 from the address descending, 2 to the address descending, 3 to the address ascending.
    void setColumns(int count);
    void setFormat(int code);
    void setColumnMode(int mode);
    void setAddressOrder(int order);

    void selectShown();
    void copySelection();
    // Every shown line (visibleOnly: only the visible ones) to the clipboard.
    void copyDisplay(bool visibleOnly);

    // The line of the given number as it is painted and copied.
    QString lineText(int line) const;
    Hit hitTest(int column, int line) const;
    int totalColumns() const;
    int lineCount() const;

    quint32 baseAddress() const { return m_baseAddress; }
    int bytesPerItem() const { return m_bytesPerItem; }
    int bufferedCount() const { return m_items.size(); }
    int shownCount() const { return m_shownCount; }
    int firstIndex() const { return m_firstIndex; }
    int base() const { return m_base; }
    bool isSigned() const { return m_signed; }
    int itemWidth() const { return m_itemWidth; }
    int addressWidth() const { return m_addressWidth; }
    int itemsPerLine() const { return m_itemsPerLine; }
    bool fitsWidth() const { return m_fitWidth; }
    int groupSize() const { return m_groupSize; }
    int columnMode() const { return m_columnMode; }
    int addressOrder() const { return m_addressOrder; }
    bool isDescending() const { return m_descending; }
    bool sizeFollowsWindow() const { return m_sizeFollowsWindow; }
    int visibleLines() const { return m_visibleLines; }
    int visibleColumns() const { return m_visibleColumns; }
    int firstLine() const { return m_firstLine; }
    int firstColumn() const { return m_firstColumn; }
    int linePitch() const { return m_linePitch; }
    int charWidth() const { return m_charWidth; }
    int cursorColumn() const { return m_cursorColumn; }
    int cursorIndex() const { return m_cursorIndex; }
    int cursorDigit() const { return m_cursorDigit; }
    void setCursor(int column, int index, int digit);
    quint32 selectionStart() const { return m_selectionStart; }
    quint32 selectionEnd() const { return m_selectionEnd; }
    bool selectionActive() const { return m_selectionActive; }
    bool selectionExtended() const { return m_selectionExtended; }
    QScrollBar *verticalScrollBar() const { return m_vBar; }
    QScrollBar *horizontalScrollBar() const { return m_hBar; }
    // Layout passes run so far (each batch of changes runs one).
    int layoutPasses() const { return m_layoutPasses; }
    // The address of a shown item (relative to the first shown one).
    quint32 itemAddress(int index) const;
    // The same address as the target has it, as the address column shows it.
    quint64 targetAddress(int index) const;
    // The colour of the address column: a quieter shade of the text that stays readable.
    static QColor addressColor(const QPalette &palette);

signals:
    void entryChanged(uint address, uint &value);
    void adjustStartAddress(int bytes);
    void delayedRefreshRequired();

public slots:
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void blinkCursor();
    void mouseTick();
    void pageUp(bool move);
    void pageDown(bool move);
    void pageUp() { pageUp(true); }
    void pageDown() { pageDown(true); }
    void moveStartAddressDownLine();
    void moveStartAddressUpLine();
    void moveStartAddressDownLines(int lines);
    void moveStartAddressUpLines(int lines);
    void moveStartAddressDownPage();
    void moveStartAddressUpPage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum Dirty {
        ScrollBarLayout = 0x01,
        ScrollRanges = 0x02,
        ShownCount = 0x04,
        FitItems = 0x08,
        FirstIndex = 0x10,
        Groups = 0x20,
        RepaintNow = 0x40
    };
    // A batch of layout changes: the layout runs once when the outermost batch ends.
    class Batch
    {
    public:
        explicit Batch(MemoryWindowView *view);
        ~Batch();

    private:
        MemoryWindowView *m_view;
    };

    void updateLayout();
    void layoutScrollBars();
    void updateScrollRanges();
    int fitItemsPerLine() const;
    void updateFontMetrics();
    void updateItemWidth();
    int bufferIndex(int shownIndex) const;
    bool isShown(int bufferIndex) const;
    QChar itemCharacter(const Item &item) const;
    QString itemText(int shownIndex) const;
    void startBlinking();
    void stopBlinking();
    void repaintCursorLine();
    void ensureCursorVisible();
    void moveCursor(int delta, bool byDigit);
    void editDigit(int digitValue);
    void editCharacter(QChar character);
    void commitDecimalEdit();
    void writeItem(int shownIndex, quint32 value);
    QPoint cellAt(const QPoint &pixel) const;

    QVector<Item> m_items;
    quint32 m_baseAddress = 0;
    quint64 m_targetBase = 0;
    int m_shownCount = 0;
    int m_firstIndex = 0;

    int m_bytesPerItem = 1;
    int m_base = 16;
    bool m_signed = false;
    bool m_zeroPad = true;
    bool m_decimal = false;
    int m_itemWidth = 2;
    QString m_placeholder;
    int m_addressWidth = 8;
    int m_itemsPerLine = 16;
    bool m_fitWidth = false;
    int m_groupSize = 8;
    int m_columnMode = DataAndText;
    int m_addressOrder = 0;
    bool m_descending = false;
    bool m_sizeFollowsWindow = false;

    int m_linePitch = 1;
    int m_cellHeight = 1;
    int m_charWidth = 1;
    int m_visibleLines = 0;
    int m_visibleColumns = 0;
    int m_firstLine = 0;
    int m_firstColumn = 0;
    QScrollBar *m_vBar;
    QScrollBar *m_hBar;
    QWidget *m_corner;

    int m_cursorColumn = DataColumn;
    int m_cursorIndex = 0;
    int m_cursorDigit = 0;
    bool m_cursorShown = false;
    bool m_hasFocus = false;
    QString m_decimalEdit;
    quint32 m_selectionStart = 0;
    quint32 m_selectionEnd = 0;
    bool m_selectionActive = false;
    bool m_selectionExtended = false;
    QPoint m_mousePosition;
    QTimer m_blinkTimer;
    QTimer m_dragTimer;

    QString m_message;
    bool m_showMessage = false;

    int m_updateDepth = 0;
    int m_dirty = 0;
    bool m_inLayout = false;
    int m_layoutPasses = 0;
};
