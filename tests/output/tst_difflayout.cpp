#include "output/diff/difflayout.h"

#include <QTest>

namespace {

// A view as text: "n:text" per line row (colour code in brackets unless black), "-" per
// alignment row.
QStringList shown(const std::vector<DiffLayout::Row> &rows)
{
    QStringList result;
    for (const DiffLayout::Row &row : rows) {
        if (row.line == 0) {
            result << QStringLiteral("-");
            continue;
        }
        QString text = QString::number(row.line) + QLatin1Char(':') + row.text;
        if (row.colour != 30)
            text += QStringLiteral("[%1]").arg(row.colour);
        result << text;
    }
    return result;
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
    const auto pair = DiffLayout::changedPair("int x = 1;", "int y = 12;");
    QCOMPARE(pair.first, QStringLiteral("int \033[31mx\033[30m = 1;"));
    QCOMPARE(pair.second,
             QStringLiteral("int \033[31m\033[45my\033[30m\033[47m = 1\033[31m\033[45m2"
                            "\033[30m\033[47m;"));
}

void TestDiffLayout::summaries()
{
    DiffLayout layout;
    layout.compare({"a"}, {"b"});
    QCOMPARE(layout.statusText(), QStringLiteral("Files have 1 difference"));
    layout.compare({"a", "b", "c"}, {"x", "b", "y"});
    QCOMPARE(layout.statusText(), QStringLiteral("Files have 2 differences"));
}

QTEST_GUILESS_MAIN(TestDiffLayout)
#include "tst_difflayout.moc"
