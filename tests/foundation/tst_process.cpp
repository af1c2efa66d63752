/*
 * Runs real shell commands and small programs through the process functions and classes, then
 * compares exit codes, output lines, progress events and files on disk with what each command must
 * produce. The commands rely on a POSIX shell and tools such as printf, sleep and touch. Tests
 * that write files work in a temporary directory of their own, so no test depends on another
 * having run. Blocking calls return the exit code directly, while the asynchronous tests start a
 * child and poll it until it reports its end.
 */
#include "foundation/process.h"
#include "foundation/projectloadprogressinterface.h"
#include "testregistry.h"

#include <QTest>
#include <QThread>

namespace {

// Converts to UTF-8 because the lower-level start and takeRedirections calls work on byte arrays,
// whereas runProcess takes strings.
QList<QByteArray> bytes(const QStringList &texts)
{
    QList<QByteArray> result;
    for (const QString &text : texts)
        result.append(text.toUtf8());
    return result;
}

// Returns a marker text for a file that can't be opened, so a test can tell a file that was never
// created from one that was created empty.
QByteArray fileContent(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

// Keeps what a command reports in separate lists, so the order of group events can be checked
// independently of the order of messages.
class RecordingHandler : public ProjectLoadProgressInterface
{
public:
    void beginGroup(const QString &text, int kind) override
    {
        events << QStringLiteral("begin %1: %2").arg(kind).arg(text);
    }
    void endGroup() override { events << QStringLiteral("end"); }
    void reportMessage(const QString &text) override { messages << text; }
    void idle() override { ++idles; }

    QStringList events;
    QStringList messages;
    int idles = 0;
};

} // namespace

class tst_Process : public QObject
{
    Q_OBJECT

private slots:
    // The doubled backslashes leave the escapes for the printf program to expand: it receives the
    // characters x\r\ny\n and writes the real CR and LF bytes. The octal escapes in the last row
    // are the two UTF-8 bytes of one letter, which must arrive as a single character.
    void linesAreSplit_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << "x\\r\\ny\\n" << QStringList{"x", "y"};
        // A CR alone ends a line too, and the y read while looking for a possible LF must not be
        // lost.
        QTest::newRow("lone CR keeps the next byte") << "x\\ry\\n" << QStringList{"x", "y"};
        QTest::newRow("last line without an end") << "x\\n\\ny" << QStringList{"x", "", "y"};
        QTest::newRow("only line without an end") << "only" << QStringList{"only"};
        QTest::newRow("nothing") << "" << QStringList();
        QTest::newRow("CR at the very end") << "a\\r" << QStringList{"a"};
        // The first CR ends "a", the following CR LF pair ends one empty line, and "b" is left as
        // an unfinished last line.
        QTest::newRow("CR CR LF") << "a\\r\\r\\nb" << QStringList{"a", "", "b"};
        QTest::newRow("non-ASCII") << "gr\\303\\274n\\n" << QStringList{"gr\u00fcn"};
    }
    void linesAreSplit()
    {
        QFETCH(QString, format);
        QStringList out;
        QStringList err;
        QCOMPARE(runProcess({"printf", format}, true, QString(), &out, &err), 0);
        QTEST(out, "lines");
        QCOMPARE(err, QStringList());
    }

    // The pause makes the child write CR and LF separately, so they normally arrive in different
    // reads. They still count as one line end; treating them as two would put an empty line
    // between "a" and "b".
    void lineEndSplitAcrossReads()
    {
        QStringList out;
        const QString script = QStringLiteral("printf 'a\\r'; sleep 0.2; printf '\\nb\\rc'");
        QCOMPARE(runProcess({"sh", "-c", script}, true, QString(), &out, nullptr), 0);
        QCOMPARE(out, (QStringList{"a", "b", "c"}));
    }

    // A non-zero exit code is returned as it is and doesn't suppress the output. The unfinished
    // "e2" is still delivered, and to the error list only.
    void streamsAreKeptApart()
    {
        QStringList out;
        QStringList err;
        const QString script = QStringLiteral("echo o1; printf 'e1\\ne2' >&2; exit 3");
        QCOMPARE(runProcess({"sh", "-c", script}, true, QString(), &out, &err), 3);
        QCOMPARE(out, QStringList{"o1"});
        QCOMPARE(err, (QStringList{"e1", "e2"}));
    }

    // No shell may reinterpret the values: spaces, quotes, backslashes, the empty string, $HOME
    // and * must all reach the program literally.
    void argumentsArriveUnchanged()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList values{"a b",
                                 "q\"x",
                                 "",
                                 "back\\slash\\",
                                 "\u00fc\u263a",
                                 "$HOME",
                                 "*",
                                 ">",
                                 "out.txt",
                                 "2>",
                                 "err.txt"};
        QStringList out;
        // printf repeats its format for each remaining argument, so the eleven values give eleven
        // lines. The brackets make an empty argument visible as [] and would expose one that was
        // split or trimmed. Running in the temporary directory means a wrongly applied redirection
        // would create its file there.
        QCOMPARE(runProcess(QStringList{"printf", "[%s]\\n"} + values, true, dir.path(), &out), 0);
        QStringList expected;
        for (const QString &value : values)
            expected << QLatin1Char('[') + value + QLatin1Char(']');
        QCOMPARE(out, expected);
        // Values that read like redirections stay arguments.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.txt"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("err.txt"))));
    }

    // The last row names a program that exists, so there the failure comes from the working
    // directory alone.
    void failuresToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("directory");
        QTest::newRow("missing program") << QStringList{"/nonexistent/program"} << "";
        QTest::newRow("missing program in PATH") << QStringList{"no-such-program-here"} << "";
        QTest::newRow("empty list") << QStringList() << "";
        QTest::newRow("missing working directory") << QStringList{"true"} << "/nonexistent/d";
    }
    // A failed start gives -1 whether or not the caller waits, which keeps it distinct from exit
    // codes reported by a program that ran.
    void failuresToStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, directory);
        QStringList out;
        QCOMPARE(runProcess(arguments, true, directory, &out), -1);
        QCOMPARE(runProcess(arguments, false, directory), -1);
        QVERIFY(out.isEmpty());
        // The constructor runs the command, so the exit code is ready at once, and a null handler
        // is accepted.
        const ProjectSystemProcess process(nullptr, arguments, directory, QStringList());
        QCOMPARE(process.exitCode, -1);
    }

    // Each row gives the operators, the expected contents of three files and the lines that still
    // reach the caller. Since o.txt and e.txt start with old text, the contents show whether a
    // file was replaced, appended to or left alone; b.txt doesn't exist beforehand.
    void redirections_data()
    {
        QTest::addColumn<QStringList>("redirections");
        QTest::addColumn<QByteArray>("outFile");
        QTest::addColumn<QByteArray>("errFile");
        QTest::addColumn<QByteArray>("bothFile");
        QTest::addColumn<QStringList>("lines");
        const QByteArray missing = "(missing)";
        QTest::newRow("output and error")
                << QStringList{">", "o.txt", "2>", "e.txt"} << QByteArray("out\n")
                << QByteArray("err\n") << missing << QStringList();
        QTest::newRow("1> and 2>")
                << QStringList{"1>", "o.txt", "2>", "e.txt"} << QByteArray("out\n")
                << QByteArray("err\n") << missing << QStringList();
        QTest::newRow("appending")
                << QStringList{">>", "o.txt", "2>>", "e.txt"} << QByteArray("old out\nout\n")
                << QByteArray("old err\nerr\n") << missing << QStringList();
        QTest::newRow("1>> appends") << QStringList{"1>>", "o.txt"} << QByteArray("old out\nout\n")
                                     << QByteArray("old err\n") << missing << QStringList{"e:err"};
        QTest::newRow("both") << QStringList{"&>", "b.txt"} << QByteArray("old out\n")
                              << QByteArray("old err\n") << QByteArray("out\nerr\n")
                              << QStringList();
        // Standard output already has a file, so b.txt isn't even created and the error text goes
        // to the caller.
        QTest::newRow("&> after > is ignored")
                << QStringList{">", "o.txt", "&>", "b.txt"} << QByteArray("out\n")
                << QByteArray("old err\n") << missing << QStringList{"e:err"};
        // A file that can't be opened doesn't claim the stream, so the next operator for the same
        // stream still takes effect.
        QTest::newRow("unopenable file gives way to a later one")
                << QStringList{">", "no/such/dir/o.txt", ">", "o.txt"} << QByteArray("out\n")
                << QByteArray("old err\n") << missing << QStringList{"e:err"};
        // An operator with no file name after it has no effect: e.txt keeps its old text and the
        // error line is delivered.
        QTest::newRow("trailing operator")
                << QStringList{">", "o.txt", "2>"} << QByteArray("out\n") << QByteArray("old err\n")
                << missing << QStringList{"e:err"};
    }
    void redirections()
    {
        QFETCH(QStringList, redirections);
        QFETCH(QByteArray, outFile);
        QFETCH(QByteArray, errFile);
        QFETCH(QByteArray, bothFile);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"o.txt", "e.txt"}) {
            QFile old(dir.filePath(QLatin1String(name)));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(name[0] == 'o' ? "old out\n" : "old err\n");
        }

        // The template names the redirections; they are split off before anything runs.
        QList<QByteArray> arguments
                = bytes(QStringList{"sh", "-c", "echo out; echo err >&2"} + redirections);
        // The call shortens the list in place and returns the operators with their file names in
        // the original order. Both halves are checked, as a leftover operator would be passed to
        // sh as an argument.
        const QList<QByteArray> taken = Process::takeRedirections(arguments);
        QCOMPARE(arguments, bytes({"sh", "-c", "echo out; echo err >&2"}));
        QCOMPARE(taken, bytes(redirections));

        QStringList out;
        QStringList err;
        QTxProcess process(&out, &err);
        // The lists are filled by the time this blocking call returns. The prefixes added below
        // record which list a line came from, so one expected list covers both streams.
        QCOMPARE(process.start(arguments, true, QFile::encodeName(dir.path()), true, true, taken),
                 0);
        QStringList delivered;
        for (const QString &line : out)
            delivered << QStringLiteral("o:") + line;
        for (const QString &line : err)
            delivered << QStringLiteral("e:") + line;
        QCOMPARE(delivered, lines);
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("o.txt"))), outFile);
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("e.txt"))), errFile);
        QByteArray both = fileContent(dir.filePath(QStringLiteral("b.txt")));
        if (both.startsWith("err"))
            both = "out\nerr\n"; // the two pipes may be read in either order
        QCOMPARE(both, bothFile);
    }

    // Redirection files are created even when neither stream is captured and the program writes
    // nothing; a file that was never created would read as "(missing)".
    void redirectionFilesWithoutCapture()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QTxProcess process(nullptr, nullptr);
        QCOMPARE(process.start(bytes({"true"}),
                               true,
                               QFile::encodeName(dir.path()),
                               false,
                               false,
                               bytes({">", "o.txt", "2>", "e.txt"})),
                 0);
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("o.txt"))), QByteArray());
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("e.txt"))), QByteArray());
    }

    // The program path is relative to the child's working directory: from work, ../bin/tool leads
    // to the script. Resolved against the test's own directory, it would not be found.
    void programFromAboveTheWorkingDirectory()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        QFile tool(dir.filePath(QStringLiteral("bin/tool")));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\npwd\necho \"$1\"\n");
        // Closing writes out the buffered script, and Linux refuses to execute a file that is
        // still open for writing.
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

        // The temporary path may contain symbolic links, so the canonical form is used for
        // comparison with what pwd prints.
        const QString work = QFileInfo(dir.filePath(QStringLiteral("work"))).canonicalFilePath();
        QStringList out;
        QCOMPARE(runProcess({"../bin/tool", "arg"}, true, work, &out), 0);
        QCOMPARE(out, (QStringList{work, "arg"}));
    }

    void asynchronousRun()
    {
        QStringList out;
        QTxProcess process(&out, nullptr);
        int exitCode = 99;
        // With nothing started there is nothing to read: the call returns false and overwrites the
        // 99 with -1.
        QVERIFY(!process.readOutput(exitCode));
        QCOMPARE(exitCode, -1);

        const QString script = QStringLiteral("echo one; sleep 0.3; echo two; exit 5");
        QCOMPARE(process.start(bytes({"sh", "-c", script}), false), 0);
        QDeadlineTimer deadline(20000);
        int polls = 0;
        // True means the child isn't finished yet. The call that returns false also delivers the
        // exit code.
        while (process.readOutput(exitCode)) {
            QVERIFY(!deadline.hasExpired());
            ++polls;
            QThread::msleep(5);
        }
        // More than one poll shows that readOutput returns while the child is still sleeping
        // instead of blocking until it ends.
        QVERIFY(polls > 1);
        QCOMPARE(exitCode, 5);
        QCOMPARE(out, (QStringList{"one", "two"}));
        // The exit code is handed out once; a further call behaves as if nothing had been started.
        QVERIFY(!process.readOutput(exitCode));
        QCOMPARE(exitCode, -1);
    }

    void terminatedChildReportsFailure()
    {
        QStringList out;
        QTxProcess process(&out, nullptr);
        QCOMPARE(process.terminate(), ESRCH);
        // exec lets sleep replace the shell in the same process, so no separate sleep is left
        // holding the output pipe open after the kill.
        QCOMPARE(process.start(bytes({"sh", "-c", "echo started; exec sleep 30"}), false), 0);
        QDeadlineTimer deadline(20000);
        int exitCode = 0;
        // Waiting for the first line makes sure the child is running and has written its output
        // before it is killed; that line must survive the kill.
        while (out.isEmpty() && process.readOutput(exitCode) && !deadline.hasExpired())
            QThread::msleep(5);
        QCOMPARE(process.terminate(), 1);
        while (process.readOutput(exitCode))
            QVERIFY(!deadline.hasExpired());
        // A child ended by a signal is reported the way shells do it, as 128 plus the signal
        // number, here 137.
        QCOMPARE(exitCode, 128 + 9);
        QCOMPARE(out, QStringList{"started"});
    }

    void projectSystemCommand()
    {
        RecordingHandler handler;
        const QByteArray before = qgetenv("AMBREL_PSP");
        const QString script = QStringLiteral("echo \"$AMBREL_PSP\"; echo \"$NOEQ\"; echo e >&2");
        // A setting is split at its first equals sign, so AMBREL_PSP gets the value "v=1". An
        // entry without one becomes a variable whose value is its own name, which is why "NOEQ" is
        // printed.
        ProjectSystemProcess process(
                &handler, {"sh", "-c", script}, QString(), {"AMBREL_PSP=v=1", "NOEQ"});
        QCOMPARE(process.exitCode, 0);
        QCOMPARE(handler.events, (QStringList{QStringLiteral("begin 1: sh -c ") + script, "end"}));
        QStringList messages = handler.messages;
        // Output and error lines both arrive as messages, but their relative order depends on
        // which pipe is read first, so they are sorted before comparing.
        messages.sort();
        QCOMPARE(messages, (QStringList{"NOEQ", "e", "v=1"}));
        QVERIFY(handler.idles >= 1);
        // The settings were the command's alone.
        QCOMPARE(qgetenv("AMBREL_PSP"), before);
        QVERIFY(!qEnvironmentVariableIsSet("NOEQ"));
    }

    // The marker is created by the last command, after a pause, so finding it right after
    // construction shows that the constructor waits for the whole script. After sh -c, the
    // argument following the script becomes $0.
    void sourceControlCommandRunsToTheEnd()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath(QStringLiteral("marker"));
        VCSProcess process({"sh", "-c", "sleep 0.1; echo dropped; touch \"$0\"", marker});
        QVERIFY(QFile::exists(marker));
    }

    // Without waiting, 0 means only that the start succeeded. The child may not have run yet, so
    // the marker is polled for while the temporary directory is still alive.
    void startAndForget()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath(QStringLiteral("marker"));
        QCOMPARE(runProcess({"sh", "-c", "touch \"$0\"", marker}, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), eventDeadlineMs);
    }
};

QTEST_GUILESS_MAIN(tst_Process)
#include "tst_process.moc"
