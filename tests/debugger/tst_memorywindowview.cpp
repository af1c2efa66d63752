/*
 * Exercises a memory view from outside: it loads items with setItems, then compares the painted
 * text, the hit test, the scroll state, the clipboard or the emitted signals with expected values.
 * Tests that need a widget build their own ShownView, so the clipboard is the main state that
 * passes from one to the next. A line is read as character columns: the address, two blanks, the
 * data cells, two blanks, the text cells, and the tests derive their column numbers from that. The
 * view asks for memory, moves and writes through signals, and spies or lambdas here stand in for
 * the window that would answer them.
 */
#include "testregistry.h"

#include "debugger/views/memorywindowview.h"
#include "widgets/listitempainter.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Item = MemoryWindowView::Item;

// Makes one read item per byte, so a string literal gives a block whose text column spells the
// string.
QVector<Item> itemsOf(const QByteArray &bytes)
{
    QVector<Item> items;
    // The step through uchar keeps bytes above 0x7F positive. Where char is signed, '\xff'
    // converted directly would become 0xFFFFFFFF instead of 0xFF.
    for (char byte : bytes)
        items.append(Item{quint32(uchar(byte)), MemoryWindowView::Read});
    return items;
}

// Each value equals the item's byte offset from the start of the block, so a painted number tells
// which item it belongs to: with 4 bytes per item, item 3 holds 12.
QVector<Item> countingItems(int count, int bytesPerItem)
{
    QVector<Item> items;
    for (int i = 0; i < count; ++i)
        items.append(Item{quint32(i * bytesPerItem), MemoryWindowView::Read});
    return items;
}

// A view with fixed columns and a fixed number of items, shown, so that it has lines.
struct ShownView
{
    // Passing 0 for columns lets the view fit the number of items to its width; a positive count
    // is fixed. The default of 16 with one-byte hex items gives the 76-column line that several
    // tests count on.
    explicit ShownView(int columns = 16, int width = 900, int height = 300)
    {
        view.resize(width, height);
        view.setColumns(columns);
        view.show();
        // Visible line counts and isVisible() on the scroll bars mean something only once the view
        // is on screen, so the constructor waits for the exposure before a test reads them.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    MemoryWindowView view;
};

// Presses the left button on a character cell of the view.
void clickCell(MemoryWindowView &view,
               int column,
               int line,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Text starts 3 pixels from the left and 1 from the top. Adding half a cell aims at the middle
    // of the character, so rounding at a cell border cannot pick the neighbour. With 8-digit
    // addresses and hex bytes, item n of an ungrouped line starts at column 10 + 3 * n.
    const QPoint at(3 + column * view.charWidth() + view.charWidth() / 2,
                    1 + line * view.linePitch() + view.linePitch() / 2);
    QTest::mousePress(&view, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(&view, Qt::LeftButton, modifiers, at);
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// only fills the table for the slot of the same name, which then runs once per row, so both names
// must stay in step.
class tst_MemoryWindowView : public QObject
{
    Q_OBJECT

private slots:
    void digitWidths_data();
    void digitWidths();
    void valuesAreFormattedInTheBase_data();
    void valuesAreFormattedInTheBase();
    void digitsAgreeWithOd_data();
    void digitsAgreeWithOd();
    void sixteenHexBytesMakeOneLine();
    void addressesShowInFull_data();
    void addressesShowInFull();
    void addressColumnIsReadable_data();
    void addressColumnIsReadable();
    void unreadItemsShowPlaceholders();
    void charactersThatDoNotFitACellShowAsDots();
    void groupsFollowTheItemsInEightBytes_data();
    void groupsFollowTheItemsInEightBytes();
    void eachChangeRunsOneLayoutPass();
    void itemsPerLineFollowTheWidthWithinLimits();
    void fittedLinesHoldWholeRunsOfEightBytes();
    void hitTestFindsTheCharacterThatIsPainted_data();
    void hitTestFindsTheCharacterThatIsPainted();
    void hitTestTable_data();
    void hitTestTable();
    void addressOrdersChooseTheFirstItem_data();
    void addressOrdersChooseTheFirstItem();
    void scrollingAndPaging();
    void pagingAtTheEndsMovesTheStartAddress();
    void sizeFollowingTheWindowAsksForMore();
    void draggingExtendsTheSelectionAndScrolls();
    void copySelectionInDisplayOrder();
    void copyDisplayCopiesLines();
    void typedDigitsAreWrittenThroughTheWindow();
    void decimalEditIsCommittedAsOneValue();
};

// Octal needs one digit per three bits, rounded up: 16 bits give 6 digits and 32 bits give 11.
// Signed decimal is the unsigned width plus one cell for the minus sign.
void tst_MemoryWindowView::digitWidths_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QVector<int>>("widths"); // for 1, 2, 4 and 8 bytes
    QTest::newRow("binary") << 2 << false << QVector<int>{8, 16, 32, 64};
    QTest::newRow("octal") << 8 << false << QVector<int>{3, 6, 11, 22};
    QTest::newRow("decimal") << 10 << false << QVector<int>{3, 5, 10, 20};
    QTest::newRow("signed decimal") << 10 << true << QVector<int>{4, 6, 11, 21};
    QTest::newRow("hexadecimal") << 16 << false << QVector<int>{2, 4, 8, 16};
}

void tst_MemoryWindowView::digitWidths()
{
    QFETCH(int, base);
    QFETCH(bool, isSigned);
    QFETCH(QVector<int>, widths);
    const int bytes[] = {1, 2, 4, 8};
    // The widths include 8-byte items, but the loop below stops at 4 bytes because formatValue is
    // given a 32-bit value there.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(MemoryWindowView::digitsFor(base, bytes[i], isSigned), widths[i]);
    // The widest value of each size fits its width.
    for (int i = 0; i < 3; ++i) {
        // For signed values the longest text is the most negative one: one byte gives 0x80, which
        // prints as -128 and fills 4 cells. The unsigned branch shifts in 64 bits because shifting
        // a 32-bit 1 by 32 is undefined.
        const quint32 widest = isSigned ? (1u << (8 * bytes[i] - 1))
                                        : quint32((quint64(1) << (8 * bytes[i])) - 1);
        // Width 0 and no zero padding give the bare number, so its length shows how many cells the
        // value itself needs.
        QVERIFY(MemoryWindowView::formatValue(widest, bytes[i], isSigned, base, false, false, 0)
                        .size()
                <= widths[i]);
    }
}

// Signed rows pass the raw bit pattern, and the item size decides where the sign bit lies: 0xFF in
// one byte is -1, while 0x7F stays 127. The blanks in the expected texts are part of the result,
// since decimals are right-aligned in their cell.
void tst_MemoryWindowView::valuesAreFormattedInTheBase_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("signed byte") << 0xFFu << 1 << true << 10 << "  -1";
    QTest::newRow("unsigned byte") << 0xFFu << 1 << false << 10 << "255";
    QTest::newRow("signed half") << 0x8000u << 2 << true << 10 << "-32768";
    QTest::newRow("signed word") << 0xFFFFFFFEu << 4 << true << 10 << "         -2";
    QTest::newRow("positive signed") << 0x7Fu << 1 << true << 10 << " 127";
    QTest::newRow("hex is zero-padded") << 0xAu << 2 << false << 16 << "000A";
    QTest::newRow("upper case") << 0xDEADBEEFu << 4 << false << 16 << "DEADBEEF";
    QTest::newRow("octal") << 8u << 1 << false << 8 << "010";
    QTest::newRow("binary") << 5u << 1 << false << 2 << "00000101";
}

void tst_MemoryWindowView::valuesAreFormattedInTheBase()
{
    QFETCH(quint32, value);
    QFETCH(int, bytes);
    QFETCH(bool, isSigned);
    QFETCH(int, base);
    QFETCH(QString, text);
    const int width = MemoryWindowView::digitsFor(base, bytes, isSigned);
    // Every base but 10 is padded with zeros and decimals with blanks. The width comes from
    // digitsFor, so this also checks that the two functions agree on the size of a cell.
    QCOMPARE(MemoryWindowView::formatValue(value, bytes, isSigned, base, base != 10, true, width),
             text);
}

// The codes are those of setFormat. They equal the number base except for 11, which is signed base
// 10; masking off the lowest bit turns a code into its base, so 11 becomes 10 and 16, 10 and 8
// stay as they are.
void tst_MemoryWindowView::digitsAgreeWithOd_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("odType");
    QTest::newRow("hex") << 16 << "x1";
    QTest::newRow("signed") << 11 << "d1";
    QTest::newRow("unsigned") << 10 << "u1";
    QTest::newRow("octal") << 8 << "o1";
}

// Uses the od tool as an independent reference for all 256 byte values, so a mistake shared by the
// view and a handwritten table would still show. The test needs od on the path; without it the
// wait fails.
void tst_MemoryWindowView::digitsAgreeWithOd()
{
    QFETCH(int, code);
    QFETCH(QString, odType);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    QTemporaryDir dir;
    QFile file(dir.filePath("bytes"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes to disk, which has to happen before the other process
    // opens the file.
    file.close();
    QProcess od;
    // -An drops od's address column, so its output splits into values alone, and -w16 gives 16
    // bytes per line as in the view. -v prints repeated lines in full instead of an asterisk.
    od.start("od", {"-An", "-t" + odType, "-w16", "-v", file.fileName()});
    QVERIFY(od.waitForFinished(60000));
    const QStringList expected = QString::fromLatin1(od.readAllStandardOutput())
                                         .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // Checked before the loops, which index the list up to 255.
    QCOMPARE(expected.size(), 256);

    ShownView shown;
    MemoryWindowView &view = shown.view;
    view.setFormat(code);
    view.setItems(0, 1, itemsOf(bytes), false);
    QCOMPARE(view.lineCount(), 16);
    for (int line = 0; line < 16; ++line) {
        const QString text = view.lineText(line);
        for (int i = 0; i < 16; ++i) {
            // The data column's item i, wherever the hit test puts its first digit.
            int column = view.addressWidth() + 2;
            // Walks right until the hit test reports a character of this very item. The blank
            // after a cell still counts as a hit on an item, so the item number alone would not
            // do; onCharacter rules the blanks out.
            while (view.hitTest(column, line).item != line * 16 + i
                   || !view.hitTest(column, line).onCharacter)
                ++column;
            // Decimal cells carry leading blanks, and trimming them leaves the number as od prints
            // it.
            const QString digits = text.mid(column, view.itemWidth()).trimmed();
            bool ok = false;
            const int ours = digits.toInt(&ok, code & ~1);
            QVERIFY(ok);
            QCOMPARE(ours, expected[line * 16 + i].toInt(nullptr, code & ~1));
            // od pads octal and hex with zeros as the view does.
            if (code == 16 || code == 8)
                QCOMPARE(digits.toLower(), expected[line * 16 + i]);
        }
    }
}

void tst_MemoryWindowView::sixteenHexBytesMakeOneLine()
{
    ShownView shown;
    MemoryWindowView &view = shown.view;
    view.setFormat(16);
    // Fourteen letters plus 0x01 and 0xFF fill exactly one line. The control character appears as
    // a dot, while 0xFF is a printable Latin-1 character and appears as itself.
    view.setItems(0x20000010, 1, itemsOf("Hello, memory!\x01\xff"), false);
    QCOMPARE(view.groupSize(), 8);
    // The 0xFF character is appended as a QChar because QString reads a char literal as UTF-8,
    // where a lone 0xFF byte is invalid.
    QCOMPARE(view.lineText(0),
             QString("20000010  48 65 6C 6C 6F 2C 20 6D  65 6D 6F 72 79 21 01 FF  "
                     "Hello, memory!.")
                     + QChar(0xFF));
    QCOMPARE(view.totalColumns(), view.lineText(0).size());

    view.setColumnMode(MemoryWindowView::DataOnly);
    QCOMPARE(view.lineText(0),
             QString("20000010  48 65 6C 6C 6F 2C 20 6D  65 6D 6F 72 79 21 01 FF"));
    QCOMPARE(view.totalColumns(), view.lineText(0).size());
    // The cursor has to stand in a column that is on display, so hiding one column moves it to the
    // other. That is why it is in the data column here and in the text column after the next mode
    // change.
    QCOMPARE(view.cursorColumn(), int(MemoryWindowView::DataColumn));
    view.setColumnMode(MemoryWindowView::TextOnly);
    QCOMPARE(view.lineText(0), QString("20000010  Hello, memory!.") + QChar(0xFF));
    QCOMPARE(view.totalColumns(), view.lineText(0).size());
    QCOMPARE(view.cursorColumn(), int(MemoryWindowView::TextColumn));
}

// Labels have at least 8 digits and grow with the highest address on display. In the block
// crossing 4 GiB the last byte is at 0x10000000F, which needs 9 digits, so the first line gets a
// leading zero. The last row ends exactly at the highest 64-bit address, where one more byte would
// wrap.
void tst_MemoryWindowView::addressesShowInFull_data()
{
    QTest::addColumn<quint64>("targetBase");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("stack of a 64-bit program")
            << Q_UINT64_C(0x7fffffffe380) << 16 << QStringList{"7FFFFFFFE380"};
    QTest::newRow("position-independent code")
            << Q_UINT64_C(0x555555558010) << 32 << QStringList{"555555558010", "555555558020"};
    QTest::newRow("32-bit address") << Q_UINT64_C(0x20000010) << 16 << QStringList{"20000010"};
    QTest::newRow("low address keeps 8 digits")
            << Q_UINT64_C(0x100) << 16 << QStringList{"00000100"};
    // Every line gets the digits of the highest address shown.
    QTest::newRow("block crossing 4 GiB")
            << Q_UINT64_C(0xfffffff0) << 32 << QStringList{"0FFFFFFF0", "100000000"};
    QTest::newRow("top of the 64-bit space") << Q_UINT64_C(0xffffffffffffffe0) << 32
                                             << QStringList{"FFFFFFFFFFFFFFE0", "FFFFFFFFFFFFFFF0"};
}

void tst_MemoryWindowView::addressesShowInFull()
{
    QFETCH(quint64, targetBase);
    QFETCH(int, count);
    QFETCH(QStringList, labels);
    ShownView shown;
    MemoryWindowView &view = shown.view;
    // The first argument is only the low 32 bits of the address; the labels come from the full
    // 64-bit base passed last. For 0x7FFFFFFFE380 the first argument is 0xFFFFE380, which would
    // make a wrong label.
    view.setItems(quint32(targetBase), 1, countingItems(count, 1), false, targetBase);
    QCOMPARE(view.lineCount(), labels.size());
    for (int line = 0; line < labels.size(); ++line) {
        const QString text = view.lineText(line);
        QCOMPARE(text.section(QLatin1Char(' '), 0, 0), labels.at(line));
        QCOMPARE(view.addressWidth(), labels.at(line).size());
        // The data follows the wider address column: the painted and the hit-tested cell agree.
        const MemoryWindowView::Hit hit = view.hitTest(view.addressWidth() + 2, line);
        QVERIFY(hit.valid && hit.onCharacter);
        QCOMPARE(hit.item, line * view.itemsPerLine());
        // The painted length and the computed width must grow together with the address column, or
        // scrolling and hit testing would be off by the extra digits.
        QCOMPARE(view.totalColumns(), text.size());
    }
}

void tst_MemoryWindowView::addressColumnIsReadable_data()
{
    // Palettes as styles make them, with the pale text of disabled widgets.
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("disabled");
    QTest::newRow("light") << QColor(Qt::black) << QColor(Qt::white) << QColor(0xbe, 0xbe, 0xbe);
    QTest::newRow("dark") << QColor(0xee, 0xee, 0xee) << QColor(0x23, 0x26, 0x29)
                          << QColor(0x6e, 0x6e, 0x6e);
    QTest::newRow("grey on white")
            << QColor(0x60, 0x60, 0x60) << QColor(Qt::white) << QColor(0xd0, 0xd0, 0xd0);
}

void tst_MemoryWindowView::addressColumnIsReadable()
{
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    QFETCH(QColor, disabled);
    ShownView shown;
    MemoryWindowView &view = shown.view;
    QPalette palette = view.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    // The disabled text colour is set to something too faint on purpose, so an address colour
    // taken straight from it would fail: 0xBE grey on white reaches only about 1.9 by the WCAG
    // formula.
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    view.setPalette(palette);
    view.setItems(0x20000010, 1, countingItems(16, 1), false, Q_UINT64_C(0x7fffffffe380));
    QVERIFY(contrastRatio(MemoryWindowView::addressColor(palette), base) >= 4.5);

    // Measured on the painted pixels: the strongest ink in the address cells of the first line.
    const QImage image = view.grab().toImage();
    // The cells of the first label, from the same 3 and 1 pixel margins that clickCell uses.
    // Nothing but the address is painted inside this rectangle.
    const QRect cells(3, 1, view.addressWidth() * view.charWidth(), view.linePitch());
    // A ratio of 1 means equal colours, so that is the starting point. The maximum is taken
    // because smoothed glyph edges blend into the background and only the core of a stroke has the
    // full ink colour.
    double strongest = 1;
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), base));
    }
    QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));
}

void tst_MemoryWindowView::unreadItemsShowPlaceholders()
{
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    QVector<Item> items = itemsOf("ABCD");
    // Clearing the flags marks the item as not read, and its value must then stay hidden: B and C
    // are still stored here but may not appear.
    items[1].flags = 0;
    items[2].flags = 0;
    view.setItems(0x100, 1, items, false);
    QCOMPARE(view.lineText(0), QString("00000100  41 -- -- 44  A--D"));
    view.setFormat(11);
    // Placeholders fill the whole cell, so the columns stay aligned in every format: two dashes
    // for a hex byte, four for a signed decimal one. The text column has one dash per item.
    QCOMPARE(view.lineText(0), QString("00000100    65 ---- ----   68  A--D"));
    view.setItems(0x100, 2, QVector<Item>{{0x4241, 1}, {0, 0}}, false);
    view.setFormat(16);
    // As a 16-bit character 0x4241 is a wide ideograph and becomes a dot, while the unread item
    // gives a dash. The two marks keep unprintable and unread apart.
    QCOMPARE(view.lineText(0), QString("00000100  4241 ----  .-"));
}

void tst_MemoryWindowView::charactersThatDoNotFitACellShowAsDots()
{
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    // A wide ideograph, a letter, a control character and a surrogate half, as 16-bit items.
    view.setItems(0, 2, QVector<Item>{{0x4E2D, 1}, {0x0041, 1}, {0x0007, 1}, {0xD800, 1}}, false);
    QCOMPARE(view.lineText(0).right(4), QString(".A.."));
    // The low 16 bits of a 32-bit item make the character.
    view.setItems(0, 4, QVector<Item>{{0x12340041, 1}}, false);
    QCOMPARE(view.lineText(0).right(1), QString("A"));
}

// A group holds 8 bytes, so its size in items is 8 divided by the item size: 8 for bytes, 4 for
// halves, 2 for words. Grouping applies only when a fixed line holds at least two whole groups;
// otherwise the size is 0, as it is when the columns follow the width.
void tst_MemoryWindowView::groupsFollowTheItemsInEightBytes_data()
{
    QTest::addColumn<int>("bytesPerItem");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("group");
    QTest::newRow("16 bytes") << 1 << 16 << 8;
    QTest::newRow("12 bytes, no multiple") << 1 << 12 << 0;
    QTest::newRow("8 bytes, one group") << 1 << 8 << 0;
    QTest::newRow("8 halves") << 2 << 8 << 4;
    QTest::newRow("4 words") << 4 << 4 << 2;
    QTest::newRow("2 words") << 4 << 2 << 0;
    QTest::newRow("columns follow the width") << 1 << 0 << 0;
}

void tst_MemoryWindowView::groupsFollowTheItemsInEightBytes()
{
    QFETCH(int, bytesPerItem);
    QFETCH(int, columns);
    QFETCH(int, group);
    ShownView shown;
    MemoryWindowView &view = shown.view;
    view.setItems(0, bytesPerItem, countingItems(64, bytesPerItem), false);
    view.setColumns(columns);
    QCOMPARE(view.groupSize(), group);
    QCOMPARE(view.totalColumns(), view.lineText(0).size());
}

// Guards against setters that lay the view out twice or not at all. The changes build on each
// other in one view, so each must alter something that the earlier ones left as it was.
void tst_MemoryWindowView::eachChangeRunsOneLayoutPass()
{
    ShownView shown;
    MemoryWindowView &view = shown.view;
    view.setItems(0, 1, countingItems(256, 1), false);
    // The unary plus turns each captureless lambda into a plain function pointer. The lambdas all
    // have different types, and the braced list needs one common type.
    for (auto change : {+[](MemoryWindowView &v) { v.setFormat(2); },
                        +[](MemoryWindowView &v) { v.setColumns(8); },
                        +[](MemoryWindowView &v) { v.setColumnMode(1); },
                        +[](MemoryWindowView &v) { v.setAddressOrder(2); },
                        +[](MemoryWindowView &v) {
                            v.clearItems();
                        }}) {
        const int before = view.layoutPasses();
        change(view);
        QCOMPARE(view.layoutPasses(), before + 1);
    }
}

void tst_MemoryWindowView::itemsPerLineFollowTheWidthWithinLimits()
{
    ShownView shown(0, 900);
    MemoryWindowView &view = shown.view;
    view.setItems(0, 1, countingItems(64, 1), false);
    QVERIFY(view.fitsWidth());
    // Data and text: (columns - address - 3) / (item width + 2), whole runs of 8 bytes.
    QCOMPARE(view.itemsPerLine(), (view.visibleColumns() - 8 - 3) / 4 / 8 * 8);
    QVERIFY(view.totalColumns() <= view.visibleColumns());
    QVERIFY(!view.horizontalScrollBar()->isVisible());
    // Narrower than the address column: still one item per line.
    view.resize(30, 300);
    // Returns to the event loop so that work left pending by the resize is done before the layout
    // is read.
    QTest::qWait(0);
    QCOMPARE(view.itemsPerLine(), 1);
    view.setColumns(1000);
    // A fixed count is limited to 256 items per line, and it also ends the fitting to the width.
    QCOMPARE(view.itemsPerLine(), 256);
    QVERIFY(!view.fitsWidth());
}

void tst_MemoryWindowView::fittedLinesHoldWholeRunsOfEightBytes()
{
    ShownView shown(0, 900);
    MemoryWindowView &view = shown.view;
    view.setItems(0x7fffe380, 1, countingItems(256, 1), false, Q_UINT64_C(0x7fffffffe380));
    // The width at which 17 bytes would just fit beside the 12-digit addresses.
    const int columns = view.addressWidth() + 3 + 17 * 4;
    // Changes the width by whole characters only, so the visible columns land exactly on the
    // wanted number whatever the font or frame takes.
    view.resize(view.width() - (view.visibleColumns() - columns) * view.charWidth(), 300);
    QTest::qWait(0);
    QCOMPARE(view.visibleColumns(), columns);
    QCOMPARE(view.itemsPerLine(), 16);
    QCOMPARE(view.lineText(1).left(12), QString("7FFFFFFFE390"));

    for (int bytes : {1, 2, 4}) {
        view.setItems(0x7fffe380, bytes, countingItems(64, bytes), false, 0x7fffe380);
        for (int width = 120; width <= 1600; width += 37) {
            view.resize(width, 300);
            QTest::qWait(0);
            const int perLine = view.itemsPerLine() * bytes;
            // A line may be wider than the view only when it is already down to a single item,
            // since the count never falls below one.
            QVERIFY(view.totalColumns() <= view.visibleColumns() || view.itemsPerLine() == 1);
            // Up to 8 bytes a line may hold a partial run. Above that it must be whole runs, so
            // three words, 12 bytes, are reduced to two.
            if (perLine > 8)
                QVERIFY2(perLine % 8 == 0, qPrintable(QString::number(perLine)));
        }
    }
}

// The mode column is 0 for data and text, 1 for data only and 2 for text only.
void tst_MemoryWindowView::hitTestFindsTheCharacterThatIsPainted_data()
{
    QTest::addColumn<int>("bytesPerItem");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("format");
    QTest::newRow("bytes, groups") << 1 << 16 << 0 << 16;
    QTest::newRow("bytes, no groups") << 1 << 10 << 0 << 16;
    QTest::newRow("halves, data only") << 2 << 8 << 1 << 16;
    QTest::newRow("words, signed") << 4 << 4 << 0 << 11;
    QTest::newRow("text only") << 1 << 16 << 2 << 16;
    QTest::newRow("binary bytes") << 1 << 8 << 0 << 2;
}

// Compares the hit test with the painted line cell by cell, in both directions: each hit must name
// the character that is there, and each cell without one must be blank. Layout and hit testing
// compute positions separately for the caller, so a change to one alone shows up here.
void tst_MemoryWindowView::hitTestFindsTheCharacterThatIsPainted()
{
    QFETCH(int, bytesPerItem);
    QFETCH(int, columns);
    QFETCH(int, mode);
    QFETCH(int, format);
    ShownView shown;
    MemoryWindowView &view = shown.view;
    QVector<Item> items;
    // Values start at 'A' and reach at most 0x60 with 16 columns, so all of them print as
    // themselves and no text cell is blank by accident.
    for (int i = 0; i < columns * 2; ++i)
        items.append(Item{quint32(0x41 + i), MemoryWindowView::Read});
    view.setItems(0x1000, bytesPerItem, items, false);
    view.setColumns(columns);
    view.setColumnMode(mode);
    view.setFormat(format);
    // The second line is used so that a hit test that forgets the line offset in the item number
    // fails.
    const int line = 1;
    const QString text = view.lineText(line);
    QCOMPARE(text.size(), view.totalColumns());
    QVector<int> dataHits(columns), textHits(columns);
    // Runs three columns past the end of the line to cover the blank area there too.
    for (int column = 0; column < text.size() + 3; ++column) {
        const MemoryWindowView::Hit hit = view.hitTest(column, line);
        if (column < view.addressWidth() + 2 || column >= text.size()) {
            QVERIFY2(!hit.valid || !hit.onCharacter, qPrintable(QString::number(column)));
            continue;
        }
        const QChar painted = text.at(column);
        if (!hit.valid || !hit.onCharacter) {
            QVERIFY2(painted == QLatin1Char(' '), qPrintable(QString::number(column)));
            continue;
        }
        const int item = hit.item - line * columns;
        QVERIFY(item >= 0 && item < columns);
        const quint32 value = 0x41 + hit.item;
        if (hit.column == MemoryWindowView::DataColumn) {
            const QString digits = MemoryWindowView::formatValue(value,
                                                                 bytesPerItem,
                                                                 format == 11,
                                                                 format & ~1,
                                                                 format != 10 && format != 11,
                                                                 true,
                                                                 view.itemWidth());
            // The digit index counts from the left edge of the cell, padding included. A signed
            // word of 69 is nine blanks and two digits, and the blanks count as character cells of
            // that item as well.
            QCOMPARE(painted, digits.at(hit.digit));
            ++dataHits[item];
        } else {
            QCOMPARE(painted, QChar(value));
            ++textHits[item];
        }
    }
    for (int i = 0; i < columns; ++i) {
        // Counting the hits catches gaps: every cell of an item must be found, not only those that
        // happened to be hit correctly. A hidden column must have none.
        QCOMPARE(dataHits[i], mode == 2 ? 0 : view.itemWidth());
        QCOMPARE(textHits[i], mode == 1 ? 0 : 1);
    }
}

// The rows are for the second line, so items start at 16. The blank after a cell belongs to the
// item on its left, as the digit past its last one, while the extra blank between groups belongs
// to the item on its right. Item 23 thus owns columns 31 to 33, and item 24 owns 34 to 36 and the
// separator at 37.
void tst_MemoryWindowView::hitTestTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("digit");
    QTest::addColumn<bool>("onCharacter");
    QTest::addColumn<int>("which");
    // 16 bytes in hex, groups of 8: "00000000  00 01 .. 07  08 .. 0F  ................"
    QTest::newRow("address") << 3 << false << -1 << 0 << false << 0;
    QTest::newRow("first digit") << 10 << true << 16 << 0 << true << 1;
    QTest::newRow("second digit") << 11 << true << 16 << 1 << true << 1;
    QTest::newRow("separator") << 12 << true << 16 << 2 << false << 1;
    QTest::newRow("last of group") << 32 << true << 23 << 1 << true << 1;
    QTest::newRow("group blank") << 34 << true << 24 << 0 << false << 1;
    QTest::newRow("after group") << 35 << true << 24 << 0 << true << 1;
    QTest::newRow("last digit") << 57 << true << 31 << 1 << true << 1;
    QTest::newRow("between columns") << 59 << false << -1 << 0 << false << 0;
    QTest::newRow("first character") << 60 << true << 16 << 0 << true << 2;
    QTest::newRow("last character") << 75 << true << 31 << 0 << true << 2;
    QTest::newRow("past the line") << 76 << false << -1 << 0 << false << 0;
}

void tst_MemoryWindowView::hitTestTable()
{
    QFETCH(int, column);
    QFETCH(bool, valid);
    QFETCH(int, item);
    QFETCH(int, digit);
    QFETCH(bool, onCharacter);
    QFETCH(int, which);
    ShownView shown;
    MemoryWindowView &view = shown.view;
    view.setItems(0, 1, countingItems(32, 1), false);
    const MemoryWindowView::Hit hit = view.hitTest(column, 1);
    QCOMPARE(hit.valid, valid);
    // Rows without a hit have only filler in the other fields, so there is nothing more to
    // compare.
    if (!valid)
        return;
    QCOMPARE(hit.item, item);
    QCOMPARE(hit.digit, digit);
    QCOMPARE(hit.onCharacter, onCharacter);
    QCOMPARE(hit.column, which);
    // Items past the shown ones are no hit.
    QVERIFY(!view.hitTest(column, 2).valid);
}

// Orders 1 and 2 run downwards and 0 and 3 upwards. The address given to setItems is the lowest
// one in each case; a descending view starts its first line at the other end, here 0x100 + 15 =
// 0x10F.
void tst_MemoryWindowView::addressOrdersChooseTheFirstItem_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("from address ascending") << 0 << "00000100  00 01 02 03";
    QTest::newRow("from address descending") << 1 << "0000010F  0F 0E 0D 0C";
    QTest::newRow("to address descending") << 2 << "0000010F  0F 0E 0D 0C";
    QTest::newRow("to address ascending") << 3 << "00000100  00 01 02 03";
}

void tst_MemoryWindowView::addressOrdersChooseTheFirstItem()
{
    QFETCH(int, order);
    QFETCH(QString, firstLine);
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    view.setColumnMode(MemoryWindowView::DataOnly);
    view.setAddressOrder(order);
    view.setItems(0x100, 1, countingItems(16, 1), false);
    QCOMPARE(view.isDescending(), order == 1 || order == 2);
    QCOMPARE(view.lineText(0), firstLine);
    QCOMPARE(view.lineCount(), 4);
}

void tst_MemoryWindowView::scrollingAndPaging()
{
    ShownView shown(16, 900, 200);
    MemoryWindowView &view = shown.view;
    view.setItems(0, 1, countingItems(16 * 100, 1), false);
    const int visible = view.visibleLines();
    QVERIFY(visible > 2);
    // The range ends where the last line sits at the bottom of the view, not at the top, so no
    // empty lines can be scrolled in.
    QCOMPARE(view.verticalScrollBar()->maximum(), 100 - visible);
    QCOMPARE(view.verticalScrollBar()->pageStep(), visible);
    QVERIFY(view.verticalScrollBar()->isVisible());
    QVERIFY(view.horizontalScrollBar()->isVisible());

    QSignalSpy moves(&view, &MemoryWindowView::adjustStartAddress);
    view.pageDown(true);
    // A page is a full screen without overlap. The scroll position beyond the range, 1000 of 100
    // lines, is clamped, and paging up then starts from that clamped line.
    QCOMPARE(view.firstLine(), visible);
    view.vScrollBarValueChanged(1000);
    QCOMPARE(view.firstLine(), 100 - visible);
    view.pageUp(true);
    QCOMPARE(view.firstLine(), 100 - 2 * visible);
    // While there are lines left to scroll to, paging stays inside the items already held and must
    // not ask the window for another start address.
    QVERIFY(moves.isEmpty());
    view.verticalScrollBar()->setValue(3);
    QCOMPARE(view.firstLine(), 3);
    view.hScrollBarValueChanged(-5);
    QCOMPARE(view.firstColumn(), 0);

    view.clearItems();
    QVERIFY(!view.verticalScrollBar()->isVisible());
    QVERIFY(!view.horizontalScrollBar()->isVisible());
}

// With every line visible there is nowhere to scroll, so a page request becomes a request to move
// the start address. Passing false to pageDown or pageUp suppresses that.
void tst_MemoryWindowView::pagingAtTheEndsMovesTheStartAddress()
{
    ShownView shown(16, 900, 200);
    MemoryWindowView &view = shown.view;
    view.setItems(0, 1, countingItems(16 * 3, 1), false);
    const int page = view.visibleLines() * 16;
    QVERIFY(view.visibleLines() >= 3);
    QSignalSpy moves(&view, &MemoryWindowView::adjustStartAddress);
    view.pageDown(false);
    view.pageUp(false);
    QVERIFY(moves.isEmpty());
    view.pageDown();
    view.pageUp();
    view.moveStartAddressDownLine();
    view.moveStartAddressUpLines(2);
    view.setAddressOrder(1);
    view.pageDown();
    view.moveStartAddressDownPage();
    QCOMPARE(moves.size(), 6);
    // Offsets are signed distances in address, here one per byte: one line down is 16 and two
    // lines up are -32. In the descending order set before the last two calls, down leads to lower
    // addresses, so both become -page.
    const QVector<int> expected{page, -page, 16, -32, -page, -page};
    for (int i = 0; i < moves.size(); ++i)
        QCOMPARE(moves[i][0].toInt(), expected[i]);
}

// The last argument of setItems, true here, ties the number of shown items to the window height. A
// taller window then needs items the view does not hold and asks for them; a smaller one only
// hides some.
void tst_MemoryWindowView::sizeFollowingTheWindowAsksForMore()
{
    ShownView shown(16, 900, 200);
    MemoryWindowView &view = shown.view;
    const int need = view.visibleLines() * 16;
    view.setItems(0, 1, countingItems(need, 1), true);
    QCOMPARE(view.shownCount(), need);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
    QSignalSpy more(&view, &MemoryWindowView::delayedRefreshRequired);
    view.resize(900, 400);
    // The request may come after a delay, so the check polls instead of looking once.
    QTRY_VERIFY(!more.isEmpty());
    // A smaller window shows fewer of the items it holds, without asking.
    more.clear();
    view.resize(900, 120);
    // The request above was left unanswered, so the view still holds the items for the 200-pixel
    // height, more than enough for 120 pixels.
    QTRY_COMPARE(view.shownCount(), view.visibleLines() * 16);
    QVERIFY(more.isEmpty());
}

void tst_MemoryWindowView::draggingExtendsTheSelectionAndScrolls()
{
    ShownView shown(4, 900, 200);
    MemoryWindowView &view = shown.view;
    view.setItems(0x300, 1, countingItems(4 * 100, 1), false);
    const auto pixelOf = [&view](int column, int line) {
        return QPoint(3 + column * view.charWidth() + view.charWidth() / 2,
                      1 + line * view.linePitch() + view.linePitch() / 2);
    };
    // Column 13 is the first digit of the second item, after 8 address digits, two blanks and the
    // three cells of the first item. A press alone selects that one item without extending the
    // selection.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, pixelOf(13, 0));
    QCOMPARE(view.selectionStart(), 0x301u);
    QVERIFY(!view.selectionExtended());
    // Held down over the third item of the second line: the selection reaches it.
    QMouseEvent move(
            QEvent::MouseMove, pixelOf(16, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // The drag takes effect on the view's tick, so the test calls it directly and does not depend
    // on timing.
    view.mouseTick();
    QCOMPARE(view.selectionEnd(), 0x306u);
    QVERIFY(view.selectionExtended());
    QCOMPARE(view.cursorIndex(), 6);
    // Below the last visible line the view scrolls and asks for the next line.
    QSignalSpy moves(&view, &MemoryWindowView::adjustStartAddress);
    QMouseEvent below(QEvent::MouseMove,
                      QPoint(pixelOf(16, 0).x(), view.height() + 20),
                      Qt::NoButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &below);
    view.mouseTick();
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves[0][0].toInt(), 4);
    // The selection now ends in the last line at the pointer's column, the third item: 0x300 + 398
    // = 0x48E. The requested move is 4 because one line holds 4 bytes.
    QCOMPARE(view.selectionEnd(), 0x300u + 99 * 4 + 2);
    QCOMPARE(view.firstLine(), 100 - view.visibleLines());
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, pixelOf(16, 1));
}

// A selection is a pair of addresses with both ends included, so it outlives changes of format,
// order and column. The copy is formatted anew each time from the current settings.
void tst_MemoryWindowView::copySelectionInDisplayOrder()
{
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    view.setItems(0x200, 1, itemsOf("ABCDEFGH"), false);
    // Press on the second item, shift-press on the sixth.
    clickCell(view, 10, 0);
    QCOMPARE(view.cursorIndex(), 0);
    clickCell(view, 13, 0);
    QCOMPARE(view.cursorIndex(), 1);
    QVERIFY(view.selectionActive() && !view.selectionExtended());
    clickCell(view, 13, 1, Qt::ShiftModifier);
    QVERIFY(view.selectionExtended());
    QCOMPARE(view.selectionStart(), 0x201u);
    QCOMPARE(view.selectionEnd(), 0x205u);
    view.copySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("42 43 44 45 46"));

    view.setFormat(11);
    view.copySelection();
    // The blanks that pad decimal cells are not copied; the values are joined by single blanks.
    QCOMPARE(QApplication::clipboard()->text(), QString("66 67 68 69 70"));
    view.setFormat(16);

    // Descending: the same addresses walked from the highest down.
    view.setAddressOrder(1);
    QCOMPARE(view.lineText(0), QString("00000207  48 47 46 45  HGFE"));
    view.copySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("46 45 44 43 42"));

    // From the text column: the characters.
    view.setAddressOrder(0);
    // The column of the cursor decides what is copied: numbers from the data column, plain
    // characters without separators from the text column. Moving the cursor this way leaves the
    // selection in place.
    view.setCursor(MemoryWindowView::TextColumn, 0, 0);
    view.copySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("BCDEF"));

    // A selection reaching past the shown items is cut to them.
    view.selectShown();
    QCOMPARE(view.selectionEnd(), 0x207u);
    // The selection still runs from 0x200 to 0x207 while only 0x202 to 0x204 are held now, so just
    // those three are copied.
    view.setItems(0x202, 1, itemsOf("CDE"), false);
    view.setCursor(MemoryWindowView::DataColumn, 0, 0);
    view.copySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("43 44 45"));
}

void tst_MemoryWindowView::copyDisplayCopiesLines()
{
    ShownView shown(16, 900, 200);
    MemoryWindowView &view = shown.view;
    QApplication::clipboard()->setText("before");
    view.copyDisplay(false);
    // With no lines to copy the clipboard keeps its old content instead of being emptied.
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    view.setItems(0, 1, countingItems(16 * 40, 1), false);
    view.copyDisplay(false);
    QStringList lines = QApplication::clipboard()->text().split('\n');
    // Each of the 40 lines ends with a line break, so splitting yields an empty 41st part.
    QCOMPARE(lines.size(), 41);
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines[39], view.lineText(39));
    view.vScrollBarValueChanged(3);
    view.copyDisplay(true);
    lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), view.visibleLines() + 1);
    QCOMPARE(lines.first(), view.lineText(3));
    QVERIFY(lines.first().startsWith("00000030  30 31"));
}

void tst_MemoryWindowView::typedDigitsAreWrittenThroughTheWindow()
{
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    view.setItems(0x200, 1, itemsOf("ABCD"), false);
    QVector<QPair<uint, uint>> writes;
    // The value is passed by reference and the slot runs directly, so the handler can replace it
    // with what was read back. The view then shows that value and not the typed one.
    connect(&view, &MemoryWindowView::entryChanged, &view, [&writes](uint address, uint &value) {
        writes.append(qMakePair(address, value));
        value = 0x5A; // what the target holds when read back
    });
    view.setFocus();
    clickCell(view, 16, 0);
    QCOMPARE(view.cursorIndex(), 2);
    QTest::keyClick(&view, Qt::Key_7);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].first, 0x202u);
    // A typed hex digit replaces only the digit under the cursor and is written at once: 0x43 with
    // its first digit set to 7 gives 0x73.
    QCOMPARE(writes[0].second, 0x73u);
    QCOMPARE(view.lineText(0), QString("00000200  41 42 5A 44  ABZD"));
    QCOMPARE(view.cursorDigit(), 1);
    QTest::keyClick(&view, Qt::Key_G); // not a digit
    QCOMPARE(writes.size(), 1);
    QTest::keyClick(&view, Qt::Key_F);
    // The second digit is applied to the value read back, 0x5A, and not to the earlier 0x73, which
    // gives 0x5F. After the last digit of an item the cursor goes on to the next one.
    QCOMPARE(writes[1].second, 0x5Fu);
    QCOMPARE(view.cursorIndex(), 3);

    // In the text column a typed character is the value.
    view.setCursor(MemoryWindowView::TextColumn, 0, 0);
    QTest::keyClicks(&view, "z");
    QCOMPARE(writes.last(), qMakePair(0x200u, uint('z')));

    // Binary digits above 1 are refused.
    view.setFormat(2);
    view.setCursor(MemoryWindowView::DataColumn, 1, 0);
    QTest::keyClick(&view, Qt::Key_2);
    QCOMPARE(writes.size(), 3);
}

// Decimal digits do not map to fixed bits, so unlike hex they are collected first and written as
// one number on Return or when the cursor moves.
void tst_MemoryWindowView::decimalEditIsCommittedAsOneValue()
{
    ShownView shown(4);
    MemoryWindowView &view = shown.view;
    view.setItems(0x200, 1, itemsOf("ABCD"), false);
    view.setFormat(10);
    QVector<QPair<uint, uint>> writes;
    connect(&view, &MemoryWindowView::entryChanged, &view, [&writes](uint address, uint &value) {
        writes.append(qMakePair(address, value));
    });
    view.setFocus();
    view.setCursor(MemoryWindowView::DataColumn, 1, 0);
    QTest::keyClicks(&view, "20");
    // The pending number already shows in its cell, while the text column still has B because
    // nothing has been written.
    QCOMPARE(view.lineText(0), QString("00000200   65  20  67  68  ABCD"));
    QTest::keyClicks(&view, "0");
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(writes, (QVector<QPair<uint, uint>>{{0x201u, 200u}}));
    // Out of range for a byte: nothing is written.
    QTest::keyClicks(&view, "300");
    QTest::keyClick(&view, Qt::Key_Return);
    // The largest value of an unsigned byte is 255, so 300 is dropped as a whole and not cut to
    // its low 8 bits.
    QCOMPARE(writes.size(), 1);
    view.setFormat(11);
    QTest::keyClicks(&view, "-5");
    QTest::keyClick(&view, Qt::Key_Right); // moving commits too
    // Minus five is written as the byte's bit pattern, 256 - 5 = 251 or 0xFB. The address is still
    // 0x201, so neither Return nor the change of format moved the cursor.
    QCOMPARE(writes.last(), qMakePair(0x201u, 0xFBu));
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output is
// included below, after the full definition it needs.
QTEST_MAIN(tst_MemoryWindowView)
#include "tst_memorywindowview.moc"
