#include "output/diff/diffengine.h"
#include "testregistry.h"

#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(DiffHunk)

namespace {

using Hunks = QList<DiffHunk>;

DiffHunk hunk(int l1, int l2, int r1, int r2, int kind)
{
    DiffHunk h;
    h.leftFirst = l1;
    h.leftLast = l2;
    h.rightFirst = r1;
    h.rightLast = r2;
    h.kind = kind;
    return h;
}

// The hunks in the normal output form of a line diff ("2,3c2", "0a1,4", "5d4").
QString normalForm(const Hunks &hunks)
{
    auto range = [](int a, int b) {
        return a == b ? QString::number(a) : QStringLiteral("%1,%2").arg(a).arg(b);
    };
    QStringList lines;
    for (const DiffHunk &h : hunks) {
        const char kind = "adc"[h.kind];
        lines << range(h.leftFirst, h.leftLast) + QLatin1Char(kind)
                         + range(h.rightFirst, h.rightLast);
    }
    return lines.join(QLatin1Char(' '));
}

// Applies forward hunks to the left side; the right side supplies the new lines.
QStringList applied(const QStringList &left, const QStringList &right, const Hunks &hunks)
{
    QStringList result;
    int next = 1; // next left line to copy
    for (const DiffHunk &h : hunks) {
        const int keepUpTo = h.kind == DiffHunk::Inserted ? h.leftFirst : h.leftFirst - 1;
        while (next <= keepUpTo)
            result << left[next++ - 1];
        if (h.kind != DiffHunk::Inserted)
            next = h.leftLast + 1;
        if (h.kind != DiffHunk::Deleted) {
            for (int r = h.rightFirst; r <= h.rightLast; ++r)
                result << right[r - 1];
        }
    }
    while (next <= left.size())
        result << left[next++ - 1];
    return result;
}

int changedLines(const Hunks &hunks)
{
    int count = 0;
    for (const DiffHunk &h : hunks) {
        if (h.kind != DiffHunk::Inserted)
            count += h.leftLast - h.leftFirst + 1;
        if (h.kind != DiffHunk::Deleted)
            count += h.rightLast - h.rightFirst + 1;
    }
    return count;
}

// The documented fold of a line, before the comparison reserves 0.
int rawFold(const QString &line)
{
    quint32 h = 1;
    unsigned s = 0;
    for (const QChar c : line) {
        h += quint32(c.unicode()) << (s % 16);
        s += 7;
    }
    const qint32 sum = qint32(h);
    const qint32 f = (sum >> 16) + (sum & 0xffff);
    return int(qint16(quint16(f & 0xffff))) + (f >> 16);
}

QStringList letters(const char *text)
{
    QStringList list;
    for (const char *p = text; *p; ++p)
        list << QString(QLatin1Char(*p));
    return list;
}

// Whether a left line and a different right line have the same hash. A match the longest
// chain rests on is dropped when the texts differ, and the chain is not searched again, so
// only then may the result hold more changed lines than a minimal one.
bool hashesCollide(const QStringList &left, const QStringList &right)
{
    // Every text of the left side under its hash: a right line collides when its hash holds a
    // left text other than its own.
    QHash<int, QSet<QString>> hashes;
    for (const QString &line : left)
        hashes[DiffEngine::lineHash(line, 0)].insert(line);
    for (const QString &line : right) {
        const auto it = hashes.constFind(DiffEngine::lineHash(line, 0));
        if (it != hashes.constEnd() && (it->size() > 1 || !it->contains(line)))
            return true;
    }
    return false;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    return true;
}

// Runs diff --minimal on every pair in one shell, so that the test starts one child rather
// than one per pair; gives each pair's output, or nothing when a run failed.
QList<QByteArray> gnuDiffOutputs(const QString &directory,
                                 const QList<QPair<QStringList, QStringList>> &pairs)
{
    for (int i = 0; i < pairs.size(); ++i) {
        const QString number = QString::number(i);
        if (!writeLines(directory + QStringLiteral("/l") + number, pairs[i].first)
            || !writeLines(directory + QStringLiteral("/r") + number, pairs[i].second))
            return {};
    }
    QProcess shell;
    shell.setWorkingDirectory(directory);
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("i=0; while [ $i -lt $1 ]; do diff --minimal l$i r$i > o$i;"
                                " [ $? -le 1 ] || exit 2; i=$((i + 1)); done"),
                 QStringLiteral("sh"),
                 QString::number(pairs.size())});
    if (!shell.waitForFinished(childDeadlineMs) || shell.exitStatus() != QProcess::NormalExit
        || shell.exitCode() != 0)
        return {};
    QList<QByteArray> outputs;
    for (int i = 0; i < pairs.size(); ++i) {
        QFile file(directory + QStringLiteral("/o") + QString::number(i));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        outputs << file.readAll();
    }
    return outputs;
}

int gnuChangedLines(const QByteArray &output)
{
    int count = 0;
    for (const QByteArray &line : output.split('\n'))
        count += line.startsWith("< ") || line.startsWith("> ") ? 1 : 0;
    return count;
}

} // namespace

class TestDiffEngine : public QObject
{
    Q_OBJECT

private slots:
    void edges_data();
    void edges();
    void charactersOfStrings();
    void reverseOrder();
    void whitespaceModes_data();
    void whitespaceModes();
    void collidingLinesNeverMatch_data();
    void collidingLinesNeverMatch();
    void leadingBlankCountsInModeOneEvenWhenHashesCollide();
    void lineFoldingToZeroDoesNotEndItsSide();
    void engineServesSeveralComparisons();
    void agreesWithGnuDiffOnEditedSources();
    void editScriptSearchIsMinimal_data();
    void editScriptSearchIsMinimal();
    void budgetRunsOutOnFewRecurringLines();
    void agreesWithGnuDiffOnLargeRepetitiveFiles();
    void exactOutputOfGnuDiffForDistinctLines();
};

void TestDiffEngine::edges_data()
{
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QString>("hunks");
    QTest::newRow("equal") << letters("abc") << letters("abc") << "";
    QTest::newRow("both empty") << QStringList() << QStringList() << "";
    QTest::newRow("empty left") << QStringList() << letters("abc") << "0a1,3";
    QTest::newRow("empty right") << letters("abcd") << QStringList() << "1,4d0";
    QTest::newRow("inserted before the first") << letters("cd") << letters("abcd") << "0a1,2";
    QTest::newRow("deleted at the start") << letters("abcd") << letters("cd") << "1,2d0";
    QTest::newRow("appended") << letters("ab") << letters("abxy") << "2a3,4";
    QTest::newRow("removed at the end") << letters("abxy") << letters("ab") << "3,4d2";
    QTest::newRow("changed middle") << letters("abc") << letters("axc") << "2c2";
    QTest::newRow("several") << letters("abcdefg") << letters("xbcEfgh") << "1c1 4,5c4 7a7";
    QTest::newRow("all different") << letters("abc") << letters("xy") << "1,3c1,2";
    QTest::newRow("repeated lines") << letters("aaaa") << letters("aa") << "3,4d2";
    QTest::newRow("moved block") << letters("abcxyz") << letters("xyzabc") << "1,3d0 6a4,6";
}

void TestDiffEngine::edges()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QString, hunks);
    DiffEngine engine;
    const Hunks result = engine.diffLists(left, right);
    QCOMPARE(normalForm(result), hunks);
    QCOMPARE(applied(left, right, result), right);

    // The same lines as views into one text per side.
    const QString leftText = left.join(QLatin1Char('\n'));
    const QString rightText = right.join(QLatin1Char('\n'));
    auto views = [](const QString &text, int count) {
        std::vector<QStringView> lines;
        for (int start = 0; int(lines.size()) < count;) {
            const int end = text.indexOf(QLatin1Char('\n'), start);
            const int stop = end < 0 ? text.size() : end;
            lines.emplace_back(text.constData() + start, stop - start);
            start = stop + 1;
        }
        return lines;
    };
    QCOMPARE(normalForm(engine.diffLines(views(leftText, left.size()),
                                         views(rightText, right.size()))),
             hunks);
}

void TestDiffEngine::charactersOfStrings()
{
    DiffEngine engine;
    QCOMPARE(engine.diffStrings("abc", "axc"), Hunks{hunk(2, 2, 2, 2, DiffHunk::Changed)});
    DiffEngine second;
    QCOMPARE(second.diffStrings("", "ab"), Hunks{hunk(0, 0, 1, 2, DiffHunk::Inserted)});
    DiffEngine third;
    QVERIFY(third.diffStrings("same", "same").isEmpty());
}

void TestDiffEngine::reverseOrder()
{
    const QStringList left = letters("abcdefg");
    const QStringList right = letters("xbcEfgh");
    DiffEngine forward;
    const Hunks ascending = forward.diffLists(left, right);
    DiffEngine backward;
    backward.setOutputOrder('e');
    const Hunks descending = backward.diffLists(left, right);
    QCOMPARE(normalForm(descending), QStringLiteral("7a7 4,5c4 1c1"));
    Hunks reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(descending, reversed);
}

void TestDiffEngine::whitespaceModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("equal");
    QTest::newRow("0: one blank more") << 0 << "a  b"
                                       << "a b" << false;
    QTest::newRow("1: two blanks match one") << 1 << "a  b"
                                             << "a b" << true;
    QTest::newRow("1: tab matches blank") << 1 << "a\tb"
                                          << "a b" << true;
    QTest::newRow("1: trailing blank ignored") << 1 << "a b "
                                               << "a b" << true;
    QTest::newRow("1: leading blank counts") << 1 << " a b"
                                             << "a b" << false;
    QTest::newRow("1: blank removed between words") << 1 << "a b"
                                                    << "ab" << false;
    // A line of nothing but white space is all trailing white space, as diff -b sees it.
    QTest::newRow("1: blank line matches empty line") << 1 << " "
                                                      << "" << true;
    QTest::newRow("1: tabs and blanks match empty line") << 1 << "\t  \t"
                                                         << "" << true;
    QTest::newRow("1: carriage return alone matches empty line") << 1 << "\r"
                                                                 << "" << true;
    QTest::newRow("1: carriage return after a word ignored") << 1 << "a b\r"
                                                             << "a b" << true;
    // White space is what QChar::isSpace says, so a no-break space counts as one (unlike in
    // diff -b, which goes by the C locale).
    QTest::newRow("1: no-break space matches blank")
            << 1 << QString::fromUtf8("a\u00a0 b") << "a b" << true;
    QTest::newRow("1: leading no-break space counts")
            << 1 << QString::fromUtf8("\u00a0a b") << "a b" << false;
    QTest::newRow("2: leading blank ignored") << 2 << "  a b"
                                              << "a b" << true;
    QTest::newRow("2: words written together differ") << 2 << "a b"
                                                      << "ab" << false;
    QTest::newRow("2: runs and trailing blanks") << 2 << "a \t b  "
                                                 << "a b" << true;
}

void TestDiffEngine::whitespaceModes()
{
    QFETCH(int, mode);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, equal);
    // The line sits between equal lines so that only its own match is in question.
    DiffEngine engine;
    engine.setWhitespaceMode(mode);
    const Hunks hunks = engine.diffLists({"x", left, "y"}, {"x", right, "y"});
    QCOMPARE(hunks.isEmpty(), equal);
    if (!equal)
        QCOMPARE(hunks, Hunks{hunk(2, 2, 2, 2, DiffHunk::Changed)});
    // Mode 2 hashes "a b" and "ab" alike; only the text check tells them apart.
    if (mode == 2 && left == QLatin1String("a b"))
        QCOMPARE(DiffEngine::lineHash(left, 2), DiffEngine::lineHash(right, 2));
}

void TestDiffEngine::collidingLinesNeverMatch_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("last");
    for (int mode = 0; mode <= 2; ++mode) {
        const QByteArray name = "mode " + QByteArray::number(mode);
        QTest::newRow(QByteArray(name + ", inside").constData()) << mode << false;
        QTest::newRow(QByteArray(name + ", as the last left line").constData()) << mode << true;
    }
}

void TestDiffEngine::collidingLinesNeverMatch()
{
    QFETCH(int, mode);
    QFETCH(bool, last);
    // Search for two different lines with the same hash in the mode. The numbers have one
    // width, so that the colliding lines have words of the same lengths in the same places:
    // only comparing the words themselves tells them apart.
    QHash<int, QString> seen;
    QString first;
    QString second;
    for (int i = 0; first.isEmpty(); ++i) {
        const QString line = QStringLiteral("line %1 end").arg(i, 7, 10, QLatin1Char('0'));
        const int hash = DiffEngine::lineHash(line, mode);
        if (seen.contains(hash)) {
            first = seen.value(hash);
            second = line;
        }
        seen.insert(hash, line);
    }
    QVERIFY(first != second);
    QStringList left{"a", first};
    QStringList right{"a", second};
    if (!last) {
        left << "z";
        right << "z";
    }
    DiffEngine engine;
    engine.setWhitespaceMode(mode);
    QCOMPARE(engine.diffLists(left, right), Hunks{hunk(2, 2, 2, 2, DiffHunk::Changed)});
    // Also when the colliding lines could be matched out of the prefix.
    DiffEngine other;
    other.setWhitespaceMode(mode);
    QCOMPARE(other.diffLists({first, "b"}, {second, "b"}),
             Hunks{hunk(1, 1, 1, 1, DiffHunk::Changed)});
}

void TestDiffEngine::leadingBlankCountsInModeOneEvenWhenHashesCollide()
{
    // A text X whose hash with a blank in front collides with its own hash: the hashes cannot
    // tell " X" from "X", so the text check must, as "diff -b" tells them apart.
    QString word;
    QRandomGenerator random(1957);
    for (int i = 0; word.isEmpty() && i < 10000000; ++i) {
        QString candidate(6, Qt::Uninitialized);
        for (QChar &c : candidate)
            c = QLatin1Char(char('a' + random.bounded(26)));
        if (DiffEngine::lineHash(QString(QLatin1Char(' ') + candidate), 1)
            == DiffEngine::lineHash(candidate, 1))
            word = candidate;
    }
    QVERIFY(!word.isEmpty());
    const QString indented = QStringLiteral(" \t ") + word + QStringLiteral("  ");
    DiffEngine engine;
    engine.setWhitespaceMode(DiffEngine::IgnoreWhitespaceAmount);
    QCOMPARE(engine.diffLists({"a", indented, "z"}, {"a", word, "z"}),
             Hunks{hunk(2, 2, 2, 2, DiffHunk::Changed)});
    // The amount of leading white space still does not count.
    DiffEngine amount;
    amount.setWhitespaceMode(DiffEngine::IgnoreWhitespaceAmount);
    QCOMPARE(amount.diffLists({"a", indented, "z"}, {"a", QString(QLatin1Char(' ') + word), "z"}),
             Hunks{});
}

void TestDiffEngine::lineFoldingToZeroDoesNotEndItsSide()
{
    // Search for a line whose folded hash is 0: a long line of large code units, whose sum
    // wraps around.
    QString zero;
    QRandomGenerator random(11);
    for (int i = 0; zero.isEmpty() && i < 5000000; ++i) {
        QString line(24, Qt::Uninitialized);
        for (QChar &c : line)
            c = QChar(ushort(0x4e00 + random.bounded(0x5000)));
        if (rawFold(line) == 0)
            zero = line;
    }
    QVERIFY(!zero.isEmpty());
    QVERIFY(DiffEngine::lineHash(zero, 0) != 0);
    const QStringList left{"a", zero, "b", "c"};
    const QStringList right{"a", zero, "b", "x", "c"};
    DiffEngine engine;
    QCOMPARE(engine.diffLists(left, right), Hunks{hunk(3, 3, 4, 4, DiffHunk::Inserted)});
    DiffEngine changed;
    QCOMPARE(changed.diffLists({"p", zero, "q"}, {"p", "r", "q"}),
             Hunks{hunk(2, 2, 2, 2, DiffHunk::Changed)});
}

void TestDiffEngine::engineServesSeveralComparisons()
{
    DiffEngine engine;
    engine.diffLists(letters("ab"), letters("abc"));
    // A second comparison reports its own hunks only.
    QCOMPARE(engine.diffLists(letters("xy"), letters("y")),
             Hunks{hunk(1, 1, 0, 0, DiffHunk::Deleted)});
}

void TestDiffEngine::agreesWithGnuDiffOnEditedSources()
{
    if (QStandardPaths::findExecutable("diff").isEmpty())
        QSKIP("GNU diff is not installed");
    QStringList sources;
    QDirIterator it(QStringLiteral(PROJECT_SOURCE_DIR "/src"),
                    {"*.cpp", "*.h"},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sources << it.next();
    sources.sort();
    QVERIFY(sources.size() > 20);

    QTemporaryDir dir;
    QRandomGenerator random(20261214);
    QList<QPair<QStringList, QStringList>> pairs;
    QStringList names;
    QList<Hunks> results;
    for (int round = 0; round < 200; ++round) {
        QFile file(sources[random.bounded(sources.size())]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList left = QString::fromUtf8(file.readAll()).split('\n');
        left.removeLast(); // the text after the last line feed
        // Random edits: delete runs, insert lines from elsewhere in the file, change lines.
        QStringList right = left;
        const int edits = 1 + random.bounded(12);
        for (int e = 0; e < edits; ++e) {
            const int at = random.bounded(right.size() + 1);
            const int run = 1 + random.bounded(4);
            switch (random.bounded(3)) {
            case 0:
                for (int k = 0; k < run && at < right.size(); ++k)
                    right.removeAt(at);
                break;
            case 1:
                for (int k = 0; k < run && !left.isEmpty(); ++k)
                    right.insert(at, left[random.bounded(left.size())]);
                break;
            default:
                for (int k = 0; k < run && at + k < right.size(); ++k)
                    right[at + k] = QStringLiteral("changed %1").arg(random.generate());
                break;
            }
        }
        DiffEngine engine;
        const Hunks hunks = engine.diffLists(left, right);
        QCOMPARE(applied(left, right, hunks), right);
        pairs << qMakePair(left, right);
        names << file.fileName();
        results << hunks;
    }
    const QList<QByteArray> outputs = gnuDiffOutputs(dir.path(), pairs);
    QCOMPARE(outputs.size(), pairs.size());
    for (int i = 0; i < pairs.size(); ++i) {
        const int ours = changedLines(results[i]);
        const int gnuCount = gnuChangedLines(outputs[i]);
        QVERIFY2(ours == gnuCount
                         || (ours > gnuCount && hashesCollide(pairs[i].first, pairs[i].second)),
                 qPrintable(QStringLiteral("%1: ours %2, GNU diff %3")
                                    .arg(names[i])
                                    .arg(ours)
                                    .arg(gnuCount)));
    }
}

void TestDiffEngine::editScriptSearchIsMinimal_data()
{
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QRandomGenerator random(404);
    const QStringList four{"{", "}", "", "    break;"};
    const auto pick = [&](const QStringList &texts, int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << texts[random.bounded(texts.size())];
        return lines;
    };
    QTest::newRow("four texts, independent") << pick(four, 3000) << pick(four, 3000);
    QTest::newRow("two texts, lengths differ") << pick({"a", "b"}, 2500) << pick({"a", "b"}, 1800);
    const auto run = [](const char *text, int count) {
        return QStringList(QVector<QString>(count, QString::fromLatin1(text)).toList());
    };
    QTest::newRow("long runs swapped")
            << run("a", 1500) + run("b", 1500) << run("b", 1500) + run("a", 1500);
    QFile file(QStringLiteral(PROJECT_SOURCE_DIR "/src/output/buildlog.cpp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList source = QString::fromUtf8(file.readAll()).split('\n');
    QStringList edited = source;
    for (int e = 0; e < 40; ++e) {
        const int at = random.bounded(edited.size());
        if (e % 3 == 0)
            edited.removeAt(at);
        else if (e % 3 == 1)
            edited.insert(at, source[random.bounded(source.size())]);
        else
            edited[at] = QStringLiteral("changed %1").arg(e);
    }
    QTest::newRow("edited source") << source << edited;
}

void TestDiffEngine::editScriptSearchIsMinimal()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    if (QStandardPaths::findExecutable("diff").isEmpty())
        QSKIP("GNU diff is not installed");
    // With no budget at all for the candidate search, the edit script search does the work.
    DiffEngine engine;
    engine.setCandidateBudget(1);
    const Hunks hunks = engine.diffLists(left, right);
    QVERIFY(engine.usedEditScriptSearch());
    QCOMPARE(applied(left, right, hunks), right);
    QTemporaryDir dir;
    QVERIFY(writeLines(dir.filePath("l"), left));
    QVERIFY(writeLines(dir.filePath("r"), right));
    QProcess diff;
    diff.start("diff", {"--minimal", dir.filePath("l"), dir.filePath("r")});
    QVERIFY(diff.waitForFinished(60000));
    int gnuCount = 0;
    for (const QByteArray &line : diff.readAllStandardOutput().split('\n'))
        gnuCount += line.startsWith("< ") || line.startsWith("> ") ? 1 : 0;
    QCOMPARE(changedLines(hunks), gnuCount);
    // The hunks are those of a script: in order, and apart from each other.
    for (int i = 1; i < hunks.size(); ++i)
        QVERIFY(hunks[i].leftFirst > hunks[i - 1].leftLast);
}

void TestDiffEngine::budgetRunsOutOnFewRecurringLines()
{
    // Long sides of a few recurring lines make the candidate search's work grow with the
    // product of their lengths; the default budget hands them to the edit script search,
    // whose result is still a script that turns one side into the other.
    QRandomGenerator random(77);
    QStringList left;
    QStringList right;
    for (int i = 0; i < 6000; ++i) {
        left << QString(random.bounded(3), QLatin1Char('}'));
        right << QString(random.bounded(3), QLatin1Char('}'));
    }
    DiffEngine engine;
    const Hunks hunks = engine.diffLists(left, right);
    QVERIFY(engine.usedEditScriptSearch());
    QCOMPARE(applied(left, right, hunks), right);
    // Ordinary files never reach it.
    DiffEngine ordinary;
    ordinary.diffLists(letters("abcdefgh"), letters("abXdefYh"));
    QVERIFY(!ordinary.usedEditScriptSearch());
}

void TestDiffEngine::agreesWithGnuDiffOnLargeRepetitiveFiles()
{
    if (QStandardPaths::findExecutable("diff").isEmpty())
        QSKIP("GNU diff is not installed");
    // Tens of thousands of lines, most of them one of a few recurring texts (blank lines,
    // braces): the case where most right lines of a class already end a chain.
    QTemporaryDir dir;
    QRandomGenerator random(7);
    for (const int alphabet : {1, 3, 8}) {
        QStringList left;
        for (int i = 0; i < 30000; ++i) {
            left << (random.bounded(10) < 7 ? QString(random.bounded(alphabet), QLatin1Char('}'))
                                            : QStringLiteral("unique %1").arg(i));
        }
        QStringList right = left;
        for (int e = 0; e < 200; ++e) {
            const int at = random.bounded(right.size());
            switch (random.bounded(3)) {
            case 0:
                right.removeAt(at);
                break;
            case 1:
                right.insert(at, QString(random.bounded(alphabet), QLatin1Char('}')));
                break;
            default:
                right[at] = QStringLiteral("changed %1").arg(e);
                break;
            }
        }
        DiffEngine engine;
        const Hunks hunks = engine.diffLists(left, right);
        QCOMPARE(applied(left, right, hunks), right);

        QVERIFY(writeLines(dir.filePath("l"), left));
        QVERIFY(writeLines(dir.filePath("r"), right));
        QProcess diff;
        diff.start("diff", {"--minimal", dir.filePath("l"), dir.filePath("r")});
        QVERIFY(diff.waitForFinished(childDeadlineMs));
        int gnuCount = 0;
        for (const QByteArray &line : diff.readAllStandardOutput().split('\n'))
            gnuCount += line.startsWith("< ") || line.startsWith("> ") ? 1 : 0;
        QCOMPARE(changedLines(hunks), gnuCount);
    }
}

void TestDiffEngine::exactOutputOfGnuDiffForDistinctLines()
{
    if (QStandardPaths::findExecutable("diff").isEmpty())
        QSKIP("GNU diff is not installed");
    // With distinct lines the common subsequence is unique, so the hunks must be the same
    // as GNU diff's, in its normal output form.
    QTemporaryDir dir;
    QRandomGenerator random(43);
    QList<QPair<QStringList, QStringList>> pairs;
    QList<Hunks> results;
    for (int round = 0; round < 100; ++round) {
        QStringList left;
        QStringList right;
        for (int i = 0; i < 40; ++i) {
            const QString line = QStringLiteral("line %1").arg(i);
            const int fate = random.bounded(6);
            if (fate != 0)
                left << line;
            if (fate != 1)
                right << line;
            if (fate == 2)
                right << QStringLiteral("new %1").arg(i);
        }
        DiffEngine engine;
        pairs << qMakePair(left, right);
        results << engine.diffLists(left, right);
    }
    const QList<QByteArray> outputs = gnuDiffOutputs(dir.path(), pairs);
    QCOMPARE(outputs.size(), pairs.size());
    for (int i = 0; i < pairs.size(); ++i) {
        QStringList commands;
        for (const QByteArray &line : outputs[i].split('\n')) {
            if (!line.isEmpty() && QChar(line[0]).isDigit())
                commands << QString::fromLatin1(line);
        }
        QCOMPARE(normalForm(results[i]), commands.join(' '));
    }
}

QTEST_GUILESS_MAIN(TestDiffEngine)
#include "tst_diffengine.moc"
