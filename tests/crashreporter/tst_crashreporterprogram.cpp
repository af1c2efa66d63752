#include "crashreporter/crashreportermain.h"
#include "crashreporter/systeminformation.h"
#include "foundation/directories.h"
#include "testregistry.h"

#include "../support/smtpmailbox.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString program = QStringLiteral(PROJECT_BINARY_DIR "/src/crashreporter/crashreporter");

struct Run
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// The environment of a program run: in a sanitizer build, the platform plugin's objects
// that live until exit are not leaks of ours.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + "fast_unwind_on_malloc=0");
    environment.insert(
            QStringLiteral("LSAN_OPTIONS"),
            // Quoted: the option parser ends a value at a blank, and the path may hold one.
            QStringLiteral("suppressions='" PROJECT_SOURCE_DIR "/tests/support/qtplatform.supp'"));
    return environment;
}

Run runProgram(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(childDeadlineMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

QString withoutTimes(QString text)
{
    static const QRegularExpression time(QStringLiteral("^(Time|Local Time): .*$"),
                                         QRegularExpression::MultilineOption);
    return text.replace(time, QStringLiteral("\\1: (time)"));
}

} // namespace

class tst_CrashReporterProgram : public QObject
{
    Q_OBJECT

private slots:
    void withoutArgumentsItDoesNothing()
    {
        // No display at all: the program must not even try to open one.
        QProcessEnvironment environment = programEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, QStringList());
        QVERIFY(process.waitForFinished(childDeadlineMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    void testMailReachesTheServer()
    {
        SmtpMailbox mailbox;
        QVERIFY(mailbox.isReady());
        const QString port = QString::number(mailbox.port());
        const Run run = runProgram({QStringLiteral("--test"), port, QStringLiteral("127.0.0.1")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("OK\n"));
        QCOMPARE(mailbox.messages().size(), 1);
        QByteArray body = mailbox.texts().value(0);
        // One more line end was added after the body.
        QVERIFY(body.endsWith("\n"));
        body.chop(1);
        // The same block as this process makes it for the same installation root (the folder
        // above the program's own folder), apart from the clock readings.
        setApplicationPaths(program, 1);
        const QString root = QDir(QStringLiteral(PROJECT_BINARY_DIR "/src")).canonicalPath();
        QCOMPARE(installDirectory(), root);
        const QString expected = composeSystemInformation() + QLatin1String("\nTesting port ")
                                 + port + QLatin1String(" - please ignore\n");
        QCOMPARE(withoutTimes(QString::fromUtf8(body)), withoutTimes(expected));
    }

    void portThatIsNotANumberFails()
    {
        // Port 0: refused on every attempt until the mail time-out has passed.
        const Run run = runProgram({QStringLiteral("--test"),
                                    QStringLiteral("notanumber"),
                                    QStringLiteral("127.0.0.1")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("FAILED\n"));
    }

    void testModeNeedsTheExactOption_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("capitals") << "--Test";
        QTest::newRow("value attached") << "--test=25";
    }
    void testModeNeedsTheExactOption()
    {
        QFETCH(QString, option);
        SmtpMailbox mailbox;
        QVERIFY(mailbox.isReady());
        // Anything but the exact option is a dump path: the crash dialog opens on it and
        // waits for the user, so the program is still running; no test mail goes out.
        QProcess process;
        process.start(program, {option, QString::number(mailbox.port()), "127.0.0.1"});
        QVERIFY(process.waitForStarted(childDeadlineMs));
        QVERIFY(!process.waitForFinished(3000));
        process.kill();
        process.waitForFinished(childDeadlineMs);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(mailbox.messages().size(), 0);
    }

    void portArgumentReadsLikeAtoi_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("number") << QByteArray("2525") << 2525;
        QTest::newRow("word") << QByteArray("notanumber") << 0;
        QTest::newRow("trailing text") << QByteArray("25abc") << 25;
        QTest::newRow("leading blanks and sign") << QByteArray("  -7") << -7;
        QTest::newRow("too large") << QByteArray("99999999999") << INT_MAX;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void portArgumentReadsLikeAtoi()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, port);
        QCOMPARE(portArgument(text.constData()), port);
    }

    void testBodyEndsWithThePortLine()
    {
        const QString body = testMailBody(2525);
        QVERIFY(body.startsWith(QLatin1String("Product: ")));
        QVERIFY(body.endsWith(QLatin1String("\n\nTesting port 2525 - please ignore\n")));
    }
};

QTEST_GUILESS_MAIN(tst_CrashReporterProgram)
#include "tst_crashreporterprogram.moc"
