// The editing model without a widget: positions and column measures, the caret with its
// clamping and scrolling, selections, edit batches and their flags, the write check and the
// modification state.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

// Drives the editing model directly, with no widget: each test sets text and view size, moves the
// caret or edits, then reads back caret, selection, top line, undo list or signals. Much of it
// turns on batches: beginEdit and endEdit nest, the outermost pair bounds one undo step, and
// finished() comes when it closes. A caret move or insertion outside a batch behaves as a batch of
// its own. The scroll margins are shared by the models, so they are put back before each test.
// Rows with points use (column, line), positions (line, column).
class tst_CodeEditModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void aNewModelHasNoSelectionAndNoHistory();
    void selectionEndsAnswerBeginAndEnd();
    void columnMeasures_data();
    void columnMeasures();
    void caretClamping_data();
    void caretClamping();
    void anEqualCaretRequestDoesNothing();
    void caretScrolling_data();
    void caretScrolling();
    void batchClosingKeepsTheScrollMargins();
    void selections();
    void zeroWidthBlocksAreCaretsNotSelections();
    void putCursorOnLooksInTheLineAbove();
    void nestedBatches();
    void finishedIsSuppressedByAnyNestedCall();
    void okToEdit_data();
    void okToEdit();
    void lockedStaysLockedUnlessForced();
    void modificationFollowsTheSavedStep();
    void findInLines_data();
    void findInLines();
};

namespace {

// Line i reads "line i", so a line's text shows which one it is; the texts for 0 to 9 are six
// characters long.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

} // namespace

// Qt Test calls this before each test function and each data row. scrollMargins() returns one
// object for the whole class, so without the reset a value set by one test would reach the next.
void tst_CodeEditModel::init()
{
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

void tst_CodeEditModel::aNewModelHasNoSelectionAndNoHistory()
{
    CodeEditModel model;
    QCOMPARE(model.caret(), CodeBufferPosition(0, 0));
    QVERIFY(!model.anchor().isSet());
    QVERIFY(!model.selectionEnd().isSet());
    QVERIFY(!model.hasSelection());
    QVERIFY(!model.canUndo());
    QVERIFY(!model.canRedo());
    QCOMPARE(model.modState(), int(CodeEditModel::Modifiable));
    QVERIFY(!model.isModified());
    // A new model holds no line at all, not one empty line.
    QCOMPARE(model.lineCount(), 0);
}

void tst_CodeEditModel::selectionEndsAnswerBeginAndEnd()
{
    const CodeBufferPosition a(3, 4);
    const CodeBufferPosition b(3, 4);
    const CodeEditSelection equal(a, b);
    // Compares addresses, because the values are equal and could not tell the two ends apart. For
    // equal positions begin() must answer second and end() first, so the two still refer to
    // different members.
    QCOMPARE(&equal.begin(), &equal.second);
    QCOMPARE(&equal.end(), &equal.first);
    // The line decides before the column: (2, 9) comes before (5, 0) although 9 is greater than 0.
    const CodeEditSelection reversed({5, 0}, {2, 9});
    QCOMPARE(reversed.begin(), CodeBufferPosition(2, 9));
    QCOMPARE(reversed.end(), CodeBufferPosition(5, 0));
}

// Each row goes both ways: column to visual, then that visual value back to a column.
void tst_CodeEditModel::columnMeasures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("visual");
    QTest::addColumn<int>("backToColumn");

    QTest::newRow("no tabs") << QStringLiteral("abcdef") << 4 << 3 << 3 << 3;
    // The tab fills visual columns 0 to 3 and "a" takes 4, so character column 2 stands at visual
    // column 5.
    QTest::newRow("after a tab") << QStringLiteral("\tab") << 4 << 2 << 5 << 2;
    // The tab starts at visual column 2 and runs only to the next stop at 4, so it is two wide
    // here and not four.
    QTest::newRow("a tab after text stops at the next stop")
            << QStringLiteral("ab\tc") << 4 << 3 << 4 << 3;
    // "\tx" ends at visual column 5; the two columns beyond the text add one each, making 7.
    QTest::newRow("past the end counts one a column") << QStringLiteral("\tx") << 4 << 4 << 7 << 4;
    QTest::newRow("tab size one") << QStringLiteral("\t\tx") << 1 << 2 << 2 << 2;
}

void tst_CodeEditModel::columnMeasures()
{
    QFETCH(QString, line);
    QFETCH(int, tabSize);
    QFETCH(int, column);
    QFETCH(int, visual);
    QFETCH(int, backToColumn);
    CodeEditModel model;
    model.setTabSize(tabSize);
    model.setText(line);
    QCOMPARE(model.visualPosition({0, column}), CodeBufferPosition(0, visual));
    QCOMPARE(model.characterPosition({0, visual}), CodeBufferPosition(0, backToColumn));
    // A negative column gives a default-constructed position, while a line outside the document
    // comes back unchanged.
    QCOMPARE(model.visualPosition({0, -1}), CodeBufferPosition());
    QCOMPARE(model.visualPosition({7, 3}), CodeBufferPosition(7, 3));
    // A visual column inside a tab's span reads as the character after the tab.
    if (line.startsWith(QLatin1Char('\t')) && tabSize > 1)
        QCOMPARE(model.characterPosition({0, 1}), CodeBufferPosition(0, 1));
}

void tst_CodeEditModel::caretClamping_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("virtualSpace");
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("visibleRows");
    QTest::addColumn<QPoint>("request"); // (column, line)
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<int>("goalColumn");

    QTest::newRow("a negative line reads the column visually on line 0")
            << QStringList{"\tletters"} << false << false << 1 << QPoint(9, -3) << QPoint(6, 0)
            << 6;
    QTest::newRow("far below the document without virtual space")
            << numberedLines(10) << false << false << 30 << QPoint(2, 1000) << QPoint(2, 9) << 2;
    // With ten lines and 30 rows the limit is 30 + 10 - 2 = 38. That is the bottom row when the
    // last line, 9, has been scrolled to the top of the view.
    QTest::newRow("far below with virtual space stops at rows + lines - 2")
            << numberedLines(10) << true << false << 30 << QPoint(2, 1000) << QPoint(2, 38) << 2;
    // Caret and goal column part here: the caret stops at the end of the text in column 10, the
    // goal stays at the requested 40.
    QTest::newRow("past the line end keeps the goal column")
            << QStringList{"0123456789"} << false << false << 1 << QPoint(40, 0) << QPoint(10, 0)
            << 40;
    QTest::newRow("block mode does not clamp the column")
            << QStringList{"0123456789"} << false << true << 1 << QPoint(40, 0) << QPoint(40, 0)
            << 40;
    QTest::newRow("a negative column is 0")
            << QStringList{"abc"} << false << false << 1 << QPoint(-5, 0) << QPoint(0, 0) << 0;
    // The limit counts from the end of the text, three characters here. Unlike a clamp at the line
    // end, this one holds for the goal column as well.
    QTest::newRow("virtual space stays bounded")
            << QStringList{"abc"} << true << false << 1 << QPoint(2000000000, 0)
            << QPoint(3 + CodeEditModel::MaxVirtualColumns, 0)
            << 3 + CodeEditModel::MaxVirtualColumns;
}

void tst_CodeEditModel::caretClamping()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, virtualSpace);
    QFETCH(bool, block);
    QFETCH(int, visibleRows);
    QFETCH(QPoint, request);
    QFETCH(QPoint, caret);
    QFETCH(int, goalColumn);
    CodeEditModel model;
    model.setTabSize(4);
    model.setLines(lines);
    model.setVisibleLines(visibleRows);
    model.setVirtualSpace(virtualSpace);
    if (block)
        model.setSelectionMode(CodeEditModel::BlockSelection);
    // Moves the caret away from the origin first. A request equal to the present caret does
    // nothing, so a row asking for (0, 0) on a fresh model would otherwise pass without reaching
    // the clamping.
    model.setCaretPosition({1, 1});
    model.setCaretPosition({request.y(), request.x()});
    QCOMPARE(model.caret(), CodeBufferPosition(caret.y(), caret.x()));
    QCOMPARE(model.goalColumn(), goalColumn);
}

void tst_CodeEditModel::anEqualCaretRequestDoesNothing()
{
    CodeEditModel model;
    model.setText(QStringLiteral("abc\ndef"));
    model.setCaretPosition({1, 2});
    // The spy is made after the first move, so the count starts at 0 and only the two requests
    // below can add to it.
    QSignalSpy finished(&model, &CodeEditModel::finished);
    model.setCaretPosition({1, 2});
    QCOMPARE(finished.count(), 0);
    model.setCaretPosition({1, 1});
    QCOMPARE(finished.count(), 1);
}

void tst_CodeEditModel::caretScrolling_data()
{
    QTest::addColumn<bool>("margins");
    QTest::addColumn<bool>("centreFarJumps");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("topLine");

    // Five rows are kept above the caret: 102 - 5 = 97.
    QTest::newRow("into the top margin") << true << false << 102 << 97;
    // Five rows are kept below it: the bottom row must show 131, so the top is 131 - 29 = 102.
    QTest::newRow("into the bottom margin") << true << false << 126 << 102;
    QTest::newRow("inside the kept area") << true << false << 110 << 100;
    // 134 is exactly five rows past the last visible line, 129, which still counts as near. The
    // view moves just far enough to put it in the bottom row: 134 - 29 = 105.
    QTest::newRow("just below the view, margins off") << false << true << 134 << 105;
    // One line further is far. The caret line gets half the 30 rows above it: 135 - 15 = 120.
    QTest::newRow("far below the view is centred") << false << true << 135 << 120;
    // The limit is the same above: 94 is six lines over the top line and is centred at 94 - 15 =
    // 79, whereas 95 is five over and simply becomes the top line.
    QTest::newRow("far above the view is centred") << false << true << 94 << 79;
    QTest::newRow("near above the view") << false << true << 95 << 95;
    // With margins the far test is the same as without: only a jump past the view and five
    // more rows is far, not any jump below the bottom margin.
    QTest::newRow("below the bottom margin, margins on, not far") << true << true << 131 << 107;
    QTest::newRow("far below, margins on") << true << true << 135 << 120;
}

void tst_CodeEditModel::caretScrolling()
{
    QFETCH(bool, margins);
    QFETCH(bool, centreFarJumps);
    QFETCH(int, line);
    QFETCH(int, topLine);
    // Set for each row before the model moves its caret, since the margins take part in the
    // scrolling.
    CodeEditModel::scrollMargins().enabled = margins;
    CodeEditModel model;
    model.setLines(numberedLines(300));
    model.setVisibleLines(30);
    model.setCaretPosition({110, 0});
    // Placing the caret may scroll the view, so the top line is set after it and checked before
    // the move under test.
    model.setTopLine(100);
    QCOMPARE(model.topLine(), 100);
    // The centring flag is the open batch's; without it the move stands alone.
    if (centreFarJumps)
        model.beginEdit(CodeEditModel::CentreFarJumps);
    model.setCaretPosition({line, 0});
    if (centreFarJumps)
        model.endEdit();
    QCOMPARE(model.topLine(), topLine);
}

void tst_CodeEditModel::batchClosingKeepsTheScrollMargins()
{
    CodeEditModel::scrollMargins().enabled = true;
    CodeEditModel model;
    model.setLines(numberedLines(100));
    model.setVisibleLines(20);
    model.setCaretPosition({10, 0});
    QCOMPARE(model.topLine(), 0);
    model.setCaretPosition({17, 0});
    // Five rows stay between the caret and the bottom row.
    QCOMPARE(model.visibleLines() - 1 - (model.caret().line - model.topLine()), 5);

    // A command that moves the caret inside its batch gets the same view when it closes.
    CodeEditModel command;
    // The second model repeats the set-up of the first, so the same top line of 3 is due although
    // a selection end is touched before the caret moves.
    command.setLines(numberedLines(100));
    command.setVisibleLines(20);
    command.setCaretPosition({10, 0});
    command.beginEdit();
    command.setSelectionEndpoint(0, {0, 0});
    command.setCaretPosition({17, 0});
    command.endEdit();
    QCOMPARE(command.topLine(), 3);
}

void tst_CodeEditModel::selections()
{
    CodeEditModel model;
    model.setLines(numberedLines(10));
    model.setSelection({6, 2}, {2, 1});
    QCOMPARE(model.caret(), CodeBufferPosition(6, 2));
    QVERIFY(model.hasSelection());
    QCOMPARE(model.getSelectedText(), QStringLiteral("ine 2\nline 3\nline 4\nline 5\nli"));
    // A selection includes its beginning and not its end, so (2, 1) is inside and (6, 2) is not.
    QVERIFY(model.isInSelection({2, 1}));
    QVERIFY(!model.isInSelection({6, 2}));

    model.setSelection({3, 5}, {7, 0});
    CodeEditSelection range = model.selectedLineRange();
    QCOMPARE(range.first, CodeBufferPosition(3, 0));
    QCOMPARE(range.second, CodeBufferPosition(7, 0));
    model.setSelection({3, 5}, {7, 1});
    range = model.selectedLineRange();
    QCOMPARE(range.second, CodeBufferPosition(8, 0));

    // The anchor and the end change places and the caret goes to the new end. Without an anchor,
    // as after the deselect below, the call must move nothing and set no anchor.
    model.swapAnchors();
    QCOMPARE(model.caret(), CodeBufferPosition(3, 5));
    QCOMPARE(model.anchor(), CodeBufferPosition(7, 1));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(3, 5));

    model.deselect();
    QVERIFY(!model.hasSelection());
    const CodeBufferPosition caret = model.caret();
    model.swapAnchors();
    QCOMPARE(model.caret(), caret);
    QVERIFY(!model.anchor().isSet());
}

void tst_CodeEditModel::zeroWidthBlocksAreCaretsNotSelections()
{
    CodeEditModel model;
    model.setLines({"abcd", "efgh", "ijkl"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    // Both ends are in column 2, so the block has no width but spans three lines. It holds no text
    // and hasSelection() is false, yet its anchor has to stay set for the block to exist.
    model.setSelection({0, 2}, {2, 2});
    QVERIFY(model.isZeroWidthBlock());
    QVERIFY(!model.hasSelection());
    QVERIFY(model.isMultiLineBlock());
    // A plain deselect leaves such a block and its mode alone; deselectMultiLineBlock() is the
    // call that drops the anchor and returns to stream selection.
    model.deselect();
    QVERIFY(model.anchor().isSet());
    QCOMPARE(model.selectionMode(), int(CodeEditModel::BlockSelection));
    model.deselectMultiLineBlock();
    QVERIFY(!model.anchor().isSet());
    QCOMPARE(model.selectionMode(), int(CodeEditModel::StreamSelection));
}

void tst_CodeEditModel::putCursorOnLooksInTheLineAbove()
{
    CodeEditModel model;
    model.setLines({"int value = 0;", "return other;"});
    // The caret's own line does not contain the word, so the match at column 4 of the line above
    // is taken, and the word is left in findMarks().
    model.setCaretPosition({1, 3});
    model.putCursorOn(QStringLiteral("value"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 4));
    QCOMPARE(model.findMarks().text(), QStringLiteral("value"));
    // A word that is not found must leave the caret where the last call put it.
    model.putCursorOn(QStringLiteral("absent"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 4));
}

void tst_CodeEditModel::nestedBatches()
{
    CodeEditModel model;
    model.setLines({"abcdef", "ghijkl"});
    model.setCaretPosition({0, 2});
    QSignalSpy finished(&model, &CodeEditModel::finished);

    // Only the outermost opening acts on its flags: the nested extend does not anchor.
    model.beginEdit(0, CodeEditTransaction::Typing);
    model.beginEdit(CodeEditModel::Extend);
    QVERIFY(!model.anchor().isSet());
    model.insertText({0, 0}, QStringLiteral("x"));
    // Closing the inner batch only lowers the depth. The signal and the undo step wait for the
    // outer one, so the insertion becomes a single step of the outer batch's kind.
    model.endEdit();
    QCOMPARE(model.editDepth(), 1);
    QCOMPARE(finished.count(), 0);
    model.endEdit();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->kind(), int(CodeEditTransaction::Typing));
    // The step remembers the caret from before the batch, (0, 2), and not the place of the
    // insertion.
    QCOMPARE(model.undoList().first()->caretBefore(), CodeBufferPosition(0, 2));

    // Extend at the outermost opening anchors at the caret; at a close it moves the end.
    model.setCaretPosition({0, 3});
    model.beginEdit(CodeEditModel::Extend);
    model.setCaretPosition({1, 1});
    model.endEdit(CodeEditModel::Extend);
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 3));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(1, 1));

    // Deselect at a nested close removes the selection there and then.
    model.beginEdit();
    // Flags given on closing differ from those given on opening: an inner endEdit acts on Deselect
    // at once, while an inner beginEdit ignores Extend.
    model.beginEdit();
    model.endEdit(CodeEditModel::Deselect);
    QVERIFY(!model.hasSelection());
    model.endEdit();

    // A batch that records nothing leaves the lists alone.
    const int steps = model.undoList().size();
    // The batch has a kind but only moves the caret, and a caret move is not an undoable action,
    // so no empty step may appear.
    model.beginEdit(0, CodeEditTransaction::Cut);
    model.setCaretPosition({0, 0});
    model.endEdit();
    QCOMPARE(model.undoList().size(), steps);
}

void tst_CodeEditModel::finishedIsSuppressedByAnyNestedCall()
{
    CodeEditModel model;
    model.setText(QStringLiteral("text"));
    QSignalSpy finished(&model, &CodeEditModel::finished);
    model.beginEdit();
    model.beginEdit();
    // The request to stay silent comes from an inner close, yet it lasts until the outermost one,
    // even with a real change in between. It does not carry over: the next batch, though empty,
    // emits finished() again.
    model.endEdit(CodeEditModel::NoFinished);
    model.insertText({0, 0}, QStringLiteral("more "));
    model.endEdit();
    QCOMPARE(finished.count(), 0);
    model.beginEdit();
    model.endEdit();
    QCOMPARE(finished.count(), 1);
}

// The state numbers are those of the model: 0 modifiable, 1 read-only, 2 locked. The last column
// counts how often readOnlyFileEdit is emitted.
void tst_CodeEditModel::okToEdit_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("editReadOnly");
    QTest::addColumn<bool>("receiverUnlocks");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("announcements");

    QTest::newRow("modifiable") << 0 << false << false << true << 0;
    // Both ways round the refusal are switched on, and neither may help: a locked model does not
    // emit the signal, so the receiver gets no chance to unlock it.
    QTest::newRow("locked, silently") << 2 << true << true << false << 0;
    QTest::newRow("read-only") << 1 << false << false << false << 1;
    QTest::newRow("read-only made modifiable by the receiver") << 1 << false << true << true << 1;
    // The option permits the edit but does not silence the signal.
    QTest::newRow("read-only with the option on") << 1 << true << false << true << 1;
}

void tst_CodeEditModel::okToEdit()
{
    QFETCH(int, state);
    QFETCH(bool, editReadOnly);
    QFETCH(bool, receiverUnlocks);
    QFETCH(bool, allowed);
    QFETCH(int, announcements);
    CodeEditModel model;
    model.setText(QStringLiteral("abc"));
    // Set after the text is in place, and with force, so that the row's state holds whatever the
    // model started with.
    model.setModState(state, true);
    model.setEditReadOnlyFiles(editReadOnly);
    int announced = 0;
    // The slot runs directly inside the emission, in the same thread. A receiver that makes the
    // model modifiable has therefore done so before the emitting call goes on to decide about the
    // edit.
    connect(&model, &CodeEditModel::readOnlyFileEdit, this, [&] {
        ++announced;
        if (receiverUnlocks)
            model.setModState(CodeEditModel::Modifiable, false);
    });
    // One insertion asks once, however many primitives it runs.
    model.insertText({0, 9}, QStringLiteral("x"));
    // Column 9 lies six past the end of "abc", so an allowed insertion adds six blanks and then
    // "x". A refused one must not leave the blanks behind either.
    QCOMPARE(model.text() == QStringLiteral("abc      x"), allowed);
    // This works as a check for the refused rows because setText records no undo step of its own.
    QCOMPARE(model.canUndo(), allowed);
    QCOMPARE(announced, announcements);
}

void tst_CodeEditModel::lockedStaysLockedUnlessForced()
{
    CodeEditModel model;
    model.setModState(CodeEditModel::Locked, false);
    // The second argument forces the change. Without it a locked model keeps its state; with it,
    // as below, it becomes modifiable again.
    model.setModState(CodeEditModel::Modifiable, false);
    QCOMPARE(model.modState(), int(CodeEditModel::Locked));
    QVERIFY(!model.canModify());
    model.setModState(CodeEditModel::Modifiable, true);
    QCOMPARE(model.modState(), int(CodeEditModel::Modifiable));
    model.setModState(CodeEditModel::ReadOnly, false);
    QVERIFY(!model.canModify());
    // canModify() looks at the option as well as the state: the model was set read-only and the
    // answer still turns to true.
    model.setEditReadOnlyFiles(true);
    QVERIFY(model.canModify());
}

void tst_CodeEditModel::modificationFollowsTheSavedStep()
{
    CodeEditModel model;
    model.insertText({0, 0}, QStringLiteral("one"));
    QVERIFY(model.isModified());
    // Makes the present end of the undo list the saved step; from here on isModified() depends on
    // whether the newest step is that one.
    model.resetModified();
    QVERIFY(!model.isModified());
    model.insertText({0, 3}, QStringLiteral(" two"));
    QVERIFY(model.isModified());

    // Undo back to the saved step: unmodified again.
    CodeEditTransaction *step = model.moveNewestUndoToRedo();
    model.beginEdit();
    // Last action first, because the positions in a later action assume that the earlier ones have
    // been carried out.
    for (int i = step->count() - 1; i >= 0; --i)
        step->action(i)->revert(model);
    model.endEdit();
    QVERIFY(!model.isModified());

    // Undo the saved step too, then a new step drops it from the redo list: however the
    // memory is reused, the document counts as modified until it is saved again.
    CodeEditTransaction *saved = model.moveNewestUndoToRedo();
    model.beginEdit();
    saved->action(0)->revert(model);
    model.endEdit();
    // This new step empties the redo list, which held the saved step. No undo can reach the saved
    // text any more, so the document has to count as modified.
    model.insertText({0, 0}, QStringLiteral("three"));
    QVERIFY(!model.canRedo());
    QVERIFY(model.isModified());
    // A forced mark does not depend on the steps; resetModified() has to clear it together with
    // moving the saved point.
    model.setForcedModified(true);
    model.resetModified();
    QVERIFY(!model.isModified());
}

void tst_CodeEditModel::findInLines_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QPoint>("from"); // (column, line)
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("on the start line") << true << QPoint(0, 0) << 5 << true << QPoint(4, 0);
    QTest::newRow("from after a match, on the next line")
            << true << QPoint(5, 0) << 5 << true << QPoint(0, 2);
    QTest::newRow("the budget runs out") << true << QPoint(5, 0) << 2 << false << QPoint(5, 0);
    QTest::newRow("backwards to the line above")
            << false << QPoint(3, 1) << 5 << true << QPoint(4, 0);
    // Column 3 is in front of the match at 4, and there is no line above to continue on.
    QTest::newRow("backwards at the start of the document")
            << false << QPoint(3, 0) << 5 << false << QPoint(3, 0);
    QTest::newRow("past the end of the document")
            << true << QPoint(0, 3) << 5 << false << QPoint(0, 3);
}

void tst_CodeEditModel::findInLines()
{
    QFETCH(bool, forward);
    QFETCH(QPoint, from);
    QFETCH(int, budget);
    QFETCH(bool, found);
    QFETCH(QPoint, at);
    CodeEditModel model;
    model.setLines({"int value;", "return 0;", "value++;"});
    // findInLines takes the column and line as both input and result, so they need variables. It
    // changes them on a match; in the failing rows they must keep the starting values.
    int column = from.x();
    int line = from.y();
    const QRegExp pattern(QStringLiteral("value"), Qt::CaseSensitive, QRegExp::FixedString);
    QCOMPARE(model.findInLines(pattern, forward, column, line, budget), found);
    QCOMPARE(QPoint(column, line), at);
}

QTEST_GUILESS_MAIN(tst_CodeEditModel)
#include "tst_codeeditmodel.moc"
