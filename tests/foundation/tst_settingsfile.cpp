#include "foundation/lockfile.h"
#include "foundation/settingsfile.h"
#include "testregistry.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Started again with this variable set, the program is the second process of the lock
// tests: it takes the lock named by the variable, says so, and keeps it until its input
// closes. It leaves before the tests would start.
const char holdLockVariable[] = "SETTINGSFILE_TEST_HOLD_LOCK";

bool holdLockWhenAsked()
{
    const QByteArray lockName = qgetenv(holdLockVariable);
    if (lockName.isEmpty())
        return false;
    int status = 2;
    {
        QTx::LockFile lock(QFile::decodeName(lockName));
        if (lock.lock(5000)) {
            std::fputs("locked\n", stdout);
            std::fflush(stdout);
            while (std::fgetc(stdin) != EOF) {
            }
            status = 0;
        }
    }
    std::_Exit(status);
}
const bool heldLock = holdLockWhenAsked();

QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Every run starts from an empty folder of its own.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString settingsPath(const char *name)
{
    return folder().filePath(QString::fromLatin1(name));
}

// Writes a fresh settings file holding the given values.
bool seed(const QString &path, std::initializer_list<std::pair<const char *, const char *>> values)
{
    SettingsFile store(path);
    for (const auto &value : values)
        store.setValue(value.first, value.second);
    return store.save();
}

} // namespace

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void escapesNamesAndValues_data();
    void escapesNamesAndValues();
    void readsHandWrittenFile();
    void nameCannotPlantAnotherSetting();
    void tracksChangesAndRemovals();
    void removesMatchingNames_data();
    void removesMatchingNames();
    void mergesChangesOfTwoStores();
    void syncOnMissingFile();
    void unreadableFileDuringMergeKeepsSettings();
    void keepsPreviousVersionAsBackup();
    void shortWriteLeavesOldFileIntact();
    void resetMovesFileAside();
    void lockHeldByAnotherProcessMakesLoadAndSaveFail();
};

void tst_SettingsFile::escapesNamesAndValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("markup in value")
            << "a"
            << "a<b & c" << QByteArray("  <setting name=\"a\">a&lt;b &amp; c</setting>");
    QTest::newRow("quotes") << "q"
                            << "say \"hi\" 'x'"
                            << QByteArray("<setting name=\"q\">say &quot;hi&quot; &apos;x&apos;<");
    QTest::newRow("entity text stays text") << "e"
                                            << "&lt;" << QByteArray(">&amp;lt;</setting>");
    QTest::newRow("middle dot") << "m"
                                << QString::fromUtf8("a\xC2\xB7"
                                                     "b")
                                << QByteArray(">a&middot;b</setting>");
    QTest::newRow("line ends and tabs") << "l"
                                        << "one\r\ntwo\tthree\n"
                                        << QByteArray(">one\r\ntwo\tthree\n</setting>");
    QTest::newRow("beyond Latin-1") << "u" << QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80")
                                    << QByteArray(">\xE2\x82\xAC \xF0\x9F\x98\x80</setting>");
    QTest::newRow("empty value") << "empty"
                                 << "" << QByteArray("\"empty\"></setting>");
    QTest::newRow("name with markup") << "Environment/a\"b&c<d>/Geometry"
                                      << "1"
                                      << QByteArray("name=\"Environment/a&quot;b&amp;c&lt;d&gt;"
                                                    "/Geometry\">1<");
}

void tst_SettingsFile::escapesNamesAndValues()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    const QString path = settingsPath("escapes.xml");
    QFile::remove(path);
    SettingsFile store(path);
    store.setValue("before", "1");
    store.setValue(name, value);
    store.setValue("zafter", "2");
    QVERIFY(store.save());
    const QByteArray written = readAll(path);
    QVERIFY2(written.contains(line), written.constData());
    QVERIFY(written.startsWith("<!DOCTYPE Drevon_Settings_File>\n<settings>\n"));
    QVERIFY(written.endsWith("</settings>\n"));

    SettingsFile reader(path);
    QVERIFY(reader.load());
    QCOMPARE(reader.entries().size(), 3);
    QCOMPARE(reader.value(name, "missing"), value);
    QCOMPARE(reader.value("zafter"), QString("2"));
}

void tst_SettingsFile::readsHandWrittenFile()
{
    const QString path = settingsPath("hand.xml");
    writeAll(path,
             "<!DOCTYPE Other>\n<root>\n"
             "  <setting name=\"dot\">x &middot; y&#183;</setting>\n"
             "  <group><setting name=\"deep\">in <b>bold</b> text</setting></group>\n"
             "  <setting name=\"\">nameless</setting>\n"
             "  <setting>no name</setting>\n"
             "  <setting name=\"twice\">first</setting>\n"
             "  <setting name=\"twice\">second</setting>\n"
             "</root>\n");
    SettingsFile store(path);
    QVERIFY(store.load());
    QCOMPARE(store.entries().keys(), (QStringList{"deep", "dot", "twice"}));
    QCOMPARE(store.value("dot"), QString::fromUtf8("x \xC2\xB7 y\xC2\xB7"));
    QCOMPARE(store.value("deep"), QString("in bold text"));
    QCOMPARE(store.value("twice"), QString("second"));
    QVERIFY(!store.isDirty());
    QVERIFY(store.lastModified().isValid());
    for (const SettingsEntry &entry : store.entries())
        QCOMPARE(entry.state, int(SettingsEntry::Read));

    // A file that is not XML leaves the map as it was.
    writeAll(path, "<settings><setting name=\"x\">1</settings>");
    QVERIFY(!store.load());
    QCOMPARE(store.value("twice"), QString("second"));
    QVERIFY(!SettingsFile(settingsPath("absent.xml")).load());
}

void tst_SettingsFile::nameCannotPlantAnotherSetting()
{
    const QString path = settingsPath("plant.xml");
    const QString planted = "x\"><setting name=\"root-user-dir\">/tmp/evil</setting>"
                            "<setting name=\"y";
    SettingsFile store(path);
    store.setValue(planted, "v");
    QVERIFY(store.save());
    SettingsFile reader(path);
    QVERIFY(reader.load());
    QCOMPARE(reader.entries().keys(), QStringList{planted});
    QCOMPARE(reader.value("root-user-dir", "unset"), QString("unset"));
}

void tst_SettingsFile::tracksChangesAndRemovals()
{
    const QString path = settingsPath("states.xml");
    QVERIFY(seed(path, {{"kept", "1"}, {"gone", "2"}}));
    SettingsFile store(path);
    QVERIFY(store.load());
    QVERIFY(store.setValue("kept", "1"));
    QVERIFY(!store.isDirty());

    QVERIFY(store.remove("absent"));
    QVERIFY(!store.isDirty());
    QVERIFY(store.remove("gone"));
    QVERIFY(store.isDirty());
    QCOMPARE(store.value("gone", "default"), QString("default"));
    QVERIFY(store.save());
    QVERIFY(!store.isDirty());
    QVERIFY(!readAll(path).contains("gone"));
    QCOMPARE(store.entries().value("gone").state, int(SettingsEntry::Removed));

    // Setting the removed name again, even to its old value, brings it back as a change.
    QVERIFY(store.setValue("gone", "2"));
    QVERIFY(store.isDirty());
    QCOMPARE(store.entries().value("gone").state, int(SettingsEntry::Set));
    QCOMPARE(store.value("gone"), QString("2"));
}

void tst_SettingsFile::removesMatchingNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("left");

    const QStringList all{"MyRecent", "Recent/1", "RecentFiles", "recent"};
    QTest::newRow("prefix") << "Recent*" << QStringList{"MyRecent", "recent"};
    QTest::newRow("whole name only") << "Recent" << all;
    QTest::newRow("single character")
            << "Recent/?" << QStringList{"MyRecent", "RecentFiles", "recent"};
    QTest::newRow("nothing matches") << "None*" << all;
}

void tst_SettingsFile::removesMatchingNames()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, left);
    const QString path = settingsPath("matching.xml");
    QFile::remove(path);
    SettingsFile store(path);
    for (const char *name : {"MyRecent", "Recent/1", "RecentFiles", "recent"})
        store.setValue(name, "v");
    QVERIFY(store.save());
    store.removeMatching(pattern);
    QVERIFY(store.isDirty()); // even when nothing matched
    QStringList present;
    for (const QString &name : store.entries().keys()) {
        if (!store.value(name).isNull())
            present.append(name);
    }
    QCOMPARE(present, left);

    // A newer file from another instance does not bring them back.
    SettingsFile other(path);
    QVERIFY(other.load());
    other.setValue("Other", "o");
    QVERIFY(other.save());
    QVERIFY(store.sync());
    SettingsFile check(path);
    QVERIFY(check.load());
    QStringList expected = left;
    expected.append("Other");
    std::sort(expected.begin(), expected.end());
    QCOMPARE(check.entries().keys(), expected);
}

void tst_SettingsFile::mergesChangesOfTwoStores()
{
    const QString path = settingsPath("shared.xml");
    QVERIFY(seed(path, {{"A", "old"}, {"B", "b"}}));
    SettingsFile first(path);
    SettingsFile second(path);
    QVERIFY(first.load());
    QVERIFY(second.load());

    second.setValue("Z", "z");
    QVERIFY(!second.sync()); // nothing new on disk: just written
    first.setValue("A", "new");
    QVERIFY(first.sync()); // takes in Z, writes A
    QVERIFY(!first.isDirty());
    QCOMPARE(first.value("Z"), QString("z"));

    SettingsFile check(path);
    QVERIFY(check.load());
    QCOMPARE(check.value("A"), QString("new"));
    QCOMPARE(check.value("Z"), QString("z"));
    QCOMPARE(check.value("B"), QString("b"));

    // The other store, with nothing of its own to write, just reads the new file.
    QVERIFY(second.sync());
    QCOMPARE(second.value("A"), QString("new"));
    QVERIFY(!second.sync());

    // A value set here and saved keeps its mark, and so is applied again over another
    // instance's later change when this store next merges.
    first.setValue("Z", "mine");
    QVERIFY(first.save());
    QCOMPARE(first.entries().value("Z").state, int(SettingsEntry::Set));
    QVERIFY(second.sync());
    second.setValue("Z", "theirs");
    QVERIFY(second.save());
    first.setValue("C", "c");
    QVERIFY(first.sync());
    QVERIFY(check.load());
    QCOMPARE(check.value("Z"), QString("mine"));
    QCOMPARE(check.value("C"), QString("c"));

    // A setting removed here stays removed when another instance wrote meanwhile.
    first.remove("B");
    QVERIFY(second.sync());
    second.setValue("Q", "q");
    QVERIFY(second.save());
    QVERIFY(first.sync());
    QVERIFY(check.load());
    QCOMPARE(check.entries().keys(), (QStringList{"A", "C", "Q", "Z"}));
}

void tst_SettingsFile::syncOnMissingFile()
{
    const QString path = settingsPath("new/dir/settings.xml");
    SettingsFile store(path);
    QVERIFY(!store.sync());
    QVERIFY(!QFileInfo::exists(path));
    store.setValue("x", "1");
    QVERIFY(!store.sync());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!store.isDirty());
    QVERIFY(!QFileInfo::exists(path + ".lck"));
    QVERIFY(!QFileInfo::exists(path + ".new"));
}

void tst_SettingsFile::unreadableFileDuringMergeKeepsSettings()
{
    const QString path = settingsPath("garbled.xml");
    QVERIFY(seed(path, {{"keep", "1"}, {"also", "2"}}));
    SettingsFile store(path);
    QVERIFY(store.load());
    store.setValue("changed", "3");
    writeAll(path, "<settings><setting name=\"keep\">garbage");

    QVERIFY(store.sync());
    QVERIFY(store.isDirty());
    QCOMPARE(store.value("keep"), QString("1"));
    QCOMPARE(store.value("changed"), QString("3"));
    QCOMPARE(readAll(path), QByteArray("<settings><setting name=\"keep\">garbage"));

    // Once the file can be read again, the changes go in.
    writeAll(path,
             "<settings><setting name=\"keep\">1</setting><setting name=\"also\">2"
             "</setting><setting name=\"theirs\">4</setting></settings>");
    QVERIFY(store.sync());
    QVERIFY(!store.isDirty());
    SettingsFile check(path);
    QVERIFY(check.load());
    QCOMPARE(check.entries().keys(), (QStringList{"also", "changed", "keep", "theirs"}));
}

void tst_SettingsFile::keepsPreviousVersionAsBackup()
{
    const QString path = settingsPath("backup.xml");
    SettingsFile store(path);
    store.setValue("v", "1");
    QVERIFY(store.save());
    const QByteArray firstVersion = readAll(path);
    store.setValue("v", "2");
    QVERIFY(store.save());
    QCOMPARE(readAll(path + ".bak"), firstVersion);
    QVERIFY(readAll(path).contains(">2<"));
    QVERIFY(!QFileInfo::exists(path + ".new"));
    QVERIFY(!QFileInfo::exists(path + ".lck"));
    store.setValue("v", "3");
    QVERIFY(store.save());
    QVERIFY(readAll(path + ".bak").contains(">2<"));
}

void tst_SettingsFile::shortWriteLeavesOldFileIntact()
{
    const QString path = settingsPath("full.xml");
    SettingsFile store(path);
    store.setValue("small", "1");
    QVERIFY(store.save());
    const QByteArray before = readAll(path);
    store.setValue("large", QString(64 * 1024, 'x'));

    // The file system refuses the write part of the way through, as a full disk would.
    struct rlimit previous;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = store.save();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QVERIFY(store.isDirty());
    QCOMPARE(readAll(path), before);
    QVERIFY(!QFileInfo::exists(path + ".new"));
    QVERIFY(!QFileInfo::exists(path + ".lck"));

    QVERIFY(store.save());
    SettingsFile check(path);
    QVERIFY(check.load());
    QCOMPARE(check.value("large").size(), 64 * 1024);
}

void tst_SettingsFile::resetMovesFileAside()
{
    const QString path = settingsPath("reset.xml");
    SettingsFile store(path);
    store.setValue("a", "1");
    QVERIFY(store.save());
    const QByteArray saved = readAll(path);
    store.setValue("b", "2");
    store.reset();
    QVERIFY(store.entries().isEmpty());
    QVERIFY(!store.isDirty());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(readAll(path + ".bak"), saved);
}

void tst_SettingsFile::lockHeldByAnotherProcessMakesLoadAndSaveFail()
{
    const QString path = settingsPath("contended.xml");
    SettingsFile store(path);
    store.setValue("a", "1");
    QVERIFY(store.save());
    const QByteArray before = readAll(path);

    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(holdLockVariable, path + ".lck");
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(childDeadlineMs));
    QCOMPARE(holder.readLine(), QByteArray("locked\n"));

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!store.load());
    QVERIFY(timer.elapsed() >= 900); // it kept trying for about a second
    store.setValue("a", "2");
    QVERIFY(!store.save());
    QVERIFY(store.isDirty());
    QCOMPARE(readAll(path), before);
    QVERIFY(QFileInfo::exists(path + ".lck")); // the holder's file is left alone

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(childDeadlineMs));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(path + ".lck"));
    QVERIFY(store.save());
    QVERIFY(readAll(path).contains(">2<"));
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
