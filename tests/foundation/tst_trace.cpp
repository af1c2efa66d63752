/*
 * Checks the trace writer: where its lines go, how they are composed and which time prefixes they
 * get, along with the sleep and environment helpers. The program plays two parts: normally it runs
 * the tests, but when sinkChoice starts it with the child switch it just writes two messages and
 * ends. The in-process tests share one log file: initTestCase sets its path before the first
 * message, init resets the times and skips older output, and newOutput then returns what the
 * running test wrote.
 */
#include "foundation/trace.h"
#include "testdeadlines.h"

#include <QProcess>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QTest>

#include <cstring>

namespace {

const char childSwitch[] = "--trace-child";
const QByteArray expectedTrace = "warning: value 42\nsecond\n";

// The sink is chosen once per process, so each choice is tried in a child process of its own.
int runChild(const char *sink)
{
    // The word "none" stands for a null path, which can't be passed on a command line. The path
    // has to be set before the first message, which fixes the sink.
    traceOutputPath = std::strcmp(sink, "none") == 0 ? nullptr : sink;
    traceMessage("warning", 1, "value %d", 42);
    traceMessage(nullptr, 1, "%s", "second");
    return 0;
}

} // namespace

class tst_Trace : public QObject
{
    Q_OBJECT

private:
    QString m_logName;
    // Offset up to which newOutput has consumed the log. It only grows, so the log must not be
    // truncated during a run.
    qint64 m_read = 0;

    // What the in-process traces wrote since the last call.
    QByteArray newOutput()
    {
        // Opened anew on each call, so a line still held back in the writer's buffer would be
        // missed. Before the first message there is no log yet, and the result is empty.
        QFile log(m_logName);
        if (!log.open(QIODevice::ReadOnly))
            return QByteArray();
        log.seek(m_read);
        const QByteArray text = log.readAll();
        m_read += text.size();
        return text;
    }

private slots:
    void initTestCase()
    {
        // Static because traceOutputPath is a bare pointer into these bytes, which have to outlive
        // this slot.
        static QByteArray name = QDir::current().absoluteFilePath("in-process.log").toLocal8Bit();
        m_logName = QString::fromLocal8Bit(name);
        QFile::remove(m_logName);
        traceOutputPath = name.constData();
    }

    void init()
    {
        // Qt Test calls init before each test function and each data row. Zero in both variables
        // turns the time prefixes off, so a test sees just those it switches on itself.
        traceStartTime = 0;
        tracePreviousTime = 0;
        newOutput();
    }

    void sinkChoice_data()
    {
        QTest::addColumn<QString>("sink");
        QTest::addColumn<int>("stream"); // 0 none, 1 standard output, 2 standard error
        QTest::addColumn<QString>("file");
        QTest::newRow("not set") << "none" << 1 << "";
        QTest::newRow("dash") << "-" << 1 << "";
        QTest::newRow("stdout") << "stdout" << 1 << "";
        QTest::newRow("stderr") << "stderr" << 2 << "";
        // The special names are compared in full and with case, so stdout2, STDOUT and -x are
        // ordinary file names.
        QTest::newRow("stdout with more") << "stdout2" << 0 << "stdout2";
        QTest::newRow("stdout in capitals") << "STDOUT" << 0 << "STDOUT";
        QTest::newRow("dash with more") << "-x" << 0 << "-x";
        QTest::newRow("file") << "trace.log" << 0 << "trace.log";
        // The directory doesn't exist, so the file can't be created. The child must still exit
        // with 0 and leave both streams empty.
        QTest::newRow("unopenable file") << "missing/dir/trace.log" << 0 << "";
    }
    void sinkChoice()
    {
        QFETCH(QString, sink);
        QFETCH(int, stream);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // A file sink replaces what was there.
            QFile old(dir.filePath(QStringLiteral("trace.log")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content that must go\n");
        }
        QProcess child;
        // Relative sink names land in the row's own temporary directory, out of reach of the other
        // rows.
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childSwitch), sink});
        QVERIFY(child.waitForFinished(childDeadlineMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), stream == 1 ? expectedTrace : QByteArray());
        QCOMPARE(child.readAllStandardError(), stream == 2 ? expectedTrace : QByteArray());
        if (!file.isEmpty()) {
            QFile written(dir.filePath(file));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), expectedTrace);
        }
    }

    void formatsTheMessage_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("category and newline")
                << QByteArray("error") << 1 << QByteArray("error: text 7 x\n");
        QTest::newRow("no category") << QByteArray() << 1 << QByteArray("text 7 x\n");
        QTest::newRow("no newline")
                << QByteArray("warning") << 0 << QByteArray("warning: text 7 x");
    }
    void formatsTheMessage()
    {
        QFETCH(QByteArray, category);
        QFETCH(int, flags);
        QFETCH(QByteArray, expected);
        const int result = traceMessage(
                category.isNull() ? nullptr : category.constData(), flags, "text %d %s", 7, "x");
        // The result counts the formatted text alone: "text 7 x" has 8 characters, whether or not
        // a category and a newline are written around it.
        QCOMPARE(result, 8);
        QCOMPARE(newOutput(), expected);
    }

    void emptyMessageWritesNothing()
    {
        // Both times are set so that a prefix would be due. An empty message has to suppress
        // prefix, category and newline alike, and leave the previous time unmoved.
        traceStartTime = tickCount() - 10;
        tracePreviousTime = tickCount() - 10;
        const quint32 previous = tracePreviousTime;
        QCOMPARE(traceMessage("error", 1, "%s", ""), 0);
        QCOMPARE(newOutput(), QByteArray());
        QCOMPARE(tracePreviousTime, previous);
    }

    void longMessageIsCutButCounted()
    {
        const QByteArray text(70000, 'y');
        // The result is the uncut length, 70000, while the written text stops at 65535 characters.
        // Category and newline come on top of those and are not lost to the cut.
        QCOMPARE(traceMessage("warning", 1, "%s", text.constData()), 70000);
        QCOMPARE(newOutput(), "warning: " + text.left(65535) + "\n");
    }

    void startTimePrefix()
    {
        traceStartTime = tickCount() - 1500;
        traceMessage("warning", 1, "%s", "x");
        const QString line = QString::fromLatin1(newOutput());
        const QRegularExpression shape(QStringLiteral("^\\[(\\d+)ms\\] warning: x\\n$"));
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // The lower bound is the 1500 ms set above; the loose upper one leaves room for a busy
        // machine.
        QVERIFY(match.captured(1).toInt() >= 1500);
        QVERIFY(match.captured(1).toInt() < 20000);
        // A previous time of 0 means that its prefix is off, and writing a line must not switch it
        // on.
        QCOMPARE(tracePreviousTime, 0u);
    }

    void previousTimePrefix()
    {
        tracePreviousTime = tickCount() - 250;
        traceMessage(nullptr, 1, "%s", "first");
        const QByteArray first = newOutput();
        // Index 0 is the bracket, 1 to 5 hold the time padded with blanks, and 6 to 9 are "ms] ".
        // An elapsed time of 250 gives "[  250ms] first".
        QVERIFY2(first.startsWith('[') && first.mid(6, 4) == "ms] ", first.constData());
        const int elapsed = first.mid(1, 5).trimmed().toInt();
        QVERIFY(elapsed >= 250 && elapsed < 20000);
        QVERIFY(first.endsWith("] first\n"));
        // The writer moved the previous time on to the moment of that line.
        QVERIFY(tickCount() - tracePreviousTime < 20000);

        // Setting the time to now leaves a one-digit difference, which shows the padding: four
        // blanks and a digit.
        tracePreviousTime = tickCount();
        traceMessage(nullptr, 1, "%s", "second");
        const QByteArray second = newOutput();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[ {4}\\dms\\] second\\n$"))
                         .match(QString::fromLatin1(second))
                         .hasMatch(),
                 second.constData());
    }

    void bothTimesPrefix()
    {
        traceStartTime = tickCount() - 3000;
        tracePreviousTime = tickCount() - 40;
        traceMessage("error", 1, "%s", "z");
        const QString line = QString::fromLatin1(newOutput());
        // The time since the start comes first and unpadded, then the time since the previous line
        // in five columns, as in "[3000ms    40ms] error: z".
        const QRegularExpression shape(
                QStringLiteral("^\\[(\\d+)ms ([ \\d]{5})ms\\] error: z\\n$"));
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QVERIFY(match.captured(1).toInt() >= 3000);
        QVERIFY(match.captured(2).trimmed().toInt() >= 40);
    }

    void sleepIsNeverShort()
    {
        QElapsedTimer timer;
        timer.start();
        const quint32 before = tickCount();
        preciseSleep(30);
        QVERIFY(timer.elapsed() >= 30);
        QVERIFY(tickCount() - before >= 29);
    }

    void environmentReachesChildren()
    {
        QCOMPARE(setEnvironmentVariable(QStringLiteral("AMBREL_TRACE_TEST"),
                                        QStringLiteral("v\u00e4lue")),
                 0);
        QCOMPARE(qEnvironmentVariable("AMBREL_TRACE_TEST"), QStringLiteral("v\u00e4lue"));
        QProcess child;
        // A QProcess without an environment of its own inherits the parent's, so printenv shows
        // that the change reaches new processes.
        child.start(QStringLiteral("printenv"), {QStringLiteral("AMBREL_TRACE_TEST")});
        QVERIFY(child.waitForFinished(childDeadlineMs));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("v\u00e4lue\n"));
        // The environment stores name=value, so a name containing an equals sign would be split in
        // the wrong place. It is refused with -1, as is an empty name.
        QCOMPARE(setEnvironmentVariable(QStringLiteral("A=B"), QStringLiteral("x")), -1);
        QCOMPARE(setEnvironmentVariable(QString(), QStringLiteral("x")), -1);
    }
};

int main(int argc, char **argv)
{
    // Has to come before qExec, which would try to read the child switch as one of its own
    // arguments.
    if (argc == 3 && std::strcmp(argv[1], childSwitch) == 0)
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    tst_Trace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trace.moc"
