// The reports that wait: which dumps of earlier crashes the environment offers at its start
// (newest first, none that a reporter has in hand, nothing that is no dump), and the reporter's
// hold on the dump it reports.
#include "testregistry.h"

#include "../support/testdeadlines.h"
#include "crashreporter/crashdumpqueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const QString reporterProgram
        = QStringLiteral(PROJECT_BINARY_DIR "/src/crashreporter/crashreporter");

// Writes a file that starts as a minidump (or with other bytes), last written the given
// number of seconds before now.
bool writeFile(const QByteArray &path, qint64 age, const QByteArray &bytes = "MDMP\x93\xa7")
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    const qint64 when = QDateTime::currentSecsSinceEpoch() - age;
    const timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    return written && ::lutimes(path.constData(), times) == 0;
}

QStringList names(const QList<QByteArray> &paths)
{
    QStringList found;
    for (const QByteArray &path : paths)
        found << QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    return found;
}

} // namespace

class tst_CrashDumpQueue : public QObject
{
    Q_OBJECT

private slots:
    void offersOnlyDumpsLeftBehind_data();
    void offersOnlyDumpsLeftBehind();
    void noFolderOffersNothing();
    void aHeldDumpIsNotOfferedUntilItsHolderEnds();
    void theReporterLeavesAHeldDumpToItsHolder();
    void theReporterEndsWithoutADisplayAndKeepsTheDump();
};

void tst_CrashDumpQueue::offersOnlyDumpsLeftBehind_data()
{
    // Each file: name, age in seconds, content ("" for a dump).
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QStringList>("offered");
    const auto file
            = [](const QByteArray &name, int age, const QByteArray &content = {}) -> QByteArray {
        return name + '|' + QByteArray::number(age) + '|' + content;
    };
    QTest::newRow("newest first") << QList<QByteArray>{file("b.dmp", 300),
                                                       file("a.dmp", 100),
                                                       file("c.dmp", 200)}
                                  << QStringList{"a.dmp", "c.dmp", "b.dmp"};
    QTest::newRow("same time: by name") << QList<QByteArray>{file("y.dmp", 60), file("x.dmp", 60)}
                                        << QStringList{"x.dmp", "y.dmp"};
    // A reporter takes its dump a moment after it is written, and the writer may still
    // write: a dump younger than that is not left behind yet.
    QTest::newRow("just written") << QList<QByteArray>{file("old.dmp", 60), file("new.dmp", 1)}
                                  << QStringList{"old.dmp"};
    QTest::newRow("no dumps") << QList<QByteArray>{file("notes.dmp", 60, "some notes\n"),
                                                   file("empty.dmp", 60, "-"),
                                                   file("dump.txt", 60),
                                                   file("dump.dmp.part", 60),
                                                   file("real.dmp", 60)}
                              << QStringList{"real.dmp"};
    QTest::newRow("odd names") << QList<QByteArray>{file("with blank.dmp", 60),
                                                    file("new\nline.dmp", 70),
                                                    file("--test.dmp", 80),
                                                    file(".hidden.dmp", 90),
                                                    file("caf\xc3\xa9.dmp", 100),
                                                    // Bytes that are no text: the reporter could
                                                    // not be given the name.
                                                    file("bad\xff\xfe.dmp", 110)}
                               << QStringList{"with blank.dmp",
                                              "new\nline.dmp",
                                              "--test.dmp",
                                              ".hidden.dmp",
                                              QString::fromUtf8("caf\xc3\xa9.dmp")};
}

void tst_CrashDumpQueue::offersOnlyDumpsLeftBehind()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const QByteArray &file : files) {
        const QList<QByteArray> fields = file.split('|');
        const QByteArray content = fields[2].isEmpty() ? QByteArray("MDMP\x93\xa7") : fields[2];
        const QByteArray path = folder + '/' + fields[0];
        if (content == "-")
            QVERIFY(writeFile(path, fields[1].toInt(), QByteArray()));
        else
            QVERIFY(writeFile(path, fields[1].toInt(), content));
    }
    QCOMPARE(names(CrashDumpQueue::pendingDumps(folder, QDateTime::currentDateTimeUtc())), offered);
}

void tst_CrashDumpQueue::noFolderOffersNothing()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(CrashDumpQueue::pendingDumps(folder + "/missing", now).isEmpty());
    QVERIFY(writeFile(folder + "/a file", 60));
    QVERIFY(CrashDumpQueue::pendingDumps(folder + "/a file", now).isEmpty());

    // Things named like dumps that are none: a folder, a link to a dump elsewhere, and a
    // FIFO, which must not stop the search waiting for a writer.
    QVERIFY(QDir().mkpath(dir.path() + "/crashes/folder.dmp"));
    QVERIFY(writeFile(folder + "/elsewhere.dmp", 60));
    QVERIFY(::symlink(QByteArray(folder + "/elsewhere.dmp").constData(),
                      QByteArray(folder + "/crashes/link.dmp").constData())
            == 0);
    QVERIFY(::mkfifo(QByteArray(folder + "/crashes/fifo.dmp").constData(), 0600) == 0);
    QVERIFY(CrashDumpQueue::pendingDumps(folder + "/crashes", now).isEmpty());
}

void tst_CrashDumpQueue::aHeldDumpIsNotOfferedUntilItsHolderEnds()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(writeFile(folder + "/held.dmp", 60));
    QVERIFY(writeFile(folder + "/free.dmp", 120));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        const CrashDumpLock reporter(folder + "/held.dmp");
        QVERIFY(reporter.isHeld());
        QCOMPARE(names(CrashDumpQueue::pendingDumps(folder, now)), QStringList{"free.dmp"});
        // A second reporter on the same dump sees the first one's hold.
        const CrashDumpLock second(folder + "/held.dmp");
        QVERIFY(!second.isHeld());
        QVERIFY(second.heldElsewhere());
        // Looking did not take the free dump away from a reporter.
        QVERIFY(CrashDumpLock(folder + "/free.dmp").isHeld());
    }
    QCOMPARE(names(CrashDumpQueue::pendingDumps(folder, now)),
             (QStringList{"held.dmp", "free.dmp"}));

    // Nothing to hold: no file, or no regular one.
    const CrashDumpLock missing(folder + "/missing.dmp");
    QVERIFY(!missing.isHeld());
    QVERIFY(!missing.heldElsewhere());
    QVERIFY(::mkfifo(QByteArray(folder + "/fifo.dmp").constData(), 0600) == 0);
    const CrashDumpLock fifo(folder + "/fifo.dmp");
    QVERIFY(!fifo.isHeld());
    QVERIFY(!fifo.heldElsewhere());
}

// A dump another reporter handles is not shown a second time: the program ends at once,
// needing no display, and leaves the dump.
void tst_CrashDumpQueue::theReporterLeavesAHeldDumpToItsHolder()
{
    QTemporaryDir dir;
    const QByteArray dump = QFile::encodeName(dir.path()) + "/held.dmp";
    QVERIFY(writeFile(dump, 60));
    const CrashDumpLock holder(dump);
    QVERIFY(holder.isHeld());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess reporter;
    reporter.setProcessEnvironment(environment);
    reporter.start(reporterProgram, {QFile::decodeName(dump)});
    QVERIFY(reporter.waitForFinished(childDeadlineMs));
    QCOMPARE(reporter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reporter.exitCode(), 0);
    QVERIFY(QFile::exists(QFile::decodeName(dump)));
}

// With no display to show its dialog on, the reporter fails without waiting, and the dump
// stays for the next start to offer.
void tst_CrashDumpQueue::theReporterEndsWithoutADisplayAndKeepsTheDump()
{
    QTemporaryDir dir;
    const QByteArray dump = QFile::encodeName(dir.path()) + "/kept.dmp";
    QVERIFY(writeFile(dump, 60));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    QProcess reporter;
    reporter.setProcessEnvironment(environment);
    reporter.start(reporterProgram, {QFile::decodeName(dump)});
    QVERIFY(reporter.waitForFinished(childDeadlineMs));
    QVERIFY(QFile::exists(QFile::decodeName(dump)));
    QCOMPARE(names(CrashDumpQueue::pendingDumps(QFile::encodeName(dir.path()),
                                                QDateTime::currentDateTimeUtc())),
             QStringList{"kept.dmp"});
}

QTEST_MAIN(tst_CrashDumpQueue)
#include "tst_crashdumpqueue.moc"
