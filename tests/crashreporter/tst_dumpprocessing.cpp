/*
 * Runs a sample program that crashes, then checks the texts that captureCrashReport makes from its
 * dump: with symbols, without symbols, and with broken input. initTestCase must run first: it
 * makes the dump, the text symbol file and the packed archive once, and the later tests read them
 * through the members. Most tests go through capture(), which separates the text added by one call
 * from what was there before. The processing borrows the standard streams of the whole process, so
 * some tests also check that these are given back. The last test asks the symbol supplier
 * directly, with a made-up module.
 */
#include "processstatebuilder.h"
#include "testregistry.h"

#include "../foundation/archive/archivetesthelpers.h"
#include "sample/crashsamplepaths.h"
#include "testpaths.h"

#include "crashreporter/crashinformation.h"
#include "crashreporter/dumpprocessing.h"
#include "crashreporter/symbolarchive.h"
#include "crashreporter/symbolarchivesymbolsupplier.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

namespace {

// The texts one capture added.
struct Capture
{
    bool processed = false;
    QString crashInfo;
    QString log;
    QString errors;
};

Capture capture(const QString &dump, SymbolArchive *archive)
{
    // The seed is 7 characters long, so mid(7) below leaves exactly what the call added. A failed
    // call must leave the seed alone too, which then gives an empty crashInfo.
    QString crashInfo = QStringLiteral("before\n");
    Capture result;
    result.processed = captureCrashReport(dump, archive, crashInfo, result.log, result.errors);
    // The call appends to what the texts already held.
    if (!crashInfo.startsWith(QLatin1String("before\n")))
        result.crashInfo = QStringLiteral("<text replaced>");
    else
        result.crashInfo = crashInfo.mid(7);
    return result;
}

// The line of the sample's source that fails.
int failingLine()
{
    // The line number is looked up in the source, so the expected frame text follows when the
    // sample is edited.
    QFile source(QStringLiteral(TESTS_SOURCE_DIR "/sample/crashsample.cpp"));
    // If the file cannot be opened, the read gives no bytes, no line matches and the result is -1,
    // which fails the comparison in symbolizedCrash.
    source.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = source.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("*pointer = value;"))
            return i + 1;
    }
    return -1;
}

// The frame lines (" N  module!function ...") of the first thread of a stack-walk text.
QStringList firstThreadFrames(const QString &text)
{
    QStringList frames;
    bool inThread = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The first "Thread " header starts the collection and the second ends it. What stands
        // before the first header, such as the crash reason, is passed over.
        if (line.startsWith(QLatin1String("Thread "))) {
            if (inThread)
                break;
            inThread = true;
            continue;
        }
        // At most one blank, the frame number, then two blanks: " 0  crashsample!..." and "10
        // ..." match. Lines with a deeper indent, such as "    Found by: ...", do not.
        if (inThread && QRegularExpression(QStringLiteral("^ ?\\d+  ")).match(line).hasMatch())
            frames << line;
    }
    return frames;
}

} // namespace

// Qt Test runs initTestCase before the other slots and skips them if it fails, so they may take
// the members as filled. A test that needs other files writes them to the same folder under names
// of its own, which keeps the dump and symbols.sym unchanged.
class TestDumpProcessing : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Holds every file the tests make and removes them when the test object goes.
    QTemporaryDir m_dir;
    QString m_dump;
    QString m_symbols; // the sample's text symbol file
    QString m_identifier;

private slots:
    void initTestCase();
    void symbolizedCrash();
    void sameFramesAsTheProcessorsOwnTool();
    void unopenedArchiveStillWalksEveryThread();
    void eachCaptureHoldsOnlyItsOwnDump();
    void entryWithLeadingSlashIsNeverFound();
    void notADump_data();
    void notADump();
    void damagedEntryPassesOut();
    void supplierLookups_data();
    void supplierLookups();
};

void TestDumpProcessing::initTestCase()
{
    // The folder must exist before the sample starts, as it is passed to it as the place for the
    // dump.
    QVERIFY(QDir().mkpath(path("dumps")));
    QProcess sample;
    sample.start(QStringLiteral(CRASH_SAMPLE), {path("dumps")});
    QVERIFY(sample.waitForFinished(childDeadlineMs));
    // The sample has to die of its fault. A normal exit would mean that it did not crash.
    QCOMPARE(sample.exitStatus(), QProcess::CrashExit);
    // The sample prints the path of its dump; trimming takes off the line end, which would
    // otherwise be part of the file name.
    m_dump = QString::fromLocal8Bit(sample.readAllStandardOutput()).trimmed();
    QVERIFY2(QFile::exists(m_dump), qPrintable(m_dump));

    const QByteArray symbols = runTool(QStringLiteral(DUMP_SYMS), {QStringLiteral(CRASH_SAMPLE)});
    QVERIFY(symbols.startsWith("MODULE Linux "));
    // The first line reads "MODULE Linux <architecture> <identifier> <name>", so field 3, counted
    // from 0, is the identifier under which the symbols are looked up.
    m_identifier = QString::fromLatin1(symbols.split(' ').value(3));
    m_symbols = path("crashsample.sym");
    QVERIFY(writeBytes(m_symbols, symbols));
    runTool(QStringLiteral(PACK_SYMBOLS), {path("symbols.sym"), m_symbols});
    QVERIFY(QFile::exists(path("symbols.sym")));
}

void TestDumpProcessing::symbolizedCrash()
{
    SymbolArchive archive;
    archive.open(path("symbols.sym"));
    const Capture result = capture(m_dump, &archive);
    QVERIFY(result.processed);
    const QString &info = result.crashInfo;
    QVERIFY2(info.startsWith(QLatin1String("Operating system: Linux\n")), qPrintable(info));
    QVERIFY(info.contains(QLatin1String("Crash reason:  SIGSEGV")));
    // The "!" stands between module and function only when a function name was found. Without
    // symbols the same frame reads "crashsample + 0x...", as unopenedArchiveStillWalksEveryThread
    // expects.
    QVERIFY(info.contains(QLatin1String("\nThread 0 (crashed)\n 0  crashsample!")));
    const QString top = firstThreadFrames(info).value(0);
    QVERIFY2(top.contains(QLatin1String("writeThroughNull")), qPrintable(top));
    QVERIFY2(top.contains(QStringLiteral("[crashsample.cpp : %1 + 0x").arg(failingLine())),
             qPrintable(top));
    QVERIFY(info.contains(QLatin1String("    Found by: given as instruction pointer in context")));
    QVERIFY(firstThreadFrames(info).join('\n').contains(QLatin1String("failInSample")));

    // The sample has its symbols; the C library has none and says so.
    const QStringList modules
            = info.mid(info.indexOf(QLatin1String("Loaded modules:"))).split('\n');
    // value(0) gives an empty string when no line matches, so a missing module fails the next
    // check instead of reading past the list.
    const QString sampleLine = modules.filter(QLatin1String("  crashsample  ")).value(0);
    QVERIFY2(sampleLine.contains(QLatin1String("(main)")), qPrintable(sampleLine));
    QVERIFY(!sampleLine.contains(QLatin1String("WARNING")));
    QVERIFY(modules.filter(QLatin1String("(WARNING: No symbols, libc.so.6, ")).size() == 1);
    QVERIFY(result.log.contains(QLatin1String("No symbol file at /libc.so.6/")));

    // The standard streams are theirs again.
    const size_t before = crashInfoStream().str().size();
    // If a stream were still redirected, this text would land in the capture's own stream: the
    // size would grow, or the log would end with it.
    std::cout << "after processing" << std::flush;
    std::clog << "after processing" << std::flush;
    QCOMPARE(crashInfoStream().str().size(), before);
    QVERIFY(!QString::fromStdString(logStream().str()).endsWith(QLatin1String("after processing")));
}

void TestDumpProcessing::sameFramesAsTheProcessorsOwnTool()
{
    // The processor's own tool reads the same symbol file from a directory tree.
    const QString tree
            = path("symboltree/") + SymbolArchive::entryName("crashsample", m_identifier);
    // QFile::copy makes no folders, so the entry's parent folders are made first.
    QVERIFY(QDir().mkpath(QFileInfo(tree).absolutePath()));
    QVERIFY(QFile::copy(m_symbols, tree));
    const QString theirs = QString::fromLocal8Bit(
            runTool(QStringLiteral(MINIDUMP_STACKWALK), {m_dump, path("symboltree")}));

    SymbolArchive archive;
    archive.open(path("symbols.sym"));
    const Capture ours = capture(m_dump, &archive);
    const QStringList ourFrames = firstThreadFrames(ours.crashInfo);
    const QStringList theirFrames = firstThreadFrames(theirs);
    QVERIFY(ourFrames.size() >= 3);
    // Frames found by scanning may differ between versions; the trusted top of the stack,
    // down to main, must not.
    int compared = 0;
    for (int i = 0; i < ourFrames.size() && i < theirFrames.size(); ++i) {
        QCOMPARE(ourFrames[i].trimmed(), theirFrames[i].trimmed());
        ++compared;
        if (ourFrames[i].contains(QLatin1String("!main")))
            break;
    }
    // Without this, an empty or very short frame list would pass, because the loop would have
    // compared next to nothing.
    QVERIFY(compared >= 3);
}

void TestDumpProcessing::unopenedArchiveStillWalksEveryThread()
{
    // An archive that was never opened acts as one without entries: the walk succeeds, and frames
    // show a module and an offset in place of function names.
    SymbolArchive unopened;
    const Capture result = capture(m_dump, &unopened);
    QVERIFY(result.processed);
    QVERIFY(result.crashInfo.contains(QLatin1String("\nThread 0 (crashed)\n 0  crashsample + 0x")));
    QVERIFY(!result.crashInfo.contains(QLatin1String("writeThroughNull")));
    QVERIFY(result.log.contains(
            QStringLiteral("No symbol file at /crashsample/%1/crashsample.sym").arg(m_identifier)));
    QVERIFY(result.crashInfo.contains(
            QStringLiteral("(main)  (WARNING: No symbols, crashsample, %1)").arg(m_identifier)));
}

void TestDumpProcessing::eachCaptureHoldsOnlyItsOwnDump()
{
    SymbolArchive unopened;
    // The first result is dropped on purpose. Text left over from this run would raise the counts
    // below from 1 to 2.
    QVERIFY(capture(m_dump, &unopened).processed);
    const Capture second = capture(m_dump, &unopened);
    QVERIFY(second.processed);
    QCOMPARE(second.crashInfo.count(QLatin1String("Operating system: ")), 1);
    QCOMPARE(second.log.count(QLatin1String("No symbol file at /crashsample/")), 1);
    // Follows good runs, so that lines left over from them would show up in the log of this failed
    // one.
    const Capture notADump = capture(path("no such dump.dmp"), &unopened);
    QVERIFY(!notADump.processed);
    QCOMPARE(notADump.crashInfo, QString());
    QVERIFY(!notADump.log.contains(QLatin1String("No symbol file at")));
}

void TestDumpProcessing::entryWithLeadingSlashIsNeverFound()
{
    SymbolArchive archive;
    // The log prints "/crashsample/...", but the lookup uses the name without the slash:
    // supplierLookups stores "app.PDB/0A1B/app.sym" and gets "/app.PDB/0A1B/app.sym" reported.
    archive.addFile(m_symbols,
                    QLatin1Char('/') + SymbolArchive::entryName("crashsample", m_identifier));
    archive.save(path("slashed.sym"));
    SymbolArchive slashed;
    slashed.open(path("slashed.sym"));
    const Capture result = capture(m_dump, &slashed);
    QVERIFY(result.processed);
    QVERIFY(!result.crashInfo.contains(QLatin1String("writeThroughNull")));
    QVERIFY(result.log.contains(QLatin1String("No symbol file at /crashsample/")));
}

void TestDumpProcessing::notADump_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("this is not a minidump\n");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the literal holds zero bytes: 4 letters and 4 more bytes make 8,
    // while a constructor without a length would stop after 6.
    QTest::newRow("minidump signature, then nothing") << QByteArray("MDMP\x93\xa7\0\0", 8);
}

void TestDumpProcessing::notADump()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path("not.dmp"), bytes));
    SymbolArchive archive;
    archive.open(path("symbols.sym"));
    const Capture result = capture(path("not.dmp"), &archive);
    QVERIFY(!result.processed);
    QCOMPARE(result.crashInfo, QString());
    // Which of the two texts gives the reason depends on the input, but one of them must say
    // something.
    QVERIFY(!result.log.isEmpty() || !result.errors.isEmpty());

    const Capture missing = capture(path("no such dump.dmp"), &archive);
    QVERIFY(!missing.processed);
    QCOMPARE(missing.crashInfo, QString());
}

void TestDumpProcessing::damagedEntryPassesOut()
{
    // A large member whose data is cut off: the table reads, the member does not.
    QByteArray big = readBytes(m_symbols);
    // The shift binds tighter than the comparison, so the limit is 4 MiB. A symbol file of 300000
    // bytes, for example, takes four passes of 1 MiB each.
    while (big.size() < 4 << 20)
        big += sampleData(1 << 20, uint(big.size()));
    QVERIFY(writeBytes(path("big.sym"), big));
    SymbolArchive archive;
    archive.addFile(path("big.sym"), SymbolArchive::entryName("crashsample", m_identifier));
    archive.save(path("cut.sym"), 1);
    QFile cut(path("cut.sym"));
    QVERIFY(cut.resize(cut.size() / 2));

    SymbolArchive damaged;
    damaged.open(path("cut.sym"));
    // The buffers are noted before the call, since an exception must not leave the streams
    // pointing at the capture's buffers.
    std::streambuf *out = std::cout.rdbuf();
    std::streambuf *log = std::clog.rdbuf();
    std::streambuf *err = std::cerr.rdbuf();
    QString crashInfo;
    QString logText;
    QString errors;
    // Called directly and not through capture(), so that the three texts can still be looked at
    // after the exception: none may hold half a report.
    COMPARE_HEXCEPTION(captureCrashReport(m_dump, &damaged, crashInfo, logText, errors),
                       "error reading stream");
    QVERIFY(crashInfo.isEmpty() && logText.isEmpty() && errors.isEmpty());
    QCOMPARE(std::cout.rdbuf(), out);
    QCOMPARE(std::clog.rdbuf(), log);
    QCOMPARE(std::cerr.rdbuf(), err);
}

void TestDumpProcessing::supplierLookups_data()
{
    QTest::addColumn<QString>("debugFile");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("symbolFile");
    QTest::addColumn<QString>("logged");
    // The folder part is dropped and the ".PDB" ending gives way to ".sym", whatever its case. The
    // "other.so" row shows that another ending stays, giving "other.so.sym".
    QTest::newRow("pdb in a build folder") << "C:\\build\\app.PDB"
                                           << "0A1B" << true << "/app.PDB/0A1B/app.sym"
                                           << "";
    QTest::newRow("no such entry") << "other.so"
                                   << "77" << false << ""
                                   << "No symbol file at /other.so/77/other.so.sym";
    QTest::newRow("no debug file")
            << ""
            << "0A1B" << false << ""
            << "Can't construct symbol file path without debug_file (code_file = app.exe)";
    QTest::newRow("no identifier") << "C:\\build\\app.PDB"
                                   << "" << false << ""
                                   << "Can't construct symbol file path without debug_identifier "
                                      "(code_file = app.exe, debug_file = app.PDB)";
}

void TestDumpProcessing::supplierLookups()
{
    QFETCH(QString, debugFile);
    QFETCH(QString, identifier);
    QFETCH(bool, found);
    QFETCH(QString, symbolFile);
    QFETCH(QString, logged);

    // The entry's text ends at its first zero byte.
    QVERIFY(writeBytes(path("app.sym"), QByteArray("MODULE windows x86 0A1B app.pdb\n\0junk", 37)));
    SymbolArchive archive;
    archive.addFile(path("app.sym"), QStringLiteral("app.PDB/0A1B/app.sym"));
    archive.save(path("lookup.sym"));
    // A second object reads the saved file, so the lookup depends on what was written to disk and
    // not on what the first one still holds.
    SymbolArchive opened;
    opened.open(path("lookup.sym"));

    SymbolArchiveSymbolSupplier supplier(&opened);
    // The arguments are base address, size, code file, code identifier, debug file, debug
    // identifier and version. The debug file and its identifier make up the entry name; the code
    // file turns up only in messages.
    google_breakpad::BasicCodeModule module(0x400000,
                                            0x1000,
                                            "C:\\build\\app.exe",
                                            "",
                                            debugFile.toStdString(),
                                            identifier.toStdString(),
                                            "1.0");
    std::ostringstream log;
    std::streambuf *clog = std::clog.rdbuf(log.rdbuf());
    std::streambuf *cerr = std::cerr.rdbuf(log.rdbuf());
    std::string file;
    std::string data;
    const auto result = supplier.GetSymbolFile(&module, nullptr, &file, &data);
    // The buffers go back before the checks, because a failed check returns at once and would
    // leave both streams pointing into the destroyed log.
    std::clog.rdbuf(clog);
    std::cerr.rdbuf(cerr);

    QCOMPARE(result == google_breakpad::SymbolSupplier::FOUND, found);
    QCOMPARE(QString::fromStdString(file), symbolFile);
    // Of the 37 bytes written, the first 32 run to the line end. The zero byte and the four
    // letters after it must not come back.
    QCOMPARE(QString::fromStdString(data),
             found ? QStringLiteral("MODULE windows x86 0A1B app.pdb\n") : QString());
    if (logged.isEmpty())
        QCOMPARE(QString::fromStdString(log.str()), QString());
    else
        QVERIFY2(QString::fromStdString(log.str()).contains(logged), log.str().c_str());
}

QTEST_GUILESS_MAIN(TestDumpProcessing)
#include "tst_dumpprocessing.moc"
