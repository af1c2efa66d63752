// The reports of earlier crashes offered at start: the reporter runs on each dump left behind,
// newest first across the folders, one at a time and each once; a missing reporter is said.
#include "testregistry.h"

#include "../support/testdeadlines.h"
#include "ambrel/pendingcrashreports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeDump(const QString &path, qint64 age)
{
    QFile file(path);
    // Written out before the time is set: a later write would set it again.
    if (!file.open(QIODevice::WriteOnly) || file.write("MDMP\x93\xa7") != 6 || !file.flush())
        return false;
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                            QFileDevice::FileModificationTime);
}

// A reporter that notes the dump it was started on, and whether another one ran meanwhile.
bool writeReporter(const QString &path, const QString &log)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\n"
                                "log='%1'\n"
                                "[ -e \"$log.running\" ] && echo overlap >> \"$log\"\n"
                                "touch \"$log.running\"\n"
                                "sleep 0.3\n"
                                "echo \"$(basename \"$1\") $2\" >> \"$log\"\n"
                                "rm -f \"$log.running\"\n")
                         .arg(log)
                         .toUtf8());
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_PendingCrashReports : public QObject
{
    Q_OBJECT

private slots:
    void eachDumpIsOfferedOnceNewestFirst();
    void aMissingReporterIsSaid_data();
    void aMissingReporterIsSaid();
};

void tst_PendingCrashReports::eachDumpIsOfferedOnceNewestFirst()
{
    QTemporaryDir dir;
    const QString crashes = dir.filePath("crashes");
    const QString fallback = dir.filePath("runtime/ambrel-crashes");
    QVERIFY(QDir().mkpath(crashes));
    QVERIFY(QDir().mkpath(fallback));
    QVERIFY(writeDump(crashes + "/old.dmp", 300));
    QVERIFY(writeDump(fallback + "/middle.dmp", 200));
    QVERIFY(writeDump(crashes + "/new.dmp", 100));
    const QString log = dir.filePath("offered.log");
    QVERIFY(writeReporter(dir.filePath("crashreporter"), log));

    PendingCrashReports reports({crashes, fallback, crashes}, dir.filePath("crashreporter"));
    QSignalSpy problems(&reports, &PendingCrashReports::problem);
    reports.start();
    QCOMPARE(reports.queue().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(lines(log).size(), 3, childDeadlineMs);
    // Each is offered as an earlier run's crash.
    QCOMPARE(lines(log),
             (QStringList{"new.dmp --earlier-run",
                          "middle.dmp --earlier-run",
                          "old.dmp --earlier-run"}));
    QVERIFY(problems.isEmpty());
    // Nothing is offered a second time, though the dumps are still there.
    QTest::qWait(1000);
    QCOMPARE(lines(log).size(), 3);
}

void tst_PendingCrashReports::aMissingReporterIsSaid_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("dumps");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing, no dumps") << false << 0 << QString();
    QTest::newRow("missing, two dumps waiting")
            << false << 2 << QStringLiteral("; 2 report(s) of earlier crashes wait for it");
    // A file that cannot be run is as good as none.
    QTest::newRow("not a program")
            << true << 1 << QStringLiteral("; 1 report(s) of earlier crashes wait for it");
}

void tst_PendingCrashReports::aMissingReporterIsSaid()
{
    QFETCH(bool, present);
    QFETCH(int, dumps);
    QFETCH(QString, said);
    QTemporaryDir dir;
    for (int i = 0; i < dumps; ++i)
        QVERIFY(writeDump(dir.filePath(QStringLiteral("%1.dmp").arg(i)), 60));
    const QString reporter = dir.filePath("bin/crashreporter");
    if (present) {
        QVERIFY(QDir().mkpath(dir.filePath("bin")));
        QFile file(reporter);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
    }
    PendingCrashReports reports({dir.path()}, reporter);
    QSignalSpy problems(&reports, &PendingCrashReports::problem);
    reports.start();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().first().toString(),
             QStringLiteral("Crash reports cannot be sent: the crash reporter %1 is missing")
                             .arg(reporter)
                     + said);
    QVERIFY(reports.queue().isEmpty());
    // The dumps stay for a start that has the reporter.
    QCOMPARE(QDir(dir.path()).entryList({"*.dmp"}, QDir::Files).size(), dumps);
}

QTEST_MAIN(tst_PendingCrashReports)
#include "tst_pendingcrashreports.moc"
