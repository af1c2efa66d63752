// The editing primitives of the model: insert, delete, their block forms, the replacements,
// the materialising of virtual space, the undo records they leave and the line-count signal.

#include "editcore/codeeditcaretrestorepointaction.h"
#include "editcore/codeeditdeleteaction.h"
#include "editcore/codeeditinsertaction.h"
#include "editcore/codeeditmodel.h"
#include "editcore/codeeditreplaceaction.h"
#include "editcore/codeedittransaction.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

// Checks the editing primitives by calling them directly on a model and comparing the resulting
// text, caret, undo records and line-count signals with worked expectations. Most tests build
// their own model, load a few lines and run one or more primitives, so no document state passes
// between them. Several also undo the edit, which shows that the recorded actions hold enough to
// restore the old text. The table-driven tests take their rows from functions with the suffix
// _data, while the tests of the static helpers and of the record classes need no model at all.
// Positions are written line first, then column, both counted from zero.
class tst_CodeEditPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void insertingSplitsLinesAndReportsTheGrowth();
    void anEmptyInsertCountsButRecordsNothing();
    void deletingJoinsLinesAndReportsTheLoss();
    void typingIntoAZeroWidthBlockIsOneStep();
    void pastingABlockPutsOnePiecePerLine();
    void replaceSelectionNeedsASelection();
    void replaceSelectionOfAStreamSelection();
    // Qt Test pairs a slot with its table by name: the slot ending in _data runs first, then the
    // test runs once per row. Renaming one without the other leaves QFETCH without data.
    void overwriteText_data();
    void overwriteText();
    void overwriteBlockLeavesAMultiLineCaret();
    void fillToPosition_data();
    void fillToPosition();
    void replaceTextRecordsWhatWasThere();
    void replaceContentsIsADeleteAndAnInsert();
    void deleteSelectionOfABlockLeavesAZeroWidthBlock();
    void insertIndentation_data();
    void insertIndentation();
    void deleteWhitespaceColumnsRemovesCommonBlankColumns();
    void deleteTrailingWhitespace();
    void stripComments_data();
    void stripComments();
    void textHelpers();
    void recordDescriptions();
    void farPositionsStayBounded();
};

void tst_CodeEditPrimitives::insertingSplitsLinesAndReportsTheGrowth()
{
    CodeEditModel model;
    QSignalSpy lines(&model, &CodeEditModel::numberOfLinesChanged);
    model.insertText({0, 0}, QStringLiteral("a\r\nb"));
    QCOMPARE(model.lines().lines(), (QStringList{"a", "b"}));
    QCOMPARE(model.caret(), CodeBufferPosition(1, 1));
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.first(), (QVariantList{1, 2}));

    const int changes = model.modificationCount();
    model.insertText({1, 1}, QStringLiteral("\nc\nd"));
    QCOMPARE(lines.last(), (QVariantList{2, 2}));
    QCOMPARE(model.modificationCount(), changes + 1);
    // The undo list holds the newest step first, so first() is this second insert. The cast yields
    // null for another record type, so it is verified before use.
    auto *insert = dynamic_cast<CodeEditInsertAction *>(model.undoList().first()->action(0));
    QVERIFY(insert);
    QCOMPARE(insert->position(), CodeBufferPosition(1, 1));
    QCOMPARE(insert->end(), CodeBufferPosition(3, 1));
}

void tst_CodeEditPrimitives::anEmptyInsertCountsButRecordsNothing()
{
    CodeEditModel model;
    model.setText(QStringLiteral("text"));
    model.lines().setStatesOutOfDate(false);
    const int changes = model.lines().changeCount();
    // An empty insert still counts as a change and marks the line states as out of date, although
    // the text stays the same. It must leave no undo step, or the user would undo something
    // without effect.
    model.insertText({0, 2}, QString());
    QCOMPARE(model.text(), QStringLiteral("text"));
    QVERIFY(model.lines().changeCount() > changes);
    QVERIFY(model.lines().statesOutOfDate());
    QVERIFY(!model.canUndo());
}

void tst_CodeEditPrimitives::deletingJoinsLinesAndReportsTheLoss()
{
    CodeEditModel model;
    model.setLines({"line zero", "line one", "line two", "line three"});
    model.setCaretPosition({3, 2});
    // The spy is attached after the lines are loaded, so that loading them does not add to the
    // count.
    QSignalSpy lines(&model, &CodeEditModel::numberOfLinesChanged);
    // Start and end are equal, so nothing is removed and no signal may be sent.
    model.deleteText({2, 3}, {2, 3});
    QCOMPARE(model.lineCount(), 4);
    QCOMPARE(lines.count(), 0);

    model.deleteText({0, 4}, {2, 4});
    QCOMPARE(model.lines().lines(), (QStringList{"line two", "line three"}));
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.first(), (QVariantList{2, -2}));
    QCOMPARE(model.caret(), CodeBufferPosition(3, 2));
    auto *removed = dynamic_cast<CodeEditDeleteAction *>(model.undoList().first()->action(0));
    QVERIFY(removed);
    QCOMPARE(removed->text(), QStringLiteral(" zero\nline one\nline"));
}

void tst_CodeEditPrimitives::typingIntoAZeroWidthBlockIsOneStep()
{
    CodeEditModel model;
    model.setLines({"abcd", "efgh", "ijkl"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 2}, {2, 2});
    // With a block of zero width, typing goes into each line of the block at the same column. The
    // three inserts share one transaction, so a single undo takes back all of them.
    model.insertAtCaret(QStringLiteral("X"));
    QCOMPARE(model.lines().lines(), (QStringList{"abXcd", "efXgh", "ijXkl"}));
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->count(), 3);
    // The block follows the typing: still a multi-line caret, one column on.
    QVERIFY(model.isZeroWidthBlock());
    QCOMPARE(model.anchorVisual().column, 3);
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(2, 3));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"abcd", "efgh", "ijkl"}));
}

// Makes the model treat the text as a copied block, without needing a real clipboard. This answer
// decides whether insertBlockText deals out the text line by line or repeats it whole.
class BlockClipboardModel : public CodeEditModel
{
protected:
    bool clipboardHoldsBlock() const override { return true; }
};

void tst_CodeEditPrimitives::pastingABlockPutsOnePiecePerLine()
{
    BlockClipboardModel model;
    model.setLines({"ab", "cd", "ef"});
    model.setCaretPosition({0, 1});
    model.insertBlockText({0, 1}, 3, QStringLiteral("12\n3\n45"));
    QCOMPARE(model.lines().lines(), (QStringList{"a12b", "c3d", "e45f"}));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 3));
    QCOMPARE(model.undoList().first()->count(), 3);

    // Without a block on the clipboard every line gets the whole text.
    CodeEditModel plain;
    plain.setLines({"ab", "cd"});
    plain.insertBlockText({0, 1}, 2, QStringLiteral("x"));
    QCOMPARE(plain.lines().lines(), (QStringList{"axb", "cxd"}));
}

void tst_CodeEditPrimitives::replaceSelectionNeedsASelection()
{
    CodeEditModel model;
    model.setLines({"abcd", "efgh", "ijkl"});
    // Without a selection the call does nothing; it does not fall back to inserting at the caret.
    model.replaceSelection(QStringLiteral("new"));
    QCOMPARE(model.text(), QStringLiteral("abcd\nefgh\nijkl"));
    model.setSelectionMode(CodeEditModel::BlockSelection);
    // A zero-width block spans three lines but holds no characters, so it counts as no selection
    // here, unlike in insertAtCaret.
    model.setSelection({0, 1}, {2, 1});
    model.replaceSelection(QStringLiteral("new"));
    QCOMPARE(model.text(), QStringLiteral("abcd\nefgh\nijkl"));
    QVERIFY(!model.canUndo());
}

void tst_CodeEditPrimitives::replaceSelectionOfAStreamSelection()
{
    CodeEditModel model;
    model.setLines({"int alpha = 1;", "int beta = 2;"});
    model.setSelection({0, 4}, {1, 8});
    // "int " from the first line and " = 2;" from the second stay, with the new text between them.
    // The caret ends behind it: 4 + 5 = 9.
    model.replaceSelection(QStringLiteral("gamma"));
    QCOMPARE(model.text(), QStringLiteral("int gamma = 2;"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 9));
    QVERIFY(!model.hasSelection());
    // Replacing is one undo step that gives the old text back.
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("int alpha = 1;\nint beta = 2;"));
}

void tst_CodeEditPrimitives::overwriteText_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::newRow("inside the line") << 3 << QStringLiteral("abcxyf") << 5;
    // Only "f" is left to overwrite, so "y" lengthens the line. Overwriting never consumes the
    // line break, which is why the test also checks that the next line is unchanged.
    QTest::newRow("at the last character") << 5 << QStringLiteral("abcdexy") << 7;
    QTest::newRow("at the line end") << 6 << QStringLiteral("abcdefxy") << 8;
}

void tst_CodeEditPrimitives::overwriteText()
{
    QFETCH(int, column);
    QFETCH(QString, result);
    QFETCH(int, caret);
    CodeEditModel model;
    model.setLines({"abcdef", "next"});
    model.setCaretPosition({0, column});
    model.overwriteText(QStringLiteral("xy"));
    QCOMPARE(model.lines().lineText(0), result);
    QCOMPARE(model.lines().lineText(1), QStringLiteral("next"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, caret));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("abcdef\nnext"));
}

void tst_CodeEditPrimitives::overwriteBlockLeavesAMultiLineCaret()
{
    CodeEditModel model;
    model.setLines({"abcd", "efgh", "ijkl"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 2}, {2, 2});
    model.setCaretPosition({0, 2});
    model.overwriteBlock({0, 2}, 3, QStringLiteral("--"));
    QCOMPARE(model.lines().lines(), (QStringList{"ab--", "ef--", "ij--"}));
    QVERIFY(model.isZeroWidthBlock());
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(0, 4));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(2, 4));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"abcd", "efgh", "ijkl"}));
}

void tst_CodeEditPrimitives::fillToPosition_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPoint>("position"); // (column, line)
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("records");

    QTest::newRow("blanks to a column")
            << QStringList{"ab"} << QPoint(5, 0) << QStringList{"ab   "} << 1;
    // The line of the position exists afterwards: two lines and line 3 need two line feeds.
    QTest::newRow("line feeds to a line")
            << QStringList{"a", "b"} << QPoint(0, 3) << QStringList{"a", "b", "", ""} << 1;
    // The records count the kinds of filling: one insert for the line feeds and one for the
    // blanks, each left out when not needed.
    QTest::newRow("line feeds then blanks")
            << QStringList{"a"} << QPoint(2, 2) << QStringList{"a", "", "  "} << 2;
    QTest::newRow("inside the text nothing")
            << QStringList{"abc"} << QPoint(1, 0) << QStringList{"abc"} << 0;
    QTest::newRow("an empty document")
            << QStringList() << QPoint(1, 1) << QStringList{"", " "} << 2;
}

void tst_CodeEditPrimitives::fillToPosition()
{
    QFETCH(QStringList, before);
    QFETCH(QPoint, position);
    QFETCH(QStringList, after);
    QFETCH(int, records);
    CodeEditModel model;
    model.setLines(before);
    // The explicit bracket gathers both possible inserts into one step, so one undo removes the
    // whole filling.
    model.beginEdit();
    // The table stores the position as a point with x as the column, so the two values are swapped
    // here.
    model.fillToPosition({position.y(), position.x()});
    model.endEdit();
    QCOMPARE(model.lines().lines(), after);
    QCOMPARE(model.undoList().isEmpty() ? 0 : model.undoList().first()->count(), records);
    if (records > 0) {
        QVERIFY(model.undo());
        QCOMPARE(model.text(), before.join(QLatin1Char('\n')));
    }
}

void tst_CodeEditPrimitives::replaceTextRecordsWhatWasThere()
{
    CodeEditModel model;
    model.setLines({"one two", "three"});
    // The caller's old text only gives the span's shape, here two lines.
    model.replaceText({0, 4}, QStringLiteral("xxx\nyy"), QStringLiteral("2"));
    QCOMPARE(model.text(), QStringLiteral("one 2ree"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 5));
    auto *replace = dynamic_cast<CodeEditReplaceAction *>(model.undoList().first()->action(0));
    QVERIFY(replace);
    QCOMPARE(replace->oldText(), QStringLiteral("two\nth"));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("one two\nthree"));
}

void tst_CodeEditPrimitives::replaceContentsIsADeleteAndAnInsert()
{
    CodeEditModel model;
    model.setLines({"old", "text", "here"});
    model.setCaretPosition({1, 2});
    QSignalSpy lines(&model, &CodeEditModel::numberOfLinesChanged);
    model.replaceContents(QStringLiteral("new\ntext"));
    QCOMPARE(model.text(), QStringLiteral("new\ntext"));
    // The caret keeps its line and column, although the text beneath it was deleted and inserted
    // again.
    QCOMPARE(model.caret(), CodeBufferPosition(1, 2));
    // Three lines become two, and the first signal already carries the net change of -1 rather
    // than the loss from the delete alone.
    QCOMPARE(lines.first(), (QVariantList{1, -1}));
    const CodeEditTransaction *step = model.undoList().first();
    // The order of the actions matters: undo has to take out the new text before it puts the old
    // text back.
    QCOMPARE(step->count(), 2);
    auto *removed = dynamic_cast<CodeEditDeleteAction *>(step->action(0));
    auto *inserted = dynamic_cast<CodeEditInsertAction *>(step->action(1));
    QVERIFY(removed && inserted);
    QCOMPARE(removed->text(), QStringLiteral("old\ntext\nhere"));
    QCOMPARE(removed->end(), CodeBufferPosition(2, 4));
    QCOMPARE(inserted->end(), CodeBufferPosition(1, 4));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("old\ntext\nhere"));
}

void tst_CodeEditPrimitives::deleteSelectionOfABlockLeavesAZeroWidthBlock()
{
    CodeEditModel model;
    model.setTabSize(4);
    model.setLines({"a\tbcdef", "ghijklm", "nop"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 2}, {2, 6});
    model.deleteSelection();
    QCOMPARE(model.lines().lines(), (QStringList{"a\tdef", "ghijm", "nop"}));
    QVERIFY(model.isZeroWidthBlock());
    QCOMPARE(model.undoList().first()->kind(), int(CodeEditTransaction::Delete));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"a\tbcdef", "ghijklm", "nop"}));
}

void tst_CodeEditPrimitives::insertIndentation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");

    QTest::newRow("blanks into text")
            << QStringLiteral("ab") << 1 << false << 3 << QStringLiteral("a   b");
    // The position is visual column 1 and the stop is at 4, so the tab fills 3 of the 5 columns
    // and two blanks fill the rest.
    QTest::newRow("a tab up to the stop, then blanks")
            << QStringLiteral("ab") << 1 << true << 5 << QStringLiteral("a\t  b");
    // The blanks and the tab around the position reach from visual column 1 to 4. Widened by 4 the
    // run ends at 8, and it is rebuilt as a whole with two tabs instead of getting a tab in its
    // middle.
    QTest::newRow("widens the run around the position")
            << QStringLiteral("x  \ty") << 2 << true << 4 << QStringLiteral("x\t\ty");
    QTest::newRow("nothing for no width")
            << QStringLiteral("ab") << 1 << true << 0 << QStringLiteral("ab");
}

void tst_CodeEditPrimitives::insertIndentation()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, tabs);
    QFETCH(int, width);
    QFETCH(QString, result);
    CodeEditModel model;
    model.setTabSize(4);
    model.setText(line);
    model.insertIndentation(tabs, {0, column}, width);
    QCOMPARE(model.text(), result);
}

void tst_CodeEditPrimitives::deleteWhitespaceColumnsRemovesCommonBlankColumns()
{
    CodeEditModel model;
    model.setLines({"ab    cd", "x     yz", "pqr   s"});
    // Columns 2 to 5: the widest text there is "r" on the last line, so 3 to 5 go.
    QCOMPARE(model.deleteWhitespaceColumns({0, 2}, 4, 3), 3);
    QCOMPARE(model.lines().lines(), (QStringList{"ab cd", "x  yz", "pqrs"}));
    // Text such as "b" and "q" reaches column 1, the last one of this range, so no common blank
    // column is left. The return value is the number of columns removed, here 0.
    QCOMPARE(model.deleteWhitespaceColumns({0, 0}, 2, 3), 0);
}

void tst_CodeEditPrimitives::deleteTrailingWhitespace()
{
    CodeEditModel model;
    model.setLines({"a  ", "b\t", "c", "  "});
    model.setCaretPosition({0, 3});
    model.deleteTrailingWhitespace();
    QCOMPARE(model.lines().lines(), (QStringList{"a", "b", "c", ""}));
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->kind(), int(CodeEditTransaction::Delete));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 1));
}

void tst_CodeEditPrimitives::stripComments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("inBefore");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("inAfter");

    // The blanks on both sides of a removed comment stay, hence the two between "a" and "c". The
    // unclosed comment sets the flag for the following line.
    QTest::newRow("a block comment and an unclosed one")
            << QStringLiteral("a /* b */ c /* d") << false << QStringLiteral("a  c ") << true;
    QTest::newRow("closing, then a line comment")
            << QStringLiteral("e */ f // g") << true << QStringLiteral(" f ") << false;
    QTest::newRow("a line comment inside a block comment")
            << QStringLiteral("/* a // b */ x") << false << QStringLiteral(" x") << false;
    QTest::newRow("a block opening inside a line comment")
            << QStringLiteral("x // y /* z") << false << QStringLiteral("x ") << false;
    QTest::newRow("a line without a close stays inside")
            << QStringLiteral("still inside") << true << QString() << true;
}

void tst_CodeEditPrimitives::stripComments()
{
    QFETCH(QString, line);
    QFETCH(bool, inBefore);
    QFETCH(QString, result);
    QFETCH(bool, inAfter);
    bool inBlock = inBefore;
    // Both arguments are changed in place. The flag goes in as the state left by the line before
    // and comes out as the state for the next, so lines must be passed in document order.
    CodeEditModel::stripComments(line, inBlock);
    QCOMPARE(line, result);
    QCOMPARE(inBlock, inAfter);
}

void tst_CodeEditPrimitives::textHelpers()
{
    QVERIFY(CodeEditModel::repeatChar(QLatin1Char('-'), 0).isNull());
    QCOMPARE(CodeEditModel::repeatChar(QLatin1Char('-'), 5), QStringLiteral("-----"));
    QVERIFY(CodeEditModel::onlyOneNonSpace(QStringLiteral(" \t}  ")));
    QVERIFY(!CodeEditModel::onlyOneNonSpace(QStringLiteral(" }} ")));
    QVERIFY(!CodeEditModel::onlyOneNonSpace(QStringLiteral("   ")));
    // The tab starts at column 1 and reaches to column 4, so it becomes the mark and two blanks, 3
    // columns in all. The width is the same with and without marks, which keeps the text aligned.
    QCOMPARE(CodeEditModel::visualizeWhitespace(QStringLiteral("a\tb c"), 4, true),
             QStringLiteral("a\u00bb  b\u00b7c"));
    QCOMPARE(CodeEditModel::visualizeWhitespace(QStringLiteral("a\tb c"), 4, false),
             QStringLiteral("a   b c"));
    QCOMPARE(CodeEditModel::visualizeWhitespace(QStringLiteral("a b"), 4, false),
             QStringLiteral("a b"));
}

void tst_CodeEditPrimitives::recordDescriptions()
{
    // The text has 12 characters; the description keeps the first 10 and adds three dots, while
    // the short text below is shown whole.
    CodeEditInsertAction longInsert(QStringLiteral("0123456789AB"), {0, 0}, {0, 12});
    QCOMPARE(longInsert.description(), QStringLiteral("Insert \"0123456789...\""));
    CodeEditDeleteAction shortDelete(QStringLiteral("abc"), {0, 0}, {0, 3});
    QCOMPARE(shortDelete.description(), QStringLiteral("Delete \"abc\""));
    CodeEditReplaceAction replace(QStringLiteral("old"), QStringLiteral("new"), {0, 0});
    QCOMPARE(replace.description(), QStringLiteral("Replace \"old\""));
    CodeEditCaretRestorePointAction caret({3, 7});
    // The description names the column before the line, the reverse of the constructor's order.
    QCOMPARE(caret.description(), QStringLiteral("Caret positioned at 7, 3"));
    QCOMPARE(CodeEditTransaction::description(9), QStringLiteral("Typing"));
    QCOMPARE(CodeEditTransaction::description(22), QStringLiteral("Align"));
    // Zero, negative numbers and numbers past the last named kind fall back to the general name,
    // so an unknown kind still gets a readable entry.
    QCOMPARE(CodeEditTransaction::description(0), QStringLiteral("Macro"));
    QCOMPARE(CodeEditTransaction::description(23), QStringLiteral("Macro"));
    QCOMPARE(CodeEditTransaction::description(-4), QStringLiteral("Macro"));
}

void tst_CodeEditPrimitives::farPositionsStayBounded()
{
    CodeEditModel model;
    model.setLines({"a", "b"});
    // Inserting far outside fills the gap with real lines and blanks, so the position has to be
    // limited first. The bounds in the checks allow one more for the inserted character.
    model.insertText({2000000000, 2000000000}, QStringLiteral("x"));
    QVERIFY(model.lineCount() <= 2 + CodeEditModel::MinVirtualLines + 1);
    QVERIFY(model.lines().lineLength(model.lineCount() - 1)
            <= CodeEditModel::MaxVirtualColumns + 1);
    // Negative values are drawn up to the start and the end is drawn back to the document, so this
    // range removes everything.
    model.deleteText({-5, -5}, {2000000000, 3});
    QCOMPARE(model.text(), QString());
    model.insertText({-7, -9}, QStringLiteral("y"));
    QCOMPARE(model.text(), QStringLiteral("y"));
    // Both column and line count are huge. Each fits into an int, but a sum of two such values
    // would not, and unlimited the count would ask for two billion lines.
    model.insertBlockText({0, 2000000000}, 2000000000, QStringLiteral("z"));
    QVERIFY(model.lineCount() <= 1 + CodeEditModel::MinVirtualLines + 1);
}

// The class uses Q_OBJECT inside a .cpp file, so the .moc include below has to stay after the
// class definition; without it the meta-object code is not built in.
QTEST_GUILESS_MAIN(tst_CodeEditPrimitives)
#include "tst_codeeditprimitives.moc"
