/*
 * Checks how two texts are laid out as aligned rows and how characters that differ within a
 * changed pair are marked. The row tests run compare() on short lists of lines, flatten a side's
 * rows with shown() and check the differences as row ranges that count from 0 and exclude their
 * end. The marking tests call the static changedPair() directly, which needs no layout object.
 * Marks are escape sequences inside the text, red on the left and red on pink on the right, so a
 * marked row still counts as black as a whole.
 */
#include "output/diff/difflayout.h"
#include "testregistry.h"

#include <QTest>

namespace {

// A view as text: "n:text" per line row (colour code in brackets unless black), "-" per
// alignment row.
QStringList shown(const std::vector<DiffLayout::Row> &rows)
{
    QStringList result;
    for (const DiffLayout::Row &row : rows) {
        // Line numbers start at 1, which leaves 0 free to mean a row without a line.
        if (row.line == 0) {
            result << QStringLiteral("-");
            continue;
        }
        QString text = QString::number(row.line) + QLatin1Char(':') + row.text;
        // 30 is the ANSI number for black. Leaving it out keeps the expected lists short, and a
        // colour that is wrongly set still shows up as a bracket.
        if (row.colour != 30)
            text += QStringLiteral("[%1]").arg(row.colour);
        result << text;
    }
    return result;
}

QString red(const QString &text)
{
    // Ends by going back to black only, since no background was set.
    return "\033[31m" + text + "\033[30m";
}

QString pink(const QString &text)
{
    // Sets two attributes, so it has to restore two: 30 for the text and 47 for the background.
    return "\033[31m\033[45m" + text + "\033[30m\033[47m";
}

} // namespace

class TestDiffLayout : public QObject
{
    Q_OBJECT

private slots:
    void equalTexts();
    void deletionAtTheStart();
    void deletionInTheMiddle();
    void insertionAfterTheLastLine();
    void insertionBeforeTheFirstLine();
    void changedRunOfTwoAgainstThree();
    void changedPairMarksCharacters();
    void longLinesAreMarkedWithinBounds_data();
    void longLinesAreMarkedWithinBounds();
    void changedLinesShareOneBudget();
    void controlCharactersAreShown();
    void summaries();
};

void TestDiffLayout::equalTexts()
{
    DiffLayout layout;
    layout.compare({"a", "b"}, {"a", "b"});
    QCOMPARE(shown(layout.leftRows()), (QStringList{"1:a", "2:b"}));
    QCOMPARE(shown(layout.rightRows()), (QStringList{"1:a", "2:b"}));
    QVERIFY(layout.differences().empty());
    QCOMPARE(layout.statusText(), QStringLiteral("Files are identical"));
}

void TestDiffLayout::deletionAtTheStart()
{
    DiffLayout layout;
    layout.compare({"x", "y", "a", "b"}, {"a", "b"});
    QCOMPARE(shown(layout.leftRows()), (QStringList{"1:x[34]", "2:y[34]", "3:a", "4:b"}));
    QCOMPARE(shown(layout.rightRows()), (QStringList{"-", "-", "1:a", "2:b"}));
    QCOMPARE(layout.differences().size(), size_t(1));
    QCOMPARE(layout.differences()[0].firstRow, 0);
    QCOMPARE(layout.differences()[0].endRow, 2);
    QCOMPARE(layout.differences()[0].kind, DiffLayout::Deleted);
}

void TestDiffLayout::deletionInTheMiddle()
{
    DiffLayout layout;
    layout.compare({"a", "x", "y", "b"}, {"a", "b"});
    QCOMPARE(shown(layout.leftRows()), (QStringList{"1:a", "2:x[34]", "3:y[34]", "4:b"}));
    QCOMPARE(shown(layout.rightRows()), (QStringList{"1:a", "-", "-", "2:b"}));
    QCOMPARE(layout.differences()[0].firstRow, 1);
    // endRow is the row after the last one of the difference: x and y are rows 1 and 2, so the
    // range is 1 to 3.
    QCOMPARE(layout.differences()[0].endRow, 3);
}

void TestDiffLayout::insertionAfterTheLastLine()
{
    DiffLayout layout;
    layout.compare({"a", "b"}, {"a", "b", "c", "d"});
    QCOMPARE(shown(layout.leftRows()), (QStringList{"1:a", "2:b", "-", "-"}));
    QCOMPARE(shown(layout.rightRows()), (QStringList{"1:a", "2:b", "3:c[32]", "4:d[32]"}));
    QCOMPARE(layout.differences()[0].firstRow, 2);
    QCOMPARE(layout.differences()[0].endRow, 4);
    QCOMPARE(layout.differences()[0].kind, DiffLayout::Inserted);
}

void TestDiffLayout::insertionBeforeTheFirstLine()
{
    DiffLayout layout;
    // Two differences in one comparison: "n" has no partner and is inserted at row 0, while "c"
    // and "x" face each other on row 3 and form a changed pair.
    layout.compare({"a", "b", "c"}, {"n", "a", "b", "x"});
    QCOMPARE(shown(layout.leftRows()), (QStringList{"-", "1:a", "2:b", "3:\033[31mc\033[30m"}));
    QCOMPARE(shown(layout.rightRows()),
             (QStringList{"1:n[32]", "2:a", "3:b", "4:\033[31m\033[45mx\033[30m\033[47m"}));
    QCOMPARE(layout.differences().size(), size_t(2));
    QCOMPARE(layout.differences()[0].firstRow, 0);
    QCOMPARE(layout.differences()[0].endRow, 1);
    QCOMPARE(layout.differences()[1].firstRow, 3);
    QCOMPARE(layout.differences()[1].endRow, 4);
}

void TestDiffLayout::changedRunOfTwoAgainstThree()
{
    DiffLayout layout;
    // The run is paired from its top: ab with aX, cd with cd2. The third right line has no
    // partner, so it is red as a whole row, not marked by characters, and faces an alignment row.
    // The left "cd" stays unmarked because the right line only adds to it.
    layout.compare({"s", "ab", "cd", "e"}, {"s", "aX", "cd2", "new", "e"});
    QCOMPARE(shown(layout.leftRows()),
             (QStringList{"1:s", "2:a\033[31mb\033[30m", "3:cd", "-", "4:e"}));
    QCOMPARE(shown(layout.rightRows()),
             (QStringList{"1:s",
                          "2:a\033[31m\033[45mX\033[30m\033[47m",
                          "3:cd\033[31m\033[45m2\033[30m\033[47m",
                          "4:new[31]",
                          "5:e"}));
    QCOMPARE(layout.differences()[0].firstRow, 1);
    QCOMPARE(layout.differences()[0].endRow, 4);
    QCOMPARE(DiffLayout::kindMessage(layout.differences()[0].kind),
             QStringLiteral("Lines changed"));
    QCOMPARE(DiffLayout::kindColour(DiffLayout::Changed), QColor(Qt::red));
}

void TestDiffLayout::changedPairMarksCharacters()
{
    // x against y is a replacement and is marked on both sides. The 2 exists only on the right, so
    // the left has no mark for it.
    const auto pair = DiffLayout::changedPair("int x = 1;", "int y = 12;");
    QCOMPARE(pair.first, QStringLiteral("int \033[31mx\033[30m = 1;"));
    QCOMPARE(pair.second,
             QStringLiteral("int \033[31m\033[45my\033[30m\033[47m = 1\033[31m\033[45m2"
                            "\033[30m\033[47m;"));
}

void TestDiffLayout::longLinesAreMarkedWithinBounds_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");

    // One line of a minified file with one character changed: the common start and end
    // leave one pair to compare, marked exactly.
    const QString start = QString("var a=1;").repeated(20000);
    const QString end = QString("f(b,c);").repeated(20000);
    QTest::newRow("minified, one character") << start + "x" + end << start + "y" + end
                                             << start + red("x") + end << start + pink("y") + end;
    // Differing parts of 500 characters are compared by characters; of 501 they are not.
    const QString a500 = QString(499, 'a');
    QTest::newRow("within the bound")
            << a500 + "b"
            << "b" + a500 << QString(a500 + red("b")) << QString(pink("b") + a500);
    // Again 500 + 1 characters differ. The angle brackets are a common start and end; they stay
    // unmarked even where the part between them is marked whole.
    const QString a501 = QString(500, 'a');
    QTest::newRow("beyond the bound") << "<" + a501 + "b>"
                                      << "<b" + a501 + ">" << QString("<" + red(a501 + "b") + ">")
                                      << QString("<" + pink("b" + a501) + ">");
}

void TestDiffLayout::longLinesAreMarkedWithinBounds()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);
    const auto pair = DiffLayout::changedPair(left, right);
    QCOMPARE(pair.first, leftText);
    QCOMPARE(pair.second, rightText);
}

void TestDiffLayout::changedLinesShareOneBudget()
{
    // The pairs of a comparison draw on one budget: once it is spent, differing parts are
    // marked whole.
    qint64 budget = 9;
    // The common x and y are taken off first, leaving "ab" against "cd". That costs 2 * 2 = 4 of
    // the budget, so 9 drops to 5.
    auto pair = DiffLayout::changedPair("xaby", "xcdy", &budget);
    QCOMPARE(pair.first, QString("x" + red("ab") + "y"));
    QCOMPARE(budget, qint64(5));
    // "bzb" against "dzd" would cost 3 * 3 = 9, more than the 5 left. The parts are marked whole
    // and nothing is deducted.
    pair = DiffLayout::changedPair("xbzby", "xdzdy", &budget);
    QCOMPARE(pair.first, QString("x" + red("bzb") + "y"));
    QCOMPARE(pair.second, QString("x" + pink("dzd") + "y"));
    QCOMPARE(budget, qint64(5));
    // Within the budget the z in the middle stays unmarked.
    QCOMPARE(DiffLayout::changedPair("xbzby", "xdzdy").first,
             QString("x" + red("b") + "z" + red("b") + "y"));
}

void TestDiffLayout::controlCharactersAreShown()
{
    // Escape sequences, carriage returns and backspaces of the texts reach the views as
    // control pictures, also inside and beside marked runs.
    DiffLayout layout;
    // The first line is equal on both sides and the second differs in one letter between two
    // control characters, so both the plain and the marked path are covered.
    layout.compare({"same\033[2J", "a\rb\bc"}, {"same\033[2J", "a\rB\bc"});
    QCOMPARE(shown(layout.leftRows()),
             (QStringList{QString::fromUtf8("1:same\u241b[2J"),
                          QString::fromUtf8("2:a\u240d") + red("b")
                                  + QString::fromUtf8("\u2408c")}));
    // Here the control character is the common end of the pair, outside the marked run.
    const auto pair = DiffLayout::changedPair("x\033", "y\033");
    QCOMPARE(pair.first, QString(red("x") + QString::fromUtf8("\u241b")));
}

void TestDiffLayout::summaries()
{
    DiffLayout layout;
    layout.compare({"a"}, {"b"});
    QCOMPARE(layout.statusText(), QStringLiteral("Files have 1 difference"));
    // Uses the same object again: a count of 2 also shows that the difference of the first
    // comparison is gone.
    layout.compare({"a", "b", "c"}, {"x", "b", "y"});
    QCOMPARE(layout.statusText(), QStringLiteral("Files have 2 differences"));
}

// Runs without a GUI application, as layout and colour values need no window.
QTEST_GUILESS_MAIN(TestDiffLayout)
#include "tst_difflayout.moc"
