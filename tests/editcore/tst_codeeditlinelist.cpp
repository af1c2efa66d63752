// The document's line list: setting, inserting, deleting and reading text by position, and
// the change bookkeeping that the highlighting pass reads.

#include "editcore/codeeditlinelist.h"
#include "testregistry.h"

#include <QTest>
#include <QVector>

#include <algorithm>
#include <random>

// Puts a line list through its edits and reads, each test on lists of its own, and compares the
// texts, positions and counters that result. Where a test has a partner ending in _data, Qt Test
// runs it once for each row; the rows give a place as QPoint(column, line), which the test turns
// round into the list's (line, column). The longer tests go beyond the text: records must stay
// with their lines while edits shift them, and noted line numbers must follow insertions and
// deletions above them.
class tst_CodeEditLineList : public QObject
{
    Q_OBJECT

private slots:
    void setLineAppendsAtTheEndAndAlwaysCountsAChange();
    void cachedLinesAreFoundWhereverTheyMoved();
    void insertText_data();
    void insertText();
    void deleteText_data();
    void deleteText();
    void textBetweenPositions_data();
    void textBetweenPositions();
    void theCursorWalksFromAGotLine();
    void oddCharactersAreKeptAsTheyAre();
    void aLineInsertedIntoItself();
    void scatteredEditsKeepEveryLineAndItsRecord();
};

// Hands back the same list by reference, so the result is valid only as long as the caller's
// object.
static CodeEditLineList &fill(CodeEditLineList &list, const QStringList &lines)
{
    list.setLines(lines);
    return list;
}

void tst_CodeEditLineList::setLineAppendsAtTheEndAndAlwaysCountsAChange()
{
    CodeEditLineList list;
    list.setLine(0, QStringLiteral("first"));
    QCOMPARE(list.lines(), QStringList{QStringLiteral("first")});

    // Both marks are cleared first, so finding them set afterwards can only be the work of the
    // second setLine. That call stores the text already there and must still ask for lexing, put
    // the states out of date and add one to changeCount().
    list.record(0)->needsLexing = false;
    list.setStatesOutOfDate(false);
    const int changes = list.changeCount();
    CodeEditLine &line = list.setLine(0, QStringLiteral("first"));
    QVERIFY(line.needsLexing);
    QVERIFY(list.statesOutOfDate());
    QCOMPARE(list.changeCount(), changes + 1);

    // Index 1 equals count() at this point, which makes the call an append. The record it creates
    // starts with -1 in both startState and address.
    list.setLine(1, QStringLiteral("second"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.record(1)->startState, -1);
    QCOMPARE(list.record(1)->address, -1);
}

// The end column holds the position insertText must return: just behind the last inserted
// character, in front of any tail that was pushed along.
void tst_CodeEditLineList::insertText_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPoint>("at"); // (column, line)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QPoint>("end");

    QTest::newRow("CR LF into an empty document")
            << QStringList() << QPoint(0, 0) << QStringLiteral("a\r\nb") << QStringList{"a", "b"}
            << QPoint(1, 1);
    QTest::newRow("inside a line") << QStringList{"abcd"} << QPoint(2, 0) << QStringLiteral("XY")
                                   << QStringList{"abXYcd"} << QPoint(4, 0);
    QTest::newRow("splitting a line keeps its tail")
            << QStringList{"head tail", "next"} << QPoint(4, 0) << QStringLiteral("1\n2\n3")
            << QStringList{"head1", "2", "3 tail", "next"} << QPoint(1, 2);
    QTest::newRow("a line feed at the end makes an empty line")
            << QStringList{"ab"} << QPoint(2, 0) << QStringLiteral("\n") << QStringList{"ab", ""}
            << QPoint(0, 1);
    // Splitting at the line feed gives "x\r\r" and "y". One carriage return is taken as part of
    // the break, so the first line keeps the other.
    QTest::newRow("only one carriage return per part goes")
            << QStringList{""} << QPoint(0, 0) << QStringLiteral("x\r\r\ny")
            << QStringList{"x\r", "y"} << QPoint(1, 1);
    QTest::newRow("the line after the last is appended")
            << QStringList{"a"} << QPoint(0, 1) << QStringLiteral("b\nc")
            << QStringList{"a", "b", "c"} << QPoint(1, 2);
    // "ab" ends at column 2, so two blanks fill columns 2 and 3 before "x" lands in column 4; the
    // end is therefore column 5.
    QTest::newRow("a column past the end is reached with blanks")
            << QStringList{"ab"} << QPoint(4, 0) << QStringLiteral("x") << QStringList{"ab  x"}
            << QPoint(5, 0);
}

void tst_CodeEditLineList::insertText()
{
    QFETCH(QStringList, before);
    QFETCH(QPoint, at);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    QFETCH(QPoint, end);
    CodeEditLineList list;
    fill(list, before);
    // CodeBufferPosition takes the line first, hence y before x; swapping them would still compile
    // and quietly test another place.
    const CodeBufferPosition answer = list.insertText({at.y(), at.x()}, text);
    QCOMPARE(list.lines(), after);
    QCOMPARE(answer, CodeBufferPosition(end.y(), end.x()));
}

void tst_CodeEditLineList::deleteText_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("after");

    const QStringList lines{"aaaa", "bbbb", "cccc", "dddd"};
    QTest::newRow("an empty range") << QPoint(3, 2) << QPoint(3, 2) << lines;
    QTest::newRow("inside a line")
            << QPoint(1, 1) << QPoint(3, 1) << QStringList{"aaaa", "bb", "cccc", "dddd"};
    QTest::newRow("joins the remaining pieces")
            << QPoint(2, 0) << QPoint(1, 2) << QStringList{"aaccc", "dddd"};
    // Running from column 0 to column 0 of the next line takes the break along, so no empty line
    // stays behind.
    QTest::newRow("a whole line with its break")
            << QPoint(0, 1) << QPoint(0, 2) << QStringList{"aaaa", "cccc", "dddd"};
    QTest::newRow("an end past the last line removes to the end")
            << QPoint(2, 2) << QPoint(0, 900) << QStringList{"aaaa", "bbbb", "cc"};
    QTest::newRow("a start past the last line changes nothing")
            << QPoint(0, 7) << QPoint(0, 9) << lines;
}

void tst_CodeEditLineList::deleteText()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, after);
    CodeEditLineList list;
    fill(list, {"aaaa", "bbbb", "cccc", "dddd"});
    const int changes = list.changeCount();
    list.deleteText({from.y(), from.x()}, {to.y(), to.x()});
    QCOMPARE(list.lines(), after);
    // One step is expected for each row, including the empty range and the start past the end,
    // where the text stays as it was. A reader of the counter may thus see a change without a
    // difference in the text.
    QCOMPARE(list.changeCount(), changes + 1);
}

void tst_CodeEditLineList::textBetweenPositions_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("null");

    QTest::newRow("over three lines")
            << QPoint(2, 1) << QPoint(1, 3) << QStringLiteral("bb\ncccc\nd") << false;
    // Equal positions must give a null string, while a start outside the document gives an empty
    // one that is not null.
    QTest::newRow("equal positions are null") << QPoint(1, 1) << QPoint(1, 1) << QString() << true;
    QTest::newRow("a start line outside is empty")
            << QPoint(0, 9) << QPoint(0, 12) << QString() << false;
    // The missing lines up to 40 add nothing, not even a line feed after "dddd".
    QTest::newRow("the walk stops at the end")
            << QPoint(1, 2) << QPoint(0, 40) << QStringLiteral("ccc\ndddd") << false;
    QTest::newRow("one line") << QPoint(1, 0) << QPoint(3, 0) << QStringLiteral("aa") << false;
}

void tst_CodeEditLineList::textBetweenPositions()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, text);
    QFETCH(bool, null);
    CodeEditLineList list;
    fill(list, {"aaaa", "bbbb", "cccc", "dddd"});
    const QString answer = list.text({from.y(), from.x()}, {to.y(), to.x()});
    QCOMPARE(answer, text);
    // Needed beside the comparison above, because QString's equality treats a null and an empty
    // string as the same.
    QCOMPARE(answer.isNull(), null);
}

void tst_CodeEditLineList::theCursorWalksFromAGotLine()
{
    CodeEditLineList list;
    fill(list, {"zero", "one", "two"});
    QCOMPARE(*list.getLine(1), QStringLiteral("one"));
    QCOMPARE(*list.next(), QStringLiteral("two"));
    QCOMPARE(list.next(), nullptr);
    QCOMPARE(list.getLine(3), nullptr);
    QCOMPARE(list.next(), nullptr);
    QCOMPARE(list.first()->text, QStringLiteral("zero"));
    QCOMPARE(*list.next(), QStringLiteral("one"));
    CodeEditLineList empty;
    QCOMPARE(empty.first(), nullptr);
}

void tst_CodeEditLineList::oddCharactersAreKeptAsTheyAre()
{
    // NUL and unpaired surrogates are characters like any other: kept, counted, cut.
    const QString odd = QString(QChar(0)) + QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00);
    CodeEditLineList list;
    list.insertText({0, 0}, odd + QLatin1Char('\n') + odd);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.lineText(1), odd);
    list.deleteText({0, 1}, {1, 2});
    QCOMPARE(list.lines(), QStringList{QString(QChar(0)) + QStringLiteral("x") + QChar(0xDC00)});
}

void tst_CodeEditLineList::aLineInsertedIntoItself()
{
    CodeEditLineList list;
    list.setLines({"abc", "def"});
    // The text passed in is read from the line being changed, so the insertion must not read it
    // after rewriting that line. "a" + "abc" + "bc" gives "aabcbc".
    list.insertText({0, 1}, *list.getLine(0));
    QCOMPARE(list.lineText(0), QStringLiteral("aabcbc"));
    list.insertText({1, 3}, QStringLiteral("\n") + *list.getLine(1));
    QCOMPARE(list.lines(), (QStringList{"aabcbc", "def", "def"}));
}

// Line-adding and line-removing edits near each other and far apart, held against a plain list
// of texts and of marks: an edit keeps the record of the line it starts in, lines it adds get
// fresh records, and the records of the lines it removes go.
void tst_CodeEditLineList::scatteredEditsKeepEveryLineAndItsRecord()
{
    QStringList texts;
    QVector<bool> marks;
    for (int i = 0; i < 300; ++i) {
        texts << QStringLiteral("line %1").arg(i);
        marks << (i % 7 == 0);
    }
    CodeEditLineList list;
    list.setLines(texts);
    for (int i = 0; i < marks.size(); ++i) {
        if (marks.at(i))
            list.record(i)->flags |= CodeEditLine::Marked;
    }

    // The fixed seed, and taking remainders straight from the generator, make the same sequence of
    // edits on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    int place = 150;
    for (int step = 0; step < 3000; ++step) {
        // Mostly near the last edit, sometimes anywhere.
        const int roll = int(random() % 10);
        // Each remainder becomes an int before the 3 is subtracted; in unsigned arithmetic a
        // remainder of 0 to 2 would wrap round. The shift is thus -3 to +3, and the lists keep at
        // least one line, so the upper bound is not below 0.
        if (roll < 6)
            place = std::clamp(place + int(random() % 7) - 3, 0, int(texts.size()) - 1);
        else
            place = int(random() % texts.size());
        if (roll >= 7 && texts.size() > 1) {
            // Joins the start of this line with the end of a line up to four below.
            const int last = std::min(place + int(random() % 5), int(texts.size()) - 1);
            const int column = std::min(2, int(texts.at(place).size()));
            const int endColumn = std::min(1, int(texts.at(last).size()));
            // On a single line of two or more characters the end would be column 1 and the start
            // column 2, a backward range. Shorter lines give equal columns and go through as an
            // empty deletion.
            if (last == place && endColumn < column)
                continue;
            list.deleteText({place, column}, {last, endColumn});
            // Must come before the loop, which removes the text at last.
            texts[place] = texts.at(place).left(column) + texts.at(last).mid(endColumn);
            // Goes downwards so that a removal does not shift the indexes still to be removed. The
            // mark at place stays, as its record does.
            for (int i = last; i > place; --i) {
                texts.removeAt(i);
                marks.remove(i);
            }
        } else {
            // Adds zero to three lines at the start of this one.
            const int count = int(random() % 4);
            QStringList added;
            for (int i = 0; i < count; ++i)
                added << QStringLiteral("new %1.%2").arg(step).arg(i);
            // The closing line feed pushes the old text down. With a count of 0 the text is a lone
            // line feed, which still adds one line and leaves an empty one at place.
            list.insertText({place, 0}, added.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            // The first new text goes into this line's record; its old text follows in a
            // fresh one.
            const QString old = texts.at(place);
            texts[place] = count > 0 ? added.first() : QString();
            for (int i = 1; i < count; ++i) {
                texts.insert(place + i, added.at(i));
                marks.insert(place + i, false);
            }
            // Three new texts put the old one at place + 3, one puts it at place + 1, and so does
            // none, because of the lone line feed; hence the max with 1.
            texts.insert(place + std::max(count, 1), old);
            marks.insert(place + std::max(count, 1), false);
        }
        // A roll of 6 has always taken the insertion branch at a freshly drawn place, so new marks
        // keep appearing while deletions take old ones away.
        if (roll == 6) {
            list.record(place)->flags |= CodeEditLine::Marked;
            marks[place] = true;
        }
        if (step % 97 == 0 || step == 2999) {
            QCOMPARE(list.lines(), texts);
            for (int i = 0; i < marks.size(); ++i)
                QCOMPARE(bool(list.record(i)->flags & CodeEditLine::Marked), marks.at(i));
        }
    }
}

void tst_CodeEditLineList::cachedLinesAreFoundWhereverTheyMoved()
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QString::number(i);
    CodeEditLineList list;
    list.setLines(lines);
    QCOMPARE(list.takeCachedLines().second, -1);
    // Two notes make one range that spans both. Before any note, and again once taken, a second
    // value of -1 means there is none.
    list.noteCachedLine(500);
    list.noteCachedLine(510);
    // Three lines come in above, then two go: the records of 500 and 510 are now at 501 and
    // 511, inside the range taken.
    list.insertText({10, 0}, QStringLiteral("a\nb\nc\n"));
    list.deleteText({20, 0}, {22, 0});
    QCOMPARE(list.lineText(501), QStringLiteral("500"));
    const std::pair<int, int> range = list.takeCachedLines();
    // The range may be wider than the noted lines, but not by much: 501 to 511 needs a difference
    // of 10, and anything under 30 passes.
    QVERIFY(range.first <= 501 && range.second >= 511);
    QVERIFY(range.second - range.first < 30);
    // Taken: none until noted again; a document replaced whole has none.
    QCOMPARE(list.takeCachedLines().second, -1);
    // The same texts are set again, yet the note must go: setLines replaces the records even when
    // nothing looks different.
    list.noteCachedLine(3);
    list.setLines(lines);
    QCOMPARE(list.takeCachedLines().second, -1);
}

QTEST_GUILESS_MAIN(tst_CodeEditLineList)
#include "tst_codeeditlinelist.moc"
