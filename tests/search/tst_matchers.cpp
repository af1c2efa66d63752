/*
 * Exercises the match sorting and the four matchers that feed a filtered list: files, include
 * directives, functions and project templates. Each matcher is built from small known data and
 * given a filter, and the resulting MatchData values are compared by text, key, number and
 * highlight range. The file tests share one directory tree that is set up once before them, while
 * the others build their input locally. Data-driven tests take their rows from the function of the
 * same name ending in _data. Tests that change process-wide state put it back before they compare
 * results.
 */
#include "testregistry.h"

#include "editcore/punctuationprovider.h"
#include "foundation/filematcher.h"
#include "foundation/xml/xmlelement.h"
#include "projects/projecttemplates.h"
#include "search/documentlines.h"
#include "search/includesmatcher.h"
#include "search/methodmatcher.h"
#include "search/templatematchiterator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// Makes the list type known to Qt's meta-type system, so that it can be a column of a test table
// and be read back by QFETCH.
Q_DECLARE_METATYPE(QList<MatchData>)

namespace {

// The other members keep their defaults, as the sorting tests compare nothing but the resulting
// order of the texts.
MatchData rankedEntry(int rank, const QString &text)
{
    MatchData entry;
    entry.rank = rank;
    entry.text = text;
    return entry;
}

// Keeps the order of the matches, so comparing the result checks the sequence as well as the
// content.
QStringList texts(const QList<MatchData> &matches)
{
    QStringList shown;
    for (const MatchData &match : matches)
        shown << match.text;
    return shown;
}

// The names after the folder part of each text, sorted: the matcher keeps the file system's
// order, which the tests do not rely on.
QStringList sortedNames(const QList<MatchData> &matches, const QString &folder)
{
    QStringList names;
    // A text outside the folder is kept whole, so a wrong path shows up in the comparison instead
    // of being cut.
    for (const MatchData &match : matches)
        names << (match.text.startsWith(folder) ? match.text.mid(folder.size()) : match.text);
    names.sort();
    return names;
}

// Opening for writing creates an empty file, and the QFile destructor closes it. A failed QVERIFY
// returns from this helper only; the caller runs on, with the test already marked as failed.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Qt Test runs initTestCase() once before the other slots, so the tree under m_root is ready for
// all file tests. They only read it; a test that needs other files makes its own temporary
// directory.
class tst_Matchers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sortByRankThenLowerCaseText_data();
    void sortByRankThenLowerCaseText();
    void fileMatcherListsTheTypedFolder_data();
    void fileMatcherListsTheTypedFolder();
    void fileMatcherBareNameIsRelative();
    void fileMatcherHugeFolderArrivesInSteps();
    void includesMatcher();
    void includesMatcherFilterAndHighlight();
    void methodMatcher();
    void methodMatcherScopeHighlight();
    void templateMatcher_data();
    void templateMatcher();

private:
    // Owns the tree on disk and removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Canonical path of m_dir without a trailing separator, so each use adds its own "/".
    QString m_root;
};

void tst_Matchers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The temporary directory may itself be reached through a symbolic link. Matches are named by
    // canonical path, so the expected prefix has to be canonical too.
    m_root = QDir(m_dir.path()).canonicalPath();
    const QString list = m_root + "/list";
    QVERIFY(QDir().mkpath(list + "/alphabet"));
    QVERIFY(QDir().mkpath(list + "/xylophone"));
    // Hidden entries cannot fit the prefix "al" because of their leading dot; it is the rows
    // listing the whole folder that show they are left out.
    QVERIFY(QDir().mkpath(list + "/.alphadir"));
    for (const char *name : {"alpha.c", "Alpha.h", "beta.txt", "x.tar.gz", "x.zip", ".alpha"})
        touch(list + "/" + name);
    // Neither a file nor a folder: a pipe, and a link whose target is gone.
    QCOMPARE(::mkfifo(QFile::encodeName(list + "/alpipe").constData(), 0600), 0);
    // Like the pipe, this name begins with "al", so the row for "list/AL" would show either of
    // them if the matcher let it through.
    QVERIFY(QFile::link(list + "/gone", list + "/aldangling"));
    // A second way into the same folder. Entries found through it are still expected under
    // "/list/", not "/linked/".
    QVERIFY(QFile::link(list, m_root + "/linked"));
}

void tst_Matchers::sortByRankThenLowerCaseText_data()
{
    QTest::addColumn<QList<MatchData>>("entries");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("rank first, negative ranks lead")
            << QList<MatchData>{rankedEntry(1, "a"), rankedEntry(-1, "z"), rankedEntry(0, "m")}
            << QStringList{"z", "m", "a"};
    QTest::newRow("then text ignoring case") << QList<MatchData>{rankedEntry(0, "beta"),
                                                                 rankedEntry(0, "Alpha"),
                                                                 rankedEntry(0, "alphabet")}
                                             << QStringList{"Alpha", "alphabet", "beta"};
    // Code units, no locale: '_' (0x5F) comes before the lower-case letters, 'é' after them.
    QTest::newRow("code units, not locale") << QList<MatchData>{rankedEntry(0, "éclair"),
                                                                rankedEntry(0, "zeta"),
                                                                rankedEntry(0, "_x"),
                                                                rankedEntry(0, "Y")}
                                            << QStringList{"_x", "Y", "zeta", "éclair"};
    // Folders carry rank -1 here and files 0, so "src" precedes "a.c" although its text sorts
    // later.
    QTest::newRow("folders before files") << QList<MatchData>{rankedEntry(0, "a.c"),
                                                              rankedEntry(-1, "src"),
                                                              rankedEntry(-1, "Include")}
                                          << QStringList{"Include", "src", "a.c"};
    QTest::newRow("empty") << QList<MatchData>() << QStringList();
}

void tst_Matchers::sortByRankThenLowerCaseText()
{
    QFETCH(QList<MatchData>, entries);
    QFETCH(QStringList, expected);
    // Sorts in place; QFETCH made a local copy, so the table row stays as it was.
    sortMatches(entries);
    QCOMPARE(texts(entries), expected);
}

void tst_Matchers::fileMatcherListsTheTypedFolder_data()
{
    // The value passed to the FileMatcher constructor: 0 lists files and folders, 1 folders only.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Expected names are in QString order, as sortedNames() returns them: upper case comes before
    // lower case, hence "Alpha.h" ahead of "alpha.c".
    QTest::newRow("prefix in any case, no hidden entries")
            << 0 << "list/AL" << QStringList{"Alpha.h", "alpha.c", "alphabet"};
    QTest::newRow("folders only") << 1 << "list/al" << QStringList{"alphabet"};
    QTest::newRow("a folder and a separator lists it all") << 0 << "list/"
                                                           << QStringList{"Alpha.h",
                                                                          "alpha.c",
                                                                          "alphabet",
                                                                          "beta.txt",
                                                                          "x.tar.gz",
                                                                          "x.zip",
                                                                          "xylophone"};
    QTest::newRow("folders of a folder") << 1 << "list/" << QStringList{"alphabet", "xylophone"};
    // Only "x" of "x.tar.gz" takes part, giving the filter "x*", which also fits "x.zip" and
    // "xylophone".
    QTest::newRow("name up to its first dot")
            << 0 << "list/x.tar.gz" << QStringList{"x.tar.gz", "x.zip", "xylophone"};
    QTest::newRow("backslash separates") << 0 << "list\\be" << QStringList{"beta.txt"};
    QTest::newRow("through a linked folder") << 0 << "linked/be" << QStringList{"beta.txt"};
    QTest::newRow("missing folder") << 0 << "nowhere/a" << QStringList();
    // The trailing separator makes "beta.txt" the folder part, and since that is a file there is
    // nothing to list.
    QTest::newRow("a file is no folder") << 0 << "list/beta.txt/" << QStringList();
    // The name filter is a glob of the base name and "*".
    QTest::newRow("a star matches anything")
            << 0 << "list/*ph" << QStringList{"Alpha.h", "alpha.c", "alphabet", "xylophone"};
    // "?ETA" becomes "?ETA*": the question mark takes the "b" of "beta.txt", the rest fits
    // regardless of case, and the star takes ".txt".
    QTest::newRow("a question mark matches one character")
            << 0 << "list/?ETA" << QStringList{"beta.txt"};
    QTest::newRow("brackets match a set")
            << 0 << "list/[abx]l" << QStringList{"Alpha.h", "alpha.c", "alphabet"};
}

void tst_Matchers::fileMatcherListsTheTypedFolder()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    FileMatcher matcher(kind);
    const QList<MatchData> matches = matcher.match(m_root + "/" + typed);
    // Every entry is named from the folder's canonical path, without highlight or picture.
    const QString folder = m_root + "/list/";
    // With no matches the loop does nothing, and the comparison after it decides alone. A value of
    // -1 stands for no highlight and no line number.
    for (const MatchData &match : matches) {
        QVERIFY2(match.text.startsWith(folder), qPrintable(match.text));
        QCOMPARE(match.matchStart, -1);
        QCOMPARE(match.number, -1);
        QVERIFY(match.pixmap.isNull());
    }
    QCOMPARE(sortedNames(matches, folder), expected);
}

void tst_Matchers::fileMatcherBareNameIsRelative()
{
    // The current directory belongs to the whole process. It is restored before the result is
    // compared, because a failing QCOMPARE returns at once and would leave later tests in the
    // wrong directory.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root + "/list"));
    FileMatcher matcher(0);
    const QList<MatchData> matches = matcher.match(QStringLiteral("BET"));
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(texts(matches), QStringList{m_root + "/list/beta.txt"});
}

void tst_Matchers::fileMatcherHugeFolderArrivesInSteps()
{
    QTemporaryDir huge;
    QVERIFY(huge.isValid());
    const QString folder = QDir(huge.path()).canonicalPath();
    // Enough entries for several steps; more would only slow the test.
    const int count = 12000;
    for (int i = 0; i < count; ++i) {
        // Zero padding to six digits gives names of equal length, f000000 to f011999, which the
        // filter further down depends on.
        const QByteArray name
                = QFile::encodeName(folder + QStringLiteral("/f%1").arg(i, 6, 10, QChar('0')));
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    FileMatcher matcher(0);
    QElapsedTimer timer;
    timer.start();
    matcher.startMatch(folder + "/");
    QList<MatchData> matches;
    const int budget = 2000;
    // nextMatches() appends to the list and returns true while there is more to look at. With
    // 12000 entries and a budget of 2000 the first call must fill the budget and report more. The
    // elapsed times are only printed, never checked.
    bool more = matcher.nextMatches(matches, budget);
    const qint64 firstStep = timer.elapsed();
    qInfo("first step of a %d-entry folder: %d entries after %lld ms",
          count,
          int(matches.size()),
          firstStep);
    QVERIFY(more);
    QCOMPARE(matches.size(), budget);
    while (more)
        more = matcher.nextMatches(matches, budget);
    qInfo("whole listing: %lld ms", timer.elapsed());
    QCOMPARE(matches.size(), count);

    // A filter that fits few entries still looks at no more than the budget per step.
    matcher.startMatch(folder + "/F01199");
    QList<MatchData> few;
    int steps = 0;
    // The call that returns false ends the loop uncounted. Six steps of 2000 entries therefore
    // count as five, which is the lower bound 12000 / 2000 - 1 checked below.
    while (matcher.nextMatches(few, budget))
        ++steps;
    QVERIFY(steps >= count / budget - 1);
    // "F01199" fixes all but the last digit, so f011990 to f011999 remain: ten names.
    QCOMPARE(sortedNames(few, folder + "/").size(), 10);
}

void tst_Matchers::includesMatcher()
{
    const StringListLines document(
            {"#include <stdio.h>", "", "#  include   \"board.h\"   // pins", "int x;"});
    // Line numbers count from 1. The list mixes two real lines with 0 for no line, 9 past the
    // four-line document, and a negative number.
    const CodeModelNamedLines includes{
            {1, "stdio.h"}, {3, "board.h"}, {0, "config.h"}, {9, "far.h"}, {-2, "odd.h"}};
    IncludesMatcher matcher(document, includes);
    QCOMPARE(matcher.entries().size(), 5);
    QCOMPARE(matcher.entries().at(0).label, QString("#include <stdio.h>"));
    // Without a line the directive's own text; beyond the document nothing.
    QCOMPARE(matcher.entries().at(2).label, QString("config.h"));
    QCOMPARE(matcher.entries().at(2).lineIndex, -1);
    QVERIFY(matcher.entries().at(3).label.isEmpty());
    QVERIFY(matcher.entries().at(4).label.isEmpty());
    QCOMPARE(matcher.entries().at(1).title, QString("board.h"));
    QCOMPARE(matcher.entries().at(1).lineIndex, 2);

    const QList<MatchData> all = matcher.match(QString());
    // Every label contains the empty filter; sorted by text, the empty labels first.
    QCOMPARE(texts(all),
             QStringList(
                     {"", "", "# include \"board.h\" // pins", "#include <stdio.h>", "config.h"}));
    // Two empty labels sort first, and "# include" precedes "#include" because a space sorts
    // before "i", which puts board.h at index 2.
    const MatchData &board = all.at(2);
    QCOMPARE(board.key, QString("board.h"));
    QCOMPARE(board.number, 3);
    QCOMPARE(board.matchStart, 0);
    QCOMPARE(board.matchLength, 0);
    QVERIFY(!board.pixmap.isNull());
}

void tst_Matchers::includesMatcherFilterAndHighlight()
{
    const StringListLines document({"#include   \"Board.h\"", "#include <stdio.h>"});
    IncludesMatcher matcher(document, {{1, "Board.h"}, {2, "stdio.h"}});
    QList<MatchData> matches = matcher.match(QStringLiteral("BOARD"));
    QCOMPARE(texts(matches), QStringList{"#include \"Board.h\""});
    // The highlight is found again in the simplified text.
    QCOMPARE(matches.first().matchStart, 10);
    // In the simplified text "#include " takes nine characters and the quote is at index 9, so
    // "Board" starts at 10.
    QCOMPARE(matches.first().matchLength, 5);
    // A filter that only the original white space held is found in the label but can no
    // longer be highlighted.
    matches = matcher.match(QStringLiteral("include   \""));
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().matchStart, -1);
    QVERIFY(matcher.match(QStringLiteral("math")).isEmpty());
}

void tst_Matchers::methodMatcher()
{
    // Two entries share one text but have different lines, so a match can only be told apart by
    // its number.
    MethodMatcher matcher({{12, "initBoard(void)"},
                           {40, "readSensor(int)"},
                           {7, "main()"},
                           {90, "readSensor(int)"}});
    QCOMPARE(matcher.entries().size(), 4);
    QCOMPARE(matcher.entries().at(0).searchText, QString("initBoard(void)"));
    QCOMPARE(matcher.entries().at(0).title, QString("initBoard(void)"));
    QVERIFY(matcher.entries().at(0).scope.isEmpty());
    QCOMPARE(matcher.entries().at(0).lineIndex, 11);

    const QList<MatchData> matches = matcher.match(QStringLiteral("Read"));
    // Both functions of one name are offered, each leading to its own line.
    QCOMPARE(texts(matches), QStringList({"readSensor(int)", "readSensor(int)"}));
    QList<int> lines{matches.at(0).number, matches.at(1).number};
    // Both texts and ranks are equal, so the test does not depend on which of the two comes first.
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines, QList<int>({40, 90}));
    for (const MatchData &match : matches) {
        QCOMPARE(match.matchStart, 0);
        QCOMPARE(match.matchLength, 4);
        QCOMPARE(match.key, QString("readSensor(int)"));
        QVERIFY(!match.pixmap.isNull());
    }
    QCOMPARE(texts(matcher.match(QString())),
             QStringList({"initBoard(void)", "main()", "readSensor(int)", "readSensor(int)"}));
}

void tst_Matchers::methodMatcherScopeHighlight()
{
    MethodMatcher matcher;
    SourceListMatcher::Entry scoped;
    scoped.searchText = QStringLiteral("update");
    scoped.title = QStringLiteral("update");
    scoped.scope = QStringLiteral("Sensor");
    scoped.lineIndex = 4;
    matcher.appendEntry(scoped);
    // A copy that differs only in its search text: it is found as "refresh" but still shown as
    // "Sensor::update".
    SourceListMatcher::Entry renamed = scoped;
    renamed.searchText = QStringLiteral("refresh");
    matcher.appendEntry(renamed);

    QList<MatchData> matches = matcher.match(QStringLiteral("DAT"));
    QCOMPARE(texts(matches), QStringList{"Sensor::update"});
    // The highlight counts from the start of the shown text: "Sensor::" takes eight characters and
    // "up" two more, so "dat" begins at 10.
    QCOMPARE(matches.first().matchStart, 10);
    QCOMPARE(matches.first().number, 5);
    // Found through a search text that the shown title lacks: nothing to highlight.
    matches = matcher.match(QStringLiteral("fre"));
    QCOMPARE(texts(matches), QStringList{"Sensor::update"});
    QCOMPARE(matches.first().matchStart, -1);
    // The key comes from the search text, not from the title on display.
    QCOMPARE(matches.first().key, QString("refresh"));
}

void tst_Matchers::templateMatcher_data()
{
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("start");
    const QString dash = QString(QChar(0x2014));
    // The expected order is that of the names list, not alphabetical: "Library" stays ahead of
    // "Empty".
    QTest::newRow("all, in the order of the names")
            << true << ""
            << QStringList{"Library " + dash + " A static library",
                           "Executable " + dash + " A program for the board",
                           "Empty " + dash + " "}
            << 0;
    // "Executable " is 11 characters, the dash and its space make 13, and "A program for the "
    // adds 18, so "board" starts at 31.
    QTest::newRow("found in the description")
            << true << "BOARD" << QStringList{"Executable " + dash + " A program for the board"}
            << 31;
    QTest::newRow("found in the name")
            << true << "lib" << QStringList{"Library " + dash + " A static library"} << 0;
    QTest::newRow("plain dash") << false << "emp" << QStringList{"Empty -- "} << 0;
    // The start value is not read for this row, as the test returns early when there are no
    // matches.
    QTest::newRow("nothing") << true << "kernel" << QStringList() << -1;
}

void tst_Matchers::templateMatcher()
{
    QFETCH(bool, typographic);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(int, start);
    XMLElement library("project");
    library.setAttribute("description", "A static library");
    XMLElement executable("project");
    executable.setAttribute("description", "A program for the board");
    // Has no description attribute, so its text ends right after the dash and the space.
    XMLElement empty("project");
    ProjectTemplateNodeList table;
    // The table is given addresses of local elements, which are declared before it and so outlive
    // it.
    table.add(QStringLiteral("Library"), &library);
    table.add(QStringLiteral("Executable"), &executable);
    table.add(QStringLiteral("Empty"), &empty);
    const QStringList names{"Library", "Executable", "Empty"};

    PunctuationProvider &punctuation = PunctuationProvider::instance();
    // The provider is one shared instance. Its setting is saved here and restored right after
    // matching, ahead of the comparisons, so that a failure cannot carry the changed dash style
    // into other tests.
    const bool wasTypographic = punctuation.isTypographic();
    punctuation.setTypographic(typographic);
    TemplateMatchIterator matcher(table, names);
    const QList<MatchData> matches = matcher.match(filter);
    punctuation.setTypographic(wasTypographic);

    QCOMPARE(texts(matches), expected);
    if (matches.isEmpty())
        return;
    QCOMPARE(matches.first().matchStart, start);
    QCOMPARE(matches.first().matchLength, filter.size());
    // The key is the template's name, taken here as the first word of the shown text; this works
    // because no name in the table contains a space.
    QCOMPARE(matches.first().key, expected.first().section(' ', 0, 0));
    QVERIFY(!matches.first().pixmap.isNull());
}

QTEST_MAIN(tst_Matchers)
#include "tst_matchers.moc"
