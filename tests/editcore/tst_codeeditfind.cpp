// Find, replace and mark-all over the editing model: where a search starts, how it wraps and
// what it reports, how the view follows a match, the match counts of the find marks, and the
// replacements within the document or the selection, with captures, a read-only document and
// patterns that cannot be used.

#include "editcore/codeeditfind.h"
#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/textfilecoding.h"
#include "editcore/textlinesource.h"
#include "foundation/findparameters.h"
#include "foundation/findpattern.h"
#include "testregistry.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QPair>
#include <QTest>
#include <QVector>

// Runs find, replace and mark-all on models built for each case, then checks the text, selection,
// view and reports left behind. Many tests are tables: a _data function lays out rows, and the
// function it is named after runs once for each row. The later tests use files of up to 200,000
// lines read a line at a time and compare them with the same text held whole, or with a plain
// search of every line. A recording reporter gathers the messages; a second one also hears
// progress and can stop a walk midway. The scroll margins are static and outlive a model, so init
// resets them before each run.
class tst_CodeEditFind : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void find_data();
    void find();
    void anEmptyTextWrapsOnceAndIsNotFound();
    void theViewFollowsAMatch_data();
    void theViewFollowsAMatch();
    void unusablePatternsAreReportedAsErrors_data();
    void unusablePatternsAreReportedAsErrors();
    void matchCounts_data();
    void matchCounts();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void replaceAllInSelectionKeepsTheAdjustedSelection();
    void aReadOnlyDocumentReplacesNothing();
    void replaceNextReplacesOnlyAMatch_data();
    void replaceNextReplacesOnlyAMatch();
    void markAll_data();
    void markAll();
    void markAllSelectedTakesTheWordWithItsCase();
    void aFileReadALineAtATimeIsSearchedAsOneReadWhole_data();
    void aFileReadALineAtATimeIsSearchedAsOneReadWhole();
    void aLongReplaceAllTellsItsProgressAndIsOneUndoStep();
    void aStoppedReplaceAllLeavesTheDocumentAsItWas_data();
    void aStoppedReplaceAllLeavesTheDocumentAsItWas();
    void aStoppedSearchFindsNothingAndSaysSo();
    void theLineFilterFindsWhatASearchOfEveryLineFinds_data();
    void theLineFilterFindsWhatASearchOfEveryLineFinds();
    void theLineFilterPassesOverLinesThatCannotMatch_data();
    void theLineFilterPassesOverLinesThatCannotMatch();
};

namespace {

// Plain ints rather than the enum's own type, so that single flags and ors of them can both be
// streamed into an int column; Qt Test insists that the streamed type is the column's type.
constexpr int Rx = FindParameters::RegularExpression;
constexpr int Word = FindParameters::WholeWords;
constexpr int Case = FindParameters::MatchCase;
constexpr int Back = FindParameters::Backwards;
constexpr int Report = FindParameters::ReportStatus;
constexpr int Wrap = FindParameters::WrapAround;
constexpr int AtPosition = FindParameters::StartAtPosition;
constexpr int Greedy = FindParameters::Greedy;

// Keeps every report in order, each with its kind.
class RecordingReporter : public CodeEditFindReporter
{
public:
    void message(const QString &text) override { reports << QStringLiteral("message: ") + text; }
    void note(const QString &text) override { reports << QStringLiteral("note: ") + text; }
    void error(const QString &text) override { reports << QStringLiteral("error: ") + text; }
    // One list holds all three kinds, which keeps their order relative to each other. Nothing here
    // empties it, so a test that makes several calls with one reporter reads last() or clears the
    // list between them.
    QStringList reports;
};

// Also hears how far a walk over the lines got, and stops it when asked to.
class ProgressReporter : public RecordingReporter
{
public:
    bool progress(qint64 done, qint64 total) override
    {
        // Recorded before stop is asked, so the step at which a walk was stopped is in the list
        // too.
        steps.append({done, total});
        // The return value means "go on". An empty std::function tests as false, so without a stop
        // function the walk runs to its end.
        return !(stop && stop(done, total));
    }
    QVector<QPair<qint64, qint64>> steps;
    std::function<bool(qint64 done, qint64 total)> stop;
};

// Lines of four digits, "0000" to "9999" over and over, as many as asked, each with the line
// end given; the last one without.
QByteArray fourDigitLines(int count, const QByteArray &lineEnd = "\n")
{
    // Each number from 0 to 9999 comes once in 10,000 lines, which gives the match counts used
    // below: "0042" stands 3 times in 30,000 lines and 20 times in 200,000.
    QByteArray bytes;
    // Six bytes a line is room for four digits and a line end of up to two bytes, as in CR LF.
    bytes.reserve(count * 6);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            bytes += lineEnd;
        bytes += QByteArray::number(10000 + i % 10000).mid(1);
    }
    return bytes;
}

// A document of the bytes read a line at a time, as the editor opens a large file.
void readLineByLine(CodeEditModel &model, const QByteArray &bytes)
{
    // The bytes are handed over in a shared store, and the result carries both the source and the
    // lines that refer to it; the model is given the two together.
    TextLinesRead read = readTextLines(
            std::make_shared<MemoryByteStore>(bytes), TextFileCoding::ReadOptions(), 1 << 24);
    // A failed QCOMPARE or QVERIFY returns from this helper alone, not from the test that called
    // it. A caller that must not go on with a half-built model asks QTest::currentTestFailed()
    // afterwards.
    QCOMPARE(read.status, TextLinesRead::Read);
    model.setSourceLines(read.source, std::move(read.lines));
    // Makes sure the model really works from a source. Without one the comparisons with a model
    // held whole would compare two of the same kind and prove nothing.
    QVERIFY(model.lines().source());
}

// Fields not named here keep the defaults of FindParameters. Leaving out the replacement gives an
// empty text, so a replace-all made with such a request would delete its matches.
FindParameters request(const QString &find, int flags, const QString &replace = QString())
{
    FindParameters parameters;
    parameters.findText = find;
    parameters.replaceText = replace;
    parameters.flags = flags;
    return parameters;
}

// Keeps the direction: the anchor goes first even when it lies later in the text. Tests that want
// the ends in document order ask the result for begin() and end().
CodeEditSelection selectionOf(const CodeEditModel &model)
{
    return {model.anchor(), model.selectionEnd()};
}

} // namespace

void tst_CodeEditFind::init()
{
    // Qt Test calls init before each test function and again before each data row.
    // theViewFollowsAMatch changes these static margins, and without the reset its values would
    // leak into the rows and tests that run after it.
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

// Points and rectangles serve as plain carriers here: x is a column, y a line and width a length.
// The height of 1 has no meaning of its own, and a default QRect, which isNull() recognises,
// stands for "no selection" or "no match".
void tst_CodeEditFind::find_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPoint>("from");     // (column, line)
    QTest::addColumn<QRect>("selection"); // selected (x, y, width) before the search
    QTest::addColumn<QRect>("found");     // match (column, line, length); empty for none
    QTest::addColumn<QStringList>("reports");

    const QStringList words{"alpha beta", "gamma beta", "delta"};
    const QRect none;
    QTest::newRow("forwards from the caret")
            << words << "beta" << (Report | Wrap) << QPoint(0, 0) << none << QRect(6, 0, 4, 1)
            << QStringList{"message: Ready"};
    // In "alpha beta" the match starts at column 6, before the caret at 7, so the next line's
    // match is taken. Without Report no "Ready" message is expected.
    QTest::newRow("forwards to the next line") << words << "beta" << Wrap << QPoint(7, 0) << none
                                               << QRect(6, 1, 4, 1) << QStringList();
    QTest::newRow("wrapping searches the start line again from its start")
            << QStringList{"x target", "a", "b"} << "target" << (Report | Wrap) << QPoint(5, 0)
            << none << QRect(2, 0, 6, 1)
            << QStringList{"message: Ready", "note: Passed the end of file"};
    QTest::newRow("backwards wraps to the end")
            << words << "delta" << (Report | Wrap | Back) << QPoint(0, 1) << none
            << QRect(0, 2, 5, 1) << QStringList{"message: Ready", "note: Passed the start of file"};
    // Without Wrap a search that runs out returns false but gives neither a note nor a "Can't
    // find" error, even with Report set.
    QTest::newRow("no wrap stops quietly at the end")
            << words << "alpha" << Report << QPoint(3, 0) << none << QRect()
            << QStringList{"message: Ready"};
    QTest::newRow("a start line past the end wraps at once")
            << words << "alpha" << (Report | Wrap) << QPoint(0, 9) << none << QRect(0, 0, 5, 1)
            << QStringList{"message: Ready", "note: Passed the end of file"};
    // Fixes the order of the reports as well: the ready message, the wrap note, then the error
    // once the whole document has been searched.
    QTest::newRow("not found anywhere")
            << words << "omega" << (Report | Wrap) << QPoint(0, 1) << none << QRect()
            << QStringList{"message: Ready",
                           "note: Passed the end of file",
                           "error: Can't find 'omega'"};
    // The selection overrides the given position: it starts at column 0, so the search starts at 1
    // and finds the overlapping match from 1 to 3. Starting at the given column 2 would have
    // missed it.
    QTest::newRow("a selection starts the search one column after its start")
            << QStringList{"aaaa"} << "aa" << Wrap << QPoint(2, 0) << QRect(0, 0, 2, 1)
            << QRect(1, 0, 2, 1) << QStringList();
    // The selection starts at column 2, so the search starts back from 1 and finds the match from
    // 1 to 3, which overlaps the selected one.
    QTest::newRow("backwards from a selection starts one column before its start")
            << QStringList{"aaaa"} << "aa" << (Wrap | Back) << QPoint(4, 0) << QRect(2, 0, 2, 1)
            << QRect(1, 0, 2, 1) << QStringList();
    // StartAtPosition makes the given column 0 count, so the very text that is selected is found
    // again; without the flag the result would be the match at column 1, as two rows above.
    QTest::newRow("start at the position ignores the selection")
            << QStringList{"aaaa"} << "aa" << (Wrap | AtPosition) << QPoint(0, 0)
            << QRect(0, 0, 2, 1) << QRect(0, 0, 2, 1) << QStringList();
    // Case rules out "Count" at column 0 and Word rules out "counter" at column 6, which leaves
    // the last word, at column 14.
    QTest::newRow("whole words and case")
            << QStringList{"Count counter count"} << "count" << (Word | Case | Wrap) << QPoint(0, 0)
            << none << QRect(14, 0, 5, 1) << QStringList();
    // Greedy lets the expression take both digits, hence a length of 2.
    QTest::newRow("regular expression")
            << QStringList{"int x = 42;"} << "[0-9]+" << (Rx | Greedy) << QPoint(0, 0) << none
            << QRect(8, 0, 2, 1) << QStringList();
}

void tst_CodeEditFind::find()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QPoint, from);
    QFETCH(QRect, selection);
    QFETCH(QRect, found);
    QFETCH(QStringList, reports);
    CodeEditModel model;
    model.setLines(lines);
    // The rectangle holds a start and a width, so the selection's end column is x plus width, just
    // past the last selected character.
    if (!selection.isNull())
        model.setSelection({selection.y(), selection.x()},
                           {selection.y(), selection.x() + selection.width()});
    RecordingReporter reporter;
    const bool result = CodeEditFind::find(
            model, {from.y(), from.x()}, text, request(text, flags), &reporter);
    // Joined into one text, a mismatch prints the whole sequence of reports instead of the first
    // entry that differs.
    QCOMPARE(reporter.reports.join(QLatin1Char('|')), reports.join(QLatin1Char('|')));
    QCOMPARE(result, !found.isNull());
    if (found.isNull())
        return;
    const CodeBufferPosition start(found.y(), found.x());
    const CodeBufferPosition end(found.y(), found.x() + found.width());
    QCOMPARE(model.anchor(), start);
    QCOMPARE(model.selectionEnd(), end);
    // A match leaves the caret at its end also when searching backwards. That is why the next
    // search goes by the start of the selection and not by the caret: see the rows with "aaaa".
    QCOMPARE(model.caret(), end);
    // A successful search also leaves its pattern behind as the last one used and as the find
    // marks, from which countMatches later works.
    QCOMPARE(model.lastFindPattern().text(), text);
    QCOMPARE(model.findMarks().text(), text);
}

void tst_CodeEditFind::anEmptyTextWrapsOnceAndIsNotFound()
{
    CodeEditModel model;
    model.setLines({"one", "two"});
    RecordingReporter reporter;
    // An empty text matches nowhere rather than everywhere. The search still goes round the
    // document once, so exactly one wrap note is expected, and it must end instead of looping.
    QVERIFY(!CodeEditFind::find(model, {1, 0}, QString(), request({}, Report | Wrap), &reporter));
    QCOMPARE(reporter.reports,
             QStringList(
                     {"message: Ready", "note: Passed the end of file", "error: Can't find ''"}));

    // An empty document too, in both directions.
    CodeEditModel empty;
    for (const int direction : {0, int(Back)}) {
        RecordingReporter emptyReporter;
        QVERIFY(!CodeEditFind::find(empty,
                                    {0, 0},
                                    QStringLiteral("x"),
                                    request("x", Report | Wrap | direction),
                                    &emptyReporter));
        // Only the last report is compared, so this holds for both directions whatever notes come
        // before the error.
        QCOMPARE(emptyReporter.reports.last(), QStringLiteral("error: Can't find 'x'"));
    }
}

void tst_CodeEditFind::theViewFollowsAMatch_data()
{
    QTest::addColumn<bool>("margins");
    QTest::addColumn<int>("matchLine");
    QTest::addColumn<int>("top");

    // The view shows lines 40 to 59; within five lines outside it scrolls just far enough,
    // farther it centres the match.
    QTest::newRow("inside stays") << false << 50 << 40;
    QTest::newRow("just below") << false << 62 << 43;
    QTest::newRow("far below centres") << false << 80 << 70;
    QTest::newRow("just above") << false << 36 << 36;
    QTest::newRow("far above centres") << false << 20 << 10;
    QTest::newRow("margins keep rows below") << true << 56 << 40;
    QTest::newRow("margins scroll near the bottom") << true << 57 << 41;
    QTest::newRow("margins scroll near the top") << true << 42 << 38;
}

void tst_CodeEditFind::theViewFollowsAMatch()
{
    QFETCH(bool, margins);
    QFETCH(int, matchLine);
    QFETCH(int, top);
    // A reference to the static margins, so these assignments reach every model until init resets
    // them.
    CodeEditModel::ScrollMargins &scrollMargins = CodeEditModel::scrollMargins();
    scrollMargins.enabled = margins;
    scrollMargins.top = 3;
    scrollMargins.bottom = 3;
    QStringList lines;
    // Just one line holds the needle, so the view's final place depends on that line alone.
    for (int i = 0; i < 100; ++i)
        lines << (i == matchLine ? QStringLiteral("needle") : QStringLiteral("hay %1").arg(i));
    CodeEditModel model;
    model.setLines(lines);
    model.setVisibleLines(20);
    model.setTopLine(40);
    model.setCaretPosition({50, 0});
    QVERIFY(CodeEditFind::find(
            model, {50, 0}, QStringLiteral("needle"), request("needle", Wrap | AtPosition)));
    QCOMPARE(model.caret(), CodeBufferPosition(matchLine, 6));
    QCOMPARE(model.topLine(), top);
}

void tst_CodeEditFind::unusablePatternsAreReportedAsErrors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");

    // The expected text ends where the regular expression engine's own explanation begins, so the
    // test compares the start of the report and does not depend on that wording.
    QTest::newRow("does not compile") << "a(b"
                                      << "a(b"
                                      << "error: The regular expression 'a(b' is not valid: ";
    QTest::newRow("too much work")
            << QString(5000, QLatin1Char('a')) + "!"
            << "(\\w+\\s?)+$"
            << "error: The regular expression '(\\w+\\s?)+$' needs too much work on line 2";
}

void tst_CodeEditFind::unusablePatternsAreReportedAsErrors()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(QString, report);
    CodeEditModel model;
    model.setLines({"first!", line, "last!"});
    RecordingReporter reporter;
    QVERIFY(!CodeEditFind::find(
            model, {0, 0}, text, request(text, Rx | Greedy | Report | Wrap), &reporter));
    QVERIFY2(reporter.reports.last().startsWith(report), qPrintable(reporter.reports.last()));
    // The two failures differ here. A pattern that does not compile stops replace-all before it
    // starts, which gives -1 and the error again. One that is too much work on a line counts as no
    // match there, which gives 0 and the usual message.
    QCOMPARE(CodeEditFind::replaceAll(model, request(text, Rx | Greedy, "x"), false, &reporter),
             text == "a(b" ? -1 : 0);
    QCOMPARE(model.lines().lineText(1), line);
    QVERIFY2(reporter.reports.last().startsWith(text == "a(b" ? report : "message: 0 "),
             qPrintable(reporter.reports.last()));
}

// The document is "foo foo", "food", "xfoo foo" and an empty line. Plain "foo" comes 2 + 1 + 2 = 5
// times; as a whole word it comes 2 + 0 + 1 = 3 times. With nothing selected there is no current
// match and the number is 0.
void tst_CodeEditFind::matchCounts_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QRect>("selection"); // (column, line, length); null for none
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("number");

    QTest::newRow("no selection") << 0 << QRect() << 5 << 0;
    QTest::newRow("first match") << 0 << QRect(0, 0, 3, 1) << 5 << 1;
    QTest::newRow("second on the first line") << 0 << QRect(4, 0, 3, 1) << 5 << 2;
    QTest::newRow("on a later line") << 0 << QRect(4, 2, 3, 1) << 5 << 5;
    QTest::newRow("whole words") << int(Word) << QRect(4, 2, 3, 1) << 3 << 3;
}

void tst_CodeEditFind::matchCounts()
{
    QFETCH(int, flags);
    QFETCH(QRect, selection);
    QFETCH(int, count);
    QFETCH(int, number);
    CodeEditModel model;
    model.setLines({"foo foo", "food", "xfoo foo", ""});
    model.setFindMarks(FindPattern(QStringLiteral("foo"), flags));
    if (!selection.isNull())
        model.setSelection({selection.y(), selection.x()},
                           {selection.y(), selection.x() + selection.width()});
    model.setFindMarks(FindPattern(QStringLiteral("foo"), flags));
    QCOMPARE(CodeEditFind::countMatches(model), count);
    QCOMPARE(CodeEditFind::currentMatchNumber(model), number);
    // Counted over the first two lines only, as the find bar does in a long document.
    bool complete = true;
    // The flag starts as true, so the check after this call shows that a count cut short really
    // sets it to false. The first two lines hold 2 + 1 matches, or 2 as whole words.
    const int firstTwo = CodeEditFind::countMatches(model, 2, &complete);
    QVERIFY(!complete);
    QCOMPARE(firstTwo, flags == int(Word) ? 2 : 3);
    // A limit equal to the number of lines covers the document, so the count is the full one and
    // the flag must turn true again.
    QCOMPARE(CodeEditFind::countMatches(model, 4, &complete), count);
    QVERIFY(complete);
}

void tst_CodeEditFind::replaceAll_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QString>("report");

    QTest::newRow("inserted text is not found again")
            << QStringList{"aaa"} << "a" << 0 << "bb" << QStringList{"bbbbbb"}
            << "3 occurrences have been replaced.";
    // In the replacement \1 and \2 stand for the captured groups of each match, taken line by
    // line: "left=right" becomes "right=left".
    QTest::newRow("captures") << QStringList{"x=y", "left=right"} << "(\\w+)=(\\w+)"
                              << (Rx | Greedy) << "\\2=\\1" << QStringList{"y=x", "right=left"}
                              << "2 occurrences have been replaced.";
    // The first "Foo" fails on case and "food" on the word boundary, so two of the four candidates
    // are replaced.
    QTest::newRow("whole word and case")
            << QStringList{"Foo foo food foo"} << "foo" << (Word | Case) << "bar"
            << QStringList{"Foo bar food bar"} << "2 occurrences have been replaced.";
    QTest::newRow("case-insensitive") << QStringList{"Foo foo"} << "FOO" << 0 << "x"
                                      << QStringList{"x x"} << "2 occurrences have been replaced.";
    QTest::newRow("one occurrence") << QStringList{"abc"} << "b" << 0 << "" << QStringList{"ac"}
                                    << "1 occurrence has been replaced.";
    QTest::newRow("none") << QStringList{"abc"} << "z" << 0 << "y" << QStringList{"abc"}
                          << "0 occurrences have been replaced.";
    // Without Greedy "x*" is satisfied by nothing at all. Replacing an empty match would never
    // move forward, so replace-all has to end here with the text unchanged and a count of 0.
    QTest::newRow("an empty match ends")
            << QStringList{"axxb"} << "x*" << Rx << "" << QStringList{"axxb"}
            << "0 occurrences have been replaced.";
    // With Greedy the same expression takes the runs "xx" and "x". The places where it could match
    // nothing, such as before the "a", are not counted.
    QTest::newRow("a greedy one replaces runs")
            << QStringList{"axxbx"} << "x*" << (Rx | Greedy) << "" << QStringList{"ab"}
            << "2 occurrences have been replaced.";
    // Without RegularExpression the dot is just a dot, and the replacement's \1 is inserted as two
    // characters instead of being read as a capture.
    QTest::newRow("literal keeps backslashes")
            << QStringList{"a.b"} << "." << 0 << "\\1" << QStringList{"a\\1b"}
            << "1 occurrence has been replaced.";
}

void tst_CodeEditFind::replaceAll()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QString, replace);
    QFETCH(QStringList, result);
    QFETCH(QString, report);
    CodeEditModel model;
    model.setLines(lines);
    RecordingReporter reporter;
    CodeEditFind::replaceAll(model, request(find, flags, replace), false, &reporter);
    QCOMPARE(model.text(), result.join(QLatin1Char('\n')));
    // The result is reported although the request does not set ReportStatus; that flag is not
    // needed for the outcome of a replace-all.
    QCOMPARE(reporter.reports, QStringList{QStringLiteral("message: ") + report});
    QVERIFY(!model.hasSelection());
}

void tst_CodeEditFind::replaceAllIsOneUndoStep()
{
    CodeEditModel model;
    model.setLines({"a1 a2", "b", "a3"});
    // The reporter is left out here: it is optional, and the count comes back as the return value.
    QCOMPARE(CodeEditFind::replaceAll(model, request("a", 0, "xyz"), false), 3);
    QCOMPARE(model.text(), QStringLiteral("xyz1 xyz2\nb\nxyz3"));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("a1 a2\nb\na3"));
    // Three replacements on two lines must be gone after a single undo. Nothing may be left to
    // undo then, which also shows that setLines itself does not count as a step.
    QVERIFY(!model.canUndo());
    QVERIFY(model.redo());
    QCOMPARE(model.text(), QStringLiteral("xyz1 xyz2\nb\nxyz3"));
}

void tst_CodeEditFind::replaceAllInSelectionKeepsTheAdjustedSelection()
{
    CodeEditModel model;
    model.setLines({"XXXX", "aXaXaXaX", "XXXX"});
    model.setSelection({1, 2}, {1, 8});
    RecordingReporter reporter;
    QCOMPARE(CodeEditFind::replaceAll(model, request("X", 0, "YY"), true, &reporter), 3);
    QCOMPARE(model.text(), QStringLiteral("XXXX\naXaYYaYYaYY\nXXXX"));
    QCOMPARE(selectionOf(model).begin(), CodeBufferPosition(1, 2));
    // Each of the three replacements makes the line one character longer, so the selection's end
    // moves from 8 to 11 while its start stays.
    QCOMPARE(selectionOf(model).end(), CodeBufferPosition(1, 11));

    // Over lines, and the other way round: the range runs from the earlier end to the later.
    model.setSelection({2, 2}, {0, 2});
    QCOMPARE(CodeEditFind::replaceAll(model, request("Y", 0, ""), true, &reporter), 6);
    QCOMPARE(model.text(), QStringLiteral("XXXX\naXaaa\nXXXX"));
    QCOMPARE(model.anchor(), CodeBufferPosition(2, 2));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(0, 2));
}

void tst_CodeEditFind::aReadOnlyDocumentReplacesNothing()
{
    CodeEditModel model;
    model.setLines({"foo foo", "foo"});
    model.setModState(CodeEditModel::ReadOnly, false);
    RecordingReporter reporter;
    // A read-only document gives 0 with the ordinary message, the same as when nothing matches.
    // The result -1 is kept for a pattern that does not compile or a walk that was stopped.
    QCOMPARE(CodeEditFind::replaceAll(model, request("foo", 0, "bar"), false, &reporter), 0);
    QCOMPARE(model.text(), QStringLiteral("foo foo\nfoo"));
    QCOMPARE(reporter.reports.last(), QStringLiteral("message: 0 occurrences have been replaced."));

    // Replace next only moves on.
    model.setSelection({0, 0}, {0, 3});
    // The selected "foo" is a match and would be replaced if the document allowed it. Here it
    // stays, and the next match, at column 4, is selected.
    QVERIFY(CodeEditFind::replaceNext(model, request("foo", 0, "bar"), &reporter));
    QCOMPARE(model.text(), QStringLiteral("foo foo\nfoo"));
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 4));
}

// Replace next first looks whether the selection is exactly a match, replaces it if so, and then
// searches on. Each row gives the text afterwards and the match selected next; in the original
// text "key" stands at columns 0 and 10.
void tst_CodeEditFind::replaceNextReplacesOnlyAMatch_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QRect>("next");

    // The document is "key=value key=other".
    QTest::newRow("a match is replaced and the next one found")
            << "key" << 0 << "id" << QRect(0, 0, 3, 1) << "id=value key=other" << QRect(9, 0, 3, 1);
    // The replacement "value:key" is as long as "key=value", so the next match is still at column
    // 10. The search has to go on behind the inserted text.
    QTest::newRow("captures of the selected match")
            << "(\\w+)=(\\w+)" << (Rx | Greedy) << "\\2:\\1" << QRect(0, 0, 9, 1)
            << "value:key key=other" << QRect(10, 0, 9, 1);
    QTest::newRow("a selection that is not a match only finds")
            << "key" << 0 << "id" << QRect(4, 0, 5, 1) << "key=value key=other"
            << QRect(10, 0, 3, 1);
    // The selection "key=v" is just the beginning of the match "key=value", so nothing is
    // replaced. The search then starts one column after the selection's start and finds
    // "ey=value", 8 characters from column 1.
    QTest::newRow("part of a longer match is not a match")
            << "(\\w+)=(\\w+)" << (Rx | Greedy) << "x" << QRect(0, 0, 5, 1) << "key=value key=other"
            << QRect(1, 0, 8, 1);
    QTest::newRow("without a selection it finds from the caret")
            << "key" << 0 << "id" << QRect() << "key=value key=other" << QRect(10, 0, 3, 1);
}

void tst_CodeEditFind::replaceNextReplacesOnlyAMatch()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QString, replace);
    QFETCH(QRect, selection);
    QFETCH(QString, result);
    QFETCH(QRect, next);
    CodeEditModel model;
    model.setLines({"key=value key=other"});
    // Column 5 lies inside "value", so the first "key" is already behind the caret.
    if (selection.isNull())
        model.setCaretPosition({0, 5});
    else
        model.setSelection({0, selection.x()}, {0, selection.x() + selection.width()});
    RecordingReporter reporter;
    QVERIFY(CodeEditFind::replaceNext(model, request(find, flags, replace), &reporter));
    QCOMPARE(model.text(), result);
    QCOMPARE(model.anchor(), CodeBufferPosition(0, next.x()));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(0, next.x() + next.width()));
}

void tst_CodeEditFind::markAll_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QRect>("selection"); // from (x, y) to (width, height) as a position
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("report");

    // The document: "foo", "bar", "Foo", "x", "foo foo", "food".
    QTest::newRow("each line once") << "foo" << int(Case) << QRect() << QList<int>{0, 4, 5}
                                    << "3 occurrences have been marked.";
    QTest::newRow("whole words") << "foo" << int(Word) << QRect() << QList<int>{0, 2, 4}
                                 << "3 occurrences have been marked.";
    QTest::newRow("none") << "zzz" << 0 << QRect() << QList<int>{}
                          << "0 occurrences have been marked.";
    QTest::newRow("in the selection") << "foo" << int(Case) << QRect(QPoint(1, 0), QPoint(3, 4))
                                      << QList<int>{4} << "1 occurrence has been marked.";
}

void tst_CodeEditFind::markAll()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QRect, selection);
    QFETCH(QList<int>, marked);
    QFETCH(QString, report);
    CodeEditModel model;
    model.setLines({"foo", "bar", "Foo", "x", "foo foo", "food"});
    // The selection runs from (line 0, column 1) to (line 4, column 3): the first line's
    // match starts before it, the last line's first match ends at its end.
    if (!selection.isNull())
        model.setSelection({selection.top(), selection.left()},
                           {selection.bottom(), selection.right()});
    QList<int> lines;
    RecordingReporter reporter;
    // Mark-all itself only calls back with each line number; what a mark is, is left to the
    // caller. The text must come out unchanged.
    const int count = CodeEditFind::markAll(
            model,
            request(find, flags),
            !selection.isNull(),
            [&](int line) { lines << line; },
            &reporter);
    QCOMPARE(lines, marked);
    QCOMPARE(count, marked.size());
    QCOMPARE(reporter.reports, QStringList{QStringLiteral("message: ") + report});
    QCOMPARE(model.text(), QStringLiteral("foo\nbar\nFoo\nx\nfoo foo\nfood"));
}

void tst_CodeEditFind::markAllSelectedTakesTheWordWithItsCase()
{
    CodeEditModel model;
    model.setLines({"int count;", "counter = Count;", "count++;"});
    // Column 6 lies inside "count". With no selection the word around the caret is taken, and it
    // is searched as a whole word with its case.
    model.setCaretPosition({0, 6});
    const FindParameters word = CodeEditFind::markAllSelectedParameters(model);
    QCOMPARE(word.findText, QStringLiteral("count"));
    QCOMPARE(word.flags, int(Word | Case));
    QCOMPARE(word.fileTypes, QStringLiteral("*.*"));
    QList<int> lines;
    CodeEditFind::markAll(model, word, false, [&](int line) { lines << line; });
    QCOMPARE(lines, (QList<int>{0, 2}));

    // The selected "count" is part of "counter". The Word flag is left out for a selection, as a
    // search for whole words would not find the selected place itself.
    model.setSelection({1, 0}, {1, 5});
    const FindParameters selected = CodeEditFind::markAllSelectedParameters(model);
    QCOMPARE(selected.findText, QStringLiteral("count"));
    QCOMPARE(selected.flags, int(Case));

    // The selection is emptied first, since a selected text would be taken in place of the word at
    // the caret. The caret then stands between two spaces, with no word on either side, so the
    // text to find is empty.
    model.setSelection({0, 0}, {0, 0});
    model.setCaretPosition({0, 3});
    model.setLines({"a   b"});
    model.setCaretPosition({0, 2});
    QVERIFY(CodeEditFind::markAllSelectedParameters(model).findText.isEmpty());
}

void tst_CodeEditFind::aFileReadALineAtATimeIsSearchedAsOneReadWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");

    // With 30,000 lines each four-digit number comes three times, far apart, so a search has to
    // cross long stretches without a match.
    const QByteArray numbers = fourDigitLines(30000);
    QTest::newRow("literal") << numbers << "0042" << Case;
    QTest::newRow("digits without match case") << numbers << "0042" << 0;
    QTest::newRow("whole words") << numbers << "0042" << (Word | Case);
    // "9+42" always needs the text "42" after the nines, so lines without it can be ruled out
    // before the expression is tried. The classes in the next row match the same digits without
    // spelling out such a run.
    QTest::newRow("expression with a required run") << numbers << "9+42" << (Rx | Case);
    QTest::newRow("expression without one") << numbers << "[4][2]$" << Rx;
    QTest::newRow("letters without match case") << numbers + "\nab AB\n"
                                                << "ab" << 0;
    QTest::newRow("on the first and the last line") << numbers + "\nxyz"
                                                    << "000" << Case;
    // Five digits fit in no line, but line ends are all that separates the zeros of "0000" and
    // "0001". A search over the raw bytes must not join neighbouring lines.
    QTest::newRow("nowhere") << numbers << "00000" << Case;
    QTest::newRow("CR LF") << fourDigitLines(30000, "\r\n") << "0042" << Case;
    // The line is 29,004 characters long with its match at column 20,000, and the same numbers
    // stand before and after it, so a slip in finding line starts around it would show.
    QTest::newRow("before and after a long line")
            << numbers + "\n" + QByteArray(20000, 'x') + "0042" + QByteArray(9000, 'y') + "\n"
                       + numbers
            << "0042" << Case;
    // "é" takes two bytes in UTF-8, so in "café 0042" the match is at byte 6 but at column 5. A
    // column worked out from bytes would be wrong here.
    QTest::newRow("not ASCII") << "caf\xC3\xA9 0042\n" + numbers + "\n\xC3\xA9t\xC3\xA9 0042"
                               << "0042" << Case;
}

void tst_CodeEditFind::aFileReadALineAtATimeIsSearchedAsOneReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(int, flags);
    const auto fresh = [&](CodeEditModel &lazy, CodeEditModel &whole) {
        readLineByLine(lazy, bytes);
        whole.setLines(TextFileCoding::decode(bytes, TextFileCoding::ReadOptions()).lines);
        // The two texts must agree before anything is searched, so that later differences come
        // from the search and not from reading the file.
        QCOMPARE(lazy.text(), whole.text());
    };
    CodeEditModel lazy;
    CodeEditModel whole;
    fresh(lazy, whole);
    // The checks in the lambda and in readLineByLine return from those functions alone, so the
    // test has to ask for itself whether they failed.
    if (QTest::currentTestFailed())
        return;

    // Every match found in turn, from the start round to it again.
    lazy.setFindMarks(FindPattern(find, flags));
    whole.setFindMarks(FindPattern(find, flags));
    QCOMPARE(CodeEditFind::countMatches(lazy), CodeEditFind::countMatches(whole));
    const FindParameters next = request(find, flags | Wrap);
    // With three matches, forty steps go round the document more than once, so wrapping is
    // compared as well. Each model searches on from its own caret, and the checks below keep the
    // two in step.
    for (int i = 0; i < 40; ++i) {
        const bool found = CodeEditFind::find(lazy, lazy.caret(), find, next);
        QCOMPARE(found, CodeEditFind::find(whole, whole.caret(), find, next));
        QCOMPARE(lazy.anchor(), whole.anchor());
        QCOMPARE(lazy.selectionEnd(), whole.selectionEnd());
        if (!found)
            break;
    }

    // The lines marked, then every match replaced.
    QList<int> lazyMarks;
    QList<int> wholeMarks;
    QCOMPARE(CodeEditFind::markAll(
                     lazy, request(find, flags), false, [&](int line) { lazyMarks << line; }),
             CodeEditFind::markAll(
                     whole, request(find, flags), false, [&](int line) { wholeMarks << line; }));
    QCOMPARE(lazyMarks, wholeMarks);
    const FindParameters replace = request(find, flags, QStringLiteral("WXYZ"));
    const int replaced = CodeEditFind::replaceAll(lazy, replace, false);
    QCOMPARE(replaced, CodeEditFind::replaceAll(whole, replace, false));
    QCOMPARE(lazy.text(), whole.text());
    // Undo succeeds just when something was replaced: a replace-all without a match must not leave
    // an empty step behind.
    QCOMPARE(lazy.undo(), replaced > 0);
    // The model joins its lines with "\n", so the CR LF of the file is turned into that before the
    // comparison.
    QCOMPARE(lazy.text(), QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), "\n"));
}

void tst_CodeEditFind::aLongReplaceAllTellsItsProgressAndIsOneUndoStep()
{
    CodeEditModel model;
    readLineByLine(model, fourDigitLines(200000));
    const QString before = model.text();
    ProgressReporter reporter;
    // 200,000 lines hold each number 20 times.
    QCOMPARE(CodeEditFind::replaceAll(model, request("0042", Case, "WXYZ"), false, &reporter), 20);
    // replace() changes the string it is called on, so it works on a copy; the original is needed
    // again after the undo.
    QCOMPARE(model.text(), QString(before).replace(QLatin1String("0042"), "WXYZ"));
    QCOMPARE(reporter.reports,
             QStringList{QStringLiteral("message: 20 occurrences have been replaced.")});
    // Heard from now and then, each time farther, out of all the lines.
    QVERIFY(reporter.steps.size() > 1);
    for (int i = 0; i < reporter.steps.size(); ++i) {
        QCOMPARE(reporter.steps[i].second, qint64(200000));
        // The lines done must grow strictly, so a repeated or backward report fails. The total
        // stays at 200,000, the number of lines in the document.
        QVERIFY(i == 0 || reporter.steps[i].first > reporter.steps[i - 1].first);
    }
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), before);
    QVERIFY(!model.canUndo());
}

void tst_CodeEditFind::aStoppedReplaceAllLeavesTheDocumentAsItWas_data()
{
    QTest::addColumn<bool>("lineByLine");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    // The rows differ in how the document is held as well as in how case is treated, so that
    // stopping is checked on both paths.
    QTest::newRow("read a line at a time") << true << "ab42" << int(Case);
    QTest::newRow("held, letters without match case") << false << "AB42" << 0;
}

void tst_CodeEditFind::aStoppedReplaceAllLeavesTheDocumentAsItWas()
{
    QFETCH(bool, lineByLine);
    QFETCH(QString, find);
    QFETCH(int, flags);
    CodeEditModel model;
    // Letters are put into the 20 matching lines so that the search without match case has letters
    // to fold: "AB42" finds "ab42".
    const QByteArray bytes = fourDigitLines(200000).replace("0042", "ab42");
    if (lineByLine)
        readLineByLine(model, bytes);
    else
        model.setText(QString::fromLatin1(bytes));
    // An earlier step, and a selection, both of which stay.
    model.insertText({0, 0}, QStringLiteral("x"));
    const QString before = model.text();
    model.setSelection({1, 1}, {3, 2});
    const CodeBufferPosition caret = model.caret();
    ProgressReporter reporter;
    int replacedWhenStopped = 0;
    // Lets the walk go halfway and then reads how many changes the open transaction holds. This
    // can be asked just from inside the callback, while replace-all is still at work.
    reporter.stop = [&](qint64 done, qint64 total) {
        if (done < total / 2)
            return false;
        replacedWhenStopped = model.currentTransaction()->count();
        return true;
    };
    // A stopped replace-all gives -1, not the number replaced so far, because those replacements
    // are taken back.
    QCOMPARE(CodeEditFind::replaceAll(model, request(find, flags, "WXYZ"), false, &reporter), -1);
    // It had replaced some before it was stopped.
    QVERIFY(replacedWhenStopped > 0);
    QCOMPARE(model.text(), before);
    // The one step left is the insertion made above. The replacements taken back must show up
    // neither as a step to undo nor, like an ordinary undo, as one to redo.
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(!model.canRedo());
    QCOMPARE(model.anchor(), CodeBufferPosition(1, 1));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(3, 2));
    QCOMPARE(model.caret(), caret);
    QCOMPARE(
            reporter.reports,
            QStringList{QStringLiteral("message: Replace All was stopped; nothing was replaced.")});
    // Undo still takes back the step before.
    QVERIFY(model.undo());
    // The earlier step had put one "x" at the very start, so the text without its first character
    // is the file as it was read.
    QCOMPARE(model.text(), before.mid(1));
}

void tst_CodeEditFind::aStoppedSearchFindsNothingAndSaysSo()
{
    CodeEditModel model;
    readLineByLine(model, fourDigitLines(200000));
    ProgressReporter reporter;
    // Stops at the first report after any line is done. "00000" matches nowhere, so the search
    // cannot end early by finding something.
    reporter.stop = [](qint64 done, qint64) {
        return done > 0;
    };
    QVERIFY(!CodeEditFind::find(
            model, {0, 0}, "00000", request("00000", Case | Report | Wrap), &reporter));
    QCOMPARE(reporter.reports.last(), QStringLiteral("error: The search for '00000' was stopped"));
    QVERIFY(!model.hasSelection());

    // Backwards, and mark-all, which keeps what it marked.
    reporter.reports.clear();
    // Starting at the top, the backward search needs Wrap to have any lines to go through. It does
    // not set Report, yet the error for the stop still arrives.
    QVERIFY(!CodeEditFind::find(model, {0, 0}, "00000", request("00000", Back | Wrap), &reporter));
    QCOMPARE(reporter.reports.last(), QStringLiteral("error: The search for '00000' was stopped"));
    reporter.stop = [](qint64 done, qint64 total) {
        return done > total / 2;
    };
    int marked = 0;
    const int count = CodeEditFind::markAll(
            model, request("0042", Case), false, [&](int) { ++marked; }, &reporter);
    // The document has 20 matching lines, so a count between the two shows that the walk ended
    // midway. Unlike replace-all it returns what it did, and the callback was called that many
    // times.
    QVERIFY(count > 0 && count < 20);
    QCOMPARE(marked, count);
    QCOMPARE(reporter.reports.last(),
             QStringLiteral("message: Mark All was stopped; %1 occurrences have been marked.")
                     .arg(count));
}

namespace {

// Where a search from a position lands, found by searching every line in turn with the pattern
// alone: the start line from the column after (backwards: before) the selection's earlier end,
// the lines on to the document's end (start), then round to the start line, searched whole.
// An empty pair when nothing matches.
QPair<CodeBufferPosition, CodeBufferPosition> searchEveryLine(const CodeEditModel &model,
                                                              const FindPattern &pattern,
                                                              const CodeBufferPosition &position,
                                                              bool backwards)
{
    const int count = model.lineCount();
    const int step = backwards ? -1 : 1;
    int column = position.column;
    // Same rule as in the find rows with "aaaa": the column comes from the selection's earlier
    // end, moved one step in the search direction.
    if (model.hasSelection())
        column = std::min(model.anchor(), model.selectionEnd()).column + step;
    const int start = std::clamp(position.line, 0, count);
    // Runs count + 1 times, so the start line comes up twice: first from the start column, and
    // last of all searched whole.
    for (int i = 0; i <= count; ++i) {
        const int line = ((start + step * i) % count + count) % count;
        // Searching backwards from a selection at column 0 gives column -1: nothing is left of the
        // start line on the first pass, so it is passed over until the walk comes round to it.
        if (i == 0 && (start == count || column < 0))
            continue;
        const QString text = model.lines().lineText(line);
        const int from = i > 0 ? (backwards ? text.size() : 0) : column;
        const FindPattern::Match match = pattern.find(text, from, !backwards);
        if (match.isValid())
            return {{line, match.column}, {line, match.column + match.length}};
    }
    return {};
}

} // namespace

void tst_CodeEditFind::theLineFilterFindsWhatASearchOfEveryLineFinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");

    const QByteArray numbers = fourDigitLines(30000);
    // Holds every mix of case on one line, between two long runs of digits, and another match at
    // the end of the last line, which has no line end.
    const QByteArray letters = numbers + "\nab AB aB Ab\n" + numbers + "\nxAB";
    QTest::newRow("any case") << letters << "aB" << 0;
    QTest::newRow("any case, backwards") << letters << "aB" << Back;
    QTest::newRow("any case, whole words, backwards") << letters << "ab" << (Word | Back);
    QTest::newRow("backwards") << numbers << "0042" << (Case | Back);
    QTest::newRow("backwards, expression") << numbers << "9+42" << (Rx | Case | Back);
    // The digit after the name is required, so the third word does not match. Backwards, the
    // second word is found before the first.
    QTest::newRow("any case, expression, backwards")
            << numbers + "\nKELVIN7 kelvin8 Kelvin\n" + numbers << "elvin\\d" << (Rx | Back);
    // Without case there is a match on the first line, in the middle and on the last line. With
    // Case, as in the third of these rows, "abc" matches just in the middle.
    const QByteArray ends = "Abc 1\n" + numbers + "\nabc 2\n" + numbers + "\nxyz aBC";
    QTest::newRow("first and last line, any case") << ends << "ABC" << 0;
    QTest::newRow("first and last line, any case, backwards") << ends << "ABC" << Back;
    QTest::newRow("first and last line, backwards") << ends << "abc" << (Case | Back);
    const QByteArray crlf
            = fourDigitLines(30000, "\r\n") + "\r\nQq\r\n" + fourDigitLines(9, "\r\n");
    QTest::newRow("CR LF, any case") << crlf << "qQ" << 0;
    QTest::newRow("CR LF, backwards") << crlf << "0042" << (Case | Back);
    QTest::newRow("CR LF, any case, backwards") << crlf << "qQ" << Back;
    // The length is given because a NUL would otherwise end the literal. The search has to treat
    // such bytes as ordinary characters within a line.
    const QByteArray nul = numbers + QByteArray("\na\0Bc\0\n\0abc\0\n", 12) + numbers;
    QTest::newRow("NUL bytes, any case") << nul << "bC" << 0;
    QTest::newRow("NUL bytes, any case, backwards") << nul << "bC" << Back;
    // The text to find is "c" followed by a NUL, again with its length given, so that the NUL is
    // part of it.
    QTest::newRow("NUL bytes, a NUL in the text, backwards")
            << nul << QString::fromLatin1("c\0", 2) << (Case | Back);
    // Blocks of lines end a few kilobytes apart: matches on every line, lines of every
    // length, and a line longer than a block.
    QByteArray lengths;
    // Lines have 0 to 96 dashes and every seventh ends in "xY". As 97 and 7 have no common
    // divisor, matches come after each of these lengths, so they fall at many different distances
    // from a block's end.
    for (int i = 0; i < 3000; ++i)
        lengths += QByteArray(i % 97, '-') + (i % 7 == 0 ? "xY" : "x") + "\n";
    QTest::newRow("lines of every length, any case") << lengths << "XY" << 0;
    QTest::newRow("lines of every length, any case, backwards") << lengths << "XY" << Back;
    const QByteArray longLine = numbers + "\n" + QByteArray(20000, 'x') + "0042"
                                + QByteArray(9000, 'y') + "Yz\n" + numbers;
    QTest::newRow("a long line, backwards") << longLine << "0042" << (Case | Back);
    QTest::newRow("a long line, any case, backwards") << longLine << "yZ" << Back;
    // Characters outside ASCII that match k and s without case.
    const QByteArray kelvin = numbers + "\n\xE2\x84\xAAi\xC5\xBFs kiss\n" + numbers;
    QTest::newRow("Kelvin sign and long s, any case") << kelvin << "KISS" << 0;
    QTest::newRow("Kelvin sign and long s, any case, backwards") << kelvin << "KISS" << Back;
    QTest::newRow("not ASCII, any case, backwards")
            << numbers + "\ncaf\xC3\xA9 CAF\xC3\x89\n" + numbers << "Caf\u00e9" << Back;
    QTest::newRow("nowhere, any case, backwards") << numbers << "Ab" << Back;
}

void tst_CodeEditFind::theLineFilterFindsWhatASearchOfEveryLineFinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(int, flags);
    CodeEditModel model;
    readLineByLine(model, bytes);
    if (QTest::currentTestFailed())
        return;
    const bool backwards = flags & Back;
    const FindPattern pattern(find, flags);
    // A backward search starts at the far end, so it too meets all matches before it wraps.
    model.setCaretPosition(backwards ? model.documentEndPosition() : CodeBufferPosition(0, 0));

    // Every match in turn, round the document and past its start again.
    const FindParameters next = request(find, flags | Wrap);
    int found = 0;
    for (int i = 0; i < 40; ++i) {
        const CodeBufferPosition caret = model.caret();
        // Worked out before the search moves the selection, because both have to start from the
        // same caret and selection.
        const auto expected = searchEveryLine(model, pattern, caret, backwards);
        QCOMPARE(CodeEditFind::find(model, caret, find, next), expected.first.isSet());
        if (!expected.first.isSet())
            break;
        ++found;
        QCOMPARE(model.anchor(), expected.first);
        QCOMPARE(model.selectionEnd(), expected.second);
    }
    int count = 0;
    for (int line = 0; line < model.lineCount(); ++line)
        count += pattern.count(model.lines().lineText(line));
    model.setFindMarks(pattern);
    // Compares the filtered count with the sum of what the pattern finds line by line. It covers
    // all matches, also where forty steps of the loop above do not reach them.
    QCOMPARE(CodeEditFind::countMatches(model), count);
    QCOMPARE(found > 0, count > 0);
}

void tst_CodeEditFind::theLineFilterPassesOverLinesThatCannotMatch_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    // The document's text is "Ab42", so rows without Case use a different mix of letters and rows
    // with Case use its exact form. The expressions spell out the letters and leave the digits
    // open.
    QTest::newRow("any case") << "aB42" << 0;
    QTest::newRow("any case, whole words") << "ab42" << Word;
    QTest::newRow("any case, expression") << "aB\\d\\d" << Rx;
    QTest::newRow("backwards") << "Ab42" << (Case | Back);
    QTest::newRow("backwards, expression") << "Ab\\d\\d" << (Rx | Case | Back);
    QTest::newRow("any case, backwards") << "ab42" << Back;
}

void tst_CodeEditFind::theLineFilterPassesOverLinesThatCannotMatch()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    // One match halfway down 200,000 lines, searched for from the far end.
    const int lines = 200000;
    const int match = lines / 2;
    QByteArray bytes = fourDigitLines(lines);
    bytes.replace(match * 5, 4, "Ab42");
    CodeEditModel model;
    readLineByLine(model, bytes);
    const bool backwards = flags & Back;
    const CodeBufferPosition from
            = backwards ? model.documentEndPosition() : CodeBufferPosition(0, 0);
    // The counter runs on over the model's life, so the difference is taken, leaving out what was
    // decoded before the search.
    const qint64 decoded = model.lines().decodedLines();
    QVERIFY(CodeEditFind::find(model, from, find, request(find, flags | Wrap)));
    QCOMPARE(model.anchor(), CodeBufferPosition(match, 0));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(match, 4));
    // The start line and the match's line, not every line between.
    QVERIFY2(model.lines().decodedLines() - decoded < 10,
             qPrintable(QString::number(model.lines().decodedLines() - decoded)));
}

// Runs the tests with a core application, without a GUI. The class is declared in a source file,
// so the output of moc has to be included at the end of this same file.
QTEST_GUILESS_MAIN(tst_CodeEditFind)
#include "tst_codeeditfind.moc"
