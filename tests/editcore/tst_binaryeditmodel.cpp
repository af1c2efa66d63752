// The binary editor without its widget: caret moves and the data they extend, typing hex
// digits and characters, deleting, pasting, undo and redo, bookmarks and the search in bytes.

#include "editcore/binaryeditmodel.h"
#include "editcore/filebinaryedit.h"
#include "testregistry.h"

#include <QTest>

#include <memory>

// Drives a BinaryEditModel through caret moves, edits and searches, and reads the bytes back from
// its source to check both the data and the caret. Each test builds its own model with modelOf, so
// undo history, bookmarks and selection start fresh. Insert mode is the exception: it is static,
// shared by every model, and has to be reset between tests. Tests with a _data partner run once
// per row and fetch the columns by name.
class tst_BinaryEditModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, also after a failed one. hexTyping and textTyping
    // switch the static insert mode on; left on, later tests that type would insert where they
    // expect to replace.
    void cleanup() { BinaryEditModel::setInsertMode(false); }
    void movesAtTheEdges();
    void movingPastTheEnd_data();
    void movingPastTheEnd();
    void pageDownKeepsTheCaretRow();
    void selectAllAppendsNothing();
    void hexTyping_data();
    void hexTyping();
    void textTyping();
    void readOnlyDataIgnoresEdits();
    void deleting_data();
    void deleting();
    void pasteIntoFixedSizeUndoneOneByOne();
    void pasteInsertsAndRedo();
    void newActionDropsTheRedoTail();
    void statusText();
    void bookmarks();
    void search_data();
    void search();
};

namespace {

// The model takes over the source through the moved unique_ptr, so tests reach the bytes only
// through model->source() afterwards.
std::unique_ptr<BinaryEditModel> modelOf(const QByteArray &bytes, bool fixed = false)
{
    auto source = std::make_unique<FileBinaryEdit>(Path());
    source->setData(bytes);
    // Clears the flag after the initial fill, so isModified() in a test speaks of edits made
    // through the model.
    source->clearModified();
    source->setFixedSize(fixed);
    auto model = std::make_unique<BinaryEditModel>(std::move(source));
    // Four rows of 16 bytes are in view; the page and scroll numbers in pageDownKeepsTheCaretRow
    // depend on this.
    model->setVisibleRows(4);
    return model;
}

// Sizes the buffer from the source, then cuts it to the count read() returns, so a short read
// shows as a length difference instead of trailing zeros.
QByteArray bytesOf(const BinaryEditModel &model)
{
    QByteArray out(int(model.source().size()), '\0');
    out.resize(int(model.source().read(0, out.data(), out.size())));
    return out;
}

} // namespace

// Forty bytes make two full rows, 0..15 and 16..31, and a short one, 32..39, so both ends and the
// incomplete row can be tried.
void tst_BinaryEditModel::movesAtTheEdges()
{
    auto model = modelOf(QByteArray(40, 'x'));
    model->charLeft(); // high digit of offset 0
    QCOMPARE(model->caretOffset(), qint64(0));
    QVERIFY(model->onHighNibble());
    model->lineUp();
    QCOMPARE(model->caretOffset(), qint64(0));
    // A byte takes two steps in the hex column: high digit, low digit, then the high digit of the
    // next byte.
    model->charRight();
    QCOMPARE(model->caretOffset(), qint64(0));
    QVERIFY(!model->onHighNibble());
    model->charRight();
    QCOMPARE(model->caretOffset(), qint64(1));
    QVERIFY(model->onHighNibble());
    // Going back over the byte boundary lands on the low digit of offset 0, the mirror of the step
    // before.
    model->charLeft();
    QCOMPARE(model->caretOffset(), qint64(0));
    QVERIFY(!model->onHighNibble());

    model->setCaretOffset(2);
    model->wordLeft(); // 2 - 4 would wrap below 0
    // The move is refused as a whole; the caret is not clamped to offset 0.
    QCOMPARE(model->caretOffset(), qint64(2));

    model->setCaretOffset(35); // last row: 32..39
    // One row down would be 35 + 16 = 51, past the last byte at 39, so the caret stays and the
    // data does not grow.
    model->lineDown();
    QCOMPARE(model->caretOffset(), qint64(35));
    model->documentEnd();
    QCOMPARE(model->caretOffset(), qint64(39));
    QVERIFY(!model->onHighNibble());
    model->charRight(); // low digit of the last byte
    QCOMPARE(model->caretOffset(), qint64(39));
    QCOMPARE(model->source().size(), qint64(40));
    // The row of offset 39 starts at 39 - 39 % 16 = 32, and the caret comes to its high digit.
    model->lineStart();
    QCOMPARE(model->caretOffset(), qint64(32));
    QVERIFY(model->onHighNibble());

    model->lineUp(true);
    QCOMPARE(model->caretOffset(), qint64(16));
    QCOMPARE(model->anchorOffset(), qint64(32));
    // The selection covers 16..31: the byte at the later end, here the anchor at 32, is not part
    // of it.
    QCOMPARE(model->selectedBytes(), QByteArray(16, 'x'));
    model->documentStart();
    QVERIFY(!model->hasSelection());
    // The data is extendable here, so this also proves that none of the moves above appended a
    // byte or recorded an action.
    QVERIFY(!model->source().isModified());
    QVERIFY(!model->canUndo());
}

void tst_BinaryEditModel::movingPastTheEnd_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("extendable") << false;
    QTest::newRow("fixed size") << true;
}

void tst_BinaryEditModel::movingPastTheEnd()
{
    QFETCH(bool, fixed);
    auto model = modelOf("0123456789", fixed);
    // Offset 13 needs 14 bytes. Extendable data is filled up with four zero bytes as an undoable
    // action; fixed-size data keeps its ten bytes and the caret stops at 9.
    model->setCaretOffset(13);
    if (fixed) {
        QCOMPARE(model->caretOffset(), qint64(9));
        QCOMPARE(bytesOf(*model), QByteArray("0123456789"));
        QVERIFY(!model->canUndo());
    } else {
        QCOMPARE(model->caretOffset(), qint64(13));
        // The explicit length is needed because QByteArray built from a plain literal ends at the
        // first zero byte.
        QCOMPARE(bytesOf(*model), QByteArray("0123456789\0\0\0\0", 14));
        model->undo();
        QCOMPARE(bytesOf(*model), QByteArray("0123456789"));
        // Offset 13 is gone after the undo, so the caret falls back to the last remaining byte.
        QCOMPARE(model->caretOffset(), qint64(9));
        model->redo();
        QCOMPARE(model->source().size(), qint64(14));
        QCOMPARE(model->caretOffset(), qint64(13));
    }
    // Undoing the growth of empty data leaves the caret at its start.
    auto empty = modelOf(QByteArray(), fixed);
    empty->setCaretOffset(5);
    QCOMPARE(empty->source().size(), qint64(fixed ? 0 : 6));
    // In the fixed row nothing was recorded, so this undo must cope with an empty history and
    // leave size and caret at 0.
    empty->undo();
    QCOMPARE(empty->source().size(), qint64(0));
    QCOMPARE(empty->caretOffset(), qint64(0));

    // Going to an address never grows the data.
    model->goToOffset(100);
    // The last byte is 9 for fixed data and 13 for the extendable data, which the redo above left
    // at 14 bytes.
    QCOMPARE(model->caretOffset(), model->source().size() - 1);
    QCOMPARE(model->source().size(), qint64(fixed ? 10 : 14));
}

void tst_BinaryEditModel::pageDownKeepsTheCaretRow()
{
    auto model = modelOf(QByteArray(16 * 20, 'p'));
    model->setCaretOffset(16 + 3); // second shown row
    model->pageDown();
    // From row 1, column 3, a page of four rows leads to row 5, offset 83. The top moves by the
    // same four rows, so the caret remains in the second shown row.
    QCOMPARE(model->caretOffset(), qint64(16 * 5 + 3));
    QCOMPARE(model->topOffset(), qint64(16 * 4));
    model->setCaretOffset(16 * 19);
    QCOMPARE(model->topOffset(), qint64(16 * 16)); // the caret's row is the last shown
    // There is no row below row 19, so the caret goes to the last byte, 319, and nothing is
    // appended.
    model->pageDown();
    QCOMPARE(model->caretOffset(), qint64(16 * 20 - 1));
    QCOMPARE(model->source().size(), qint64(16 * 20));
    model->scrollRows(-100);
    // The large negative count does not take the view towards the start: the top is row 16, from
    // which rows 16..19 just fill the window.
    QCOMPARE(model->topOffset(), qint64(16 * 16));
    model->setTopRow(1000);
    // setTopRow has a looser limit than that: it stops at row 20, one past the last row of data.
    QCOMPARE(model->topOffset(), qint64(16 * 20));
}

// The end of the full selection is offset 6, one past the last byte. Setting the caret there by
// setCaretOffset would grow extendable data, so selectAll must not leave such a trace.
void tst_BinaryEditModel::selectAllAppendsNothing()
{
    auto model = modelOf("abcdef");
    model->setCaretOffset(3);
    model->selectAll();
    QCOMPARE(model->selectedBytes(), QByteArray("abcdef"));
    QCOMPARE(model->source().size(), qint64(6));
    QVERIFY(!model->source().isModified());
    QVERIFY(!model->canUndo());
}

void tst_BinaryEditModel::hexTyping_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<qint64>("caretAfter");
    QTest::addColumn<bool>("highAfter");

    // The first digit turns 5a into 3a, the second turns that into 3c, and then the caret moves on
    // to the high digit of the next byte.
    QTest::newRow("replace") << false << false << QByteArray("\x5a\x11") << qint64(0) << "3C"
                             << QByteArray("\x3c\x11") << qint64(1) << true;
    // After one digit the low half of the old byte is kept, and the caret waits on that low digit.
    QTest::newRow("replace first digit") << false << false << QByteArray("\x5a\x11") << qint64(0)
                                         << "3" << QByteArray("\x3a\x11") << qint64(0) << false;
    // The first digit inserts a byte and the second completes the same one, so two digits lengthen
    // the data by one byte, not two.
    QTest::newRow("insert") << true << false << QByteArray("\x11") << qint64(0) << "aB"
                            << QByteArray("\xab\x11") << qint64(1) << true;
    // A fixed size wins over insert mode: 11 is overwritten and the length stays 2.
    QTest::newRow("insert into fixed replaces")
            << true << true << QByteArray("\x11\x22") << qint64(0) << "ab" << QByteArray("\xab\x22")
            << qint64(1) << true;
    // There is no next byte to step to, so the caret rests on the low digit and typing does not
    // extend the data.
    QTest::newRow("last byte keeps the caret")
            << false << false << QByteArray("\x11\x22") << qint64(1) << "ff"
            << QByteArray("\x11\xff") << qint64(1) << false;
    QTest::newRow("not a digit") << false << false << QByteArray("\x11") << qint64(0) << "g"
                                 << QByteArray("\x11") << qint64(0) << true;
    // With nothing to replace, a byte is made even in replace mode; the digit fills its high half
    // and the low half is zero, giving 70.
    QTest::newRow("into empty data") << false << false << QByteArray() << qint64(0) << "7"
                                     << QByteArray("\x70") << qint64(0) << false;
}

void tst_BinaryEditModel::hexTyping()
{
    QFETCH(bool, insert);
    QFETCH(bool, fixed);
    QFETCH(QByteArray, start);
    QFETCH(qint64, caret);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    QFETCH(qint64, caretAfter);
    QFETCH(bool, highAfter);

    // The mode has to be set before typing; cleanup takes it back after the row.
    BinaryEditModel::setInsertMode(insert);
    auto model = modelOf(start, fixed);
    model->setCaretOffset(caret);
    for (QChar c : typed)
        model->typeCharacter(c.unicode());
    QCOMPARE(bytesOf(*model), after);
    QCOMPARE(model->caretOffset(), caretAfter);
    QCOMPARE(model->onHighNibble(), highAfter);
    // Every change undoes back to the start.
    while (model->canUndo())
        model->undo();
    QCOMPARE(bytesOf(*model), start.isEmpty() ? QByteArray() : start);
}

// In the text column one character writes one whole byte, and the return value tells whether it
// was taken. The code 0xe9 is stored as the single byte e9.
void tst_BinaryEditModel::textTyping()
{
    auto model = modelOf("....");
    model->setTextColumn(true);
    QVERIFY(model->typeCharacter('A'));
    QVERIFY(model->typeCharacter(0xe9));
    QVERIFY(!model->typeCharacter(0x263a)); // beyond one byte
    // A refused character changes nothing: the next checks still find the caret at 2 and the two
    // dots in place.
    QVERIFY(!model->typeCharacter(0));
    QCOMPARE(bytesOf(*model), QByteArray("A\xe9.."));
    QCOMPARE(model->caretOffset(), qint64(2));
    BinaryEditModel::setInsertMode(true);
    QVERIFY(model->typeCharacter('z'));
    QCOMPARE(bytesOf(*model), QByteArray("A\xe9z.."));
    // A step in the text column is a whole byte, 3 to 2, with no stop at a digit.
    model->charLeft();
    QCOMPARE(model->caretOffset(), qint64(2));
}

void tst_BinaryEditModel::readOnlyDataIgnoresEdits()
{
    auto model = modelOf("abc");
    model->toggleReadOnly();
    QVERIFY(!model->typeCharacter('1'));
    model->deleteForward();
    model->deleteBack();
    model->paste("xyz");
    // On writable, extendable data this call would append zero bytes, so it counts as an edit and
    // must be ignored too.
    model->setCaretOffset(10);
    QCOMPARE(bytesOf(*model), QByteArray("abc"));
    QVERIFY(!model->canUndo());
    QVERIFY(!model->source().isModified());
}

// The caret stands on the c at offset 2. Data of fixed size cannot shrink, so a deleted byte
// becomes zero: delete clears the c and steps on to 3, backspace clears the b and steps back to 1.
void tst_BinaryEditModel::deleting_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<qint64>("caretAfter");
    QTest::newRow("delete") << false << false << QByteArray("abd") << qint64(2);
    QTest::newRow("delete fixed") << true << false << QByteArray("ab\0d", 4) << qint64(3);
    QTest::newRow("backspace") << false << true << QByteArray("acd") << qint64(1);
    QTest::newRow("backspace fixed") << true << true << QByteArray("a\0cd", 4) << qint64(1);
}

void tst_BinaryEditModel::deleting()
{
    QFETCH(bool, fixed);
    QFETCH(bool, back);
    QFETCH(QByteArray, after);
    QFETCH(qint64, caretAfter);
    auto model = modelOf("abcd", fixed);
    model->setCaretOffset(2);
    back ? model->deleteBack() : model->deleteForward();
    QCOMPARE(bytesOf(*model), after);
    QCOMPARE(model->caretOffset(), caretAfter);
    QCOMPARE(model->source().size(), qint64(fixed ? 4 : 3));
    model->undo();
    QCOMPARE(bytesOf(*model), QByteArray("abcd"));
    model->redo();
    QCOMPARE(bytesOf(*model), after);

    // Deleting the last byte of extendable data; nothing to delete records nothing.
    auto last = modelOf("a", fixed);
    last->deleteForward();
    last->deleteForward();
    // In fixed data the second deletion writes zero over a zero and is still recorded, giving two
    // actions. Extendable data is empty after the first deletion, so the second finds nothing and
    // one action remains.
    QCOMPARE(last->actions().size(), size_t(fixed ? 2 : 1));
    while (last->canUndo())
        last->undo();
    QCOMPARE(bytesOf(*last), QByteArray("a"));
}

// A paste records one action per byte, so the undos below take the bytes back from the last, Z, to
// the first, X.
void tst_BinaryEditModel::pasteIntoFixedSizeUndoneOneByOne()
{
    auto model = modelOf("abcdef", true);
    model->paste("XYZ");
    QCOMPARE(bytesOf(*model), QByteArray("XYZdef"));
    QCOMPARE(model->caretOffset(), qint64(3));
    model->undo();
    QCOMPARE(bytesOf(*model), QByteArray("XYcdef"));
    model->undo();
    QCOMPARE(bytesOf(*model), QByteArray("Xbcdef"));
    model->undo();
    QCOMPARE(bytesOf(*model), QByteArray("abcdef"));
    QVERIFY(!model->canUndo());

    // Past the end of fixed-size data the rest is dropped.
    model->setCaretOffset(4);
    model->paste("123");
    // Only offsets 4 and 5 are left for the paste, so 1 and 2 are written and 3 is lost.
    QCOMPARE(bytesOf(*model), QByteArray("abcd12"));
}

// In extendable data the pasted bytes push the rest back. Two bytes are two actions, hence the two
// undos and two redos.
void tst_BinaryEditModel::pasteInsertsAndRedo()
{
    auto model = modelOf("abcdef");
    model->setCaretOffset(2);
    model->paste("XY");
    QCOMPARE(bytesOf(*model), QByteArray("abXYcdef"));
    QCOMPARE(model->caretOffset(), qint64(4));
    model->undo();
    model->undo();
    QCOMPARE(bytesOf(*model), QByteArray("abcdef"));
    model->redo();
    model->redo();
    QCOMPARE(bytesOf(*model), QByteArray("abXYcdef"));
    QVERIFY(!model->canRedo());
}

void tst_BinaryEditModel::newActionDropsTheRedoTail()
{
    auto model = modelOf("abcd");
    model->paste("123");
    model->undo();
    model->undo();
    // undoIndex names the last action still applied, not a count: three pasted bytes are actions
    // 0..2, and after two undos action 0 is still in effect.
    QCOMPARE(model->undoIndex(), 0);
    model->setCaretOffset(3);
    model->typeCharacter('0');
    // Typing drops the two undone actions and adds its own, so action 0 and the new one remain.
    QCOMPARE(model->actions().size(), size_t(2));
    QVERIFY(!model->canRedo());
    // Switching to a fixed size also empties the undo history.
    model->toggleExtendFile();
    QVERIFY(!model->canUndo());
    QVERIFY(model->source().isFixedSize());
}

void tst_BinaryEditModel::statusText()
{
    // 0x2000 bytes keep both offsets inside the data. The status shows the offset in upper-case
    // hex, padded to eight digits.
    auto model = modelOf(QByteArray(0x2000, '\0'));
    model->setCaretOffset(0x1234);
    QCOMPARE(model->statusText(), QStringLiteral("At 00001234"));
    model->setCaretOffset(0x1abc);
    QCOMPARE(model->statusText(), QStringLiteral("At 00001ABC"));
}

void tst_BinaryEditModel::bookmarks()
{
    auto model = modelOf(QByteArray(0x50, '\0'));
    // With no bookmarks set the caret stays where it is.
    model->bookmarkNext();
    QCOMPARE(model->caretOffset(), qint64(0));
    model->setCaretOffset(0x40);
    // The later offset is marked first, so the visits below show that bookmarks are ordered by
    // offset, not by the time they were set.
    model->bookmarkToggle();
    model->setCaretOffset(0x10);
    model->bookmarkToggle();
    model->setCaretOffset(0x40);
    // 0x40 is the last bookmark, so next wraps round to 0x10; the second bookmarkPrevious below
    // wraps the other way.
    model->bookmarkNext();
    QCOMPARE(model->caretOffset(), qint64(0x10));
    model->bookmarkNext();
    QCOMPARE(model->caretOffset(), qint64(0x40));
    model->bookmarkPrevious();
    QCOMPARE(model->caretOffset(), qint64(0x10));
    model->bookmarkPrevious();
    QCOMPARE(model->caretOffset(), qint64(0x40));
    model->bookmarkFirst();
    QCOMPARE(model->caretOffset(), qint64(0x10));
    // The caret is on the marked offset 0x10, so toggling removes that mark and leaves the other.
    model->bookmarkToggle();
    QVERIFY(!model->isBookmarked(0x10));
    QVERIFY(model->isBookmarked(0x40));
    model->bookmarkClearAll();
    QVERIFY(model->bookmarks().empty());
    QCOMPARE(model->source().size(), qint64(0x50));
}

void tst_BinaryEditModel::search_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("caret");
    QTest::addColumn<QByteArray>("wanted");
    QTest::addColumn<qint64>("found");
    // The 12 at offset 0 is followed by 00, so a match of the first byte alone must not count. The
    // length is given because of the zero byte.
    QTest::newRow("sequence") << QByteArray("\x12\x00\x12\x34", 4) << qint64(0)
                              << QByteArray("\x12\x34") << qint64(2);
    // The search starts behind the caret, so the A under it is passed over for the one at 2.
    QTest::newRow("one byte after the caret")
            << QByteArray("AxAx") << qint64(0) << QByteArray("A") << qint64(2);
    QTest::newRow("wraps") << QByteArray("AxAx") << qint64(2) << QByteArray("A") << qint64(0);
    // The wrapped search comes back as far as the caret's own offset, which is tried last.
    QTest::newRow("only at the caret")
            << QByteArray("Axxx") << qint64(0) << QByteArray("A") << qint64(0);
    QTest::newRow("none") << QByteArray("xxxx") << qint64(1) << QByteArray("AB") << qint64(1);
    // The A at 3 has no byte after it; a match may not run off the end or continue at the start.
    QTest::newRow("cut off at the end")
            << QByteArray("xxxA") << qint64(0) << QByteArray("AB") << qint64(0);
}

void tst_BinaryEditModel::search()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, caret);
    QFETCH(QByteArray, wanted);
    QFETCH(qint64, found);
    auto model = modelOf(data);
    model->setCaretOffset(caret);
    model->findNext(wanted);
    QCOMPARE(model->caretOffset(), found);
    // The wanted bytes are remembered whether or not they were found; the row "none" checks this
    // as well.
    QCOMPARE(model->searchBytes(), wanted);
    QCOMPARE(model->source().size(), qint64(data.size()));
}

QTEST_MAIN(tst_BinaryEditModel)
#include "tst_binaryeditmodel.moc"
