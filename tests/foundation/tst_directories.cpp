/*
 * Checks the path helpers against a small directory tree in a temporary folder and against
 * environment variables that the tests set themselves. Table-driven tests take their rows from the
 * `_data` slot of the same name. The installation root set through setApplicationPaths() and the
 * environment both belong to the whole process, so what one test sets stays visible to the next
 * unless it is put back. Qt Test runs the slots in the order they are declared, which the first
 * test depends on.
 */
#include "foundation/directories.h"
#include "testregistry.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Sets or, for a null value, removes an environment variable.
void setVariable(const char *name, const QString &value)
{
    // An empty string that is not null goes to the other branch and leaves the variable set to
    // nothing. Several rows below rely on that difference between unset and empty.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

} // namespace

class tst_Directories : public QObject
{
    Q_OBJECT

private slots:
    // Declared first: the installation root is process-wide and nothing has set it yet.
    void installDirectoryIsEmptyBeforeItIsSet() { QCOMPARE(installDirectory(), QString()); }

    void installationRootFromTheExecutable_data()
    {
        // Levels count upwards from the folder that holds the executable: for Tools/App/bin/app, 0
        // gives Tools/App/bin, 1 gives Tools/App and 2 gives Tools.
        QTest::addColumn<QString>("executable");
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("expected"); // relative to the tree; "/" is the root itself
        QTest::newRow("one level") << "Tools/App/bin/app" << 1 << "Tools/App";
        QTest::newRow("no level") << "Tools/App/bin/app" << 0 << "Tools/App/bin";
        QTest::newRow("two levels") << "Tools/App/bin/app" << 2 << "Tools";
        // Climbing stops at the file system root, so an excessive count gives "/" and neither
        // fails nor yields an empty path.
        QTest::newRow("more levels than the path has") << "Tools/App/bin/app" << 400 << "/";
        // The link points at Tools/App, and the expected root names the real folder, not the link.
        QTest::newRow("through a link") << "link/bin/app" << 1 << "Tools/App";
        QTest::newRow("dot-dot in the name") << "Tools/App/bin/../bin/app" << 1 << "Tools/App";
        // Tools/None is never created, so there is no folder to resolve and the root must come out
        // empty.
        QTest::newRow("missing directory") << "Tools/None/bin/app" << 0 << "";
    }
    void installationRootFromTheExecutable()
    {
        QFETCH(QString, executable);
        QFETCH(int, levels);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The results have links resolved, so the prefix they are compared with must be resolved
        // too, in case the temporary folder is itself reached through a link.
        const QString tree = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(QDir(tree).mkpath(QStringLiteral("Tools/App/bin")));
        // QFile::link takes the existing target first and the name of the new link second.
        QVERIFY(QFile::link(tree + QStringLiteral("/Tools/App"), tree + QStringLiteral("/link")));

        // Only the bin folder exists; no file called app is created. The rows therefore need the
        // folder to be resolvable, not the executable.
        setApplicationPaths(tree + QLatin1Char('/') + executable, unsigned(levels));
        // The root and the empty result are not below the tree, so they must be compared without
        // its prefix.
        if (expected == QLatin1String("/"))
            QCOMPARE(installDirectory(), expected);
        else if (expected.isEmpty())
            QCOMPARE(installDirectory(), QString());
        else
            QCOMPARE(installDirectory(), tree + QLatin1Char('/') + expected);
    }

    void executableIsThisProgram()
    {
        // Holds even after the rows above have passed made-up executables to
        // setApplicationPaths().
        QCOMPARE(executablePath(), QCoreApplication::applicationFilePath());
    }

    void environmentValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The null string removes the variable, and only then does the fallback apply; the next
        // row sets it to nothing and must get the empty value back.
        QTest::newRow("unset") << QString() << "fallback";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("text") << "some value"
                              << "some value";
        // The value is written with toLocal8Bit(), so it survives only if reading decodes with the
        // same encoding.
        QTest::newRow("unicode") << "gr\u00fc\u00dfe \u263a"
                                 << "gr\u00fc\u00dfe \u263a";
    }
    void environmentValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        setVariable("AMBREL_DIRECTORIES_TEST", value);
        QCOMPARE(environmentValue(QStringLiteral("AMBREL_DIRECTORIES_TEST"),
                                  QStringLiteral("fallback")),
                 expected);
    }

    void temporaryDirectoryOrder_data()
    {
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<QString>("expected");
        const QString unset;
        // The order is TMP, TEMP, TMPDIR, then the fixed /tmp. An empty variable is passed over
        // like an unset one, and the chosen value is returned uncleaned, with backslashes and ".."
        // intact.
        QTest::newRow("nothing set") << unset << unset << unset << "/tmp";
        QTest::newRow("TMP first") << "/a"
                                   << "/b"
                                   << "/c"
                                   << "/a";
        QTest::newRow("TEMP as written") << unset << "D:\\Temp"
                                         << "/c"
                                         << "D:\\Temp";
        QTest::newRow("empty TMP skipped") << ""
                                           << "/b" << unset << "/b";
        QTest::newRow("TMPDIR last") << ""
                                     << ""
                                     << "/var/x/../tmp"
                                     << "/var/x/../tmp";
        QTest::newRow("empty TMPDIR") << unset << unset << ""
                                      << "/tmp";
    }
    void temporaryDirectoryOrder()
    {
        QFETCH(QString, tmp);
        QFETCH(QString, temp);
        QFETCH(QString, tmpdir);
        const QByteArray saved = qgetenv("TMPDIR");
        setVariable("TMP", tmp);
        setVariable("TEMP", temp);
        setVariable("TMPDIR", tmpdir);
        // Taken before the variables change again; the comparison waits until the end because a
        // failing QTEST returns from the function at once.
        const QString result = tempDirectory();
        qunsetenv("TMP");
        qunsetenv("TEMP");
        qputenv("TMPDIR", saved);
        QTEST(result, "expected");
    }

    void userFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        // The doubled and trailing slashes here, and the "/./" in the next value, must be gone
        // from the results.
        qputenv("HOME", (dir.path() + QStringLiteral("/home//me/")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data/./share")).toLocal8Bit());
        const QString home = homeDirectory();
        const QString data = localAppDataDirectory();
        const QString vendor = localAppDataPath(QStringLiteral("KORVEL"));
        // With this variable gone, the data folder must fall back to .local/share below the
        // substituted HOME.
        qunsetenv("XDG_DATA_HOME");
        const QString defaultData = localAppDataDirectory();
        const QString desktop = desktopDirectory();
        const QString documents = documentsDirectory();
        // Asked while HOME is still substituted, so that both sides of the later comparison see
        // the same environment.
        const QString expectedDesktop
                = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString expectedDocuments
                = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        qputenv("HOME", savedHome);
        // A null array means that the variable was not set before, in which case it stays removed.
        if (!savedData.isNull())
            qputenv("XDG_DATA_HOME", savedData);

        QCOMPARE(home, dir.path() + QStringLiteral("/home/me"));
        QCOMPARE(data, dir.path() + QStringLiteral("/data/share"));
        QCOMPARE(vendor, dir.path() + QStringLiteral("/data/share/KORVEL"));
        QCOMPARE(defaultData, dir.path() + QStringLiteral("/home/me/.local/share"));
        QCOMPARE(desktop, QDir::cleanPath(expectedDesktop));
        QCOMPARE(documents, QDir::cleanPath(expectedDocuments));
        QCOMPARE(specialFolderPath(SpecialFolderHome), homeDirectory());
        // An unknown folder number gives an empty path.
        QCOMPARE(specialFolderPath(0x7777), QString());
    }
};

QTEST_GUILESS_MAIN(tst_Directories)
#include "tst_directories.moc"
