// Styled line text: the display form of a line (tabs expanded, white space shown), the runs
// a lexer cuts it into, and the highlighting pass that rescans after an edit only until the
// states arriving at a line agree with the ones it had.

#include "editcore/codebufferposition.h"
#include "editcore/codeeditlinelist.h"
#include "editcore/syntaxhighlighter.h"
#include "testregistry.h"

#include <QTest>

class tst_StyledText : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void anEditRescansOnlyUntilTheStatesAgree();
    void aLongLineIsStyledOnceUntilItChanges();
    void aFarJumpLexesOnlyTheLinesAboveIt();
};

namespace {

// A lexer of block comments only: "/*" enters state 1, "*/" leaves it; comment text gets the
// comment style, the rest the default one. It counts its scans, and "{" and "}" nest.
class CountingLexer : public SyntaxHighlighter
{
public:
    CountingLexer()
        : SyntaxHighlighter(QStringLiteral("Counting"))
    {}
    int scans = 0;

    void scan(const QChar *text, int length, QChar *output, int &delta) override
    {
        ++scans;
        StyledTextWriter out(output);
        int state = this->state();
        for (int i = 0; i < length; ++i) {
            const QChar c = text[i];
            const QChar next = i + 1 < length ? text[i + 1] : QChar();
            if (state == 0 && c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = 1;
                out.put(CommentStyle, text + i, 2);
                ++i;
            } else if (state == 1 && c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = 0;
                out.put(CommentStyle, text + i, 2);
                ++i;
            } else {
                if (state == 0 && c == QLatin1Char('{'))
                    ++delta;
                else if (state == 0 && c == QLatin1Char('}'))
                    --delta;
                out.put(state == 1 ? CommentStyle : DefaultStyle, text + i, 1);
            }
        }
        out.finish();
        setState(state);
    }
};

// The styled text as the characters with a style letter before each run ("c" comment, "."
// default).
QString describeStyled(const QChar *styled)
{
    QString described;
    StyledTextReader reader(styled);
    StyledTextReader::Run run;
    while (reader.next(run)) {
        described += run.style == SyntaxHighlighter::CommentStyle ? QLatin1Char('c')
                                                                  : QLatin1Char('.');
        described += QString(run.text, run.length);
    }
    return described;
}

} // namespace

void tst_StyledText::displayText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<bool>("whiteSpace");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a tab with white space shown")
            << QStringLiteral("a\tb") << 4 << true << QStringLiteral("a\u00bb  b");
    QTest::newRow("a tab as blanks")
            << QStringLiteral("a\tb") << 4 << false << QStringLiteral("a   b");
    QTest::newRow("a tab on a tab stop takes a whole tab")
            << QStringLiteral("abcd\tx") << 4 << false << QStringLiteral("abcd    x");
    QTest::newRow("blanks shown") << QStringLiteral(" a b ") << 8 << true
                                  << QStringLiteral("\u00b7a\u00b7b\u00b7");
    QTest::newRow("blanks as they are")
            << QStringLiteral(" a b ") << 8 << false << QStringLiteral(" a b ");
    QTest::newRow("a tab width below one counts as one")
            << QStringLiteral("\t\tx") << 0 << false << QStringLiteral("  x");
    QTest::newRow("the line's own NUL and escape cannot end or restyle it")
            << QStringLiteral("a") + QChar(0) + QChar(0xFDD0) + QChar(3) + QStringLiteral("b") << 4
            << false
            << QStringLiteral("a") + QChar(0x2400) + QChar(QChar::ReplacementCharacter) + QChar(3)
                       + QStringLiteral("b");
}

void tst_StyledText::displayText()
{
    QFETCH(QString, line);
    QFETCH(int, tabWidth);
    QFETCH(bool, whiteSpace);
    QFETCH(QString, shown);
    CodeEditLineList document;
    document.setLines({line});
    // Without a lexer the display text comes as one run; with one, as the lexer's runs.
    QCOMPARE(QString(document.styledText(0, tabWidth, whiteSpace)), shown);
    CountingLexer lexer;
    document.setHighlighter(&lexer);
    QCOMPARE(describeStyled(document.styledText(0, tabWidth, whiteSpace)),
             QLatin1Char('.') + shown);
    QVERIFY(!document.styledText(1, tabWidth, whiteSpace));
    QVERIFY(!document.styledText(-1, tabWidth, whiteSpace));
}

void tst_StyledText::aFarJumpLexesOnlyTheLinesAboveIt()
{
    // A comment opened on the first line of 100,000 and never closed: every later line is
    // comment text, which stand-in states lexed from nearby cannot know.
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("text");
    lines[0] = QStringLiteral("/* open");
    CodeEditLineList document;
    document.setLines(lines);
    CountingLexer lexer;
    document.setHighlighter(&lexer);
    document.styledText(0, 4, false);
    lexer.scans = 0;
    // A screen at the end: a few hundred lines lexed, not the whole document.
    for (int line = 99940; line < 100000; ++line)
        document.styledText(line, 4, false);
    // As painting asks: up to the row below the last line.
    document.updateLineStates(100010);
    QVERIFY2(lexer.scans < 1000, qPrintable(QString::number(lexer.scans)));
    // The pass that reaches the end puts the right states in their place.
    document.updateLineStates();
    QCOMPARE(document.record(50000)->startState, 1);
    QCOMPARE(document.record(99999)->startState, 1);
    QCOMPARE(describeStyled(document.styledText(99999, 4, false)), QStringLiteral("ctext"));
}

void tst_StyledText::anEditRescansOnlyUntilTheStatesAgree()
{
    // 200 lines: a block comment from line 10 to line 20, braces nesting lines 40 to 50.
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("x");
    lines[10] = QStringLiteral("/* start");
    for (int i = 11; i < 20; ++i)
        lines[i] = QStringLiteral("inside");
    lines[20] = QStringLiteral("end */");
    lines[40] = QStringLiteral("{");
    lines[50] = QStringLiteral("}");
    CodeEditLineList document;
    document.setLines(lines);
    CountingLexer lexer;
    document.setHighlighter(&lexer);
    document.updateLineStates();
    QCOMPARE(lexer.scans, 200);
    QVERIFY(document.isInComment({15, 2}));
    QVERIFY(!document.isInComment({25, 0}));
    QCOMPARE(document.record(45)->depth, 1);
    QCOMPARE(document.record(51)->depth, 0);

    // Typing inside the comment changes no state after the line: the line above is scanned
    // for its state, the line itself, and the next, whose state agrees.
    lexer.scans = 0;
    document.insertText({15, 3}, QStringLiteral("more"));
    document.updateLineStates();
    QVERIFY2(lexer.scans >= 2 && lexer.scans <= 3, qPrintable(QString::number(lexer.scans)));
    QCOMPARE(describeStyled(document.styledText(15, 4, false)), QStringLiteral("cinsmoreide"));

    // Closing the comment early restyles the lines up to the old end and stops there.
    lexer.scans = 0;
    document.insertText({12, 0}, QStringLiteral("*/"));
    document.updateLineStates();
    QVERIFY2(lexer.scans >= 9 && lexer.scans <= 12, qPrintable(QString::number(lexer.scans)));
    QVERIFY(!document.isInComment({15, 2}));
    QCOMPARE(describeStyled(document.styledText(12, 4, false)), QStringLiteral("c*/.inside"));
    QVERIFY(!document.isInComment({25, 0}));

    // Reopening it makes the rest of the old comment comment text again.
    lexer.scans = 0;
    document.deleteText({12, 0}, {12, 2});
    document.updateLineStates();
    QVERIFY(lexer.scans <= 12);
    QVERIFY(document.isInComment({15, 2}));

    // A comment opened at the top runs into the old one, where the states agree again: the
    // lines after it keep theirs unscanned.
    lexer.scans = 0;
    document.insertText({0, 0}, QStringLiteral("/*"));
    document.updateLineStates();
    QVERIFY2(lexer.scans >= 11 && lexer.scans <= 13, qPrintable(QString::number(lexer.scans)));
    QVERIFY(document.isInComment({5, 0}));
    QVERIFY(!document.isInComment({25, 0}));
    QCOMPARE(document.record(45)->depth, 1);

    // Asking for the visible lines only scans up to them.
    lexer.scans = 0;
    document.deleteText({0, 0}, {0, 2});
    document.updateLineStates(30);
    QVERIFY(lexer.scans <= 32);
    QVERIFY(!document.isInComment({5, 0}));
}

void tst_StyledText::aLongLineIsStyledOnceUntilItChanges()
{
    // A line of a million characters is painted on every caret blink: its styled text is
    // made once and given again while nothing it depends on has changed.
    const QString line = QStringLiteral("ab/*cd*/") + QString(1000000, QLatin1Char('x'));
    CodeEditLineList document;
    document.setLines({line, QStringLiteral("short")});
    CountingLexer lexer;
    document.setHighlighter(&lexer);
    // The start of the styled line, and whether asking for it again scans it again.
    bool scannedAgain = false;
    const auto styledStart = [&](int line, int tabWidth = 4, bool shown = false) {
        // As painting does: the states of every line on the page first.
        document.updateLineStates();
        const QString first = describeStyled(document.styledText(line, tabWidth, shown));
        const int scans = lexer.scans;
        const QString again = describeStyled(document.styledText(line, tabWidth, shown));
        scannedAgain = lexer.scans != scans || again != first;
        return first.left(12);
    };
    QCOMPARE(styledStart(0), QStringLiteral(".abc/*cd*/.x"));
    QVERIFY(!scannedAgain);

    // An edit of the line, another line asked for in between, the tab width, the shown white
    // space, the lexer and its words: each makes it again.
    document.insertText({0, 0}, QStringLiteral("/*"));
    QCOMPARE(styledStart(0), QStringLiteral("c/*ab/*cd*/."));
    QVERIFY(!scannedAgain);
    QCOMPARE(styledStart(1), QStringLiteral(".short"));
    QCOMPARE(styledStart(0), QStringLiteral("c/*ab/*cd*/."));
    document.deleteText({0, 0}, {0, 2});
    document.insertText({0, 0}, QStringLiteral("\t"));
    QCOMPARE(styledStart(0).left(6), QStringLiteral(".    a"));
    QCOMPARE(styledStart(0, 2).left(6), QStringLiteral(".  abc"));
    QCOMPARE(styledStart(0, 2, true).left(6), QStringLiteral(".\u00bb abc"));
    QVERIFY(!scannedAgain);
    const int scans = lexer.scans;
    lexer.setWords({QStringLiteral("x")});
    document.styledText(0, 2, true);
    QCOMPARE(lexer.scans, scans + 1);
    CountingLexer other;
    document.setHighlighter(&other);
    QCOMPARE(describeStyled(document.styledText(0, 2, true)).left(6),
             QStringLiteral(".\u00bb abc"));
    QVERIFY(other.scans > 0);

    // Another document holding the very same characters has a styled text of its own.
    CodeEditLineList copy;
    copy.setLines({document.lines().first()});
    QCOMPARE(QString(copy.styledText(0, 2, true)).left(6), QStringLiteral("\u00bb ab/*"));
}

QTEST_GUILESS_MAIN(tst_StyledText)

#include "tst_styledtext.moc"
