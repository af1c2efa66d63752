/*
 * Checks that showing files, opening addresses, composing mail and beeping reach the desktop in
 * the right form, without opening anything. init installs a RecordingDesktop before every test and
 * cleanup puts the system's own services back, so the tests can compare the recorded calls. The
 * last two tests replace that object and put small shell scripts ahead of the real helper programs
 * in PATH, to see the arguments that the system services pass and what happens when a helper
 * fails. PATH is shared by the whole process, so it has to be restored after use.
 */
#include "foundation/desktop.h"
#include "foundation/path.h"
#include "platform/desktopservices.h"
#include "testregistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStyleHints>
#include <QTest>
#include <QThread>

namespace {

// Records what the shell functions ask of the desktop instead of opening anything.
class RecordingDesktop : public Platform::DesktopServices
{
public:
    bool openUrl(const QByteArray &url) override
    {
        calls << "open " + url;
        return true;
    }
    bool showItem(const QByteArray &fileUri) override
    {
        calls << "show " + fileUri;
        return fileManagerAnswers;
    }
    void beep() override { calls << "beep"; }

    QList<QByteArray> calls;
    // Set to false to play a desktop without a working file manager, so that the caller has to
    // fall back.
    bool fileManagerAnswers = true;
};

// Uses the system's own services, except that opening is recorded.
class SystemShowItemDesktop : public Platform::DesktopServices
{
public:
    // showItem is not overridden, so it still runs the system's helper, while the folder opened as
    // a fallback is only recorded.
    bool openUrl(const QByteArray &url) override
    {
        calls << "open " + url;
        return true;
    }
    QList<QByteArray> calls;
};

// Writes an executable shell script. The file is closed before use, which flushes it and lets the
// system run it, as a file still open for writing may be refused.
void writeScript(const QString &name, const QByteArray &body)
{
    QFile script(name);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Waits up to 20 seconds for a helper script to leave its log, since the helper may still be
// running when the call that started it returns. Gives the content once it ends with the end
// marker, or an empty array on timeout.
QByteArray readWhenWritten(const QString &name)
{
    QFile file(name);
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            if (content.endsWith("<end>\n"))
                return content;
            // An open QFile cannot be opened again, so it is closed before the next try.
            file.close();
        }
        QThread::msleep(10);
    }
    return QByteArray();
}

class tst_Desktop : public QObject
{
    Q_OBJECT

private:
    RecordingDesktop m_desktop;

private slots:
    void init()
    {
        // The recorder is a member that lives through all tests, so calls and answers left by the
        // previous one are cleared here.
        m_desktop.calls.clear();
        m_desktop.fileManagerAnswers = true;
        Platform::setDesktopServices(&m_desktop);
    }
    void cleanup() { Platform::setDesktopServices(nullptr); }

    void showingFilesAndFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The space must be escaped in the URI, while the comma stays as it is.
        const QString file = dir.filePath(QStringLiteral("a b,c.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        const QByteArray folderUri = QUrl::fromLocalFile(dir.path()).toEncoded();
        const QByteArray fileUri = QUrl::fromLocalFile(file).toEncoded();
        QVERIFY(fileUri.contains("a%20b,c.txt"));

        QVERIFY(showInExplorer(Path(file)));
        QCOMPARE(m_desktop.calls, QList<QByteArray>{"show " + fileUri});

        m_desktop.calls.clear();
        // When the file manager does not answer, the containing folder is opened instead, after
        // the attempt to show the file.
        m_desktop.fileManagerAnswers = false;
        QVERIFY(showInExplorer(Path(file)));
        QCOMPARE(m_desktop.calls, (QList<QByteArray>{"show " + fileUri, "open " + folderUri}));

        m_desktop.calls.clear();
        // A folder is opened directly without asking for an item to be shown, and the trailing
        // "/./" is cleaned away.
        QVERIFY(showInExplorer(Path(dir.path() + QStringLiteral("/./"))));
        QCOMPARE(m_desktop.calls, QList<QByteArray>{"open " + folderUri});

        m_desktop.calls.clear();
        // An empty path and a lone "." are refused before the desktop is asked.
        QVERIFY(!showInExplorer(Path()));
        QVERIFY(!showInExplorer(Path(".")));
        QVERIFY(m_desktop.calls.isEmpty());
    }

    void openingWithTheShell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("web address")
                << "https://example.org/a b?x=1" << QByteArray("https://example.org/a%20b?x=1");
        QTest::newRow("file path") << "/tmp/a b.txt" << QByteArray("file:///tmp/a%20b.txt");
        QTest::newRow("option-like file name") << "/tmp/--help" << QByteArray("file:///tmp/--help");
        // A relative name is resolved against the current directory before it becomes a URL.
        QTest::newRow("relative file")
                << "rel/x.txt"
                << QUrl::fromLocalFile(QDir::current().absoluteFilePath("rel/x.txt")).toEncoded();
    }
    void openingWithTheShell()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, url);
        QVERIFY(openWithShell(text));
        QCOMPARE(m_desktop.calls, QList<QByteArray>{"open " + url});
        m_desktop.calls.clear();
        QVERIFY(!openWithShell(QString()));
        QVERIFY(m_desktop.calls.isEmpty());
    }

    // The subject and body hold &, ?, # and text that looks like further mail fields. All of it
    // must come back as plain text inside its own field.
    void mailPartsCannotAddFields()
    {
        const QString address = QStringLiteral("reports@example.org");
        const QString subject = QStringLiteral("Crash & burn?#x&cc=evil@example.org");
        const QString body = QStringLiteral("line 1\nline 2: 100% \u00fc &attach=/etc/passwd");
        QVERIFY(composeMail(address, subject, body));
        QCOMPARE(m_desktop.calls.size(), 1);
        // Skips the "open " that the recorder puts before the URL.
        const QByteArray url = m_desktop.calls.first().mid(5);

        // Read back by an independent URL parser.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, json, urllib.parse as u\n"
                                     "r = u.urlsplit(sys.argv[1])\n"
                                     "print(json.dumps([r.scheme, u.unquote(r.path), r.fragment,"
                                     " u.parse_qs(r.query, keep_blank_values=True)]))"),
                      QString::fromLatin1(url)});
        QVERIFY(python.waitForFinished(childDeadlineMs));
        QCOMPARE(python.exitCode(), 0);
        const QJsonArray parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(parsed.at(0).toString(), QStringLiteral("mailto"));
        QCOMPARE(parsed.at(1).toString(), address);
        // An unescaped # in the subject would start a fragment and cut off the rest of the URL.
        QCOMPARE(parsed.at(2).toString(), QString());
        const QJsonObject query = parsed.at(3).toObject();
        // Exactly these two fields may exist; a cc or attach key would mean that text had leaked
        // out of its field. The parser gives a list per key, so the one-element arrays below also
        // show that neither field is repeated.
        QCOMPARE(query.keys(), (QStringList{"body", "subject"}));
        QCOMPARE(query.value("subject").toArray(), QJsonArray{subject});
        QCOMPARE(query.value("body").toArray(), QJsonArray{body});
    }

    void bellAndWheel()
    {
        beep();
        QCOMPARE(m_desktop.calls, QList<QByteArray>{"beep"});
        // Starts as true so that the check below proves the function cleared it.
        bool page = true;
        QCOMPARE(wheelScrollLines(page), QGuiApplication::styleHints()->wheelScrollLines());
        QVERIFY(!page);
        // There is no result to compare; the calls just have to return, both midway and at the
        // end.
        setTaskbarProgress(5, 10);
        setTaskbarProgress(10, 10);
    }

    void systemServicesRunTheHelpers()
    {
        // Undoes what init installed, since this test is about the system's own services.
        Platform::setDesktopServices(nullptr);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString log = dir.filePath(QStringLiteral("args.log"));
        // Writes each argument in brackets on its own line, so that spaces and empty arguments
        // stay visible. The log is built under a temporary name and then renamed, so the waiting
        // test sees all of it or nothing.
        const QByteArray record = "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                                  + QFile::encodeName(log) + ".tmp'; echo '<end>' >> '"
                                  + QFile::encodeName(log) + ".tmp'; mv '" + QFile::encodeName(log)
                                  + ".tmp' '" + QFile::encodeName(log) + "'\n";
        writeScript(dir.filePath(QStringLiteral("xdg-open")), record);
        writeScript(dir.filePath(QStringLiteral("dbus-send")), record + "exit 0\n");
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + savedPath);

        QVERIFY(Platform::desktopServices().openUrl("file:///tmp/a%20b"));
        QCOMPARE(readWhenWritten(log), QByteArray("[file:///tmp/a%20b]\n<end>\n"));
        // Without this the next wait could return the log of the first helper.
        QFile::remove(log);

        // dbus-send separates array elements with commas, so the comma in the file name must be
        // passed as %2C or it would split one URI into two.
        QVERIFY(Platform::desktopServices().showItem("file:///tmp/x,y"));
        QCOMPARE(readWhenWritten(log),
                 QByteArray("[--session]\n[--print-reply]\n[--reply-timeout=5000]\n"
                            "[--dest=org.freedesktop.FileManager1]\n"
                            "[/org/freedesktop/FileManager1]\n"
                            "[org.freedesktop.FileManager1.ShowItems]\n"
                            "[array:string:file:///tmp/x%2Cy]\n[string:]\n<end>\n"));
        qputenv("PATH", savedPath);
    }

    void fileManagerMissingFallsBackToTheFolder()
    {
        SystemShowItemDesktop desktop;
        Platform::setDesktopServices(&desktop);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The failing helper makes showItem report failure, which should lead to the folder being
        // opened.
        writeScript(dir.filePath(QStringLiteral("dbus-send")), "exit 1\n");
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + savedPath);
        const QString file = dir.filePath(QStringLiteral("dbus-send"));
        const bool shown = showInExplorer(Path(file));
        // Restored before the checks, because a failing check returns at once and would leave the
        // changed PATH to later tests.
        qputenv("PATH", savedPath);
        QVERIFY(shown);
        QCOMPARE(desktop.calls,
                 QList<QByteArray>{"open " + QUrl::fromLocalFile(dir.path()).toEncoded()});
    }
};

} // namespace

// bellAndWheel reads the style hints of QGuiApplication, so the main without a GUI application
// would not do here.
QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
