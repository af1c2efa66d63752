/*
 * Checks the Path class and the free functions for relative paths. Most of it is table driven: a
 * function ending in _data supplies rows to the test of the same name. A Path keeps its text as
 * given until a cleaned form is asked for, and copies share one record, so several tests depend on
 * the order of their calls: which object is asked first, and whether setPath, correctCase or a new
 * file on disk comes in between. Tests that need real files build them in a temporary directory of
 * their own.
 */
#include "foundation/path.h"
#include "testregistry.h"

#include <QTest>

namespace {

// Cuts the root and the slash after it from each path, so that with a root of "/t" the path
// "/t/src/a.c" becomes "src/a.c". Being a set, the result forgets the order of the list.
QSet<QString> texts(const QLinkedList<Path> &paths, const QString &root)
{
    QSet<QString> result;
    for (const Path &path : paths)
        result.insert(path.toString().mid(root.size() + 1));
    return result;
}

// Creates the parent directories first, since opening a file for writing does not make them. A
// failed QVERIFY returns from this helper only: the failure is recorded, but the calling test goes
// on.
void makeFile(const QString &name)
{
    QVERIFY(QDir().mkpath(QFileInfo(name).path()));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class tst_Path : public QObject
{
    Q_OBJECT

private slots:
    void cleaningWithSlashes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The single dot is dropped, "src" and the dot-dot after it cancel out, and the
        // backslashes become slashes.
        QTest::newRow("drive, dot and dot-dot") << "C:\\Work\\.\\src\\..\\main.c"
                                                << "C:/Work/main.c";
        QTest::newRow("doubled and trailing") << "a//b/"
                                              << "a/b";
        QTest::newRow("server share") << "\\\\server\\share"
                                      << "//server/share";
        // Two leading separators mark a server share and are kept, so three shrink to two and not
        // to one.
        QTest::newRow("three leading") << "///a"
                                       << "//a";
        // The first dot-dot takes away "a"; the second has nothing left to take away and stays in
        // front of "b".
        QTest::newRow("dot-dot past the start") << "a/../../b"
                                                << "../b";
        QTest::newRow("leading dot-dots kept") << "../../a"
                                               << "../../a";
        // Two of the dot-dots use up "b" and "a"; the third stays behind the root instead of being
        // swallowed by it.
        QTest::newRow("above the root") << "/a/b/../../.."
                                        << "/..";
        QTest::newRow("drive root") << "C:/"
                                    << "C:";
        // A drive counts as an ordinary part here, so the dot-dot cancels it and nothing is left,
        // unlike the root in the row above the root.
        QTest::newRow("above a drive") << "C:/.."
                                       << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("root through dot-dot") << "/a/.."
                                              << "/";
        QTest::newRow("absolute") << "/usr//lib/./x/../y.so"
                                  << "/usr/lib/y.so";
        // Only a whole part made of dots is special; "c.." and "..d" are plain names.
        QTest::newRow("dots inside names") << "a/.b/c../..d"
                                           << "a/.b/c../..d";
    }
    void cleaningWithSlashes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // clean works in place, so it gets a copy; the untouched input is then given to a Path,
        // which must reach the same text by itself.
        QString text = input;
        Path::clean(text, QLatin1Char('/'));
        QCOMPARE(text, expected);
        QCOMPARE(Path(input).toString(), expected);
    }

    void cleaningWithBackslashes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dot") << "a/./b"
                             << "a\\b";
        // The separator asked for replaces the leading pair as well.
        QTest::newRow("server share") << "//server/share/x"
                                      << "\\\\server\\share\\x";
        QTest::newRow("already clean") << "a\\b"
                                       << "a\\b";
    }
    void cleaningWithBackslashes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString text = input;
        Path::clean(text, QLatin1Char('\\'));
        QCOMPARE(text, expected);
    }

    void cleanTextIsLeftAsItIs()
    {
        const QString original = QStringLiteral("/home/user/project/main.c");
        QString text = original;
        Path::clean(text, QLatin1Char('/'));
        QCOMPARE(text, original);
        // A text that needs no cleaning must not even be detached: writing back the same
        // characters would give it a buffer of its own, and this check would fail.
        QVERIFY(text.isSharedWith(original));
    }

    void comparisonIgnoresCaseAndSeparators_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        // The sign tells the expected order: 0 for equal paths, below 0 when the left one comes
        // first, above 0 when the right one does.
        QTest::addColumn<int>("order");
        QTest::newRow("case and separators") << "c:/Work/A.c"
                                             << "C:\\work\\a.C" << 0;
        QTest::newRow("uncleaned") << "/x/./y//z/"
                                   << "/X/Y/Z" << 0;
        QTest::newRow("lower first") << "/a/b"
                                     << "/A/C" << -1;
        // By plain character code "Z" (0x5A) would come before "a" (0x61); in lower case it is "z"
        // against "a", so the left one is greater.
        QTest::newRow("case folded before ordering") << "Z"
                                                     << "a" << 1;
        QTest::newRow("prefix first") << "/a"
                                      << "/a/b" << -1;
        QTest::newRow("root") << "/"
                              << "\\" << 0;
        QTest::newRow("empty and dot") << ""
                                       << "." << 0;
        QTest::newRow("leading parent kept") << "../A"
                                             << "..\\a" << 0;
        QTest::newRow("beyond ASCII") << QStringLiteral("/\u00dcberall/\u00c4.c")
                                      << QStringLiteral("/\u00fcberall/\u00e4.C") << 0;
        // The order goes by character code, not by the rules of a language: 0x7A for "z" is below
        // 0xE4.
        QTest::newRow("beyond ASCII after ASCII")
                << QStringLiteral("/z") << QStringLiteral("/\u00e4") << -1;
        // Capital I with a dot lower-cases to two characters, longer than the text itself.
        QTest::newRow("lower case longer")
                << QStringLiteral("/x/\u0130") << QStringLiteral("/X/i\u0307") << 0;
    }
    void comparisonIgnoresCaseAndSeparators()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        const Path a(left);
        const Path b(right);
        QCOMPARE(a == b, order == 0);
        QCOMPARE(a != b, order != 0);
        QCOMPARE(a < b, order < 0);
        // Swapping the operands checks the other direction, so equal paths must be less in
        // neither.
        QCOMPARE(b<a, order> 0);
    }

    // Whatever way a key is made (ASCII in place, Qt's case mapping, a text set later), the
    // order is that of the lower-case texts.
    void orderIsThatOfTheLowerCaseTexts()
    {
        const QStringList texts = {QStringLiteral("/b/./C"),
                                   QStringLiteral("/B"),
                                   QStringLiteral("/b/c/.."),
                                   QStringLiteral("\\\\server\\Share"),
                                   QStringLiteral("//server/share/x"),
                                   QStringLiteral("/\u00c4/b"),
                                   QStringLiteral("/\u00e4"),
                                   QStringLiteral("/\u0130"),
                                   QStringLiteral("rel/../../up"),
                                   QString()};
        // Fresh values each time, so that the keys are made from texts not yet cleaned.
        const int count = texts.size() + 2;
        // Indexes below texts.size() give paths made straight from a text. The two after them go
        // through setPath, one from a short text to a longer one, the other from a long text to a
        // shorter one.
        const auto make = [&texts](int i) {
            if (i < texts.size())
                return Path(texts.at(i));
            // A record given a longer text than it was made with keeps its key elsewhere.
            Path path(i == texts.size() ? "/a" : "/a/long/first/text");
            path.setPath(i == texts.size() ? QStringLiteral("/A/much/longer/text/than/before")
                                           : QStringLiteral("/A/L"));
            return path;
        };
        for (int i = 0; i < count; ++i) {
            // Runs over every ordered pair, including each value with itself: 12 values make 144
            // pairs.
            for (int j = 0; j < count; ++j) {
                const bool less = make(i) < make(j);
                const bool equal = make(i) == make(j);
                // The reference key is Qt's own lower-casing of the cleaned text, compared as a
                // plain QString.
                const QString keyA = make(i).toString().toLower();
                const QString keyB = make(j).toString().toLower();
                QCOMPARE(make(i).toLower(), keyA);
                QCOMPARE(less, keyA < keyB);
                QCOMPARE(equal, keyA == keyB);
            }
        }
    }

    void pathsServeAsMapKeys()
    {
        QMap<Path, int> map;
        map[Path("/Src/Main.c")] = 1;
        map[Path("/src/main.c")] = 2;
        map[Path("/src/other.c")] = 3;
        // The first two keys differ only in case and are therefore one key, so the second
        // assignment replaced the value 1 with 2.
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value(Path("\\SRC\\MAIN.C")), 2);
    }

    void emptinessConcernsTheStoredText()
    {
        const Path dot(".");
        // isEmpty looks at the text as stored and does not clean it, so a dot still counts as text
        // here.
        QVERIFY(!dot.isEmpty());
        const Path copy = dot;
        QCOMPARE(copy.toString(), QString());
        // The copy cleaned the record that both share.
        QVERIFY(dot.isEmpty());
        QVERIFY(Path().isEmpty());
        QVERIFY(Path(QString()).toString().isEmpty());
    }

    void copiesShareUntilSetPath()
    {
        Path a("/one/./x");
        Path b = a;
        QCOMPARE(b.toString(), QStringLiteral("/one/x"));
        // setPath has to give b a record of its own; writing into the shared one would change a as
        // well.
        b.setPath(QStringLiteral("/two//y"));
        QCOMPARE(a.toString(), QStringLiteral("/one/x"));
        QCOMPARE(b.toString(), QStringLiteral("/two/y"));
        QCOMPARE(b.toLower(), QStringLiteral("/two/y"));
        QVERIFY(a != b);

        // After b.setPath, a alone holds its record, so an assignment that let go of the old
        // record before taking the new one would lose the text here.
        a = a;
        QCOMPARE(a.toString(), QStringLiteral("/one/x"));
        a = b;
        QVERIFY(a == b);
        // Once b has let go, a must still keep the record that both had shared.
        b = Path();
        QCOMPARE(a.toString(), QStringLiteral("/two/y"));
    }

    void derivedFormsFollowTheText()
    {
        Path p("/Dir/./Sub/../File.Tar.GZ");
        QCOMPARE(p.toLower(), QStringLiteral("/dir/file.tar.gz"));
        QCOMPARE(p.toNativePath(), QStringLiteral("/Dir/File.Tar.GZ"));
        QCOMPARE(p.fileName(), QStringLiteral("File.Tar.GZ"));
        // The derived forms have all been asked for once by now, so any of them that outlived the
        // change of text would show up in the checks below.
        p.setPath(QStringLiteral("rel\\a.b"));
        QCOMPARE(p.toLower(), QStringLiteral("rel/a.b"));
        QCOMPARE(p.toNativePath(), QStringLiteral("rel/a.b"));
        QCOMPARE(p.fileName(), QStringLiteral("a.b"));
        // The free function cleans too: the dot part and the trailing separator disappear.
        QCOMPARE(toNativeSeparators(QStringLiteral("x\\.\\y\\")), QStringLiteral("x/y"));
    }

    void fileNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shortBase");
        QTest::addColumn<QString>("longBase");
        QTest::addColumn<QString>("shortExtension");
        QTest::addColumn<QString>("longExtension");
        QTest::addColumn<QString>("dirPath");
        // The short base name ends at the first dot and the long one at the last; the short
        // extension starts after the last dot and the long one after the first.
        QTest::newRow("two dots") << "dir/archive.tar.gz"
                                  << "archive"
                                  << "archive.tar"
                                  << "gz"
                                  << "tar.gz"
                                  << "dir";
        QTest::newRow("no dot") << "Makefile"
                                << "Makefile"
                                << "Makefile"
                                << ""
                                << ""
                                << ".";
        QTest::newRow("backslashes") << "a\\b\\c.h"
                                     << "c"
                                     << "c"
                                     << "h"
                                     << "h"
                                     << "a/b";
    }
    void fileNameParts()
    {
        QFETCH(QString, path);
        const Path p(path);
        QTEST(p.baseName(), "shortBase");
        QTEST(p.baseName(true), "longBase");
        // The defaults differ: baseName() gives the short form, extension() the long one.
        QTEST(p.extension(false), "shortExtension");
        QTEST(p.extension(), "longExtension");
        QTEST(p.dirPath(), "dirPath");
        QVERIFY(p.isRelative());
        // For "Makefile" dirPath() is ".", so the absolute form is the current directory with that
        // dot cleaned away.
        QCOMPARE(p.dirPath(true), QDir::cleanPath(QDir::current().absoluteFilePath(p.dirPath())));
        QCOMPARE(p.dir(true).absolutePath(), p.dirPath(true));
        QCOMPARE(p.absFilePath(), QDir::current().absoluteFilePath(p.toString()));
    }

    void diskQueriesRefresh()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // No directory "sub" is ever made. The path can only be found because cleaning removes
        // "sub/.." before the disk is asked.
        const Path p(dir.path() + QStringLiteral("/sub/../late.txt"));
        QVERIFY(!p.exists());
        makeFile(dir.path() + QStringLiteral("/late.txt"));
        // The same object answered no just before, so the answer must come from the disk again and
        // not from memory.
        QVERIFY(p.exists());
        QVERIFY(p.isReadable());
        QVERIFY(p.isWritable());
        QVERIFY(p.lastModified().isValid());
        QVERIFY(p.created().isValid());
        QVERIFY(!p.isDir());
        QVERIFY(Path(dir.path()).isDir());
        QCOMPARE(p.filePath(), dir.path() + QStringLiteral("/late.txt"));
    }

    void relativeDirectoryPaths_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expected");
        // The two share "/r/a"; one dot-dot leaves "b", and "c/d" leads down to the target.
        QTest::newRow("sibling subtree") << "/r/a/b"
                                         << "/r/a/c/d" << true << "../c/d";
        QTest::newRow("same directory") << "/r/a"
                                        << "/R/A/" << true << "";
        // A dot cleans to an empty text, which counts as found with an empty result from whatever
        // directory.
        QTest::newRow("to dot") << "/anything"
                                << "." << true << "";
        QTest::newRow("below") << "/r"
                               << "/r/x/y" << true << "x/y";
        QTest::newRow("above") << "/r/x/y"
                               << "/r" << true << "../..";
        // A common root alone is not enough: the first parts, "x" and "y", already differ.
        QTest::newRow("nothing shared") << "/x/a"
                                        << "/y/a" << false << "";
        QTest::newRow("relative texts") << "C:/a/b"
                                        << "C:/a/c/d" << true << "../c/d";
    }
    void relativeDirectoryPaths()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The starting text shows that relativeDirPath writes its output even on failure, where it
        // must end up empty.
        QString out = QStringLiteral("stale");
        QTEST(relativeDirPath(from, to, out), "found");
        QTEST(out, "expected");
    }

    void relativeFilePaths_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expected");
        // A file name without a directory is returned as it is, whatever the base.
        QTest::newRow("bare name") << "/any/where"
                                   << "main.c" << true << "main.c";
        QTest::newRow("sibling") << "/r/a/b"
                                 << "/r/a/c/f.c" << true << "../c/f.c";
        QTest::newRow("same directory") << "/r/a"
                                        << "/r/a/f.c" << true << "f.c";
        QTest::newRow("nothing shared") << "/x"
                                        << "/y/f.c" << false << "/y/f.c";
    }
    void relativeFilePaths()
    {
        QFETCH(QString, base);
        QFETCH(QString, file);
        QFETCH(bool, found);
        QFETCH(QString, expected);
        QCOMPARE(relativeFilePath(base, file), expected);
        // Unlike relativeDirPath, makeRelativeFilePath leaves its output alone when it fails,
        // while relativeFilePath returns the file's own path in that case.
        QString out = QStringLiteral("untouched");
        QCOMPARE(makeRelativeFilePath(base, file, out), found);
        QCOMPARE(out, found ? expected : QStringLiteral("untouched"));
    }

    void globbing_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("files and directories of one directory")
                << "src/*.c" << QStringList{"src/a.c", "src/ab.c", "src/b.c", "src/dir.c"};
        QTest::newRow("question mark") << "src/?.c" << QStringList{"src/a.c", "src/b.c"};
        // Each part filters by itself: "s*" shuts out "t", "x" shuts out "s2/y/four.h", and "*.h"
        // shuts out "skip.c".
        QTest::newRow("wildcards in a middle directory")
                << "s*/x/*.h" << QStringList{"s1/x/one.h", "s2/x/two.h", "src/x/three.h"};
        // "s?" fits s1 and s2 but not src, and s2/x holds no one.h, so a last part without
        // wildcards must still exist on disk.
        QTest::newRow("wildcards only in a directory") << "s?/x/one.h" << QStringList{"s1/x/one.h"};
        QTest::newRow("case-insensitive names")
                << "src/*.C" << QStringList{"src/a.c", "src/ab.c", "src/b.c", "src/dir.c"};
        QTest::newRow("existing plain path") << "src/a.c" << QStringList{"src/a.c"};
        // A pattern without wildcards stands for itself only when the path exists; otherwise it
        // gives nothing.
        QTest::newRow("missing plain path") << "src/none.c" << QStringList();
        QTest::newRow("no match") << "src/*.xyz" << QStringList();
    }
    void globbing()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        for (const char *name : {"src/a.c",
                                 "src/b.c",
                                 "src/ab.c",
                                 "src/x.h",
                                 "s1/x/one.h",
                                 "s2/x/two.h",
                                 "s2/y/four.h",
                                 "src/x/three.h",
                                 "t/x/no.h",
                                 "s1/x/skip.c"})
            makeFile(root + QLatin1Char('/') + QLatin1String(name));
        // A directory with a name like a source file shows that a match is not limited to files.
        QVERIFY(QDir(root).mkpath(QStringLiteral("src/dir.c")));

        QLinkedList<Path> found;
        Path(root + QLatin1Char('/') + pattern).glob(found);
        const QSet<QString> want(expected.cbegin(), expected.cend());
        QCOMPARE(texts(found, root), want);
        for (const Path &p : qAsConst(found))
            QVERIFY(p.exists());
    }

    void globbingAppendsToTheList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        makeFile(dir.path() + QStringLiteral("/one.txt"));
        // The list starts with an entry of its own, which glob must keep in first place.
        QLinkedList<Path> found{Path("kept")};
        Path(dir.path() + QStringLiteral("/*.txt")).glob(found);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first().toString(), QStringLiteral("kept"));
    }

    void correctingTheCase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        makeFile(dir.path() + QStringLiteral("/WORK/ReadMe.txt"));
        Path p(dir.path() + QStringLiteral("/WORK/readme.TXT"));
        const Path copy = p;
        // Holds only on a file system that tells upper from lower case; elsewhere the wrongly
        // spelled name would be found.
        QVERIFY(!p.exists());
        p.correctCase();
        const QString expected = dir.path() + QStringLiteral("/WORK/ReadMe.txt");
        QCOMPARE(p.toString(), expected);
        // The copy was made before the correction and follows it, because correctCase changes the
        // shared record, where setPath would separate the two.
        QCOMPARE(copy.toString(), expected);
        QCOMPARE(p.fileName(), QStringLiteral("ReadMe.txt"));
        QCOMPARE(p.toNativePath(), expected);
        QCOMPARE(p.toLower(), expected.toLower());
        // exists() said no before the correction, so it now has to ask the disk under the
        // corrected name.
        QVERIFY(p.exists());
    }

    void correctingTheCaseKeepsAnExactName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "A.txt" sorts first, but the path names "a.txt", which exists.
        makeFile(dir.path() + QStringLiteral("/A.txt"));
        // This needs a file system that tells the two names apart; otherwise both calls would open
        // one and the same file.
        makeFile(dir.path() + QStringLiteral("/a.txt"));
        Path p(dir.path() + QStringLiteral("/a.txt"));
        p.correctCase();
        QCOMPARE(p.fileName(), QStringLiteral("a.txt"));

        Path missing(dir.path() + QStringLiteral("/nothing.txt"));
        // With no entry that matches in any case, the text stays as it was.
        missing.correctCase();
        QCOMPARE(missing.toString(), dir.path() + QStringLiteral("/nothing.txt"));
    }

    void travelsInQueuedSignals()
    {
        // Queued connections copy their arguments by way of the registered type; the variant below
        // must report this same id and hand back an equal path.
        const int id = qRegisterMetaType<Path>();
        QVariant v = QVariant::fromValue(Path("/a/./b"));
        QCOMPARE(v.userType(), id);
        QCOMPARE(v.value<Path>().toString(), QStringLiteral("/a/b"));
    }
};

QTEST_GUILESS_MAIN(tst_Path)
#include "tst_path.moc"
