/*
 * Drives the crash reporter dialog as a user would, with real minidumps and a mail server on the
 * local machine. initTestCase() sets up a private installation, crashes a sample program once for
 * a master dump, extracts its symbols and packs them into an archive; init() clears the installed
 * archive before each test. The tests copy the dump, put an archive in place, click a button, and
 * then check the mail that arrived and the files that are left. The mailbox keeps its messages for
 * the whole run, so tests compare with the count taken beforehand. Slots whose names end in _data
 * supply rows to the slot named without that ending.
 */
#include "../foundation/archive/archivetesthelpers.h"
#include "../support/loopbackpeer.h"
#include "../support/smtpmailbox.h"
#include "sample/crashsamplepaths.h"
#include "testregistry.h"

#include "crashreporter/crashreporter.h"
#include "crashreporter/symbolarchive.h"
#include "foundation/directories.h"
#include "foundation/productinfo.h"
#include "widgets/messageboxtitlelabel.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text must match exactly, with the ampersand that marks the shortcut key. Gives null when the
// dialog has no such button.
QPushButton *buttonNamed(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Takes the path as raw bytes because one test uses a name that is not valid text in the locale.
// lstat() looks at the entry itself, so a FIFO counts as present without being opened.
bool existsAt(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// Writes a symbol archive that costs far more to read than it weighs: "members" lists that
// many (empty) members; "zeros" holds one member of that many zero bytes under the name.
const char hostileArchiveScript[] = R"(
import struct, sys, zlib
out, kind, name, size = sys.argv[1], sys.argv[2], sys.argv[3].encode(), int(sys.argv[4])
description = b"OS: Linux x64\nDate: today"
head = struct.pack("<IBII", 0x004D7953, 1, len(description), 0) + description
z = zlib.compressobj(9)
parts = []
if kind == "members":
    parts.append(z.compress(struct.pack("<I16x", size)))
    parts.append(z.compress(struct.pack("<HIIII", 0, 0, 0, 0o100644, 0) * size))
else:
    entry = struct.pack("<HIIII", len(name), 20 + 18 + len(name), size, 0o100644, 0) + name
    parts.append(z.compress(struct.pack("<I16x", 1) + entry))
    zeros = bytes(1 << 20)
    for start in range(0, size, 1 << 20):
        parts.append(z.compress(zeros[: min(1 << 20, size - start)]))
parts.append(z.flush())
with open(out, "wb") as f:
    f.write(head + struct.pack("<IHH", 0x71F5C6B1, 2, 0) + b"".join(parts))
)";

} // namespace

// The members hold what initTestCase() prepares once; tests treat them as read-only and work on
// copies, because sending or declining a report deletes the dump.
class TestCrashDialog : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A fresh minidump of the crashing sample, under the given file name.
    QString makeDump(const QString &name);
    // Clicks "&Send Error Report" and gives the one mail that arrived, line ends as "\n".
    QByteArray sendAndReceive(CrashReporter &dialog);

    // Everything the tests write lies below this directory, which is removed when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    // Holds the installation root as installDirectory() gives it, so that paths in reports can be
    // compared as plain text.
    QString m_root;
    // Puts a symbol archive of the kind the row names at the installation's place.
    bool installArchive(const QString &kind);

    // The one dump the sample left. It is only ever copied from, by makeDump().
    QString m_masterDump;
    QString m_symbols;
    // The intact archive is kept outside the installation, so init() can delete the installed one
    // without losing it.
    QString m_archive;
    QString m_entry; // the sample's member in the symbol archive
    // One mail server for the whole run: each test looks at what arrived during it.
    std::unique_ptr<SmtpMailbox> m_mailbox;

private slots:
    void initTestCase();
    void init();
    void showsTheApology();
    void anEarlierRunsCrashSaysWhenAndWhichVersion_data();
    void anEarlierRunsCrashSaysWhenAndWhichVersion();
    void reportSections_data();
    void reportSections();
    void symbolizedReport();
    void failedMailKeepsTheDump();
    void closingSendsNothing_data();
    void closingSendsNothing();
    void declineKeepsAFileThatIsNoDump();
};

// The order matters: the application paths must be set before installDirectory() is asked, the
// sample's symbols must be read before the entry name can be formed, and the symbol file must be
// written before it is packed. A QVERIFY that fails here makes Qt Test skip the tests that follow.
void TestCrashDialog::initTestCase()
{
    // An installation root of our own: <root>/bin holds the program and the symbol archive.
    m_root = path("install");
    QVERIFY(QDir().mkpath(m_root + "/bin"));
    // An empty file is enough to stand for the program, as it is never run; only its path counts.
    QVERIFY(writeBytes(m_root + "/bin/crashreporter", QByteArray()));
    setApplicationPaths(m_root + "/bin/crashreporter", 1);
    m_root = installDirectory();

    QVERIFY(QDir().mkpath(path("dumps")));
    QProcess sample;
    // The sample is meant to crash, so its exit state is not checked. What counts is the path it
    // prints and that a file exists there.
    sample.start(QStringLiteral(CRASH_SAMPLE), {path("dumps")});
    QVERIFY(sample.waitForFinished(childDeadlineMs));
    m_masterDump = QString::fromLocal8Bit(sample.readAllStandardOutput()).trimmed();
    QVERIFY(QFile::exists(m_masterDump));

    QProcess dumpSyms;
    dumpSyms.start(QStringLiteral(DUMP_SYMS), {QStringLiteral(CRASH_SAMPLE)});
    QVERIFY(dumpSyms.waitForFinished(childDeadlineMs));
    m_symbols = path("crashsample.sym");
    const QByteArray symbols = dumpSyms.readAllStandardOutput();
    QVERIFY(writeBytes(m_symbols, symbols));
    // The symbol text begins with a line of the form MODULE, system, processor, identifier, name.
    // Split at spaces, the identifier is the word at index 3, and together with the module's name
    // it gives the member's name in the archive.
    m_entry = SymbolArchive::entryName(QStringLiteral("crashsample"),
                                       QString::fromLatin1(symbols.split(' ').value(3)));
    m_archive = path("symbols.sym");
    QProcess pack;
    pack.start(QStringLiteral(PACK_SYMBOLS), {m_archive, m_symbols});
    QVERIFY(pack.waitForFinished(childDeadlineMs));
    QVERIFY(QFile::exists(m_archive));

    m_mailbox = std::make_unique<SmtpMailbox>();
    QVERIFY(m_mailbox->isReady());
}

// Runs before each test and each data row. QFile::remove() cannot delete the directory that one
// row puts here, so the recursive removal takes over. When nothing is there, both calls leave
// things as they are.
void TestCrashDialog::init()
{
    const QString archive = m_root + "/bin/symbols.sym";
    if (!QFile::remove(archive))
        QDir(archive).removeRecursively();
}

// Gives true when the archive is in place as asked. An unknown kind gives false, so a misspelt row
// fails at the caller's QVERIFY.
bool TestCrashDialog::installArchive(const QString &kind)
{
    const QString archive = m_root + "/bin/symbols.sym";
    // Nothing has to be done, because init() has already cleared the place.
    if (kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("not a symbol archive"))
        return writeBytes(archive, "PK\3\4 some other file");
    if (kind == QLatin1String("empty"))
        return writeBytes(archive, QByteArray());
    if (kind == QLatin1String("random bytes")) {
        // The bytes differ from run to run, so a row using them can expect only an error that does
        // not depend on the contents beyond their not being an archive.
        QByteArray bytes(4096, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return writeBytes(archive, bytes);
    }
    if (kind == QLatin1String("truncated")) {
        const QByteArray whole = readBytes(m_archive);
        // Two thirds of the file keeps the beginning intact, so reading gets past the start before
        // it runs out of data.
        return writeBytes(archive, whole.left(whole.size() * 2 / 3));
    }
    if (kind == QLatin1String("directory"))
        return QDir().mkpath(archive);
    // Opening a FIFO for reading normally blocks until something writes to it, and nothing does
    // here. A reader that did not check the file's type first would hang.
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(archive).constData(), 0600) == 0;
    if (kind == QLatin1String("members") || kind == QLatin1String("zeros")) {
        // 20000 members are more than the 16384 the report names as the limit. 104857600 bytes are
        // 100 times 1024 times 1024, far beyond the 16777216 named for inflated content.
        const QString count = kind == QLatin1String("members") ? "20000" : "104857600";
        // The large member bears the name of the sample's own entry, so that looking up the
        // sample's symbols reaches it.
        runPython(QLatin1String(hostileArchiveScript), {archive, kind, m_entry, count});
        return QFile::exists(archive);
    }
    return false;
}

// QFile::copy() does not overwrite, so a copy left by an earlier row has to go first.
QString TestCrashDialog::makeDump(const QString &name)
{
    const QString dump = path("dumps/") + name;
    QFile::remove(dump);
    QFile::copy(m_masterDump, dump);
    return dump;
}

// Also checks that the dialog has closed with result 0. If not, or if the number of new mails is
// not one, it returns a marker text, which then fails the caller's checks on the body and appears
// in their message.
QByteArray TestCrashDialog::sendAndReceive(CrashReporter &dialog)
{
    const int before = m_mailbox->messages().size();
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = m_mailbox->port();
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Send Error Report")), Qt::LeftButton);
    // The mails are counted straight after the click, so this relies on the click returning only
    // when sending is over.
    const QList<QByteArray> messages = m_mailbox->messages();
    if (dialog.isVisible() || dialog.result() != 0 || messages.size() != before + 1)
        return QByteArray("<no single mail, or the dialog stayed open>");
    // texts() runs parallel to messages(), so the newest mail has the last index in both.
    return m_mailbox->texts().value(messages.size() - 1);
}

void TestCrashDialog::showsTheApology()
{
    // The dump need not exist, as this test only looks at the window and sends nothing.
    CrashReporter dialog(path("any.dmp"));
    QCOMPARE(dialog.windowTitle(),
             QString::fromLatin1(productTitle()) + " V" + QString::fromLatin1(productVersion())
                     + " - Crash Reporter");
    QVERIFY(dialog.headerLabel());
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("We're Sorry"));
    QCOMPARE(dialog.headerLabel()->look.kind(), 48);
    QCOMPARE(dialog.headerLabel()->look.textColor, QColor(Qt::white));
    QVERIFY(!dialog.headerLabel()->picture().isNull());
    QCOMPARE(dialog.descriptionEdit->height(), 100);
    QVERIFY(buttonNamed(&dialog, QStringLiteral("&Send Error Report")));
    QVERIFY(buttonNamed(&dialog, QStringLiteral("&Don't Send")));
    bool apologises = false;
    // The label is found by how its text begins, which leaves the rest of the wording free to
    // change.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        apologises = apologises
                     || label->text().startsWith(QLatin1String("<p>") + productTitle()
                                                 + " has encountered a problem");
    }
    QVERIFY(apologises);
    QVERIFY(!dialog.isModal());
}

// Offered when the environment starts again, the dump is an earlier run's: the dialog says
// so, with the dump's time and the version the crash handler recorded beside it, rather than
// that the program that has just started needs to close.
void TestCrashDialog::anEarlierRunsCrashSaysWhenAndWhichVersion_data()
{
    // Empty contents mean that no version file is written at all, which is the case of a crash
    // with no recorded version.
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<QString>("named");
    QTest::newRow("recorded") << QByteArray("9.87\n") << QStringLiteral(" V9.87 crashed on ");
    QTest::newRow("not recorded") << QByteArray() << QStringLiteral(" crashed on ");
    // A long run of x is not taken for a version: the sentence goes on without one, and none of
    // the x may show up in it.
    QTest::newRow("not a version") << QByteArray(200, 'x') << QStringLiteral(" crashed on ");
}

void TestCrashDialog::anEarlierRunsCrashSaysWhenAndWhichVersion()
{
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, named);
    const QString dump = makeDump(QStringLiteral("earlier.dmp"));
    // A fixed time set on the file lets the test predict the date in the text, and shows that it
    // comes from the dump and not from the clock.
    const QDateTime when(QDate(2026, 3, 14), QTime(15, 9, 26));
    {
        // setFileTime() works only on an open file. The block closes it again before the dialog
        // looks at the dump.
        QFile file(dump);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const QString version = dump + QStringLiteral(".version");
    // The rows share one dump name, so the version file of the row before must not be left for
    // this one.
    QFile::remove(version);
    if (!versionFile.isEmpty())
        QVERIFY(writeBytes(version, versionFile));
    CrashReporter dialog(dump);
    dialog.describeEarlierRun();
    QString text;
    // If no label begins this way, text stays empty and the next check fails.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().startsWith(QLatin1String("<p>An earlier run of ")))
            text = label->text();
    }
    QVERIFY2(text.startsWith(QLatin1String("<p>An earlier run of ") + productTitle() + named),
             qPrintable(text));
    // Formatted with the same locale and format as the dialog's text, and escaped because the
    // label holds HTML.
    QVERIFY2(text.contains(QLocale().toString(when, QLocale::LongFormat).toHtmlEscaped()),
             qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("needs to close")));
    QVERIFY(!text.contains(QLatin1String("xxxx")));
    // Declining deletes the dump and what was kept beside it.
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Don't Send")), Qt::LeftButton);
    QVERIFY(!QFile::exists(dump));
    QVERIFY(!QFile::exists(version));
}

// An empty dumpName means no dump is there, "fifo" makes a FIFO, and other names get a copy of the
// master dump. The texts in expected must all be in the mail and those in absent must not be. The
// marks %dump, %root and %entry stand for values known only at run time, which reportSections()
// fills in.
void TestCrashDialog::reportSections_data()
{
    QTest::addColumn<QByteArray>("dumpName");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("no dump file")
            << QByteArray() << "missing" << QString()
            << QStringList{"\nErrors\n------\nDump file '%dump' does not exist\n"}
            << QStringList{"\nCrash Info\n", "\nLog\n", "\nDescription\n"};
    QTest::newRow("no dump, with a description")
            << QByteArray() << "missing" << QStringLiteral("Opened a project.\nIt crashed.")
            << QStringList{"\nDescription\n-----------\nOpened a project.\nIt crashed.\n"
                           "\nErrors\n------\nDump file '%dump' does not exist\n"}
            << QStringList{"\nCrash Info\n", "\nLog\n"};
    QTest::newRow("dump that is a FIFO")
            << QByteArray("fifo") << "missing" << QString()
            << QStringList{"\nErrors\n------\nDump file '%dump' is not a regular file\n"}
            << QStringList{"\nCrash Info\n", "\nLog\n"};
    // The report's ID is the file name up to its first dot, so a.b.c.dmp gives "a". Without
    // symbols the crashing frame is shown as an offset into the module, not as a function name.
    QTest::newRow("dump, no symbol archive")
            << QByteArray("a.b.c.dmp") << "missing" << QString()
            << QStringList{"\nCrash Info\n----------\nID: a\n\nOperating system: ",
                           "\nThread 0 (crashed)\n 0  crashsample + 0x",
                           "\nErrors\n------\n%root/bin/symbols.sym not found\n",
                           "\nLog\n---\n"}
            << QStringList{"\nDescription\n", "writeThroughNull", "Report Generation Error"};
    // The name's bytes are not UTF-8: the file is still found under the bytes given.
    QTest::newRow("dump named in bytes not valid in the locale")
            << QByteArray("bad\xff\xfe.dmp") << "missing" << QString()
            << QStringList{"\nCrash Info\n----------\nID: bad",
                           "\nThread 0 (crashed)\n 0  crashsample + 0x"}
            << QStringList{"does not exist", "Report Generation Error"};

    // A symbol archive that cannot be used is recorded, and the dump is still processed
    // without symbols, as if there were no archive.
    const QString noSymbols = QStringLiteral("\nThread 0 (crashed)\n 0  crashsample + 0x");
    // Each entry pairs a kind known to installArchive() with the error expected in the report. An
    // empty error, as for the truncated archive, checks only that some report generation error is
    // recorded, not its wording.
    const struct
    {
        const char *row;
        const char *archive;
        const char *error;
    } unusable[] = {
            {"archive that is no symbol archive", "not a symbol archive", "not a symbol file"},
            {"empty archive", "empty", "cannot read user header header"},
            {"archive of random bytes", "random bytes", "not a symbol file"},
            {"truncated archive", "truncated", ""},
            {"archive that is a directory",
             "directory",
             "%root/bin/symbols.sym is not a regular file"},
            {"archive that is a FIFO", "fifo", "%root/bin/symbols.sym is not a regular file"},
            {"archive listing too many members",
             "members",
             "the archive lists 20000 members, more than the limit of 16384"},
            {"archive member inflating far past its size",
             "zeros",
             "cannot read file %entry from archive: the archive's content would inflate "
             "beyond 16777216 bytes, 64 times its size on disk"},
    };
    // These rows differ only in archive and error. They all expect the crash information and a
    // frame without symbols, so a bad archive must not cost the user the rest of the report.
    for (const auto &row : unusable) {
        QTest::newRow(row.row) << QByteArray("x.dmp") << row.archive << QString()
                               << QStringList{"\nCrash Info\n----------\nID: x\n\nOperating "
                                              "system: ",
                                              noSymbols,
                                              "\nErrors\n------\nReport Generation Error: "
                                                      + QString::fromLatin1(row.error)}
                               << QStringList{"writeThroughNull"};
    }
}

// Sets up the dump and the archive the row asks for, sends the report, and searches the mail's
// text for the sections.
void TestCrashDialog::reportSections()
{
    QFETCH(QByteArray, dumpName);
    QFETCH(QString, archive);
    QFETCH(QString, description);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    // The path is put together as bytes, because a name such as bad\xff\xfe.dmp might not survive
    // the way through QString and back. That is also why the system calls are used on it below.
    const QByteArray dumps = QFile::encodeName(path("dumps/"));
    QByteArray dump = dumps + (dumpName.isEmpty() ? QByteArray("missing.dmp") : dumpName);
    ::unlink(dump.constData());
    // The master dump is copied under an ordinary name first and then renamed, as makeDump() takes
    // only a QString.
    if (dumpName == "fifo")
        QVERIFY(::mkfifo(dump.constData(), 0600) == 0);
    else if (!dumpName.isEmpty())
        QVERIFY(::rename(QFile::encodeName(makeDump(QStringLiteral("copy.dmp"))).constData(),
                         dump.constData())
                == 0);
    QVERIFY(installArchive(archive));

    // The dialog gets the bytes as they are, so it has to find the file under a name that cannot
    // be decoded.
    CrashReporter dialog(dump);
    dialog.descriptionEdit->setPlainText(description);
    const QString body = QString::fromUtf8(sendAndReceive(dialog));
    QVERIFY2(body.startsWith(QLatin1String("Product: ")), qPrintable(body));
    // The loop variable is a copy, because the marks are replaced in it before the search.
    for (QString text : expected) {
        // Decoded with the same Qt function that turns file names into text, so the expected path
        // can match the one in the report.
        text.replace(QLatin1String("%dump"), QFile::decodeName(dump))
                .replace(QLatin1String("%root"), m_root)
                .replace(QLatin1String("%entry"), m_entry);
        QVERIFY2(body.contains(text), qPrintable(body));
    }
    for (const QString &text : absent)
        QVERIFY2(!body.contains(text), qPrintable(text));
    // The mail was accepted, so a dump that was there is gone; anything else stays.
    QCOMPARE(existsAt(dump), dumpName == "fifo");
    ::unlink(dump.constData());
}

// The counterpart of the rows above: with the intact archive in place, the report names the
// functions of the sample.
void TestCrashDialog::symbolizedReport()
{
    // This copy succeeds only because init() has removed any archive there.
    QVERIFY(QFile::copy(m_archive, m_root + "/bin/symbols.sym"));
    const QString dump = makeDump(QStringLiteral("symbolized.dmp"));
    // A read-only dump is deleted all the same.
    QFile::setPermissions(dump, QFile::ReadOwner);

    CrashReporter dialog(dump);
    const QString body = QString::fromUtf8(sendAndReceive(dialog));
    // With no description the crash information follows the system block directly.
    QVERIFY2(body.contains(QLatin1String("\n\nCrash Info\n----------\nID: symbolized\n\n")),
             qPrintable(body));
    QVERIFY(!body.contains(QLatin1String("\nDescription\n")));
    // This function name is absent from the reports made without symbols, so finding it shows that
    // the archive was used.
    QVERIFY(body.contains(QLatin1String("writeThroughNull")));
    // The archive holds symbols for the sample alone, so the C library must be listed as lacking
    // its own, even in a report that otherwise succeeds.
    QVERIFY(body.contains(QLatin1String("No symbol file at /libc.so.6/")));
    QVERIFY(!body.contains(QLatin1String("not found\n")));
    QVERIFY(!QFile::exists(dump));
}

// Sending can fail after the user has agreed to it; the dump must then stay, as it is the only
// record of the crash.
void TestCrashDialog::failedMailKeepsTheDump()
{
    const QString dump = makeDump(QStringLiteral("kept.dmp"));
    // A server that refuses service at once.
    LoopbackPeer refusing([](LoopbackPeer &peer) { peer.send("554 no service here\r\n"); });
    CrashReporter dialog(dump);
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = refusing.port();
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Send Error Report")), Qt::LeftButton);
    // The dialog closes with result 0 here too, just as after a mail that was accepted, so the
    // result does not tell the two apart. The dump's presence does.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    refusing.finish();
    QVERIFY(QFile::exists(dump));
}

void TestCrashDialog::closingSendsNothing_data()
{
    // Selects the way of closing: 0 clicks the button, 1 presses Escape, 2 calls close().
    QTest::addColumn<int>("how");
    // "&Don't Send" declines the report for good; a dialog closed without a choice leaves
    // the dump to be offered at the environment's next start.
    QTest::addColumn<bool>("dumpKept");
    QTest::newRow("Don't Send") << 0 << false;
    QTest::newRow("Escape") << 1 << true;
    QTest::newRow("window closed") << 2 << true;
}

void TestCrashDialog::closingSendsNothing()
{
    QFETCH(int, how);
    QFETCH(bool, dumpKept);
    // Earlier tests have left mails in the shared mailbox, so only a change in the count would
    // mean that something was sent.
    const int before = m_mailbox->messages().size();
    const QString dump = makeDump(QStringLiteral("closed.dmp"));
    CrashReporter dialog(dump);
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = m_mailbox->port();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (how == 0)
        QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Don't Send")), Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    // All three ways give the same result, so a caller cannot learn from it whether the dump was
    // declined or only put off.
    QCOMPARE(dialog.result(), 0);
    // Gives a mail sent by mistake time to arrive; without the pause the count could be compared
    // too early and the test would pass wrongly.
    QTest::qWait(200);
    QCOMPARE(m_mailbox->messages().size(), before);
    QCOMPARE(QFile::exists(dump), dumpKept);
}

// "&Don't Send" deletes only a minidump: a file of the user's that the command line named
// stays.
void TestCrashDialog::declineKeepsAFileThatIsNoDump()
{
    const QString notes = path(QStringLiteral("notes.txt"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's notes\n");
    // Closing writes the buffered text out, so the dialog finds a file with contents that are not
    // those of a minidump.
    file.close();
    CrashReporter dialog(notes);
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Don't Send")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(QFile::exists(notes));
}

// Supplies main() with an application object for the widgets, then runs initTestCase() once and
// the tests in the order in which the class declares them.
QTEST_MAIN(TestCrashDialog)
#include "tst_crashdialog.moc"
