// Undo and redo of whole steps on the editing model: typing and how keystrokes join one step,
// where the caret goes, the redo list, steps of many records undone in reverse order, restore
// points, refusals in read-only documents, recorded macro steps, a document replaced under
// its history, clearing, and a history of 100,000 steps.

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <malloc.h>

// Drives a CodeEditModel through edits, undo and redo, and compares text, caret, selection and
// step lists with worked-out values. Typing goes through typeKeys, whose grouping argument decides
// which keystrokes share a step; several explicit edits become one step when beginEdit and endEdit
// bracket them. The usual path is to build a text, check how many steps arose, then walk back and
// forth through them. Each test makes its own model, but the scroll margins and the keystroke
// macro are static state that outlives it, so init resets both before and after a test.
class tst_UndoRedo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, once per data row where there are
    // rows, and does not run them as tests. A slot ending in _data fills the table for the test of
    // the same name, so both names must change together.
    void init();
    void cleanup();
    void typingJoinsOneStep_data();
    void typingJoinsOneStep();
    void undoOfTypingPutsTheCaretWhereTypingBegan();
    void typingOverASelectionIsAStepOfItsOwn();
    void typingAfterASaveStartsANewStep();
    void aNewChangeEmptiesTheRedoList();
    void aStepThatRecordsNothingLeavesTheLists();
    void manyRecordsAreUndoneInReverseOrder();
    void undoGivesBackExactlyTheTextRemoved_data();
    void undoGivesBackExactlyTheTextRemoved();
    void restorePointsGiveBackCaretAndSelection();
    void undoRemovesTheSelectionFirstAndRedoAfter();
    void refusedInDocumentsThatMayNotChange_data();
    void refusedInDocumentsThatMayNotChange();
    void undoAllAndRedoAllCountTheSteps();
    void recordedMacroSteps();
    void stepsOfAReplacedDocumentAreDropped();
    void clearEmptiesDocumentAndHistory();
    void aHundredThousandSteps();
};

namespace {

// Types each entry as one keystroke; "<" moves the caret one character left instead.
void typeKeys(CodeEditModel &model, const QStringList &keys, int grouping)
{
    for (const QString &key : keys) {
        // A "<" can therefore not be typed as text through this helper. The move records no step
        // of its own, but it does keep the next keystroke from joining the previous ones.
        if (key == QLatin1String("<"))
            CodeEditMovement::charLeft(model);
        else
            model.typeText(key, false, grouping);
    }
}

QStringList stepDescriptions(const CodeEditModel &model)
{
    QStringList descriptions;
    for (const CodeEditTransaction *step : model.undoList())
        descriptions << step->description();
    return descriptions;
}

// Bytes the process holds from malloc at this moment. glibc serves large requests by mapping
// memory directly and counts them in hblkhd, not in uordblks, so both are needed or a big buffer
// would go unseen. The figure covers the whole process, so only differences between two calls mean
// anything.
size_t allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

void tst_UndoRedo::init()
{
    // The accessor returns a reference to the shared margins, so assigning a default-constructed
    // value resets them for models made later.
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

void tst_UndoRedo::cleanup()
{
    // Resetting afterwards as well keeps a test that failed halfway, for instance with macro
    // recording still on, from leaving its state behind.
    init();
}

void tst_UndoRedo::typingJoinsOneStep_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("typed");
    // The text after each undo, newest step first.
    QTest::addColumn<QStringList>("afterUndos");

    const QStringList abc{"a", "b", "c"};
    QTest::newRow("letters join") << abc << 1 << "abc" << QStringList{""};
    // The blank opens the second step and "b" joins it, so the steps are "a" and " b": the first
    // undo leaves "a", the second leaves nothing.
    QTest::newRow("a blank starts a step, the next letter joins it")
            << QStringList{"a", " ", "b"} << 1 << "a b" << QStringList{"a", ""};
    QTest::newRow("grouping 2 joins blanks too")
            << QStringList{"a", " ", "b"} << 2 << "a b" << QStringList{""};
    QTest::newRow("grouping 0 joins nothing") << abc << 0 << "abc" << QStringList{"ab", "a", ""};
    QTest::newRow("grouping 1 joins a text of several characters")
            << QStringList{"ab", "cd"} << 1 << "abcd" << QStringList{""};
    // The text "ab" with the caret moved back to column 1 takes "c" between the letters, giving
    // "acb". The first undo removes just the "c", the second removes "ab" in one go.
    QTest::newRow("moving the caret starts a step")
            << QStringList{"a", "b", "<", "c"} << 1 << "acb" << QStringList{"ab", ""};
}

void tst_UndoRedo::typingJoinsOneStep()
{
    QFETCH(QStringList, keys);
    QFETCH(int, grouping);
    QFETCH(QString, typed);
    QFETCH(QStringList, afterUndos);
    CodeEditModel model;
    typeKeys(model, keys, grouping);
    QCOMPARE(model.text(), typed);
    QStringList typing;
    // One "Typing" entry per expected undo, so the comparison below checks the number of steps as
    // well as their descriptions.
    for (int i = 0; i < afterUndos.size(); ++i)
        typing << QStringLiteral("Typing");
    QCOMPARE(stepDescriptions(model), typing);
    for (const QString &expected : afterUndos) {
        QVERIFY(model.undo());
        QCOMPARE(model.text(), expected);
    }
    // The rows list the texts down to the empty document; a further undo has to report false
    // instead of doing nothing silently.
    QVERIFY(!model.canUndo());
    QVERIFY(!model.undo());
}

void tst_UndoRedo::undoOfTypingPutsTheCaretWhereTypingBegan()
{
    CodeEditModel model;
    model.setText(QStringLiteral("int x;\nreturn 0;"));
    // Column 6 lies between "return" and the blank. Three joined keystrokes move the caret to
    // column 9, and the single step has to keep the caret from before the first key and from after
    // the last.
    model.setCaretPosition({1, 6});
    typeKeys(model, {"a", "b", "c"}, 1);
    QCOMPARE(model.lines().lineText(1), QStringLiteral("returnabc 0;"));
    QCOMPARE(model.undoList().first()->caretBefore(), CodeBufferPosition(1, 6));
    QCOMPARE(model.undoList().first()->caretAfter(), CodeBufferPosition(1, 9));

    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("int x;\nreturn 0;"));
    QCOMPARE(model.caret(), CodeBufferPosition(1, 6));
    QVERIFY(model.redo());
    QCOMPARE(model.lines().lineText(1), QStringLiteral("returnabc 0;"));
    QCOMPARE(model.caret(), CodeBufferPosition(1, 9));
}

void tst_UndoRedo::typingOverASelectionIsAStepOfItsOwn()
{
    CodeEditModel model;
    model.setText(QStringLiteral("hello world"));
    model.setCaretPosition({0, 5});
    typeKeys(model, {"!"}, 1);
    // After the "!" the text is "hello! world", so columns 7 to 12 cover "world".
    model.setSelection({0, 7}, {0, 12});
    typeKeys(model, {"x", "y"}, 1);
    QCOMPARE(model.text(), QStringLiteral("hello! xy"));
    // The replacing keystroke did not join the "!" step; the "y" joined the replacing one.
    QCOMPARE(model.undoList().size(), 2);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("hello! world"));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("hello world"));
}

void tst_UndoRedo::typingAfterASaveStartsANewStep()
{
    // Joining the saved step would make the changed document look saved.
    CodeEditModel model;
    typeKeys(model, {"a", "b"}, 1);
    model.resetModified();
    QVERIFY(!model.isModified());
    typeKeys(model, {"c"}, 1);
    QVERIFY(model.isModified());
    QCOMPARE(model.undoList().size(), 2);
    // The step holding "c" is the only one above the saved state, so undoing it has to bring back
    // the unmodified state along with the text.
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("ab"));
    QVERIFY(!model.isModified());
}

void tst_UndoRedo::aNewChangeEmptiesTheRedoList()
{
    CodeEditModel model;
    // Two steps, "a" and " b". After the undo "a" remains, and typing "c" gives "ac" with a
    // separate step for each letter.
    typeKeys(model, {"a", " ", "b"}, 1);
    QVERIFY(model.undo());
    QVERIFY(model.canRedo());
    // A keystroke after an undo neither joins the step below nor keeps the undone one.
    typeKeys(model, {"c"}, 1);
    QVERIFY(!model.canRedo());
    QVERIFY(!model.redo());
    QCOMPARE(model.text(), QStringLiteral("ac"));
    QCOMPARE(model.undoList().size(), 2);
}

void tst_UndoRedo::aStepThatRecordsNothingLeavesTheLists()
{
    CodeEditModel model;
    typeKeys(model, {"a", " ", "b"}, 1);
    QVERIFY(model.undo());
    // The lists hold pointers, so the later comparisons demand the very same step objects in the
    // same order, not merely equal counts. The undo beforehand makes sure neither list is empty.
    const QList<CodeEditTransaction *> undos = model.undoList();
    const QList<CodeEditTransaction *> redos = model.redoList();
    CodeEditMovement::charLeft(model);
    CodeEditMovement::selectAll(model);
    CodeEditMovement::documentEnd(model);
    QCOMPARE(model.undoList(), undos);
    QCOMPARE(model.redoList(), redos);
}

void tst_UndoRedo::manyRecordsAreUndoneInReverseOrder()
{
    // A replace-all: every "a" of a line becomes "xyz", left to right in one step, each
    // replacement at a position that the earlier ones have moved. Undoing them in any other
    // order than the reverse one puts the old texts in the wrong places.
    CodeEditModel model;
    const QString original = QStringLiteral("a+a*(a)\nb a");
    model.setText(original);
    // Without this bracket each replacement would be a step of its own. The matching endEdit takes
    // the same first argument.
    model.beginEdit(0, CodeEditTransaction::Macro);
    for (int line = 0; line < model.lineCount(); ++line) {
        // The line is read afresh after each replacement because it has grown. On the first line
        // the matches are at 0, 4 and 9: the second "a" stood at 2 and moved by two, the third
        // stood at 5 and moved by four. Resuming at column + 3 continues right behind the inserted
        // "xyz".
        for (int column = model.lines().lineText(line).indexOf(QLatin1Char('a')); column >= 0;
             column = model.lines().lineText(line).indexOf(QLatin1Char('a'), column + 3))
            model.replaceText({line, column}, QStringLiteral("a"), QStringLiteral("xyz"));
    }
    model.endEdit(0);
    const QString replaced = QStringLiteral("xyz+xyz*(xyz)\nb xyz");
    QCOMPARE(model.text(), replaced);
    QCOMPARE(model.undoList().size(), 1);
    // Three replacements on the first line and one on the second, each a record within the one
    // step.
    QCOMPARE(model.undoList().first()->count(), 4);

    QVERIFY(model.undo());
    QCOMPARE(model.text(), original);
    QCOMPARE(model.caret(), CodeBufferPosition(0, 0));
    QVERIFY(model.redo());
    QCOMPARE(model.text(), replaced);
    // The last replacement starts at column 2 of the second line and is three characters long, so
    // redo leaves the caret at column 5.
    QCOMPARE(model.caret(), CodeBufferPosition(1, 5));
}

void tst_UndoRedo::undoGivesBackExactlyTheTextRemoved_data()
{
    // Each row: a document, text inserted at a position (none when empty), then a span
    // deleted; undoing everything must give the document back byte for byte, and redoing
    // everything the edited one.
    QTest::addColumn<QString>("start");
    QTest::addColumn<CodeBufferPosition>("insertAt");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<CodeBufferPosition>("from");
    QTest::addColumn<CodeBufferPosition>("to");
    // A negative line marks a row without an insertion; the test then goes straight to the
    // deletion.
    const CodeBufferPosition none(-1, -1);
    QTest::newRow("CRLF line deleted") << QStringLiteral("a\r\nb") << none << QString()
                                       << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 0);
    // The insertion gives "xa\rby". Columns 1 to 4 take out exactly the three inserted characters,
    // with the lone CR counted as a column of the line and not as a line end.
    QTest::newRow("CR inside an inserted text")
            << QStringLiteral("xy") << CodeBufferPosition(0, 1) << QStringLiteral("a\rb")
            << CodeBufferPosition(0, 1) << CodeBufferPosition(0, 4);
    // Here the CR ends up between "b" and "y", and the deletion removes only the "x" before it.
    QTest::newRow("inserted text ending in CR")
            << QStringLiteral("xy") << CodeBufferPosition(0, 1) << QStringLiteral("ab\r")
            << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 1);
    // The deletion runs from the "e" of "one" through the "t" of "three", across two line ends,
    // one of which has an extra CR before it. What remains is "onhree\r", and undo must restore
    // each CR in its old place.
    QTest::newRow("CRLF lines joined")
            << QStringLiteral("one\r\ntwo\r\r\nthree\r") << none << QString()
            << CodeBufferPosition(0, 2) << CodeBufferPosition(2, 1);
    QTest::newRow("CRLF text typed over CRs")
            << QStringLiteral("p\r\nq\r") << CodeBufferPosition(1, 1) << QStringLiteral("\r\nz\r\n")
            << CodeBufferPosition(0, 1) << CodeBufferPosition(2, 1);
}

void tst_UndoRedo::undoGivesBackExactlyTheTextRemoved()
{
    QFETCH(QString, start);
    QFETCH(CodeBufferPosition, insertAt);
    QFETCH(QString, inserted);
    QFETCH(CodeBufferPosition, from);
    QFETCH(CodeBufferPosition, to);
    CodeEditModel model;
    model.setText(start);
    // Snapshots of the document, starting text first and one more after each edit. They serve as
    // the expected values in both directions.
    QStringList texts{start};
    if (insertAt.line >= 0) {
        model.insertText(insertAt, inserted);
        texts << model.text();
    }
    model.deleteText(from, to);
    texts << model.text();
    // Edits made outside a bracket are one step each, so there is one step fewer than there are
    // snapshots.
    QCOMPARE(model.undoList().size(), texts.size() - 1);

    // The last snapshot is the current text, so the first undo is compared with the one before it.
    for (int i = texts.size() - 2; i >= 0; --i) {
        QVERIFY(model.undo());
        QCOMPARE(model.text(), texts.at(i));
    }
    for (int i = 1; i < texts.size(); ++i) {
        QVERIFY(model.redo());
        QCOMPARE(model.text(), texts.at(i));
    }
}

void tst_UndoRedo::restorePointsGiveBackCaretAndSelection()
{
    // A command that moves the selected lines down begins its step with restore points, as
    // the line move does: undoing gives back the caret and the selection exactly.
    CodeEditModel model;
    model.setText(QStringLiteral("one\ntwo\nthree\nfour"));
    model.setSelection({0, 1}, {1, 2});
    model.beginEdit(0, CodeEditTransaction::Move);
    // Both restore points are taken while the old caret and selection still stand. Records are
    // undone in reverse order, so these come last, when the text they refer to is back.
    model.addCaretRestorePoint();
    model.addSelectionRestorePoint();
    model.deleteText({2, 0}, {3, 0});
    model.insertText({0, 0}, QStringLiteral("three\n"));
    // The selection follows its lines down by one, so the state at the end of the step differs
    // from the one undo must restore.
    model.setSelection({1, 1}, {2, 2});
    model.endEdit(0);
    QCOMPARE(model.text(), QStringLiteral("three\none\ntwo\nfour"));

    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("one\ntwo\nthree\nfour"));
    QCOMPARE(model.caret(), CodeBufferPosition(1, 2));
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 1));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(1, 2));
    QCOMPARE(model.selectionMode(), int(CodeEditModel::StreamSelection));
    QVERIFY(model.hasSelection());
}

void tst_UndoRedo::undoRemovesTheSelectionFirstAndRedoAfter()
{
    CodeEditModel model;
    // With grouping 0 these are three steps, so one undo removes just "def" and leaves "abc ".
    typeKeys(model, {"abc", " ", "def"}, 0);
    model.setSelection({0, 0}, {0, 2});
    QVERIFY(model.undo());
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.text(), QStringLiteral("abc "));
    model.setSelection({0, 1}, {0, 3});
    QVERIFY(model.redo());
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.text(), QStringLiteral("abc def"));
}

void tst_UndoRedo::refusedInDocumentsThatMayNotChange_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("editReadOnly");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("announcements");

    // The four announcements are one for each of the four calls made below. They come whether or
    // not the edit is then allowed, and the calls that handle all steps announce once, not once
    // per step.
    QTest::newRow("read-only") << int(CodeEditModel::ReadOnly) << false << true << 4;
    QTest::newRow("read-only, editing allowed")
            << int(CodeEditModel::ReadOnly) << true << false << 4;
    // Allowing edits of read-only files does not open a locked document, and the refusal there is
    // silent.
    QTest::newRow("locked") << int(CodeEditModel::Locked) << true << true << 0;
}

void tst_UndoRedo::refusedInDocumentsThatMayNotChange()
{
    QFETCH(int, mode);
    QFETCH(bool, editReadOnly);
    QFETCH(bool, refused);
    QFETCH(int, announcements);
    CodeEditModel model;
    typeKeys(model, {"one", " ", "two"}, 0);
    // Leaves two steps to undo and one to redo, so that a refusal cannot be confused with an empty
    // list.
    QVERIFY(model.undo());
    model.setModState(mode, true);
    model.setEditReadOnlyFiles(editReadOnly);
    QSignalSpy announced(&model, &CodeEditModel::readOnlyFileEdit);

    QCOMPARE(model.undo(), !refused);
    QCOMPARE(model.redo(), !refused);
    // A refusal returns -1, which differs from the 0 returned when there is nothing to do. When
    // allowed, the undo and redo before this cancel out, leaving two steps to undo here and then
    // all three to redo.
    QCOMPARE(model.undoAll(), refused ? -1 : 2);
    QCOMPARE(model.redoAll(), refused ? -1 : 3);
    QCOMPARE(model.text(), refused ? QStringLiteral("one ") : QStringLiteral("one two"));
    QCOMPARE(model.undoList().size(), refused ? 2 : 3);
    QCOMPARE(model.redoList().size(), refused ? 1 : 0);
    QCOMPARE(announced.count(), announcements);
}

void tst_UndoRedo::undoAllAndRedoAllCountTheSteps()
{
    CodeEditModel model;
    QCOMPARE(model.undoAll(), 0);
    QCOMPARE(model.redoAll(), 0);
    // Each blank starts a step, giving "a", " b" and " c".
    typeKeys(model, {"a", " ", "b", " ", "c"}, 1);
    QCOMPARE(model.undoList().size(), 3);
    // The spy is attached after the typing, so it counts only what undoAll emits.
    QSignalSpy finished(&model, &CodeEditModel::finished);
    QCOMPARE(model.undoAll(), 3);
    QCOMPARE(model.text(), QString());
    // One batch: the view settles once.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model.redoAll(), 3);
    QCOMPARE(model.text(), QStringLiteral("a b c"));
    QVERIFY(!model.canRedo());
}

void tst_UndoRedo::recordedMacroSteps()
{
    CodeEditModel model;
    typeKeys(model, {"a", " ", "b"}, 1);
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    // Recording does not keep the "c" from joining " b", so the history still has two steps, and
    // each of the calls for all steps below leads to two single ones in the macro.
    typeKeys(model, {"c"}, 1);
    model.undo();
    model.redo();
    model.undoAll();
    model.redoAll();
    KeystrokeMacro::setState(KeystrokeMacro::Paused);
    // This undo does change the document, but while paused it adds no entry, so the expected list
    // ends with the redo steps.
    model.undo();
    QList<int> commands;
    QStringList texts;
    for (const KeystrokeMacro::Step &step : KeystrokeMacro::steps()) {
        commands << step.command;
        texts << step.text;
    }
    // Undo All and Redo All run Undo and Redo once per step, and those record themselves.
    const QList<int> expected{131, 41, 42, 43, 41, 41, 44, 42, 42};
    QCOMPARE(commands, expected);
    QCOMPARE(texts.first(), QStringLiteral("c"));
}

void tst_UndoRedo::stepsOfAReplacedDocumentAreDropped()
{
    // The records hold positions of the text they were made in; run on another text they
    // would put pieces of the old one into it.
    CodeEditModel model;
    model.setText(QStringLiteral("first\ntext"));
    model.setCaretPosition({1, 4});
    typeKeys(model, {"\nmore", " ", "lines"}, 1);
    QVERIFY(model.undo());
    QVERIFY(model.canRedo());
    const QString replacement = QStringLiteral("a\nwholly different\ndocument");
    model.setText(replacement);
    // Replacing the text does not empty the lists at once; the outdated steps are still reported
    // until an undo or redo is attempted.
    QVERIFY(model.canUndo());

    QVERIFY(!model.redo());
    QVERIFY(!model.canRedo());
    model.setCaretPosition({0, 1});
    typeKeys(model, {"b"}, 1);
    // Only the new "b" is counted. The steps from the earlier document are gone and have put
    // nothing into the replacement.
    QCOMPARE(model.undoAll(), 1);
    QCOMPARE(model.text(), replacement);
    QVERIFY(!model.canUndo());
    QCOMPARE(model.redoAll(), 1);
    QCOMPARE(model.text(), QStringLiteral("ab\nwholly different\ndocument"));
}

void tst_UndoRedo::clearEmptiesDocumentAndHistory()
{
    CodeEditModel model;
    model.setText(QStringLiteral("one\ntwo\nthree"));
    model.setCaretPosition({2, 3});
    typeKeys(model, {"x"}, 1);
    // Puts the step in the redo list, so clear has something to drop there.
    QVERIFY(model.undo());
    model.setSelection({0, 1}, {1, 1});
    model.clear();
    QCOMPARE(model.lineCount(), 0);
    QVERIFY(!model.canUndo());
    QVERIFY(!model.canRedo());
    QVERIFY(!model.anchor().isSet());
    QVERIFY(!model.isModified());
    QCOMPARE(model.caret(), CodeBufferPosition(0, 0));
    // The cleared document has no lines at all, so this checks that typing can create the first
    // one.
    typeKeys(model, {"y"}, 1);
    QCOMPARE(model.text(), QStringLiteral("y"));
}

void tst_UndoRedo::aHundredThousandSteps()
{
    // Keystrokes as a program is typed: letters, and a line break every 64 of them.
    const int steps = 100000;
    // Letters cycle through the alphabet by index, and index 63 is the first line break; index 64
    // goes on with "m", since 64 % 26 is 12.
    auto key = [](int i) {
        return i % 64 == 63 ? QStringLiteral("\n") : QString(QLatin1Char('a' + i % 26));
    };
    const size_t before = allocatedBytes();
    {
        CodeEditModel model;
        for (int i = 0; i < steps; ++i)
            model.typeText(key(i), false, 0);
        QCOMPARE(model.undoList().size(), steps);
        // A step of one typed character costs its records, nothing in proportion to the
        // history or the document.
        const size_t perStep = (allocatedBytes() - before) / steps;
        QVERIFY2(perStep < 400, qPrintable(QString::number(perStep)));

        const QString typed = model.text();
        QCOMPARE(model.undoAll(), steps);
        QCOMPARE(model.text(), QString());
        QCOMPARE(model.redoAll(), steps);
        QCOMPARE(model.text(), typed);

        // The same keystrokes joined into one step cost about as much.
        model.clear();
        // Measured anew after the clear, so that memory the process still holds, such as the copy
        // in typed, is not charged to the second run.
        const size_t cleared = allocatedBytes();
        for (int i = 0; i < steps; ++i)
            model.typeText(key(i), false, 1);
        // Line breaks join the step under grouping 1, unlike the blanks in the earlier tests.
        QCOMPARE(model.undoList().size(), 1);
        QVERIFY(allocatedBytes() < cleared + size_t(steps) * 400);
        QVERIFY(model.undo());
        QCOMPARE(model.text(), QString());
    }
    // The inner block has ended, so the model is destroyed. Up to 1 MiB of remaining growth is
    // tolerated; a history that was not freed would be expected to exceed it.
    QVERIFY(allocatedBytes() < before + (1 << 20));
}

// Supplies main and runs the tests. Because the class with Q_OBJECT is declared in a source file,
// its generated moc code has to be included here for the program to link.
QTEST_MAIN(tst_UndoRedo)
#include "tst_undoredo.moc"
