#include "foundation/lockfile.h"
#include "foundation/settingsfile.h"
#include "testregistry.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Started again with this variable set to "file|prefix|count|paced", the program is another
// instance writing the settings file: it reads the file and says "ready", then sets the
// settings "prefix/0" ... one by one and syncs after each, saying "synced <n>" once n of them
// are in the file. Paced, it waits for a line on its input before each setting, otherwise only
// before the first. It leaves before the tests would start.
const char writeSettingsVariable[] = "SETTINGSFILE_TEST_WRITER";

bool writeSettingsWhenAsked()
{
    const QList<QByteArray> parts = qgetenv(writeSettingsVariable).split('|');
    if (parts.size() != 4)
        return false;
    SettingsFile store(QFile::decodeName(parts.at(0)));
    const QString prefix = QString::fromUtf8(parts.at(1));
    const int count = parts.at(2).toInt();
    const bool paced = parts.at(3) == "paced";
    store.load();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16];
    for (int i = 0; i < count; ++i) {
        if ((paced || i == 0) && !std::fgets(line, sizeof line, stdin))
            std::_Exit(2);
        store.setValue(prefix + QLatin1Char('/') + QString::number(i), QStringLiteral("v"));
        // A sync that could not write (a lock held too long) leaves the change marked.
        for (int attempt = 0; store.isDirty() && attempt < 50; ++attempt)
            store.sync();
        if (store.isDirty())
            std::_Exit(3);
        std::printf("synced %d\n", i + 1);
        std::fflush(stdout);
    }
    std::_Exit(0);
}
const bool wroteSettings = writeSettingsWhenAsked();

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

// Another instance writing the settings file (writeSettingsWhenAsked), started and waited for.
class Writer
{
public:
    Writer(const QString &path, const QString &prefix, int count, bool paced = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(writeSettingsVariable,
                           path + QLatin1Char('|') + prefix + QLatin1Char('|')
                                   + QString::number(count) + QLatin1Char('|')
                                   + QLatin1String(paced ? "paced" : "free"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList());
    }
    ~Writer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(childDeadlineMs);
        }
    }

    // Waits for the next line it writes; empty when none came in time.
    QByteArray line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(childDeadlineMs))
                return QByteArray();
        }
        return note(m_process.readLine().trimmed());
    }
    // Lets it go on; the line is in its input when this returns.
    void go()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(childDeadlineMs);
    }
    // Stops it at once, wherever it is.
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(childDeadlineMs);
    }
    // Waits for its end; its exit code, or -1 when it did not exit normally.
    int finish()
    {
        m_process.waitForFinished(childDeadlineMs);
        for (const QByteArray &text : m_process.readAllStandardOutput().split('\n'))
            note(text);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // The number of settings it reported to be in the file so far.
    int synced() const { return m_synced; }

private:
    QByteArray note(const QByteArray &text)
    {
        if (text.startsWith("synced "))
            m_synced = text.mid(7).toInt();
        return text;
    }

    QProcess m_process;
    int m_synced = 0;
};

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
    void instancesSavingTogetherKeepEveryChange();
    void killedWriterNeverDamagesTheFile();
    void readsDeeplyNestedFile();
    void refusesFilesThatAreNoSettingsFile_data();
    void refusesFilesThatAreNoSettingsFile();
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
             "  <setting name=\"dot\">x &middot; y&#183;&nbsp;</setting>\n"
             "  <group><setting name=\"deep\">in <b>bold</b> text</setting></group>\n"
             "  <setting name=\"\">nameless</setting>\n"
             "  <setting>no name</setting>\n"
             "  <setting name=\"twice\">first</setting>\n"
             "  <setting name=\"twice\">second</setting>\n"
             "</root>\n");
    SettingsFile store(path);
    QVERIFY(store.load());
    // An entity XML does not know (nbsp) reads as nothing.
    QCOMPARE(store.entries().keys(), (QStringList{"deep", "dot", "twice"}));
    QCOMPARE(store.value("dot"), QString::fromUtf8("x \xC2\xB7 y\xC2\xB7"));
    QCOMPARE(store.value("deep"), QString("in bold text"));
    QCOMPARE(store.value("twice"), QString("second"));
    QVERIFY(!store.isDirty());
    QVERIFY(store.lastModified().isValid());
    for (const SettingsEntry &entry : store.entries())
        QCOMPARE(entry.state, int(SettingsEntry::Read));

    // A hand-written file in another encoding that says so reads as what it says.
    writeAll(path,
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<settings><setting "
             "name=\"caf\xe9\">\xe9t\xe9</setting></settings>");
    QVERIFY(store.load());
    QCOMPARE(store.value(QString::fromUtf8("caf\xc3\xa9")), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));

    // A file that is not XML leaves the map as it was.
    writeAll(path, "<settings><setting name=\"x\">1</settings>");
    QVERIFY(!store.load());
    QCOMPARE(store.value(QString::fromUtf8("caf\xc3\xa9")), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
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

void tst_SettingsFile::instancesSavingTogetherKeepEveryChange()
{
    const QString path = settingsPath("together.xml");
    QVERIFY(seed(path, {{"base", "1"}}));
    // In each round both instances change a setting and sync at the same moment. The lock is
    // held here while they start, so that both look at the file before either writes: the
    // one that wrote last finds it as it left it, and the other merges.
    const int count = 12;
    Writer one(path, "one", count, true);
    Writer two(path, "two", count, true);
    QCOMPARE(one.line(), QByteArray("ready"));
    QCOMPARE(two.line(), QByteArray("ready"));
    for (int round = 1; round <= count; ++round) {
        {
            QTx::LockFile lock(path + ".lck");
            QVERIFY(lock.lock(eventDeadlineMs));
            one.go();
            two.go();
            QThread::msleep(50);
        }
        QCOMPARE(one.line(), QByteArray("synced ") + QByteArray::number(round));
        QCOMPARE(two.line(), QByteArray("synced ") + QByteArray::number(round));
        SettingsFile check(path);
        QVERIFY(check.load());
        for (const QString &name : {QStringLiteral("one/%1"), QStringLiteral("two/%1")})
            QVERIFY2(check.value(name.arg(round - 1)) == QLatin1String("v"),
                     qPrintable(name.arg(round - 1) + " is not in the file"));
    }
    QCOMPARE(one.finish(), 0);
    QCOMPARE(two.finish(), 0);

    // Each instance wrote its own map again and again while the other did too; every
    // change of both is in the file.
    SettingsFile check(path);
    QVERIFY(check.load());
    QCOMPARE(check.entries().size(), 2 * count + 1);
    for (const char *prefix : {"one", "two"}) {
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1/%2").arg(QLatin1String(prefix)).arg(i);
            QVERIFY2(check.value(name) == QLatin1String("v"), qPrintable(name + " was lost"));
        }
    }
}

void tst_SettingsFile::killedWriterNeverDamagesTheFile()
{
    const QString path = settingsPath("killed.xml");
    QVERIFY(seed(path, {{"base", "1"}}));
    // One instance keeps writing while others are killed in the middle of theirs.
    const int survivorCount = 40;
    Writer survivor(path, "survivor", survivorCount);
    QCOMPARE(survivor.line(), QByteArray("ready"));
    survivor.go();
    QMap<QString, int> confirmed;
    for (int round = 0; round < 12; ++round) {
        const QString prefix = QStringLiteral("victim%1").arg(round);
        Writer victim(path, prefix, 100000);
        QCOMPARE(victim.line(), QByteArray("ready"));
        victim.go();
        const int before = 1 + round % 3;
        while (victim.synced() < before) {
            const QByteArray text = victim.line();
            QVERIFY2(text.startsWith("synced "), text.constData());
        }
        // Somewhere inside a later sync: reading, merging, writing or renaming.
        QThread::usleep(QRandomGenerator::global()->bounded(3000));
        victim.kill();
        QCOMPARE(victim.finish(), -1);
        confirmed.insert(prefix, victim.synced());

        // Always the old or the new file, never a damaged one, and nothing confirmed lost.
        SettingsFile check(path);
        QVERIFY2(check.load(), qPrintable(check.readProblem().text));
        QCOMPARE(check.value("base"), QString("1"));
        for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it) {
            for (int i = 0; i < it.value(); ++i)
                QCOMPARE(check.value(QStringLiteral("%1/%2").arg(it.key()).arg(i)), QString("v"));
        }
    }
    QCOMPARE(survivor.finish(), 0);
    QCOMPARE(survivor.synced(), survivorCount);
    SettingsFile check(path);
    QVERIFY(check.load());
    for (int i = 0; i < survivorCount; ++i)
        QCOMPARE(check.value(QStringLiteral("survivor/%1").arg(i)), QString("v"));
}

void tst_SettingsFile::readsDeeplyNestedFile()
{
    // A file nested this deep ended every start-up when its reader recursed.
    const QString path = settingsPath("deep.xml");
    const int depth = 50000;
    writeAll(path,
             "<!DOCTYPE Drevon_Settings_File>\n<settings>" + QByteArray("<g>").repeated(depth)
                     + "<setting name=\"deep\">1</setting>" + QByteArray("</g>").repeated(depth)
                     + "</settings>\n");
    SettingsFile store(path);
    QVERIFY2(store.load(), qPrintable(store.readProblem().text));
    QCOMPARE(store.value("deep"), QString("1"));
}

void tst_SettingsFile::refusesFilesThatAreNoSettingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo" << int(SettingsReadProblem::Refused)
                          << "it is not a regular file";
    QTest::newRow("larger than any settings file")
            << "large" << int(SettingsReadProblem::TooLarge)
            << "it holds 67108865 bytes, which exceeds the limit of 67108864 bytes";
    QTest::newRow("settings nested in a setting")
            << "nested" << int(SettingsReadProblem::Damaged)
            << "line 1, column 46: a setting inside a setting";
    QTest::newRow("unclosed") << "unclosed" << int(SettingsReadProblem::Damaged)
                              << "line 1, column 28: Premature end of document.";
}

void tst_SettingsFile::refusesFilesThatAreNoSettingsFile()
{
    QFETCH(QString, kind);
    QFETCH(int, problem);
    QFETCH(QString, reason);
    const QString path = settingsPath("refused.xml");
    QFile::remove(path);
    if (kind == "fifo") {
        // Opening it for reading would wait for a writer that never comes.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(SettingsFile::maximumFileSize + 1)); // sparse: no disk is used
    } else if (kind == "nested") {
        writeAll(path, "<settings><setting name=\"a\"><setting name=\"b\">x</setting></setting>");
    } else {
        writeAll(path, "<settings><setting name=\"a\">");
    }
    SettingsFile store(path);
    store.setValue("mine", "1");
    QVERIFY(!store.load());
    QCOMPARE(int(store.readProblem().kind), problem);
    QCOMPARE(store.readProblem().text, reason);
    QCOMPARE(store.value("mine"), QString("1")); // the map is left as it was

    // A sync never writes over a file it could not read.
    const QFileInfo before(path);
    store.sync();
    QCOMPARE(QFileInfo(path).isFile(), before.isFile());
    QCOMPARE(QFileInfo(path).size(), before.size());
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
