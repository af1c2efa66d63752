/*
 * Checks text search at two levels: the search engine run directly on files written to temporary
 * folders, and the find window and dialog that are driven through their controls and read back
 * through their result rows. Most tests write a small tree, build a request, run it to its end and
 * compare lines, columns and counts with values worked out by hand, with grep's, or with a second
 * way of searching the same bytes. The engine helpers collect matches through a callback, while
 * the window tests wait for its finished signal before they read the log. Fake services, a widget
 * that offers results and a solution on disk take the place of the surrounding application, and
 * they have to exist before the search that asks for them.
 */
#include "searchtestsupport.h"
#include "testdeadlines.h"
#include "testpaths.h"
#include "testregistry.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "editcore/punctuationprovider.h"
#include "editcore/textfilecoding.h"
#include "editors/codeedit.h"
#include "editors/spotlightinterface.h"
#include "foundation/findparameters.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/historymanager.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "search/findfilesdialog.h"
#include "search/findinfilesengine.h"
#include "search/findstringcombobox.h"
#include "search/findwindow.h"
#include "search/findwindowservices.h"
#include "search/replacestringcombobox.h"
#include "search/solutionfindservices.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <random>
#include <sys/stat.h>

namespace {

// Missing parent folders are made first, so a name such as "sub/e.C" needs no setup of its own.
// QVERIFY returns from this helper alone: a file that cannot be opened is recorded as a failure,
// but the calling test runs on. The bytes are flushed when the QFile goes out of scope, so the
// file is complete once the call returns.
void writeTreeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sorting makes the result independent of the order in which a folder walk meets its files. The
// sort is case-sensitive, which puts "app/Debug" before "app/main.c" in the expected lists.
// Duplicates are kept, so a file reached twice shows up as an extra entry and fails the
// comparison.
QStringList relativePaths(const QString &root, const QList<FindInFiles::FileMatches> &found)
{
    QStringList paths;
    for (const FindInFiles::FileMatches &file : found)
        paths << QDir(root).relativeFilePath(file.path);
    paths.sort();
    return paths;
}

QList<FindInFiles::FileMatches> runEngine(const FindInFiles::Request &request,
                                          FindInFiles::Summary *summary = nullptr)
{
    QList<FindInFiles::FileMatches> found;
    // Nothing sets this flag, so a search through this helper runs to its end; tests of cancelling
    // call the engine themselves. Inside the callback the named parameter is an lvalue, so the
    // matches are copied into the list and stay valid after the engine has returned.
    std::atomic<bool> cancel{false};
    const FindInFiles::Summary result = FindInFiles::run(
            request, cancel, [&found](FindInFiles::FileMatches &&file) { found << file; });
    if (summary)
        *summary = result;
    return found;
}

// A search of a folder and its subfolders.
FindInFiles::Request engineRequest(const QString &find, int flags, const QString &folder)
{
    // The name patterns are left empty, which takes in every file type; a test that wants a filter
    // sets them on the returned request.
    FindInFiles::Request request;
    request.findText = find;
    request.flags = flags;
    request.walkFolder = true;
    request.recursive = true;
    request.folder = folder;
    return request;
}

// The text with "--" as the long dash the status line uses.
QString withDash(const char *text)
{
    // The dash is asked of the same provider the window's text uses, so the expected strings stay
    // right whichever character it gives. Each "--" in the text is replaced, so a text to be
    // compared must not hold one that is meant literally.
    return QString::fromLatin1(text).replace(QLatin1String("--"),
                                             PunctuationProvider::instance().longDash());
}

// Runs a search to its end.
bool findAndWait(FindWindow &window, const FindParameters &request)
{
    // The spy is connected before the search starts because a search with nothing to do may finish
    // inside startFind(). The list is looked at before waiting for the same reason: wait() wants a
    // further signal and would sit out the deadline if the one signal had already come. False
    // means that the search was refused or did not finish in time.
    QSignalSpy finished(&window, &FindWindow::findFinished);
    if (!window.startFind(request))
        return false;
    return !finished.isEmpty() || finished.wait(eventDeadlineMs);
}

QList<BuildLogItem *> topRows(FindWindow &window)
{
    // Walks siblings at the top level alone, so matches under a file's row have to be reached
    // through firstChild(). The cast relies on the log filling its list with BuildLogItem rows.
    // The list owns the rows, so the pointers must not be used after the log has been cleared or
    // its window destroyed.
    QList<BuildLogItem *> rows;
    for (Q3ListViewItem *row = window.log()->listView()->firstChild(); row;
         row = row->nextSibling())
        rows << static_cast<BuildLogItem *>(row);
    return rows;
}

FindParameters folderRequest(const QString &folder, const QString &text, int flags = 0)
{
    FindParameters request;
    request.context = FindWindow::Folder;
    request.folder = folder;
    request.findText = text;
    request.flags = flags;
    // "*.*" stands for every file, also for names without a dot, as the pattern tests show. Tests
    // that need another context or filter change the returned request before they start it.
    request.fileTypes = QStringLiteral("*.*");
    return request;
}

// Stands in for the project side of the find window. The registration is the last member, so it is
// made after the lists it exposes and is removed before they are destroyed. An instance has to
// live as long as the window that may call it.
class FakeFindServices : public FindWindowServices
{
public:
    QStringList projectFiles(bool dependencies, bool *hasProject) const override
    {
        // An empty list doubles as "no project loaded", so a test switches between the two states
        // just by filling the project member. Dependencies are not told apart: the same list is
        // given with and without them.
        Q_UNUSED(dependencies)
        *hasProject = !project.isEmpty();
        return project;
    }
    void replaceAll(CodeEdit *editor, const FindParameters &request) override
    {
        // Nothing is replaced; the editor is noted so that a test can tell whether the window
        // passed the order on at all.
        Q_UNUSED(request)
        replaced << editor;
    }
    void showFindWindow(QWidget *window) override { Q_UNUSED(window) }

    QStringList project;
    QList<CodeEdit *> replaced;
    Service<FindWindowServices>::Registration registration{this};
};

// A window that offers its own search results.
class SpotlightWidget : public QWidget, public SpotlightInterface
{
public:
    bool spotlightFind(const QString &text, HistoryManager *results) override
    {
        // Both entries carry the same channel, and the window uses the channel as the heading of a
        // group, so they end up as two rows under one "Open Editors". The searched text is made
        // part of the title: a search for "x" gives "main.c x" and "util.c x", which proves that
        // the text reached this widget.
        for (const QString &title : {QStringLiteral("main.c"), QStringLiteral("util.c")}) {
            Bookmark entry;
            entry.title = title + QLatin1Char(' ') + text;
            entry.location = QStringLiteral("/src/") + title;
            entry.channel = QStringLiteral("Open Editors");
            results->addVisit(entry);
        }
        return true;
    }
};

// A solution on disk with its sources, what its two configurations built and the editor's
// backups, all holding the searched word; loaded into a real project system that the find
// window reaches through the project system's own find services.
class SolutionOnDisk
{
public:
    // The member order matters: the folder comes first and the registration last. On destruction
    // the service is withdrawn first, then the services and the project system go, and the folder
    // is deleted when nothing refers to its files any more.
    SolutionOnDisk()
    {
        const QString file = dir.filePath(QStringLiteral("demo.qvProject"));
        // The project lists three files below "app", and the two configuration names are also the
        // names of the folders written below for build output. The tests depend on this match: a
        // search of the solution gives the three listed files, and a walk of its folder has to
        // recognise Debug and Release as output.
        writeTreeFile(file,
                      "<!DOCTYPE Pelvane_Project_File>\n"
                      "<solution Name=\"Demo\" version=\"2\">\n"
                      "  <configuration Name=\"Debug\" />\n"
                      "  <configuration Name=\"Release\" />\n"
                      "  <project Name=\"App\">\n"
                      "    <configuration Name=\"Common\" project_directory=\"app\" "
                      "project_type=\"Executable\" />\n"
                      "    <file file_name=\"main.c\" />\n"
                      "    <file file_name=\"util.c\" />\n"
                      "    <file file_name=\"util.h\" />\n"
                      "  </project>\n"
                      "</solution>\n");
        for (const char *name : {"app/main.c",
                                 "app/util.c",
                                 "app/util.h",
                                 "app/main.c.bak",
                                 "app/util.c.bak.2",
                                 "app/Debug/App.map",
                                 "app/Debug/obj/main.c.d",
                                 "app/Release/obj/util.c.d",
                                 "notes/todo.txt"})
            writeTreeFile(dir.filePath(QLatin1String(name)), "int needle;\n");
        // Loading comes after the files are written, since the project file is read from disk. A
        // test that wants the same tree without a solution calls setSolution(nullptr) afterwards.
        system.setSolution(system.loadSolution(QString(), file, nullptr, nullptr));
    }

    QTemporaryDir dir;
    StandardProjectSystem system;
    SolutionFindServices services;
    Service<FindWindowServices>::Registration registration{&services};
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs a test with its table
// by the name plus "_data". A table slot without its partner, or with a misspelt name, would leave
// QFETCH without data. Tests share no fixture: each makes its own folder and window, so they can
// be run singly and in any order.
class tst_FindInFiles : public QObject
{
    Q_OBJECT

private slots:
    void patternText_data();
    void patternText();
    void firstMatchOfEachLine();
    void folderWalkSkipsHiddenBinaryAndLoops();
    // This slot is also started by name in a child process, so the string passed there has to
    // change together with the name here.
    void foldersOfTwoMountsWithEqualInodes();
    void openTextsReplaceTheDisk();
    void literalsAmongNearMisses_data();
    void literalsAmongNearMisses();
    void literalBytesFindWhatTheExpressionFinds_data();
    void literalBytesFindWhatTheExpressionFinds();
    void largeFilesKeepTheirLineNumbers_data();
    void largeFilesKeepTheirLineNumbers();
    void lineAndFileEnds_data();
    void lineAndFileEnds();
    void expressionsLookForTheirLiteralFirst_data();
    void expressionsLookForTheirLiteralFirst();
    void countsEqualGrep_data();
    void countsEqualGrep();
    void countingFindsTheLinesTheRowsHave_data();
    void countingFindsTheLinesTheRowsHave();
    void resultsKeepTheListOrderAndStopAtACancel();

    void currentEditorWithoutEditorFindsNothing();
    void resultRowsAndStatus();
    void highlightLeavesTheIndentation_data();
    void highlightLeavesTheIndentation();
    void statusWords_data();
    void statusWords();
    void stopAfterTheFirstFile();
    void flatList();
    void refineFilter();
    void replaceAllOnlyForEditors_data();
    void replaceAllOnlyForEditors();
    void aShortPaneKeepsTenResultLinesAndWholeOptions_data();
    void aShortPaneKeepsTenResultLinesAndWholeOptions();
    void optionsKeepTheirRoomInAShortWindow();
    void projectFilesFollowThePatterns();
    void allWindowsGroupsTheOffers();
    void unsavedEditorTextIsSearched();
    void invalidExpressionIsAnError();
    void tooMuchWorkStopsTheFileAndSaysSo();
    void workersCarryNothingFromFileToFile();
    void filesOfManyMatchesKeepEveryRow();
    void rowsDroppedOrKeptByTheReceiver();
    void rowsPastTheMostTextKeepNone();
    void dialogStartsTheSearch();
    void dialogAndWindowMakeOneRequest_data();
    void dialogAndWindowMakeOneRequest();
    void solutionFolderLeavesBuildOutputOut_data();
    void solutionFolderLeavesBuildOutputOut();
    void dialogStartsOnTheOpenSolution();
    void returnInTheFolderFieldSearches();
};

// The columns give the text as typed, the patterns joined by blanks, and the list the walk uses.
// With a description such as "C files (*.c;*.h)" the part in parentheses counts. "*.*" stays as it
// is in the text but becomes "*" in the list, since as a glob it would leave out names without a
// dot, such as "Makefile".
void tst_FindInFiles::patternText_data()
{
    QTest::addColumn<QString>("fileTypes");
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("comma and blank") << "*.c, *.h"
                                     << "*.c *.h" << QStringList{"*.c", "*.h"};
    QTest::newRow("semicolons") << "*.c;*.h"
                                << "*.c *.h" << QStringList{"*.c", "*.h"};
    QTest::newRow("description") << "C files (*.c;*.h)"
                                 << "*.c *.h" << QStringList{"*.c", "*.h"};
    QTest::newRow("every file") << "*.*"
                                << "*.*" << QStringList{"*"};
    QTest::newRow("empty") << ""
                           << "" << QStringList();
}

void tst_FindInFiles::patternText()
{
    QFETCH(QString, fileTypes);
    QFETCH(QString, patterns);
    QFETCH(QStringList, list);
    // The two steps are checked in the order a search uses them: the typed text is first brought
    // to the form with blanks, and that form is then split. A fault in the first step therefore
    // shows in the first comparison and not just in the list.
    QCOMPARE(FindInFiles::patternText(fileTypes), patterns);
    QCOMPARE(FindInFiles::patternList(FindInFiles::patternText(fileTypes)), list);
}

void tst_FindInFiles::firstMatchOfEachLine()
{
    FindInFiles::LineMatches matches;
    const QString text = QStringLiteral("foo foo foo\r\nbar\n\n  xfoo\nfoo");
    FindInFiles::scanText(text, FindPattern(QStringLiteral("foo"), 0), 10, matches);
    QCOMPARE(matches.size(), 3);
    QCOMPARE(matches[0].line, 10);
    QCOMPARE(matches.text(0), QStringLiteral("foo foo foo"));
    QCOMPARE(matches[1].line, 13);
    QCOMPARE(matches[1].position, 3);
    QCOMPARE(matches[2].line, 14);

    // A pattern that sees the line end is matched line by line.
    matches = FindInFiles::LineMatches();
    FindInFiles::scanText(
            text, FindPattern(QStringLiteral("o$"), FindParameters::RegularExpression), 1, matches);
    QCOMPARE(matches.size(), 3);
    QCOMPARE(matches[0].position, 10);
}

void tst_FindInFiles::folderWalkSkipsHiddenBinaryAndLoops()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char *name :
         {"a.c", "b.h", "c.txt", ".hidden.c", ".git/d.c", "sub/e.C", "sub/f.cpp"})
        writeTreeFile(root + QLatin1Char('/') + QLatin1String(name), "int hit;\n");
    // The length is given because a conversion from a plain literal would stop at the zero byte
    // and write just "hit". The zero byte makes the file binary, so it is counted in the summary
    // and gives no match, although it holds the searched text.
    writeTreeFile(root + QStringLiteral("/sub/binary.c"), QByteArray("hit\0\x01\x02", 6));
    // Ten bytes: two of byte order mark and four characters of two bytes. Half of the text bytes
    // are zero, so the mark has to be recognised before the check for binary content, or this file
    // would be left out.
    writeTreeFile(root + QStringLiteral("/utf16.h"),
                  QByteArray("\xff\xfeh\0i\0t\0\n\0", 10)); // "hit" in UTF-16 with its mark
    // Three links that a following walk would trip over: one from below back to the root, one to a
    // folder that is walked anyway, and one to a file that is found anyway. Following the first
    // would never end; following the others would list "sub/e.C" and "a.c" a second time.
    QVERIFY(QFile::link(root, root + QStringLiteral("/sub/loop")));
    QVERIFY(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/sublink")));
    QVERIFY(QFile::link(root + QStringLiteral("/a.c"), root + QStringLiteral("/alias.c")));

    FindInFiles::Request request;
    request.findText = QStringLiteral("hit");
    request.walkFolder = true;
    request.folder = root;
    request.recursive = true;
    // The filter ignores case, so "sub/e.C" is found, while "c.txt" and "sub/f.cpp" fall out by
    // their endings. The hidden file and the file in the hidden folder would pass the filter and
    // are left out for their names alone.
    request.patterns = FindInFiles::patternList(FindInFiles::patternText("*.c, *.h"));
    FindInFiles::Summary summary;
    const auto found = runEngine(request, &summary);
    // Links met on the walk are not followed: each file once, under the name it has where it
    // lies, and the loop back to the root ends the walk there.
    QCOMPARE(relativePaths(root, found), (QStringList{"a.c", "b.h", "sub/e.C", "utf16.h"}));
    QCOMPARE(summary.binaryFiles, 1);

    request.recursive = false;
    QCOMPARE(relativePaths(root, runEngine(request)), (QStringList{"a.c", "b.h", "utf16.h"}));

    // The folder the user names is searched when it is a link.
    request.folder = root + QStringLiteral("/sublink");
    QCOMPARE(relativePaths(request.folder, runEngine(request)), QStringList{"e.C"});
}

// Two file systems mounted below the searched folder number their folders alike: each root
// has the inode of the other. A folder is known by its device and its inode, so both are
// walked. The mounts are made in a namespace of the test's own (unshare), where this test runs
// again as a child; where no namespace can be made, it is skipped.
void tst_FindInFiles::foldersOfTwoMountsWithEqualInodes()
{
    // The variable tells the two roles of this function apart. In the child it names the folder
    // with the mounts, and the search is done; in the parent it is unset, and the mounts and the
    // child are set up. The child has to return before the setup below, or it would start a child
    // of its own.
    const QByteArray mounted = qgetenv("FIND_IN_FILES_MOUNTED");
    if (!mounted.isEmpty()) {
        const QString root = QFile::decodeName(mounted);
        struct stat one = {};
        struct stat two = {};
        QVERIFY(::stat(QFile::encodeName(root + "/one").constData(), &one) == 0);
        QVERIFY(::stat(QFile::encodeName(root + "/two").constData(), &two) == 0);
        // Checks that the mounts really produce the case in question: equal inode numbers on
        // different devices. Without this the comparison below could pass on a system that numbers
        // the two roots differently, and would prove nothing.
        QCOMPARE(one.st_ino, two.st_ino);
        QVERIFY(one.st_dev != two.st_dev);
        FindInFiles::Request request;
        request.findText = QStringLiteral("hit");
        request.walkFolder = true;
        request.folder = root;
        request.recursive = true;
        request.patterns = FindInFiles::patternList(FindInFiles::patternText("*.c"));
        // A walk that knew folders by inode alone would take "two" for the already visited "one"
        // and return just the first two paths.
        QCOMPARE(relativePaths(root, runEngine(request)),
                 (QStringList{"one/a.c", "one/deeper/b.c", "two/a.c", "two/deeper/b.c"}));
        return;
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The blank in the folder's name is deliberate: the script has to quote "$1", or the shell
    // would split the path in two.
    const QString root = dir.filePath(QStringLiteral("mounts here"));
    QVERIFY(QDir().mkpath(root + "/one"));
    QVERIFY(QDir().mkpath(root + "/two"));
    // The same files on each: the same inodes below the roots too.
    const QString mount = QStringLiteral(
            "mount -t tmpfs tmpfs \"$1/one\" && mount -t tmpfs tmpfs \"$1/two\" || exit 77\n"
            "for m in one two; do\n"
            "    mkdir \"$1/$m/deeper\" && printf 'int hit;\\n' >\"$1/$m/a.c\" &&\n"
            "    printf 'int hit;\\n' >\"$1/$m/deeper/b.c\" || exit 1\n"
            "done\n"
            "shift\n"
            "exec \"$@\"\n");
    // "-r" maps the user to root inside a new user namespace and "-m" gives it mounts of its own,
    // so no real privileges are needed and nothing remains mounted afterwards. The "sh" after the
    // script becomes $0; the folder is therefore $1 and the program with its arguments follows.
    QStringList arguments{QStringLiteral("-rm"),
                          QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          mount,
                          QStringLiteral("sh"),
                          root,
                          QCoreApplication::applicationFilePath()};
    // A program of several topics is told which.
    if (QFileInfo(QCoreApplication::applicationFilePath()).fileName().startsWith("tests_"))
        arguments << QStringLiteral("findinfiles");
    arguments << QStringLiteral("foldersOfTwoMountsWithEqualInodes");
    QProcess child;
    // Starting from the system environment keeps the settings the child needs to run as this
    // process does, such as its library path and display platform; the one added variable switches
    // it to its role.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIND_IN_FILES_MOUNTED"), root);
    child.setProcessEnvironment(environment);
    // Both channels are merged because the output is searched below for the test's own summary,
    // and is shown as the message if the child fails, where error text from the shell or from
    // unshare is wanted too.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, arguments);
    QVERIFY(child.waitForStarted(childDeadlineMs));
    QVERIFY(child.waitForFinished(childDeadlineMs));
    const QByteArray output = child.readAll();
    // The cases are told apart in this order: 77 means the script could not mount. A failure
    // without "Totals:", the line Qt Test ends its output with, means the test never ran in the
    // child, so it is a skip as well. Whatever is left has run the search, and its exit code
    // decides.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
        QSKIP("no mount namespace can be made here");
    // unshare itself fails (1) where user namespaces are off.
    if (child.exitCode() != 0 && !output.contains("Totals:"))
        QSKIP(qPrintable("no mount namespace can be made here: " + QString::fromLocal8Bit(output)));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
}

void tst_FindInFiles::openTextsReplaceTheDisk()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.c"));
    const QString b = dir.filePath(QStringLiteral("b.c"));
    writeTreeFile(a, "needle on disk\n");
    writeTreeFile(b, "needle on disk\n");
    FindInFiles::Request request;
    request.findText = QStringLiteral("needle");
    request.files = QStringList{a, b};
    request.openTexts.insert(a, QStringLiteral("first\nneedle, unsaved"));
    const auto found = runEngine(request);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].matches.text(0), QStringLiteral("needle, unsaved"));
    QCOMPARE(found[0].matches[0].line, 2);
    QCOMPARE(found[1].matches.text(0), QStringLiteral("needle on disk"));
}

void tst_FindInFiles::literalsAmongNearMisses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QList<int>>("lines");
    // The engine looks for the needle's rarest byte first; these put that byte everywhere.
    QByteArray misses;
    for (int n = 0; n < 1000; ++n)
        misses += "QQQQ Qy xQ\n";
    QTest::newRow("the rare byte on every line") << misses + "Qx\n" + misses + "aQx"
                                                 << "Qx" << QList<int>{1001, 2002};
    // The hits touch the first and the last byte of the file, where a search that looks around a
    // found byte could run over an edge. The last line holds the needle twice and is still listed
    // once.
    QTest::newRow("at the very start and end")
            << QByteArray("kit\nskit\nkitkit") << "kit" << QList<int>{1, 2, 3};
    QTest::newRow("the rare byte last in the needle")
            << QByteArray("int x_size_t;\nsize_\nsize_t\n") << "size_t" << QList<int>{1, 3};
    QTest::newRow("only common bytes")
            << QByteArray("the tea\n  tee\nthe tee") << "the te" << QList<int>{1, 3};
    QTest::newRow("no match") << misses << "Qz" << QList<int>{};
}

void tst_FindInFiles::literalsAmongNearMisses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(QList<int>, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("near.c"));
    writeTreeFile(path, bytes);
    const FindPattern pattern(find, FindParameters::MatchCase);
    // Guards the purpose of the test: if this pattern had no bytes to look for, the file would be
    // searched another way and the near misses would test nothing.
    QVERIFY(!pattern.requiredBytes().isEmpty());
    FindInFiles::LineMatches matches;
    QCOMPARE(FindInFiles::scanFile(path, pattern, matches), FindInFiles::FileKind::Text);
    QList<int> found;
    for (const FindInFiles::LineMatch &match : matches)
        found << match.line;
    QCOMPARE(found, lines);
}

void tst_FindInFiles::literalBytesFindWhatTheExpressionFinds_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<uint>("seed");
    // Needles of one byte, of two, of the same byte twice and longer ones, in text made of
    // their own bytes among others.
    const char *const needles[] = {"e", "ne", "ee", "needle", "le\te"};
    // Each needle takes two consecutive seeds, so it gets one odd and one even. The test adds a
    // byte that is not UTF-8 for odd seeds, which gives every needle one file of each encoding.
    // The seed is part of the row's name, so a failing file can be made again.
    uint seed = 20261217;
    for (const char *needle : needles) {
        for (int n = 0; n < 2; ++n, ++seed)
            QTest::addRow("%s, seed %u", QByteArray(needle).replace('\t', "\\t").constData(), seed)
                    << QString::fromLatin1(needle) << seed;
    }
}

// A case-sensitive literal of ASCII is matched on the file's bytes and only the lines with a
// hit are decoded; an expression holding the same text decodes the lines it gathers. Both
// give the same rows on files of lines short and long (past the pieces the engine reads),
// with CR LF and lone CR, text that is UTF-8 and text that is not, and runs of the needle's
// own bytes.
void tst_FindInFiles::literalBytesFindWhatTheExpressionFinds()
{
    QFETCH(QString, find);
    QFETCH(uint, seed);
    const QByteArray needle = find.toLatin1();
    // Every other file is UTF-8 throughout; the others also hold a byte that is not.
    QList<QByteArray> pieces{needle,
                             needle + needle,
                             "ne",
                             "e",
                             "d",
                             " ",
                             "\t",
                             "x",
                             "\r\n",
                             "\n",
                             "\r",
                             "\xc3\xa9",
                             needle.left(1)};
    // This byte would need two continuation bytes after it, and no piece starts with one, so a
    // single occurrence makes the whole file invalid as UTF-8. It is then read as Latin-1, where
    // the two-byte piece above counts as two characters and moves the columns behind it.
    if (seed % 2)
        pieces << "\xe9";
    // The sequence of this generator is fixed by the C++ standard for a given seed, so a row of
    // the table always builds the same bytes.
    std::mt19937 random(seed);
    QByteArray bytes;
    // The loop runs until at least 700 KiB are there. A long line adds 300 KiB or a little more at
    // once, so the file may end well past that size, and most of such a line lies between one
    // needle and the next.
    while (bytes.size() < (700 << 10)) {
        // Now and then a line longer than a piece.
        if (random() % 2000 == 0)
            bytes += QByteArray(int(300 << 10) + int(random() % 1000), 'y');
        bytes += pieces.at(int(random() % uint(pieces.size())));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.c"));
    writeTreeFile(path, bytes);
    const QString text = QString::fromLatin1(needle);
    const FindPattern literal(text, FindParameters::MatchCase);
    // The two checks make sure that the patterns take different ways: the literal's matches are
    // exactly its bytes, and the expression's are not known to be. If both went the same way,
    // equal rows would say nothing.
    QVERIFY(literal.matchesAreRequiredBytes());
    const FindPattern expression(QRegularExpression::escape(text),
                                 FindParameters::MatchCase | FindParameters::RegularExpression);
    QVERIFY(!expression.matchesAreRequiredBytes());
    // A row is written as line, position, length and text in one string, so a single list
    // comparison covers them together and a failure prints the first row that differs.
    const auto rows = [&path](const FindPattern &pattern) {
        FindInFiles::LineMatches matches;
        FindInFiles::scanFile(path, pattern, matches);
        QStringList found;
        for (const FindInFiles::LineMatch &match : matches)
            found << QStringLiteral("%1:%2:%3:%4")
                             .arg(match.line)
                             .arg(match.position)
                             .arg(match.length)
                             .arg(matches.text(match));
        return found;
    };
    const QStringList expected = rows(expression);
    // Without this the test would pass when neither way found anything.
    QVERIFY(expected.size() > 10);
    QCOMPARE(rows(literal), expected);
}

void tst_FindInFiles::largeFilesKeepTheirLineNumbers_data()
{
    // The flag decides the way the file is searched: with case respected the needle's bytes can be
    // looked for in the raw file, while ignoring case means that the text is decoded first. Both
    // have to number the lines alike.
    QTest::addColumn<int>("flags");
    QTest::newRow("bytes looked for first") << int(FindParameters::MatchCase);
    QTest::newRow("every piece decoded") << 0;
}

void tst_FindInFiles::largeFilesKeepTheirLineNumbers()
{
    QFETCH(int, flags);
    // Past the size the engine reads at once, with CR LF line ends and a UTF-8 mark.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.c"));
    const QByteArray filler = QByteArray(70, 'x') + "\r\n";
    const int fillerLines = (9 << 20) / filler.size();
    // The three bytes of the mark belong to no line: the first match is expected at position 0,
    // not 1 or 3.
    QByteArray bytes = "\xef\xbb\xbfNeedle first\r\n";
    bytes.reserve(bytes.size() + filler.size() * fillerLines + 100);
    for (int n = 0; n < fillerLines; ++n)
        bytes += filler;
    bytes += "the Needle at the end\r\n";
    writeTreeFile(path, bytes);
    FindInFiles::LineMatches matches;
    QCOMPARE(FindInFiles::scanFile(path, FindPattern(QStringLiteral("Needle"), flags), matches),
             FindInFiles::FileKind::Text);
    QCOMPARE(matches.size(), 2);
    QCOMPARE(matches[0].line, 1);
    QCOMPARE(matches[0].position, 0);
    QCOMPARE(matches[1].line, fillerLines + 2);
    QCOMPARE(matches.text(1), QStringLiteral("the Needle at the end"));
}

void tst_FindInFiles::lineAndFileEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    // Each match as "line:position:matched text".
    QTest::addColumn<QStringList>("expected");
    const int matchCase = FindParameters::MatchCase;
    QTest::newRow("last line without a line feed") << QByteArray("int x;\nneedle();") << "needle"
                                                   << matchCase << QStringList{"2:0:needle"};
    // A carriage return is part of the line end only before a line feed.
    QTest::newRow("carriage return at the end of the file")
            << QByteArray("first;\r\nlast;\r") << ";$" << int(FindParameters::RegularExpression)
            << QStringList{"1:5:;"};
    QTest::newRow("carriage return at the end of the file, matched")
            << QByteArray("first;\r\nlast;\r") << ";\\r" << int(FindParameters::RegularExpression)
            << QStringList{"2:4:;\r"};
    // Lines longer than the pieces the file is read in.
    const int piece = 56 << 10;
    QTest::newRow("match across a piece end")
            << QByteArray(piece - 4, 'y') + "STRADDLE\nnext\n"
            << "STRADDLE" << matchCase
            << QStringList{QStringLiteral("1:%1:STRADDLE").arg(piece - 4)};
    QTest::newRow("column after a piece end")
            << QByteArray(piece + 100, 'y') + "NEEDLE\nNEEDLE"
            << "NEEDLE" << matchCase
            << QStringList{QStringLiteral("1:%1:NEEDLE").arg(piece + 100), "2:0:NEEDLE"};
    // A literal is looked for in the bytes: only the lines that hold it are decoded, each as
    // the whole file would be (Latin-1 once one line is not UTF-8), and the lines between
    // are still counted.
    QTest::newRow("literal in a UTF-8 file")
            << QByteArray("caf\xc3\xa9 needle\n\n\nneedle") << "needle" << matchCase
            << QStringList{"1:5:needle", "4:0:needle"};
    // The second line makes the whole file Latin-1, so the first line's accented letter takes two
    // characters and its needle is at 6. The same line in the valid file of the row above gives 5.
    // Decoding each line by itself would wrongly give 5 here too.
    QTest::newRow("literal in a file that is not UTF-8")
            << QByteArray("caf\xc3\xa9 needle\nna\xefve needle\r\nneedle\r") << "needle"
            << matchCase << QStringList{"1:6:needle", "2:6:needle", "3:0:needle"};
    QTest::newRow("literal bytes on a line that does not match")
            << QByteArray("xneedle\n\nneedle y\n") << "needle"
            << (matchCase | FindParameters::WholeWords) << QStringList{"3:0:needle"};
    // Whole words are made of ASCII letters, digits and '_' whatever the case rule.
    QTest::newRow("whole word after a Kelvin sign and a long s")
            << QString::fromUtf8("\u212Afoo bar\n\u017Ffoo\nxfoo\n").toUtf8() << "foo"
            << int(FindParameters::WholeWords) << QStringList{"1:1:foo", "2:1:foo"};
}

void tst_FindInFiles::lineAndFileEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ends.c"));
    writeTreeFile(path, bytes);
    FindInFiles::LineMatches matches;
    QCOMPARE(FindInFiles::scanFile(path, FindPattern(find, flags), matches),
             FindInFiles::FileKind::Text);
    QStringList found;
    // The matched text is cut from the row's line by position and length, so a wrong length shows
    // as well as a wrong column, and the expected strings stay readable.
    for (const FindInFiles::LineMatch &match : matches)
        found << QStringLiteral("%1:%2:%3")
                         .arg(match.line)
                         .arg(match.position)
                         .arg(matches.text(match).mid(match.position, match.length));
    QCOMPARE(found, expected);
}

void tst_FindInFiles::expressionsLookForTheirLiteralFirst_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    // The filler lines hold an underscore and digits but no parenthesis, so they are near misses
    // for the expressions that want "name_1(".
    QByteArray filler;
    for (int n = 0; n < 400; ++n)
        filler += "    int count_" + QByteArray::number(n) + " = value + offset;\n";
    const int expression = FindParameters::RegularExpression | FindParameters::MatchCase;
    QTest::newRow("a rare literal, most lines skipped")
            << "x = Widget_42(handle);\n" + filler + "  Widget_7(a); Node_1(b);\n" + filler
            << "[A-Z][a-z]+_[0-9]+\\(" << expression;
    QTest::newRow("lines holding the literal that do not match")
            << filler + "f(x);\ng(Widget_1 (y));\nNode_2(z)\n"
            << "[A-Z][a-z]+_[0-9]+\\(" << expression;
    QByteArray calls;
    // Of the 200 lines, 29 call "b" (n = 0, 7 and so on to 196) and match; the others hold a
    // parenthesis as well and have to be rejected one by one. The block is used twice with filler
    // between, so the search goes from sparse to dense and back.
    for (int n = 0; n < 200; ++n)
        calls += n % 7 == 0 ? "call(b);\n" : "call(a);\n";
    QTest::newRow("the literal on nearly every line")
            << filler + calls + filler + calls << "\\w+\\(b\\)" << expression;
    // Long lines that nearly all hold the literal, far apart: the whole piece is searched once
    // they are seen to hold most of its bytes, numbered from its first line.
    QByteArray named;
    // Seven of the 60 lines, n = 4, 13 and so on to 58, are "return value;" and do not match; the
    // other 53 do, at "name_" and the number. The filler matches too, with "count_" and its
    // number, so the row expects matches on 853 lines.
    for (int n = 0; n < 60; ++n)
        named += n % 9 == 4 ? QByteArray("    return value;\n")
                            : "    const int long_name_" + QByteArray::number(n) + " = other_value_"
                                      + QByteArray::number(n % 7) + " + third_value;\n";
    QTest::newRow("long lines that nearly all hold the literal")
            << filler + named + filler << "[a-z]+_[0-9]+ " << expression;
    // Decoded as the whole piece: Latin-1, since one line is not UTF-8, though the matching
    // line is.
    QTest::newRow("a matching line that is UTF-8 in a Latin-1 file")
            << QByteArray("caf\xc3\xa9(x)\nna\xefve\n(x)\n") << ".\\(x\\)" << expression;
    QTest::newRow("a UTF-8 file with a mark")
            << QByteArray("\xef\xbb\xbf\xc3\xa9t\xc3\xa9 f(x)\n\xc3\xa9(x)") << ".\\(x\\)"
            << expression;
    QTest::newRow("carriage returns, inside the line")
            << QByteArray("f(x)\r\nf(y)\r") << "\\)\\r" << expression;
    QTest::newRow("carriage returns, before the end of the line")
            << QByteArray("f(x)\r\nf(y)\r") << "\\(\\w\\)$" << expression;
    QTest::newRow("a match that would run into the next line")
            << QByteArray("f(\n  x)\ng( y)\n") << "\\(\\s+\\w" << expression;
    QTest::newRow("whole words") << filler + "a Widget_1( xWidget_1(\n"
                                 << "\\w+_\\d\\(" << (expression | FindParameters::WholeWords);
    // The second line makes the expression give up; the third would match again.
    QTest::newRow("too much work") << "Needle!\n" + QByteArray(5000, 'a') + "!x\nNeedle!\n"
                                   << "^(\\w+\\s?)+!$" << (expression | FindParameters::Greedy);
}

// Where a case-sensitive expression has a literal, only the lines holding it are decoded and
// searched; the file must give what searching its whole text gives.
void tst_FindInFiles::expressionsLookForTheirLiteralFirst()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(int, flags);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.c"));
    writeTreeFile(path, bytes);
    const FindPattern pattern(find, flags);
    // The table is meant for expressions with a literal part; one without would be searched as a
    // whole anyway and the two results could not differ.
    QVERIFY(!pattern.requiredBytes().isEmpty());
    FindInFiles::LineMatches matches;
    const FindInFiles::FileKind kind = FindInFiles::scanFile(path, pattern, matches);

    // Builds by hand the text the file stands for: without its mark, as UTF-8 if the whole of it
    // is valid, otherwise as Latin-1. This is the yardstick, so it must not use the reading code
    // that is being tested.
    QByteArray body = bytes;
    if (body.startsWith("\xef\xbb\xbf"))
        body.remove(0, 3);
    const QString text = TextFileCoding::isUtf8(body.constData(), body.size())
                                 ? QString::fromUtf8(body)
                                 : QString::fromLatin1(body);
    const FindPattern whole = pattern;
    FindInFiles::LineMatches expected;
    // The pattern itself notes that a match needed too much work, so limitReached() can be asked
    // only after this scan has run. If the whole text makes it give up, the file has to be
    // reported as stopped, with the rows found up to there.
    FindInFiles::scanText(text, whole, 1, expected);
    QCOMPARE(kind,
             whole.limitReached() ? FindInFiles::FileKind::Stopped : FindInFiles::FileKind::Text);
    const auto rows = [](const FindInFiles::LineMatches &found) {
        QStringList rows;
        for (const FindInFiles::LineMatch &match : found)
            rows << QStringLiteral("%1:%2:%3:%4")
                            .arg(match.line)
                            .arg(match.position)
                            .arg(match.length)
                            .arg(found.text(match));
        return rows;
    };
    QVERIFY(!expected.isEmpty());
    QCOMPARE(rows(matches), rows(expected));
}

void tst_FindInFiles::countsEqualGrep_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("grepOptions");
    const int matchCase = FindParameters::MatchCase;
    // The flags and the grep options of a row have to say the same: -F for a literal, -w for whole
    // words, -i where case is ignored, and -P for an expression. A new row that sets one without
    // the other compares two different searches.
    QTest::newRow("literal") << "QString" << matchCase << QStringList{"-F"};
    QTest::newRow("literal with specials") << "->setText(" << matchCase << QStringList{"-F"};
    QTest::newRow("whole word") << "text" << (matchCase | FindParameters::WholeWords)
                                << QStringList{"-F", "-w"};
    QTest::newRow("case-insensitive") << "todo" << 0 << QStringList{"-F", "-i"};
    QTest::newRow("regular expression")
            << "Q[A-Z][a-z]+::[a-z]\\w*\\(" << (matchCase | FindParameters::RegularExpression)
            << QStringList{"-P"};
    // Expressions with a literal that every match holds: only the lines holding it are
    // searched, unless nearly every line does.
    QTest::newRow("regular expression, a common literal")
            << "\\w+\\(" << (matchCase | FindParameters::RegularExpression) << QStringList{"-P"};
    QTest::newRow("regular expression, a rare literal")
            << "Q_[A-Z_]+\\(" << (matchCase | FindParameters::RegularExpression)
            << QStringList{"-P"};
    QTest::newRow("regular expression, a long literal")
            << "return \\w+;$" << (matchCase | FindParameters::RegularExpression)
            << QStringList{"-P"};
    QTest::newRow("regular expression, a literal with an optional part")
            << "const \\w+ ?&\\w+" << (matchCase | FindParameters::RegularExpression)
            << QStringList{"-P"};
    QTest::newRow("regular expression, whole words")
            << "\\d{2,}"
            << (matchCase | FindParameters::RegularExpression | FindParameters::WholeWords)
            << QStringList{"-P", "-w"};
}

void tst_FindInFiles::countsEqualGrep()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QStringList, grepOptions);
    // The project's own sources are searched, so the expected numbers change with every edit and
    // are not written down; grep gives them at the time of the run. The source folder has to be
    // there and grep has to be installed.
    const QString root = QStringLiteral(PROJECT_SOURCE_DIR "/src");

    FindInFiles::Request request = engineRequest(find, flags, root);
    request.patterns = QStringList{"*.cpp", "*.h"};
    FindInFiles::Summary summary;
    runEngine(request, &summary);

    QProcess grep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // In the C locale grep works on bytes and does not depend on the language settings of the
    // machine, nor does it take a source file for binary because of its encoding in another one.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(environment);
    // The options repeat the engine's own rules: -I leaves binary files out, the two excludes
    // leave out hidden files and folders, and -c counts matching lines, as the engine makes one
    // row for a line with several matches.
    grep.start(QStringLiteral("grep"),
               QStringList{"-r",
                           "-c",
                           "-I",
                           "--include=*.cpp",
                           "--include=*.h",
                           "--exclude=.*",
                           "--exclude-dir=.*"}
                       + grepOptions + QStringList{"-e", find, root});
    QVERIFY(grep.waitForFinished(childDeadlineMs));
    int lines = 0;
    int files = 0;
    for (const QByteArray &row : grep.readAllStandardOutput().split('\n')) {
        // A row is "path:count", and the count stands after the last colon, so a colon in the path
        // does no harm. The empty piece after the final line feed reads as 0. grep also prints
        // files without a match, which is why the file count asks for more than 0.
        const int count = row.mid(row.lastIndexOf(':') + 1).toInt();
        lines += count;
        files += count > 0 ? 1 : 0;
    }
    // If grep fails, for example because it knows no -P, it prints no counts and the sum is 0. The
    // check makes that a failure instead of a comparison with nothing.
    QVERIFY(lines > 0);
    QCOMPARE(summary.matchingLines, lines);
    QCOMPARE(summary.filesWithMatches, files);
}

void tst_FindInFiles::countingFindsTheLinesTheRowsHave_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    const int matchCase = FindParameters::MatchCase;
    const int expression = matchCase | FindParameters::RegularExpression;
    QTest::newRow("literal, its bytes alone") << "needle" << matchCase;
    QTest::newRow("literal, whole words") << "needle" << (matchCase | FindParameters::WholeWords);
    QTest::newRow("literal ignoring case") << "NEEDLE" << 0;
    QTest::newRow("expression with a rare literal") << "ne+dle\\(" << expression;
    QTest::newRow("expression with a literal on every line") << "\\w+;" << expression;
    QTest::newRow("expression without a literal") << "[nN]e{2}" << expression;
    QTest::newRow("expression at the line end") << "\\)$" << expression;
    QTest::newRow("expression up to a carriage return") << "\\)\\r" << expression;
}

// A request that counts only gives each file the number of rows the same request makes, and
// the same summary.
void tst_FindInFiles::countingFindsTheLinesTheRowsHave()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QTemporaryDir dir;
    const QString root = dir.path();
    QByteArray filler;
    for (int n = 0; n < 40; ++n)
        filler += "    int value_" + QByteArray::number(n) + " = f(n);\n";
    writeTreeFile(root + "/crlf.c",
                  "needle(a);\r\nx;\r\nneedle(b) needle(c)\r\n\r\nf(x)\r y;\r\nneedle(d)\r");
    writeTreeFile(root + "/last.c", filler + "int x;\nneedle();");
    writeTreeFile(root + "/empty.c", QByteArray());
    writeTreeFile(root + "/binary.c", "needle();\n" + QByteArray(1, '\0') + "needle();\n");
    // A zero byte past the part that makes a file binary: a text with a zero in a line.
    writeTreeFile(root + "/late-zero.c",
                  QByteArray(40 << 10, 'y') + "\n" + QByteArray(1, '\0') + " needle(z);\n" + filler
                          + "Needle(q)\n" + filler + "xneedle;");
    writeTreeFile(root + "/utf8.c", "caf\xc3\xa9 needle(x);\n" + filler + "\xc3\xa9 neeedle(y)");
    writeTreeFile(root + "/latin1.c", "na\xefve needle;\r\n" + filler + "needle(w)\r\n");
    // The text is copied from a UTF-16 literal in memory, and the 2 taken off the size leave out
    // its closing zero character. Counting has to decode this file like the row search does, since
    // the needle's bytes do not stand next to each other in it.
    writeTreeFile(root + "/utf16.c",
                  QByteArray("\xff\xfe")
                          + QByteArray(reinterpret_cast<const char *>(u"x;\nneedle(u);\r\nneedle"),
                                       int(sizeof(u"x;\nneedle(u);\r\nneedle") - 2)));

    FindInFiles::Request request = engineRequest(find, flags, root);
    // An open file's text is counted as its rows are.
    request.openTexts.insert(root + "/last.c", QStringLiteral("needle(o);\r\nneedle"));
    FindInFiles::Summary rowSummary;
    QMap<QString, int> rows;
    for (const FindInFiles::FileMatches &file : runEngine(request, &rowSummary)) {
        QCOMPARE(file.lineCount, file.matches.size());
        rows.insert(file.path, file.lineCount);
    }
    // The same request is run again with this one switch changed. The matches then stay empty and
    // the line count is the sole result, so the count cannot simply be taken from the number of
    // rows.
    request.countOnly = true;
    FindInFiles::Summary countSummary;
    QMap<QString, int> counts;
    for (const FindInFiles::FileMatches &file : runEngine(request, &countSummary)) {
        QVERIFY(file.matches.isEmpty());
        counts.insert(file.path, file.lineCount);
    }
    QVERIFY(rowSummary.matchingLines > 0);
    // The maps are compared by path, so the order of delivery does not matter, and a file that
    // appears in one run but not in the other is noticed.
    QCOMPARE(counts, rows);
    QCOMPARE(countSummary.matchingLines, rowSummary.matchingLines);
    QCOMPARE(countSummary.filesWithMatches, rowSummary.filesWithMatches);
    // Just binary.c counts as binary. The UTF-16 file has a mark, and the zero in late-zero.c
    // comes after 40960 other bytes, so both are searched as text.
    QCOMPARE(countSummary.binaryFiles, 1);
    QCOMPARE(countSummary.filesSearched, rowSummary.filesSearched);

    // The same for one file, counted and scanned.
    for (const QString &name : QDir(root).entryList(QDir::Files)) {
        const QString path = root + '/' + name;
        const FindPattern pattern(find, flags);
        FindInFiles::LineMatches matches;
        const FindInFiles::FileKind kind = FindInFiles::scanFile(path, pattern, matches);
        // Starts at -1, a value no file can have, so a call that returned without setting the
        // count would not pass for an empty result. The loop also takes in the binary and the
        // empty file, and reads last.c from the disk, as no open text is involved here.
        int lineCount = -1;
        QCOMPARE(FindInFiles::countFile(path, pattern, lineCount), kind);
        QCOMPARE(lineCount, matches.size());
    }
}

void tst_FindInFiles::resultsKeepTheListOrderAndStopAtACancel()
{
    // Files of very different sizes, so that the workers finish them out of order.
    QTemporaryDir dir;
    QStringList files;
    for (int n = 0; n < 200; ++n) {
        const QString path = dir.filePath(QStringLiteral("f%1.c").arg(n));
        // Twelve files, n = 0, 17 and so on to 187, get 60000 lines or about 2 MB, the others at
        // most four lines. The very first is a large one, so the results of the small files behind
        // it are ready early and have to be held back until it is done.
        const int fillerLines = n % 17 == 0 ? 60000 : n % 5;
        QByteArray bytes;
        for (int line = 0; line < fillerLines; ++line)
            bytes += "int filler_line_of_some_length = 0;\n";
        writeTreeFile(path, bytes + "hit " + QByteArray::number(n) + "\n");
        files << path;
    }
    FindInFiles::Request request;
    request.findText = QStringLiteral("hit");
    request.files = files;
    QList<int> progress;
    std::atomic<bool> cancel{false};
    QStringList found;
    // Neither this list nor the progress list is locked, so the test relies on calls that do not
    // overlap. The order of the calls is the thing being checked, so nothing may be sorted here.
    const auto collect = [&found](FindInFiles::FileMatches &&file) {
        found << file.path;
    };
    const FindInFiles::Summary summary
            = FindInFiles::run(request, cancel, collect, [&progress](int n) { progress << n; });
    QCOMPARE(found, files);
    QCOMPARE(summary.matchingLines, 200);
    // Progress is reported once for each file and counts up to the total, never backwards, even
    // though files are finished out of order.
    QCOMPARE(progress.size(), 200);
    QCOMPARE(progress.last(), 200);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));

    // A cancel from the first result: nothing more comes.
    found.clear();
    // The flag is still false here, since the first run did not touch it. It is set from inside
    // the callback and stays set, so a further run in this test would need it cleared first.
    const FindInFiles::Summary stopped
            = FindInFiles::run(request, cancel, [&](FindInFiles::FileMatches &&file) {
                  found << file.path;
                  cancel = true;
              });
    QCOMPARE(found, QStringList{files.first()});
    QVERIFY(stopped.cancelled);
}

void tst_FindInFiles::currentEditorWithoutEditorFindsNothing()
{
    FindWindow window;
    FindParameters request;
    // The context is left at its default, and the test opens no editor. This is not an error: the
    // search ends in the normal way, the finished signal comes, the list stays empty without even
    // a closing row, and the text "No results" takes its place.
    request.findText = QStringLiteral("x");
    QVERIFY(findAndWait(window, request));
    QVERIFY(topRows(window).isEmpty());
    QCOMPARE(window.log()->listView()->emptyText, QStringLiteral("No results"));
    QVERIFY(window.statusText().startsWith(QLatin1String("Search complete")));
}

void tst_FindInFiles::resultRowsAndStatus()
{
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("one.c")), "x\n    foo foo foo\n");
    writeTreeFile(dir.filePath(QStringLiteral("two.c")), "foo\nfoo\n");
    writeTreeFile(dir.filePath(QStringLiteral("three.c")), "none\n");
    FindWindow window;
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("foo"))));
    // Matching lines are counted, not occurrences: the line with three times "foo" is one match,
    // and the two lines of two.c make it three. The file without a match appears neither in the
    // rows nor in the number of files.
    QCOMPARE(window.matchCount(), 3);
    QCOMPARE(window.filesWithMatches(), 2);
    QCOMPARE(window.statusText(), withDash("Search complete -- 3 matches in 2 files"));

    const QList<BuildLogItem *> rows = topRows(window);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.last()->message(), QStringLiteral("Find complete"));
    // The order in which the folder gives its files is not fixed, so the row is chosen by its
    // text. The last row is the closing one, and the two before it are the files.
    BuildLogItem *one = rows[0]->message().startsWith(QLatin1String("one.c")) ? rows[0] : rows[1];
    QCOMPARE(one->message(), QStringLiteral("one.c - ") + QDir(dir.path()).absolutePath());
    QCOMPARE(one->childCount(), 1);
    auto *row = static_cast<BuildLogItem *>(one->firstChild());
    QCOMPARE(row->message(), QStringLiteral("foo foo foo"));
    QCOMPARE(row->highlightStart, 0);
    QCOMPARE(row->highlightLength, 3);
    QCOMPARE(row->bookmark().line, 2);
    QCOMPARE(row->bookmark().column, 5);
    QCOMPARE(row->bookmark().severity, 1);
    QCOMPARE(window.log()->locatedCount(), 3);
}

void tst_FindInFiles::highlightLeavesTheIndentation_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The line is three blanks and "bar". The match at 3 moves to 0 in the trimmed text. "\\s+bar"
    // matches from 0 to 6 and is cut to the visible three characters. A match within the blanks
    // has nothing left to show, which is given as start -1 and length 0.
    QTest::newRow("after the indentation") << "bar" << 0 << 3;
    QTest::newRow("overlapping it") << "\\s+bar" << 0 << 3;
    QTest::newRow("inside it") << " +" << -1 << 0;
}

void tst_FindInFiles::highlightLeavesTheIndentation()
{
    QFETCH(QString, find);
    QFETCH(int, start);
    QFETCH(int, length);
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), "   bar\n");
    FindWindow window;
    QVERIFY(findAndWait(window,
                        folderRequest(dir.path(), find, FindParameters::RegularExpression)));
    auto *row = static_cast<BuildLogItem *>(topRows(window).first()->firstChild());
    QCOMPARE(row->message(), QStringLiteral("bar"));
    QCOMPARE(row->highlightStart, start);
    QCOMPARE(row->highlightLength, length);
}

void tst_FindInFiles::statusWords_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("status");
    // The rows cover the singular and plural of both words, and the wording without a number when
    // nothing is found. An empty second file is still written and searched, but must not count as
    // a file with matches.
    QTest::newRow("one in one") << QByteArray("hit\n") << QByteArray("") << "1 match in 1 file";
    QTest::newRow("two in one") << QByteArray("hit\nhit\n") << QByteArray("")
                                << "2 matches in 1 file";
    QTest::newRow("two in two") << QByteArray("hit\n") << QByteArray("hit\n")
                                << "2 matches in 2 files";
    QTest::newRow("none") << QByteArray("") << QByteArray("") << "no matches";
}

void tst_FindInFiles::statusWords()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, status);
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), first);
    writeTreeFile(dir.filePath(QStringLiteral("b.c")), second);
    FindWindow window;
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("hit"))));
    QCOMPARE(window.statusText(), withDash("Search complete -- ") + status);
    QCOMPARE(window.refineField()->lineEdit->description, window.statusText());
}

void tst_FindInFiles::stopAfterTheFirstFile()
{
    QTemporaryDir dir;
    for (int n = 0; n < 20; ++n)
        writeTreeFile(dir.filePath(QStringLiteral("f%1.c").arg(n)), "hit\n");
    FindWindow window;
    // The window is stopped by its own signal, so the stop comes during the search and after
    // exactly one file, without any timing in the test.
    connect(&window, &FindWindow::fileSearched, &window, &FindWindow::stopFind);
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("hit"))));
    QVERIFY(window.isInterrupted());
    QVERIFY(!window.isBusy());
    const QList<BuildLogItem *> rows = topRows(window);
    // One file row and the closing row. An interrupted search still emits the finished signal, is
    // no longer busy and keeps what it had found.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last()->message(), QStringLiteral("Find interrupted"));
    QVERIFY(window.statusText().startsWith(withDash("Interrupted -- 1 match")));
    // Whatever the worker still finds is not shown, and a new search can start at once.
    QTest::qWait(50);
    QCOMPARE(topRows(window).size(), 2);
    // Without this the second search would be stopped after its first file as well and could not
    // reach the 20 files.
    disconnect(&window, &FindWindow::fileSearched, &window, &FindWindow::stopFind);
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("hit"))));
    QCOMPARE(window.filesWithMatches(), 20);
}

void tst_FindInFiles::flatList()
{
    SearchEnvironment environment;
    // The setting is made before the window exists and the search runs. It belongs to the
    // environment object above, which is declared first and so outlives the window.
    environmentSettings->setUserSetting(QStringLiteral("FindInFilesFlatResults"),
                                        QStringLiteral("1"));
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), "  hit\n");
    writeTreeFile(dir.filePath(QStringLiteral("b.c")), "hit\n");
    FindWindow window;
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("hit"))));
    const QList<BuildLogItem *> rows = topRows(window);
    // In the flat form there are no file rows and no closing row, just the matches. Each text
    // starts with the file's location and a colon, and the highlight moves by that length plus
    // one. For "  hit" the indentation is gone here as well, so "hit" follows the colon directly.
    QCOMPARE(rows.size(), 2);
    for (BuildLogItem *row : rows) {
        QCOMPARE(row->childCount(), 0);
        QVERIFY(row->message().startsWith(row->bookmark().location + QStringLiteral(":hit")));
        QCOMPARE(row->highlightStart, row->bookmark().location.size() + 1);
    }
}

void tst_FindInFiles::refineFilter()
{
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), "hit alpha\nhit beta\n");
    writeTreeFile(dir.filePath(QStringLiteral("b.c")), "hit gamma\n");
    FindWindow window;
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("hit"))));
    AmbrelLineEdit *field = window.refineField()->lineEdit;
    const QList<BuildLogItem *> rows = topRows(window);
    QCOMPARE(rows.size(), 3);

    // The blanks around the word and its case are ignored. Of three matches one stays, which makes
    // 2 filtered out. The file row of a.c remains because a match under it does, while b.c has
    // none left and is hidden, as is the closing row.
    field->setText(QStringLiteral("  BETA "));
    QCOMPARE(field->statusText, QStringLiteral("1 submatches"));
    QCOMPARE(window.filteredOut(), 2);
    int visibleGroups = 0;
    for (BuildLogItem *row : rows)
        visibleGroups += row->isVisible() ? 1 : 0;
    QCOMPARE(visibleGroups, 1);
    QVERIFY(window.statusText().endsWith(withDash("-- 2 filtered out")));

    field->setText(QStringLiteral("zzz"));
    QCOMPARE(field->statusText, QStringLiteral("No match"));
    QCOMPARE(field->statusLook.fill, 3841);
    for (BuildLogItem *row : rows)
        QVERIFY(!row->isVisible());

    // Emptying the field brings both files back without a new search and removes the status text.
    field->clear();
    QVERIFY(field->statusText.isEmpty());
    QCOMPARE(window.filteredOut(), 0);
    QVERIFY(rows[0]->isVisible());
    QVERIFY(rows[1]->isVisible());
    QVERIFY(!rows[2]->isVisible()); // the closing row has no results under it
}

void tst_FindInFiles::replaceAllOnlyForEditors_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fileTypes");
    QTest::addColumn<bool>("folder");
    // The numbers are indexes into the context combo box, so the rows have to follow the order of
    // its entries. The columns say whether replacing is allowed and which of the two extra rows,
    // file types and folder, is shown for that context.
    QTest::newRow("current editor") << 0 << true << false << true;
    QTest::newRow("open editors") << 1 << true << true << false;
    QTest::newRow("project") << 2 << false << true << false;
    QTest::newRow("solution") << 3 << false << true << false;
    QTest::newRow("folder") << 4 << false << true << true;
    QTest::newRow("subfolders") << 5 << false << true << true;
    QTest::newRow("all windows") << 6 << false << false << true;
}

// The window made as short as it lets itself be (a find window at the bottom of a small main
// window): every control whole and apart, and a few results still in view.
void tst_FindInFiles::optionsKeepTheirRoomInAShortWindow()
{
    FakeFindServices services;
    FindWindow window;
    // This context shows both the file types and the folder row, so together with the unfolded
    // options it needs the most height. The window is then given exactly the smallest height it
    // asks for.
    window.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    window.options()->setConcealed(false);
    window.resize(560, window.minimumSizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QList<QWidget *> controls{window.findCombo(),
                                    window.findButton(),
                                    window.replaceCombo(),
                                    window.replaceAllButton(),
                                    window.contextCombo(),
                                    window.fileTypesRow(),
                                    window.folderSelector(),
                                    window.regularExpressionBox(),
                                    window.matchCaseBox(),
                                    window.wholeWordBox(),
                                    window.dependenciesBox(),
                                    window.refineField(),
                                    window.log()};
    QList<QRect> places;
    for (QWidget *control : controls) {
        QVERIFY(control->isVisible());
        // The controls sit in different parents, so their places are mapped to the window before
        // they are compared. Each is checked against the ones before it, which covers every pair
        // once.
        const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(control->height() >= control->minimumSizeHint().height(),
                 control->metaObject()->className());
        for (const QRect &other : places)
            QVERIFY2(!place.intersects(other), control->metaObject()->className());
        places << place;
    }
    // The refine box beside the heading shows a search's summary whole.
    const QString summary = QStringLiteral("Search complete \u2014 30 matches in 3 files");
    QVERIFY2(window.refineField()->width()
                     > window.refineField()->fontMetrics().horizontalAdvance(summary),
             qPrintable(QString::number(window.refineField()->width())));
    // The options take their room from the results, which keep their file row and a line.
    QVERIFY(window.log()->height() >= 3 * window.fontMetrics().lineSpacing());

    // In a pane that keeps the height the folded window needs (a group beside an editor
    // that keeps its half, as at 1024x700), unfolding the options keeps each of them whole:
    // the results give up lines instead.
    QWidget pane;
    // The pane is declared first, so the window inside it is destroyed before its parent and is
    // not deleted twice.
    FindWindow inPane(&pane);
    inPane.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    inPane.options()->setConcealed(true);
    // The height is measured while the options are folded and then kept. When they unfold, the
    // window would need more than it has; its size must stay as it is, and the space has to come
    // from the log.
    const QSize folded(560, inPane.minimumSizeHint().height());
    pane.resize(folded);
    inPane.setGeometry(QRect(QPoint(), folded));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    inPane.options()->setConcealed(false);
    QApplication::processEvents();
    QCOMPARE(inPane.size(), folded);
    for (QWidget *control : {static_cast<QWidget *>(inPane.regularExpressionBox()),
                             static_cast<QWidget *>(inPane.wholeWordBox()),
                             static_cast<QWidget *>(inPane.dependenciesBox()),
                             static_cast<QWidget *>(inPane.contextCombo()),
                             static_cast<QWidget *>(inPane.replaceCombo())}) {
        QVERIFY2(control->height() >= control->minimumSizeHint().height(),
                 qPrintable(QStringLiteral("%1 is %2 high of %3")
                                    .arg(QLatin1String(control->metaObject()->className()))
                                    .arg(control->height())
                                    .arg(control->minimumSizeHint().height())));
    }
    QVERIFY(inPane.log()->height() >= 3 * inPane.fontMetrics().lineSpacing());
}

void tst_FindInFiles::replaceAllOnlyForEditors()
{
    QFETCH(int, context);
    QFETCH(bool, enabled);
    QFETCH(bool, fileTypes);
    QFETCH(bool, folder);
    FakeFindServices services;
    FindWindow window;
    // The window is never shown, so isVisibleTo() is used: it tells whether a control would be
    // visible if the window were. The options have to be unfolded for that, since controls inside
    // a folded panel would count as hidden in every context.
    window.options()->reveal();
    window.contextCombo()->setCurrentIndex(context);
    QCOMPARE(window.replaceAllButton()->isEnabled(), enabled);
    QCOMPARE(window.fileTypesRow()->isVisibleTo(&window), fileTypes);
    QCOMPARE(window.folderSelector()->isVisibleTo(&window), folder);
    // Called directly, past the disabled button, so the refusal has to be in the function itself
    // and not just in the control that leads to it.
    window.replaceAll();
    if (!enabled)
        QVERIFY(services.replaced.isEmpty());
}

void tst_FindInFiles::aShortPaneKeepsTenResultLinesAndWholeOptions_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pointSize");
    // The find pane of the main window at 1024x700 and at 1600x1000.
    QTest::newRow("1024x700") << QSize(546, 275) << 0;
    QTest::newRow("1600x1000") << QSize(870, 300) << 0;
    // In a desktop's font of 9 to 11 points a row is taller than the font's line spacing.
    QTest::newRow("1024x700, 9 points") << QSize(546, 275) << 9;
    QTest::newRow("1024x700, 10 points") << QSize(546, 275) << 10;
    QTest::newRow("1024x700, 11 points") << QSize(546, 275) << 11;
}

// The options fold into a summary line at first; the results keep ten lines however short
// the pane is; unfolded, every option shows its whole label.
void tst_FindInFiles::aShortPaneKeepsTenResultLinesAndWholeOptions()
{
    QFETCH(QSize, size);
    QFETCH(int, pointSize);
    const QFont before = QApplication::font();
    QFont font = before;
    if (pointSize > 0) {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setPointSize(pointSize);
    }
    QApplication::setFont(font);
    // The font belongs to the whole application, and a failed check returns from the function
    // early. The guard puts the old font back on each of these ways out, and as it is declared
    // before the window, the window is gone by then.
    const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    FakeFindServices services;
    FindWindow window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.options()->isConcealed());
    // Counted in the rows a search makes, a file's row and its matches, as the user sees them.
    QTemporaryDir dir;
    QByteArray text;
    // Fourteen matches are more than the ten asked for, so a smaller count means a lack of room
    // and not a lack of results.
    for (int line = 0; line < 14; ++line)
        text += "int reading = sensor_to_celsius(1);\n";
    writeTreeFile(dir.filePath(QStringLiteral("sensor.c")), text);
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("sensor_to_celsius"))));
    QApplication::processEvents();
    Q3ListView *list = window.log()->listView();
    list->setContentsPos(0, 0);
    int lines = 0;
    for (Q3ListViewItemIterator it(list); it.current(); ++it) {
        const QRect place = list->itemRect(it.current());
        // Counts the rows that have a parent, so the file's own row is left out, and of those just
        // the ones that lie wholly inside the viewport. A row cut off at the lower edge does not
        // count.
        if (it.current()->parent() && place.isValid() && list->viewport()->rect().contains(place))
            ++lines;
    }
    QVERIFY2(lines >= 10, qPrintable(QString::number(lines)));

    window.options()->reveal();
    QApplication::processEvents();
    for (QCheckBox *box : {window.regularExpressionBox(),
                           window.matchCaseBox(),
                           window.wholeWordBox(),
                           window.dependenciesBox()}) {
        QVERIFY2(box->isVisible() && box->width() >= box->sizeHint().width(),
                 qPrintable(box->text()));
    }
}

void tst_FindInFiles::projectFilesFollowThePatterns()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.c"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    writeTreeFile(a, "hit\n");
    writeTreeFile(b, "hit\n");
    FakeFindServices services;
    FindWindow window;
    FindParameters request;
    request.context = FindWindow::Solution;
    request.findText = QStringLiteral("hit");
    // The fake has an empty list and so reports no project. The search still starts and ends
    // normally, with no match.
    QVERIFY(findAndWait(window, request));
    QCOMPARE(window.matchCount(), 0); // no solution loaded

    services.project = QStringList{a, b};
    request.context = FindWindow::CurrentProject;
    // The upper-case pattern has to find "a.c", so project files are filtered without regard to
    // case, as on a folder walk. With the file types empty there is no filter, and "b.txt" is
    // found too.
    request.fileTypes = QStringLiteral("C files (*.C)");
    QVERIFY(findAndWait(window, request));
    QCOMPARE(window.matchCount(), 1);
    request.fileTypes.clear();
    QVERIFY(findAndWait(window, request));
    QCOMPARE(window.matchCount(), 2);
}

void tst_FindInFiles::allWindowsGroupsTheOffers()
{
    // The widget is neither shown nor handed to the window; that it exists is enough for a search
    // of all windows to ask it. It has to be alive until the search has ended.
    SpotlightWidget offer;
    FindWindow window;
    FindParameters request;
    request.context = FindWindow::AllWindows;
    request.findText = QStringLiteral("x");
    QVERIFY(findAndWait(window, request));
    const QList<BuildLogItem *> rows = topRows(window);
    QCOMPARE(rows.first()->message(), QStringLiteral("Open Editors"));
    QCOMPARE(rows.first()->childCount(), 2);
    QCOMPARE(static_cast<BuildLogItem *>(rows.first()->firstChild())->message(),
             QStringLiteral("main.c x"));
}

void tst_FindInFiles::unsavedEditorTextIsSearched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.c"));
    writeTreeFile(path, "saved text\n");
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.setText(QStringList{QStringLiteral("line"), QStringLiteral("unsaved needle")});
    FindWindow window;
    QVERIFY(findAndWait(window, folderRequest(dir.path(), QStringLiteral("needle"))));
    QCOMPARE(window.matchCount(), 1);
    auto *row = static_cast<BuildLogItem *>(topRows(window).first()->firstChild());
    QCOMPARE(row->bookmark().line, 2);

    FindParameters request = folderRequest(dir.path(), QStringLiteral("needle"));
    request.context = FindWindow::OpenEditors;
    QVERIFY(findAndWait(window, request));
    QCOMPARE(window.matchCount(), 1);
}

void tst_FindInFiles::invalidExpressionIsAnError()
{
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), "a(b\n");
    FindWindow window;
    // The open parenthesis is never closed, so the expression cannot be compiled. As a plain text
    // "a(b" would match the file, which shows that the window does not fall back to a literal
    // search. The finished signal comes here too, so a caller waiting for it is not left hanging.
    QVERIFY(findAndWait(
            window,
            folderRequest(dir.path(), QStringLiteral("a(b"), FindParameters::RegularExpression)));
    const QList<BuildLogItem *> rows = topRows(window);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first()->kind(), 4);
    QVERIFY(rows.first()->message().startsWith(QLatin1String("The regular expression")));
    QVERIFY(!window.isBusy());
}

void tst_FindInFiles::tooMuchWorkStopsTheFileAndSaysSo()
{
    // The second line makes the expression give up; the third would match again.
    QTemporaryDir dir;
    const QByteArray bytes = "Needle\n" + QByteArray(5000, 'a') + "!\nNeedle\n";
    writeTreeFile(dir.filePath(QStringLiteral("slow.c")), bytes);
    writeTreeFile(dir.filePath(QStringLiteral("open.c")), "");
    writeTreeFile(dir.filePath(QStringLiteral("fine.c")), "Needle\n");
    // The two nested repetitions can divide the 5000 letters in a vast number of ways, and the "!"
    // behind them makes each one fail. The engine gives up at its limit instead of trying them
    // all.
    const QString find = QStringLiteral("^(\\w+\\s?)+$");
    const int flags = FindParameters::RegularExpression | FindParameters::Greedy;
    FindInFiles::LineMatches matches;
    QCOMPARE(FindInFiles::scanFile(
                     dir.filePath(QStringLiteral("slow.c")), FindPattern(find, flags), matches),
             FindInFiles::FileKind::Stopped);
    // What was found before the line that went over the limit is kept; the third line is lost with
    // the rest of the file.
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches[0].line, 1);

    FindInFiles::Request request;
    request.findText = find;
    request.flags = flags;
    request.walkFolder = true;
    request.folder = dir.path();
    // The file on disk is empty, and the slow text is given as its open text. So both ways of
    // getting at a text, from the disk and from an editor, have to report the stop: two stopped
    // files, and one match in each of the three.
    request.openTexts.insert(dir.filePath(QStringLiteral("open.c")), QString::fromLatin1(bytes));
    FindInFiles::Summary summary;
    const QList<FindInFiles::FileMatches> found = runEngine(request, &summary);
    QCOMPARE(summary.filesSearched, 3);
    QCOMPARE(summary.filesStopped, 2);
    QCOMPARE(summary.filesWithMatches, 3);
    QCOMPARE(summary.matchingLines, 3);
    for (const FindInFiles::FileMatches &file : found)
        QCOMPARE(file.stopped, !file.path.endsWith(QLatin1String("fine.c")));

    FindWindow window;
    // The window knows no open text for open.c, so it sees the empty file on disk. That leaves
    // slow.c as the one error, and one match each from slow.c and fine.c.
    QVERIFY(findAndWait(window, folderRequest(dir.path(), find, flags)));
    int errors = 0;
    for (BuildLogItem *row : topRows(window)) {
        if (row->kind() != 4)
            continue;
        ++errors;
        QCOMPARE(row->message(),
                 QStringLiteral("%1: the regular expression needs too much work; the rest of "
                                "the file was not searched")
                         .arg(QDir::toNativeSeparators(dir.filePath("slow.c"))));
        QCOMPARE(row->statusText(), QStringLiteral("Stopped"));
    }
    QCOMPARE(errors, 1);
    QCOMPARE(window.matchCount(), 2);
}

void tst_FindInFiles::workersCarryNothingFromFileToFile()
{
    // Each worker searches several files of the list in a row with the same pattern and read
    // room: files where the expression gives up, small files and files larger than the room a
    // worker keeps, in turn.
    QTemporaryDir dir;
    QByteArray big;
    for (int n = 0; n < 40000; ++n)
        big += "#;\n";
    big += "Needle\n";
    FindInFiles::Request request;
    request.findText = QStringLiteral("^(\\w+\\s?)+$");
    request.flags = FindParameters::RegularExpression | FindParameters::Greedy;
    for (int n = 0; n < 48; ++n) {
        const QString path = dir.filePath(QStringLiteral("f%1.c").arg(n));
        writeTreeFile(path,
                      n % 3 == 0   ? "Needle\n" + QByteArray(5000, 'a') + "!\n"
                      : n % 3 == 1 ? QByteArray("Needle\n")
                                   : big);
        request.files << path;
    }
    FindInFiles::Summary summary;
    const QList<FindInFiles::FileMatches> found = runEngine(request, &summary);
    QCOMPARE(found.size(), 48);
    for (int n = 0; n < 48; ++n) {
        // The results keep the order of the list, so the index tells which of the three kinds a
        // file is. A stop remembered from the file before would show on a small file, and text
        // left over in the read room as a wrong line or text. One third of the 48 files stops,
        // which is 16.
        QCOMPARE(found[n].stopped, n % 3 == 0);
        QCOMPARE(found[n].matches.size(), 1);
        QCOMPARE(found[n].matches[0].line, n % 3 == 2 ? 40001 : 1);
        QCOMPARE(found[n].matches.text(0), QStringLiteral("Needle"));
    }
    QCOMPARE(summary.filesStopped, 16);
}

void tst_FindInFiles::filesOfManyMatchesKeepEveryRow()
{
    // Files whose rows take more room than a worker keeps between files, between small ones:
    // every row keeps its own text, whichever worker searched the file before.
    QTemporaryDir dir;
    QByteArray many;
    const int rows = 70000;
    // Room for every row at once: an append that reserves just enough would copy the whole
    // text each time, which the sanitizer build makes minutes long.
    many.reserve(rows * 24);
    for (int n = 1; n <= rows; ++n)
        many += "Needle row " + QByteArray::number(n) + (n % 2 ? " \xc3\xa9t\xc3\xa9\n" : "\n");
    FindInFiles::Request request;
    request.findText = QStringLiteral("needle row \\d+");
    request.flags = FindParameters::RegularExpression | FindParameters::Greedy;
    for (int n = 0; n < 16; ++n) {
        const QString path = dir.filePath(QStringLiteral("f%1.c").arg(n));
        writeTreeFile(path, n % 2 ? "x\nNeedle row " + QByteArray::number(n) + "\n" : many);
        request.files << path;
    }
    const QList<FindInFiles::FileMatches> found = runEngine(request);
    QCOMPARE(found.size(), 16);
    for (int n = 0; n < 16; ++n) {
        const FindInFiles::LineMatches &matches = found[n].matches;
        if (n % 2) {
            QCOMPARE(matches.size(), 1);
            QCOMPARE(matches[0].line, 2);
            QCOMPARE(matches.text(0), QStringLiteral("Needle row %1").arg(n));
            continue;
        }
        QCOMPARE(matches.size(), rows);
        // The first two rows, one in the middle (35001) and the last are enough to show a shift in
        // the texts. Odd rows end in accented letters, where the number of bytes and of characters
        // differ. The match ends with the digits, so its length does not include that ending.
        for (const int row : {1, 2, rows / 2 + 1, rows}) {
            QCOMPARE(matches[row - 1].line, row);
            QCOMPARE(matches[row - 1].length, QStringLiteral("Needle row %1").arg(row).size());
            QCOMPARE(matches.text(row - 1),
                     QStringLiteral("Needle row %1").arg(row)
                             + (row % 2 ? QStringLiteral(" \u00e9t\u00e9") : QString()));
        }
    }
}

void tst_FindInFiles::rowsDroppedOrKeptByTheReceiver()
{
    // Rows the receiver leaves where they were are dropped and their memory takes the rows of
    // later files; rows it keeps a copy of must stay as they were. Files of few and of many
    // rows in turn make the dropped memory too small, about right and too large for the next.
    QTemporaryDir dir;
    FindInFiles::Request request = engineRequest(
            QStringLiteral("\\w+_\\d+\\("), FindParameters::RegularExpression, dir.path());
    QMap<QString, QStringList> expected;
    for (int n = 0; n < 600; ++n) {
        const QString path = dir.filePath(QStringLiteral("f%1.c").arg(n, 3, 10, QLatin1Char('0')));
        QByteArray bytes;
        // Every seventh file has 900 lines, of the others every third has one, and the rest have
        // between 40 and 89. Every fourth line ends in a comment with accented letters, so the
        // stored text has to keep bytes and characters apart.
        const int lines = n % 7 == 0 ? 900 : n % 3 == 0 ? 1 : 40 + n % 50;
        for (int line = 1; line <= lines; ++line)
            bytes += "    call_" + QByteArray::number(n) + "(" + QByteArray::number(line)
                     + (line % 4 ? ");\n" : "); // \xc3\xa9t\xc3\xa9\n");
        writeTreeFile(path, bytes);
        for (int line = 1; line <= lines; ++line)
            expected[path] << QStringLiteral("%1:4:    call_%2(%3);%4")
                                      .arg(line)
                                      .arg(n)
                                      .arg(line)
                                      .arg(line % 4 ? QString()
                                                    : QStringLiteral(" // \u00e9t\u00e9"));
    }
    const auto rowsOf = [](const FindInFiles::LineMatches &matches) {
        QStringList rows;
        for (const FindInFiles::LineMatch &match : matches)
            rows << QStringLiteral("%1:%2:%3")
                            .arg(match.line)
                            .arg(match.position)
                            .arg(matches.text(match));
        return rows;
    };
    QMap<QString, QStringList> read;
    QMap<QString, FindInFiles::LineMatches> kept;
    std::atomic<bool> cancel{false};
    int file = 0;
    // The rows are turned into strings during the call, while they are certainly there. Every
    // fifth delivery is also copied as it is; that makes 120 of the 600 files, whose rows have to
    // outlive the call.
    FindInFiles::run(request, cancel, [&](FindInFiles::FileMatches &&found) {
        read.insert(found.path, rowsOf(found.matches));
        if (file++ % 5 == 0)
            kept.insert(found.path, found.matches);
    });
    QCOMPARE(read.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(read.value(it.key()), it.value());
    QVERIFY(kept.size() > 100);
    // Compared after the whole run, when the memory of the dropped rows has been used for later
    // files. A kept copy that shared such memory would now show another file's text.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(rowsOf(it.value()), expected.value(it.key()));
}

void tst_FindInFiles::rowsPastTheMostTextKeepNone()
{
    // Every row is kept, with its line's text while the texts stay within their bound (a line
    // of UTF-16 counted at the most its UTF-8 can take).
    FindInFiles::LineMatches matches(30);
    const QString line = QStringLiteral("int x;");
    for (int n = 1; n <= 4; ++n)
        matches.append(n, 4, 1, line.unicode(), line.size());
    for (int n = 5; n <= 7; ++n)
        matches.appendUtf8(n, 4, 1, "int y;", 6);
    QCOMPARE(matches.size(), 7);
    const QStringList texts{line, line, line, QString(), "int y;", "int y;", QString()};
    for (int n = 0; n < 7; ++n) {
        QCOMPARE(matches[n].line, n + 1);
        QCOMPARE(matches[n].position, 4);
        QCOMPARE(matches.text(n), texts[n]);
    }
}

void tst_FindInFiles::dialogStartsTheSearch()
{
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("a.c")), "hit\n");
    FindWindow window;
    FindFilesDialog dialog(&window);
    // With no text to look for the search button is disabled; it is enabled further down, once a
    // text is set. Between the two the context is changed to see that the part for the folder
    // shows for a folder and is hidden for the open editors.
    QVERIFY(!dialog.button(0)->isEnabled());
    dialog.contextCombo()->setCurrentIndex(FindWindow::Folder);
    QVERIFY(!dialog.extension()->heading->isConcealed());
    dialog.contextCombo()->setCurrentIndex(FindWindow::OpenEditors);
    QVERIFY(dialog.extension()->heading->isConcealed());
    dialog.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    dialog.folderSelector()->setText(dir.path());
    dialog.findCombo()->setCurrentText(QStringLiteral("hit"));
    QVERIFY(dialog.button(0)->isEnabled());
    // Connected before the click, since the click closes the dialog and starts the search in the
    // window. The window takes over the dialog's context with it.
    QSignalSpy finished(&window, &FindWindow::findFinished);
    dialog.button(0)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!finished.isEmpty() || finished.wait(eventDeadlineMs));
    QCOMPARE(window.matchCount(), 1);
    QCOMPARE(window.contextCombo()->currentIndex(), int(FindWindow::FolderAndSubfolders));
}

void tst_FindInFiles::dialogAndWindowMakeOneRequest_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("requested");
    QTest::newRow("empty field: the solution's folder") << ""
                                                        << "$(SolutionDir)";
    QTest::newRow("named folder") << "/src/odd name"
                                  << "/src/odd name";
}

// The dialog takes the window's choices and makes the request the window makes from them.
void tst_FindInFiles::dialogAndWindowMakeOneRequest()
{
    QFETCH(QString, folder);
    QFETCH(QString, requested);
    // Ties the name written out in the table to the one the window uses, so that a change of the
    // variable fails here and not in a less clear place.
    QCOMPARE(FindWindow::solutionFolder(), QString("$(SolutionDir)"));
    FindWindow window;
    window.contextCombo()->setCurrentIndex(FindWindow::Folder);
    window.findCombo()->setCurrentText(QStringLiteral("needle"));
    window.fileTypesCombo()->setCurrentText(QStringLiteral("*.c"));
    window.folderSelector()->setText(folder);
    window.matchCaseBox()->setChecked(true);
    const FindParameters fromWindow = window.requestFromControls();
    QCOMPARE(fromWindow.folder, requested);
    QCOMPARE(fromWindow.flags, int(FindParameters::MatchCase));

    FindFilesDialog dialog(&window);
    // The dialog shows the field as it was left, empty if it was empty. The solution's folder is
    // put in its place when the request is made, so the user does not see the variable in the
    // field.
    QCOMPARE(dialog.folderSelector()->text(), folder);
    dialog.findCombo()->setCurrentText(QStringLiteral("needle"));
    const FindParameters fromDialog = dialog.request();
    QCOMPARE(fromDialog.context, fromWindow.context);
    QCOMPARE(fromDialog.fileTypes, fromWindow.fileTypes);
    QCOMPARE(fromDialog.folder, requested);
    QCOMPARE(fromDialog.findText, fromWindow.findText);
}

void tst_FindInFiles::solutionFolderLeavesBuildOutputOut_data()
{
    QTest::addColumn<bool>("withSolution");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileTypes");
    QTest::addColumn<QStringList>("found");
    const QStringList sources{"app/main.c", "app/util.c", "app/util.h", "notes/todo.txt"};
    // Both ways of giving the solution's folder, by its variable and by its path, leave out the
    // output and the backups. A folder inside the output, named directly, is searched whole.
    // "*.bak" asks for the backups by type and finds main.c.bak, but not util.c.bak.2, whose name
    // ends differently.
    QTest::newRow("the solution's folder") << true << "$(SolutionDir)"
                                           << "*.*" << sources;
    QTest::newRow("the same folder named") << true << ""
                                           << "*.*" << sources;
    QTest::newRow("an output folder named")
            << true << "app/Debug"
            << "*.*" << QStringList{"app/Debug/App.map", "app/Debug/obj/main.c.d"};
    QTest::newRow("an intermediate folder named")
            << true << "app/Release/obj"
            << "*.*" << QStringList{"app/Release/obj/util.c.d"};
    QTest::newRow("backups asked for by type") << true << "$(SolutionDir)"
                                               << "*.bak" << QStringList{"app/main.c.bak"};
    QTest::newRow("no solution: every file") << false << ""
                                             << "*.*"
                                             << QStringList{"app/Debug/App.map",
                                                            "app/Debug/obj/main.c.d",
                                                            "app/Release/obj/util.c.d",
                                                            "app/main.c",
                                                            "app/main.c.bak",
                                                            "app/util.c",
                                                            "app/util.c.bak.2",
                                                            "app/util.h",
                                                            "notes/todo.txt"};
}

// A walk of the solution's folder finds the sources, not the copies a build or the editor
// made of them; a folder the user names is searched whole.
void tst_FindInFiles::solutionFolderLeavesBuildOutputOut()
{
    QFETCH(bool, withSolution);
    QFETCH(QString, folder);
    QFETCH(QString, fileTypes);
    QFETCH(QStringList, found);
    SolutionOnDisk solution;
    // Just the loaded solution is taken away; the files stay on disk. With nothing known about
    // output folders, all nine files are expected.
    if (!withSolution)
        solution.system.setSolution(nullptr);
    QCOMPARE(Service<FindWindowServices>::get().solutionLoaded(), withSolution);
    const QString root = solution.dir.path();
    // A name that starts with "$" is passed on as it is for the window to resolve. The others are
    // relative to the tree, and the empty one gives its root.
    FindParameters request = folderRequest(
            folder.startsWith('$') ? folder : QDir(root).filePath(folder), "needle");
    request.context = FindWindow::FolderAndSubfolders;
    request.fileTypes = fileTypes;
    FindWindow window;
    QVERIFY(findAndWait(window, request));
    QStringList paths;
    for (BuildLogItem *group : topRows(window)) {
        // The closing row has nothing under it and is passed over here. The first row of a group
        // is enough, since each file has a single matching line.
        if (Q3ListViewItem *row = group->firstChild())
            paths << QDir(root).relativeFilePath(
                    static_cast<BuildLogItem *>(row)->bookmark().location);
    }
    paths.sort();
    QCOMPARE(paths, found);
}

// With a solution open the dialog starts on the solution with the last search's text, ready
// to accept; a folder the user named is kept.
void tst_FindInFiles::dialogStartsOnTheOpenSolution()
{
    SolutionOnDisk solution;
    FindWindow window;
    // The window is set to subfolders, but its folder field is empty, so the user has named
    // nothing. With a solution loaded the dialog then prefers the solution.
    window.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    window.findCombo()->setCurrentText(QStringLiteral("needle"));
    {
        FindFilesDialog dialog(&window);
        QCOMPARE(dialog.contextCombo()->currentIndex(), int(FindWindow::Solution));
        QCOMPARE(dialog.findCombo()->currentText(), QString("needle"));
        QVERIFY(dialog.button(0)->isEnabled());
        QSignalSpy finished(&window, &FindWindow::findFinished);
        dialog.button(0)->click();
        QVERIFY(!finished.isEmpty() || finished.wait(eventDeadlineMs));
        // The three files the project lists. Neither the notes nor the backups or the output are
        // part of it.
        QCOMPARE(window.matchCount(), 3);
    }
    // Set again because the accepted dialog has passed its own context to the window. This time a
    // folder is named, and the dialog must keep both. The last case has neither a folder nor a
    // solution, so there is nothing to prefer and the context stays.
    window.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    window.folderSelector()->setText(solution.dir.filePath("app"));
    FindFilesDialog named(&window);
    QCOMPARE(named.contextCombo()->currentIndex(), int(FindWindow::FolderAndSubfolders));
    QCOMPARE(named.folderSelector()->text(), solution.dir.filePath("app"));
    solution.system.setSolution(nullptr);
    window.folderSelector()->setText(QString());
    FindFilesDialog without(&window);
    QCOMPARE(without.contextCombo()->currentIndex(), int(FindWindow::FolderAndSubfolders));
}

// Return in the folder field searches, also while the list of matching folders shows.
void tst_FindInFiles::returnInTheFolderFieldSearches()
{
    QTemporaryDir dir;
    writeTreeFile(dir.filePath(QStringLiteral("sources/a.c")), "hit\n");
    FindWindow window;
    FindFilesDialog dialog(&window);
    // Typing and the list of matches need a real focus and a visible window, so unlike in the
    // other dialog tests this one is shown.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findCombo()->setCurrentText(QStringLiteral("hit"));
    dialog.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    AmbrelLineEdit *field = dialog.folderSelector()->lineEdit();
    field->setFocus();
    // The typed path stops in the middle of the name "sources", so that there is a folder to
    // offer. The list does not have to be there at once, which is why its appearance is waited
    // for.
    QTest::keyClicks(field, dir.path() + QStringLiteral("/sou"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.folderSelector()->matchList()->isVisible(), eventDeadlineMs);
    // The user picks the matching folder from the list and presses Return once.
    QTest::keyClick(field, Qt::Key_Down);
    // Compared as folders and not as strings, so a difference in the spelling of the path, such as
    // a closing slash, does not matter.
    QCOMPARE(QDir(dialog.folderSelector()->text()), QDir(dir.filePath("sources")));
    QSignalSpy finished(&window, &FindWindow::findFinished);
    // One key press has to do both: close the list and accept the dialog. If the list took the key
    // for itself, the result would not be Accepted.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!finished.isEmpty() || finished.wait(eventDeadlineMs));
    QCOMPARE(window.matchCount(), 1);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it; without that the signals and slots tables would be missing at
// link time.
QTEST_MAIN(tst_FindInFiles)
#include "tst_findinfiles.moc"
