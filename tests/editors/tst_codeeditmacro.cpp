// Keystroke macros on real editors: recorded in one editor by its commands and typing, played
// in another; the recording state's switches; the shared typing mode.

#include "editcore/keystrokemacro.h"
#include "editors/codeedit.h"
#include "editors/editorcommandactions.h"
#include "monospacefont.h"
#include "properties/ambrelaction.h"
#include "testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

// Exercises macro recording through live editor widgets: commands and key clicks sent to one
// editor become steps in a static list, and another editor replays them one by one through
// runMacroStep or all at once through playKeystrokeMacro. The recording state, the steps and the
// overwrite mode belong to no single editor, so a test can destroy the recording editor and still
// play. Because that state outlasts each editor, cleanup resets it between tests. Tests compare
// the resulting text and the list of step codes, and use undo to show how playback is grouped in
// the history.
class tst_CodeEditMacro : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void recordingSwitches_data();
    void recordingSwitches();
    void recordedInOneEditorPlayedInAnother();
    void playingWhileRecordingOrPausedDoesNothing();
    void recordedUndoActsOnThePlayingEditor();
    void typedTextSteps_data();
    void typedTextSteps();
    void overwriteToggleTwice();
    void environmentCommands();
    void everyRecordedCodeReplays();
};

namespace {

const char *const macroSource = "int main(void)\n"
                                "{\n"
                                "    return 0;\n"
                                "}\n";

struct MacroEditor
{
    CodeEdit editor;
    explicit MacroEditor(const QString &text = QString::fromLatin1(macroSource))
    {
        editor.setFont(monospaceFont());
        editor.setText(text);
        editor.resize(500, 200);
    }
};

// Gives the command codes without the text the steps carry, so two recordings of different typing
// with the same codes compare equal.
QList<int> stepCodes()
{
    QList<int> codes;
    for (const KeystrokeMacro::Step &step : KeystrokeMacro::steps())
        codes += step.command;
    return codes;
}

} // namespace

// Qt Test calls this after each test function and each data row, also after a failed one, so a
// recording left running cannot reach the next test.
void tst_CodeEditMacro::cleanup()
{
    CodeEdit::resetSharedState();
}

// The numbers are the recorder's states: 0 is off, 1 recording, 2 paused. The last column tells
// whether a step recorded beforehand survives the switch. Starting from off drops it, while
// starting from a pause neither drops it nor resumes.
void tst_CodeEditMacro::recordingSwitches_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("stepsKept");

    QTest::newRow("start from off") << 0 << "start" << 1 << false;
    QTest::newRow("start while recording") << 1 << "start" << 1 << true;
    QTest::newRow("start while paused") << 2 << "start" << 2 << true;
    QTest::newRow("stop") << 1 << "stop" << 0 << true;
    QTest::newRow("stop while paused") << 2 << "stop" << 0 << true;
    QTest::newRow("cancel") << 2 << "cancel" << 0 << false;
    QTest::newRow("pause while off") << 0 << "pause" << 0 << true;
    QTest::newRow("pause while recording") << 1 << "pause" << 2 << true;
    QTest::newRow("pause while paused") << 2 << "pause" << 2 << true;
    QTest::newRow("resume while off") << 0 << "resume" << 0 << true;
    QTest::newRow("resume while recording") << 1 << "resume" << 1 << true;
    QTest::newRow("resume while paused") << 2 << "resume" << 1 << true;
}

void tst_CodeEditMacro::recordingSwitches()
{
    QFETCH(int, from);
    QFETCH(QString, operation);
    QFETCH(int, to);
    QFETCH(bool, stepsKept);
    // One step is recorded first and the state is then set directly, so the row reaches its
    // starting state without going through the switches under test.
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    KeystrokeMacro::record(KeystrokeMacro::CharLeft);
    KeystrokeMacro::setState(from);
    if (operation == QLatin1String("start"))
        CodeEdit::startRecording();
    else if (operation == QLatin1String("stop"))
        CodeEdit::stopRecording();
    else if (operation == QLatin1String("cancel"))
        CodeEdit::cancelRecording();
    else if (operation == QLatin1String("pause"))
        QCOMPARE(CodeEdit::pauseRecording(), to);
    else
        QCOMPARE(CodeEdit::resumeRecording(), to);
    QCOMPARE(CodeEdit::macroState(), to);
    // The list must hold exactly the one step or none, so a switch that recorded itself as a step
    // would fail here too.
    QCOMPARE(stepCodes(), stepsKept ? QList<int>{KeystrokeMacro::CharLeft} : QList<int>());
}

void tst_CodeEditMacro::recordedInOneEditorPlayedInAnother()
{
    QApplication::clipboard()->setText(QStringLiteral("ready"));
    QList<int> recorded;
    {
        // Recorded by the commands and typing of an editor that is gone before the playback.
        MacroEditor first;
        // Lines and columns count from zero: this is the spot just before "return" in macroSource.
        first.editor.setCaretPosition({2, 4});
        CodeEdit::startRecording();
        first.editor.pasteAsComment();
        first.editor.lineEnd();
        QTest::keyClicks(&first.editor, QStringLiteral(" x"));
        CodeEdit::stopRecording();
        recorded = stepCodes();
        QCOMPARE(first.editor.lines().lineText(2), QStringLiteral("    /*ready*/return 0; x"));
    }
    // The first code is the paste, so starting the recorder left no step of its own. The two
    // checks after it leave open how many steps the typing takes.
    QCOMPARE(recorded.first(), int(KeystrokeMacro::PasteAsComment));
    QVERIFY(recorded.contains(KeystrokeMacro::LineEnd));
    QVERIFY(recorded.contains(KeystrokeMacro::InsertText));

    // A different text, caret and clipboard show that the steps hold commands and not their
    // earlier results.
    MacroEditor second(QStringLiteral("one\ntwo\n"));
    second.editor.setCaretPosition({1, 1});
    QApplication::clipboard()->setText(QStringLiteral("set"));
    second.editor.playKeystrokeMacro();
    // The comment comes from the clipboard of the playback, the typing at its caret.
    QCOMPARE(second.editor.lines().lineText(1), QStringLiteral("t/*set*/wo x"));
    QCOMPARE(second.editor.lines().lineText(0), QStringLiteral("one"));
    // Playing records nothing, and the macro can be played again.
    QCOMPARE(stepCodes(), recorded);
    // The first playback left the caret at the end of the line, so the second comment and " x" are
    // appended there.
    second.editor.playKeystrokeMacro();
    QCOMPARE(second.editor.lines().lineText(1), QStringLiteral("t/*set*/wo x/*set*/ x"));
}

void tst_CodeEditMacro::playingWhileRecordingOrPausedDoesNothing()
{
    MacroEditor recorder;
    CodeEdit::startRecording();
    QTest::keyClicks(&recorder.editor, QStringLiteral("ab"));
    const QList<int> recorded = stepCodes();
    // Without steps the later checks would pass for the wrong reason, since an empty macro changes
    // no text either.
    QVERIFY(!recorded.isEmpty());
    // This editor is built while the recorder runs, after the codes were taken, so the comparison
    // below also shows that setting its text adds no step.
    MacroEditor player(QStringLiteral("text"));
    // Recording: nothing plays, nothing more is recorded.
    player.editor.playKeystrokeMacro();
    QCOMPARE(player.editor.text(), QStringLiteral("text"));
    QCOMPARE(stepCodes(), recorded);
    CodeEdit::pauseRecording();
    player.editor.playKeystrokeMacro();
    QCOMPARE(player.editor.text(), QStringLiteral("text"));
    // Once stopped it plays.
    CodeEdit::stopRecording();
    player.editor.playKeystrokeMacro();
    QCOMPARE(player.editor.text(), QStringLiteral("abtext"));
}

void tst_CodeEditMacro::recordedUndoActsOnThePlayingEditor()
{
    MacroEditor recorder;
    CodeEdit::startRecording();
    QTest::keyClicks(&recorder.editor, QStringLiteral("abc"));
    // The undo becomes a step after the typed ones. Here it takes back all of "abc", because live
    // typing joined into one undo step.
    recorder.editor.undo();
    CodeEdit::stopRecording();
    QCOMPARE(recorder.editor.text(), QString::fromLatin1(macroSource));

    MacroEditor player(QStringLiteral("x"));
    player.editor.setCaretPosition({0, 1});
    // Typed live, "yz" is one undo step, which is why the last undo of this test goes from "xyz"
    // straight to "x".
    QTest::keyClicks(&player.editor, QStringLiteral("yz"));
    QCOMPARE(player.editor.text(), QStringLiteral("xyz"));
    // Each replayed keystroke is an undo step of its own, and the replayed undo takes the
    // newest of them back, in the playing editor's own history.
    player.editor.playKeystrokeMacro();
    // The replay types a, b and c after "xyz", then undoes only c, which stays available to redo.
    QCOMPARE(player.editor.text(), QStringLiteral("xyzab"));
    QVERIFY(player.editor.canRedo());
    QCOMPARE(recorder.editor.text(), QString::fromLatin1(macroSource));
    player.editor.undo();
    player.editor.undo();
    QCOMPARE(player.editor.text(), QStringLiteral("xyz"));
    // The typing before the playback is the next step.
    player.editor.undo();
    QCOMPARE(player.editor.text(), QStringLiteral("x"));
}

void tst_CodeEditMacro::typedTextSteps_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("expected");
    // The caret stands after "ret". Inserting "xy" there keeps "urn 0;", while typing over
    // replaces "ur" and leaves "n 0;".
    QTest::newRow("inserted") << int(KeystrokeMacro::InsertText) << true << "retxyurn 0;";
    QTest::newRow("typed over") << int(KeystrokeMacro::OverwriteText) << true << "retxyn 0;";
    QTest::newRow("locked document") << int(KeystrokeMacro::InsertText) << false << "return 0;";
    // Codes no command has: a step holding one replays nothing, whatever a recorder once
    // meant by it (the old word-end and no-wrap numbers among them).
    for (int unused : {23, 26, 118, 119, 120})
        QTest::newRow(qPrintable(QStringLiteral("unused code %1").arg(unused)))
                << unused << true << "return 0;";
}

void tst_CodeEditMacro::typedTextSteps()
{
    QFETCH(int, code);
    QFETCH(bool, editable);
    QFETCH(QString, expected);
    MacroEditor player(QStringLiteral("return 0;"));
    player.editor.setCaretPosition({0, 3});
    if (!editable)
        player.editor.setModState(Edit::Locked, true);
    const bool known
            = code == int(KeystrokeMacro::InsertText) || code == int(KeystrokeMacro::OverwriteText);
    // The result tells whether the code names a command, not whether the text changed: the locked
    // document still answers true.
    QCOMPARE(player.editor.runMacroStep(code, QStringLiteral("xy")), known);
    QCOMPARE(player.editor.text(), expected);
    if (editable && known) {
        // One undo step: one undo restores the line.
        player.editor.undo();
        QCOMPARE(player.editor.text(), QStringLiteral("return 0;"));
    }
    // The block part runs only for the editable insert row.
    if (code != int(KeystrokeMacro::InsertText) || !editable)
        return;
    // Inserted like typing: on every line of a multi-line block caret, as one step.
    player.editor.setText(QStringLiteral("abcd\nefgh\nijkl"));
    player.editor.model().setSelectionMode(CodeEditModel::BlockSelection);
    player.editor.model().setSelection({0, 2}, {2, 2});
    QVERIFY(player.editor.isMultiLineBlock());
    QVERIFY(player.editor.runMacroStep(code, QStringLiteral("-")));
    QCOMPARE(player.editor.text(), QStringLiteral("ab-cd\nef-gh\nij-kl"));
    player.editor.undo();
    QCOMPARE(player.editor.text(), QStringLiteral("abcd\nefgh\nijkl"));
}

void tst_CodeEditMacro::overwriteToggleTwice()
{
    MacroEditor one;
    MacroEditor two;
    // The spy listens to the first editor only, and it counts one signal for each of the two
    // toggles.
    QSignalSpy finished(&one.editor, &CodeEdit::finished);
    QVERIFY(!CodeEdit::isOverwriteMode());
    one.editor.overwriteToggle();
    // Shared by every editor.
    QVERIFY(CodeEdit::isOverwriteMode());
    one.editor.overwriteToggle();
    QVERIFY(!CodeEdit::isOverwriteMode());
    QCOMPARE(finished.count(), 2);
    // Setting the mode it already has changes nothing and says nothing.
    one.editor.setOverwrite(false);
    QCOMPARE(finished.count(), 2);
    // Typing in overwrite mode records as typed-over text, and replays so.
    two.editor.setOverwrite(true);
    CodeEdit::startRecording();
    QTest::keyClicks(&two.editor, QStringLiteral("IN"));
    CodeEdit::stopRecording();
    QCOMPARE(stepCodes().last(), int(KeystrokeMacro::OverwriteText));
    QCOMPARE(two.editor.lines().lineText(0), QStringLiteral("INt main(void)"));
    // The mode is switched off before the playback, so the typing over must come from the recorded
    // step. Plain insertion would give "INabcd" instead of "INcd".
    two.editor.setOverwrite(false);
    MacroEditor three(QStringLiteral("abcd"));
    three.editor.playKeystrokeMacro();
    QCOMPARE(three.editor.text(), QStringLiteral("INcd"));
}

void tst_CodeEditMacro::environmentCommands()
{
    // The environment's commands act on the focused editor through its slots.
    QObject anchor;
    EditorCommandActions::create(&anchor);
    // Commands are looked up by object name among the anchor's children. A failed check leaves
    // only this lambda, so the test goes on to its next line.
    const auto run = [&anchor](const char *name) {
        auto *command = anchor.findChild<AmbrelAction *>(QLatin1String(name));
        QVERIFY2(command, name);
        command->activate();
    };
    MacroEditor editor(QStringLiteral("ab"));
    editor.editor.show();
    QApplication::setActiveWindow(&editor.editor);
    editor.editor.setFocus();
    // The commands go to the current editor, which follows the focus. Activation can arrive late,
    // so the test waits for it before running any.
    QTRY_COMPARE(CodeEdit::currentCodeEdit(), &editor.editor);

    run("Record Keystrokes");
    QCOMPARE(CodeEdit::macroState(), int(KeystrokeMacro::Recording));
    QTest::keyClicks(&editor.editor, QStringLiteral("x"));
    run("Pause Recording");
    QCOMPARE(CodeEdit::macroState(), int(KeystrokeMacro::Paused));
    // Typed while paused: not part of the macro.
    QTest::keyClicks(&editor.editor, QStringLiteral("y"));
    // The same command ends the pause: run while paused, it returns to recording and keeps the
    // steps so far.
    run("Pause Recording");
    QCOMPARE(CodeEdit::macroState(), int(KeystrokeMacro::Recording));
    QTest::keyClicks(&editor.editor, QStringLiteral("z"));
    run("Stop Recording");
    QCOMPARE(CodeEdit::macroState(), int(KeystrokeMacro::Off));
    QCOMPARE(editor.editor.text(), QStringLiteral("xyzab"));
    // The macro holds x and z but not the y typed in the pause. Played at column 3 of "xyzab", it
    // gives "xyzxzab".
    run("Play Keystrokes");
    QCOMPARE(editor.editor.text(), QStringLiteral("xyzxzab"));
    run("Record Keystrokes");
    QTest::keyClicks(&editor.editor, QStringLiteral("q"));
    // Cancelling empties the macro but leaves the typed q in the document, and the playback that
    // follows has nothing to do.
    run("Cancel Recording");
    QVERIFY(KeystrokeMacro::steps().isEmpty());
    run("Play Keystrokes");
    QCOMPARE(editor.editor.text(), QStringLiteral("xyzxzqab"));
}

// The codes a recorded macro holds are kept from release to release: exactly these replay a
// command, and no other code does.
void tst_CodeEditMacro::everyRecordedCodeReplays()
{
    // The list must stay in ascending order, because the loop below collects codes upwards and the
    // comparison includes order. The gaps are 23 to 29, 115 and 118 to 130.
    const QList<int> commandCodes{
            7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
            22,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,
            44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,
            59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,
            74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,
            89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103,
            104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 116, 117, 131, 132};
    QList<int> replayed;
    for (int code = -1; code <= 300; ++code) {
        // Each code gets a fresh editor, so text, caret or selection changed by one command cannot
        // affect the next.
        MacroEditor player;
        if (player.editor.runMacroStep(code, QStringLiteral("x")))
            replayed += code;
    }
    QCOMPARE(replayed, commandCodes);
}

QTEST_MAIN(tst_CodeEditMacro)
#include "tst_codeeditmacro.moc"
