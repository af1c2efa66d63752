/*
 * Checks the ELF reader against readelf on a freshly compiled program. Each comparison turns the
 * rows of a readelf listing and the reader's own results into lines of text and compares the two
 * lists, order included. Later tests look at the kinds, definitions and details of single symbols,
 * at a reading limited to the headers, and at files that must be refused. The tests share one open
 * file whose symbol iteration keeps its position, so each loop restarts it first.
 */
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/elfexecutablefile.h"

#include "testdeadlines.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs readelf with -W, which keeps each entry on one line as the row patterns need. A timeout or
// a failing exit code gives an empty string, so callers have to check that they got something.
QString runReadelf(const QStringList &arguments)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), QStringList{QStringLiteral("-W")} + arguments);
    if (!readelf.waitForFinished(120000) || readelf.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(readelf.readAllStandardOutput());
}

// readelf prints symbol sizes in decimal but switches to hexadecimal with a 0x prefix for large
// ones, so the prefix overrides the given base: 20 stays 20, and 0x20000 becomes 131072.
quint64 readelfNumber(const QString &text, int base)
{
    return text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(nullptr, 16)
                                                : text.toULongLong(nullptr, base);
}

} // namespace

class tst_ElfExecutableFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sectionsEqualReadelf();
    void symbolsEqualReadelf();
    void segmentsEqualReadelf();
    void sectionSymbolsEqualReadelf();
    void symbolKindsAndDefinitions();
    void symbolDetails();
    void headersAloneSkipTheDebugInformation();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void fifoIsRefusedWithoutWaiting();

private:
    // Declared first and so destroyed last: the directory with the compiled program is removed
    // after the open file is gone.
    QTemporaryDir m_dir;
    QString m_program;
    // Opened once and shared by the tests, including its position in the symbol and function
    // iterations.
    std::unique_ptr<ElfExecutableFile> m_file;
};

// Compiles and opens the program the other tests read. If a check fails here, Qt Test does not run
// the test functions at all, so they can use m_file without testing it.
void tst_ElfExecutableFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_program = compileTestProgram(m_dir, error);
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
    m_file = ElfExecutableFile::open(m_program, error);
    QVERIFY2(m_file, qPrintable(error));
}

void tst_ElfExecutableFile::sectionsEqualReadelf()
{
    // "  [13] .text   PROGBITS   0000000000001060 001060 000171 00  AX  0   0 16"
    const QString listing = runReadelf({QStringLiteral("-S"), m_program});
    QVERIFY(!listing.isEmpty());
    // Captures the name, address, size and flags. The flags may be missing, so that group can be
    // empty, and the three numbers after it are anchored to the end of the line to keep them from
    // being taken for flags.
    static const QRegularExpression row(
            QStringLiteral(
                    R"(^\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+[0-9a-f]+\s+(\S*?)\s+\d+\s+\d+\s+\d+$)"),
            QRegularExpression::MultilineOption);
    QStringList expected;
    for (auto it = row.globalMatch(listing); it.hasNext();) {
        const auto match = it.next();
        // Keeps the sections that occupy memory at run time, flag A. The row quoted above gives
        // .text 1060 369, because the size 0x171 is 369.
        if (match.captured(4).contains(QLatin1Char('A')))
            expected << QStringLiteral("%1 %2 %3")
                                .arg(match.captured(1))
                                .arg(match.captured(2).toULongLong(nullptr, 16), 0, 16)
                                .arg(match.captured(3).toULongLong(nullptr, 16));
    }
    // Guards against a pattern that no longer fits readelf's output: too few rows would otherwise
    // make the comparison prove little.
    QVERIFY(expected.size() > 10);
    SegmentInformationList sections;
    m_file->sections(sections);
    QStringList actual;
    for (const auto &section : sections)
        actual << QStringLiteral("%1 %2 %3")
                          .arg(section->name())
                          .arg(section->start(), 0, 16)
                          .arg(section->size());
    QCOMPARE(actual, expected);
}

void tst_ElfExecutableFile::symbolsEqualReadelf()
{
    // "    27: 0000000000004010    20 OBJECT  GLOBAL DEFAULT   24 numbers"; only .symtab,
    // without section symbols and undefined imports, which the reader leaves out.
    QString listing = runReadelf({QStringLiteral("-s"), m_program});
    // Cuts off the dynamic symbol table, which readelf prints first and which repeats some of the
    // same symbols.
    listing = listing.mid(listing.indexOf(QLatin1String("'.symtab'")));
    static const QRegularExpression row(
            QStringLiteral(
                    R"(^\s*\d+:\s+([0-9a-f]+)\s+(\S+)\s+(\w+)\s+(\w+)\s+\w+\s+(\w+)\s*(\S*)$)"),
            QRegularExpression::MultilineOption);
    // Indexed by readelf's section number below, so this list has to keep the numbering of the
    // file, with the sections that are not loaded still in their places.
    const QVector<ElfExecutableFile::Section> &sections = m_file->allSections();
    QStringList expected;
    for (auto it = row.globalMatch(listing); it.hasNext();) {
        const auto match = it.next();
        const QString type = match.captured(3);
        const QString ndx = match.captured(5);
        // Section symbols are compared in a test of their own, and undefined ones have no place in
        // this program.
        if (type == QLatin1String("SECTION") || ndx == QLatin1String("UND"))
            continue;
        QString section;
        // An absolute symbol belongs to no section, so its section name stays empty on both sides.
        if (ndx != QLatin1String("ABS"))
            section = sections.value(ndx.toInt()).name;
        // For the row quoted above this gives numbers 4010 20 global and the name of section 24.
        // Anything that is not LOCAL counts as global, weak symbols included.
        expected << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(match.captured(6))
                            .arg(match.captured(1).toULongLong(nullptr, 16), 0, 16)
                            .arg(readelfNumber(match.captured(2), 10))
                            .arg(match.captured(4) == QLatin1String("LOCAL") ? "local" : "global")
                            .arg(section);
    }
    QVERIFY(expected.size() > 10);
    QStringList actual;
    // The iteration position belongs to the shared file, so an earlier test may have left it
    // anywhere.
    m_file->restartSymbols();
    while (auto symbol = m_file->nextSymbol()) {
        if (symbol->kind() == SectionSymbol)
            continue; // the sections, listed first: see sectionSymbolsEqualReadelf
        QString name;
        QString section;
        symbol->name(name);
        symbol->sectionName(section);
        // The value is cut to 32 bits here, while the expected side keeps the full address. The
        // two agree because the addresses of this program are small.
        actual << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(name)
                          .arg(quint32(symbol->value()), 0, 16)
                          .arg(symbol->size())
                          .arg(symbol->isLocal() ? "local" : "global")
                          .arg(section);
    }
    QCOMPARE(actual, expected);
}

void tst_ElfExecutableFile::segmentsEqualReadelf()
{
    // "  LOAD  0x000000 0x0000000000000000 0x0000000000000000 0x000628 0x000628 R   0x1000"
    const QString listing = runReadelf({QStringLiteral("-l"), m_program});
    // Skips the file offset, the physical address and the size in the file, and captures the
    // virtual address and the size in memory. The row quoted above gives 0 1576, because 0x628 is
    // 1576. The size in memory also covers zeroed data that the file does not store.
    static const QRegularExpression row(
            QStringLiteral(
                    R"(^\s*LOAD\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x([0-9a-f]+))"),
            QRegularExpression::MultilineOption);
    QStringList expected;
    for (auto it = row.globalMatch(listing); it.hasNext();) {
        const auto match = it.next();
        expected << QStringLiteral("%1 %2")
                            .arg(match.captured(1).toULongLong(nullptr, 16), 0, 16)
                            .arg(match.captured(2).toULongLong(nullptr, 16));
    }
    QVERIFY(!expected.isEmpty());
    SegmentInformationList segments;
    // Without a link map the file names no memory regions.
    m_file->segments(segments);
    QVERIFY(segments.empty());
    // The loadable parts come from the program headers and have their own method, apart from the
    // named regions asked for above.
    m_file->loadSegments(segments);
    QStringList actual;
    for (const auto &segment : segments)
        actual << QStringLiteral("%1 %2").arg(segment->start(), 0, 16).arg(segment->size());
    QCOMPARE(actual, expected);
}

void tst_ElfExecutableFile::sectionSymbolsEqualReadelf()
{
    // The symbol iteration begins with the allocated sections, as readelf -S lists them.
    SegmentInformationList sections;
    // The expected list comes from the reader itself, which is sound because sectionsEqualReadelf
    // checks the same list against readelf.
    m_file->sections(sections);
    QStringList expected;
    for (const auto &section : sections)
        expected << QStringLiteral("%1 %2 %3")
                            .arg(section->name())
                            .arg(section->start(), 0, 16)
                            .arg(section->size());
    QStringList actual;
    m_file->restartSymbols();
    while (auto symbol = m_file->nextSymbol()) {
        // Stops at the first symbol of another kind instead of skipping it. If a section came
        // later in the iteration, it would be missing from the list and the comparison would fail.
        if (symbol->kind() != SectionSymbol)
            break;
        QString name;
        QString sectionName;
        QString type;
        symbol->name(name);
        symbol->sectionName(sectionName);
        symbol->typeText(type);
        // A section symbol names itself as its section.
        QCOMPARE(sectionName, name);
        QCOMPARE(type, QStringLiteral("Section"));
        QVERIFY(!symbol->isLocal());
        // The three kinds of section are checked where they occur; a name that is not in the
        // program is passed over, and the comparison at the end catches a missing one.
        if (name == QLatin1String(".text"))
            QVERIFY(symbol->isCode());
        if (name == QLatin1String(".rodata"))
            QVERIFY(symbol->isConstant());
        if (name == QLatin1String(".bss") || name == QLatin1String(".data"))
            QVERIFY(symbol->isData());
        actual << QStringLiteral("%1 %2 %3")
                          .arg(name)
                          .arg(quint32(symbol->value()), 0, 16)
                          .arg(symbol->size());
    }
    QCOMPARE(actual, expected);
}

void tst_ElfExecutableFile::symbolKindsAndDefinitions()
{
    // Labels and absolute symbols come from assembler text; definitions from nm -l.
    const QByteArray source = QByteArray(testProgramSource())
                              + "__asm__(\".globl answer\\n.set answer, 0x1234\\n.text\\n"
                                ".globl resume_here\\nresume_here: nop\\n\");\n";
    QString error;
    // The name given here becomes that of the source file, so the symbols are expected to point to
    // kinds.c.
    const QString program = compileProgram(m_dir, source, QStringLiteral("kinds"), error);
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    const std::unique_ptr<ElfExecutableFile> file = ElfExecutableFile::open(program, error);
    QVERIFY2(file, qPrintable(error));
    std::map<QString, std::unique_ptr<ExecutableSymbol>> byName;
    file->restartSymbols();
    while (auto symbol = file->nextSymbol()) {
        QString name;
        symbol->name(name);
        // Keeps the first symbol of a name. The sections are listed first, so a later symbol
        // called .bss could not displace the section.
        if (!byName.count(name))
            byName[name] = std::move(symbol);
    }
    struct Expected
    {
        const char *name;
        int kind;
        bool local;
        int line; // of the definition (code: where its code starts); 0: not checked
    };
    // answer is set to a constant and so is an equate. resume_here is a bare assembler label with
    // neither type nor size, which sets it apart from the functions. The line numbers refer to the
    // text of testProgramSource(), so they have to move with it; the assembler text is appended at
    // the end and does not shift them.
    const Expected table[] = {{"answer", EquateSymbol, false, 0},
                              {"resume_here", LabelSymbol, false, 0},
                              {"factorial", FunctionSymbol, false, 16},
                              {"main", FunctionSymbol, false, 24},
                              {"origin", VariableSymbol, false, 10},
                              {"greeting", VariableSymbol, false, 12},
                              {"calls", VariableSymbol, true, 13},
                              {"kinds.c", SourceFileSymbol, true, 0},
                              {".bss", SectionSymbol, false, 0}};
    for (const Expected &expected : table) {
        const QString name = QLatin1String(expected.name);
        // Checked before the lookup, because the index operator would quietly insert a null
        // pointer for an unknown name.
        QVERIFY2(byName.count(name), expected.name);
        ExecutableSymbol *symbol = byName[name].get();
        QCOMPARE(symbol->kind(), expected.kind);
        QCOMPARE(symbol->isLocal(), expected.local);
        if (expected.line) {
            QString file;
            symbol->sourceFile(file);
            QCOMPARE(file, m_dir.filePath(QStringLiteral("kinds.c")));
            QCOMPARE(symbol->line(), expected.line);
        }
    }
    QString text;
    byName[QStringLiteral("answer")]->valueText(text);
    // The text form is padded to eight hexadecimal digits: 0x1234 becomes 0x00001234.
    QCOMPARE(text, QStringLiteral("0x00001234"));
    QCOMPARE(byName[QStringLiteral("answer")]->value(), 0x1234);
    byName[QStringLiteral("answer")]->sectionName(text);
    // sectionName() has to clear the text, since it still holds the value read just before.
    QVERIFY(text.isEmpty());
    byName[QStringLiteral("resume_here")]->sectionName(text);
    QCOMPARE(text, QStringLiteral(".text"));
}

void tst_ElfExecutableFile::symbolDetails()
{
    std::map<QString, std::unique_ptr<ExecutableSymbol>> byName;
    m_file->restartSymbols();
    while (auto symbol = m_file->nextSymbol()) {
        QString name;
        symbol->name(name);
        // Keeps the last symbol of a name, unlike the map in symbolKindsAndDefinitions. Looking up
        // a missing name gives a null pointer, so each symbol is checked before use.
        byName[name] = std::move(symbol);
    }
    ExecutableSymbol *factorial = byName[QStringLiteral("factorial")].get();
    QVERIFY(factorial);
    QCOMPARE(factorial->kind(), int(FunctionSymbol));
    QVERIFY(factorial->isCode() && !factorial->isData() && !factorial->isConstant());
    QVERIFY(factorial->size() > 0);
    QString text;
    factorial->rangeText(text);
    // The range includes its last byte, hence the minus one: a function at 0x1149 of 47 bytes
    // gives 0x00001149-0x00001177. The digits are upper case, and the replacement turns the prefix
    // back to lower case after toUpper().
    QCOMPARE(text,
             QStringLiteral("0x%1-0x%2")
                     .arg(quint32(factorial->value()), 8, 16, QLatin1Char('0'))
                     .arg(quint32(factorial->value()) + factorial->size() - 1,
                          8,
                          16,
                          QLatin1Char('0'))
                     .toUpper()
                     .replace(QLatin1String("0X"), QLatin1String("0x")));
    ExecutableSymbol *numbers = byName[QStringLiteral("numbers")].get();
    QVERIFY(numbers);
    QCOMPARE(numbers->kind(), int(VariableSymbol));
    QCOMPARE(numbers->size(), 20u);
    QVERIFY(numbers->isData() && !numbers->isCode());
    // A static variable is local and belongs to the source file named before it.
    ExecutableSymbol *calls = byName[QStringLiteral("calls")].get();
    QVERIFY(calls);
    QVERIFY(calls->isLocal());
    calls->sourceFile(text);
    QCOMPARE(QFileInfo(text).fileName(), QStringLiteral("program.c"));
    QVERIFY(byName[QStringLiteral("program.c")]);
    QCOMPARE(byName[QStringLiteral("program.c")]->kind(), int(SourceFileSymbol));

    QStringList functions;
    // Functions have an iteration of their own with its own restart, and variables must not turn
    // up in it.
    m_file->restartFunctions();
    while (auto symbol = m_file->nextFunction()) {
        QString name;
        symbol->name(name);
        functions << name;
    }
    QVERIFY(functions.contains(QStringLiteral("main")));
    QVERIFY(functions.contains(QStringLiteral("factorial")));
    QVERIFY(!functions.contains(QStringLiteral("numbers")));
    Path path;
    m_file->filePath(path);
    QCOMPARE(path, Path(m_program));
}

void tst_ElfExecutableFile::headersAloneSkipTheDebugInformation()
{
    QString error;
    // Opens the same program a second time, so the complete reading in m_file is there to compare
    // with.
    const auto headers
            = ElfExecutableFile::open(m_program, error, ElfExecutableFile::Reading::Headers);
    QVERIFY2(headers, qPrintable(error));
    QCOMPARE(headers->allSections().size(), m_file->allSections().size());
    QCOMPARE(headers->allSymbols().size(), m_file->allSymbols().size());
    // Returns a copy, or an empty symbol if the name is missing. Two missing symbols would have
    // equal sizes, so the check for a line in m_file also shows that the name was found there.
    const auto named = [](const ElfExecutableFile &file) {
        for (const ElfExecutableFile::Symbol &symbol : file.allSymbols()) {
            if (symbol.name == QLatin1String("factorial"))
                return symbol;
        }
        return ElfExecutableFile::Symbol();
    };
    QCOMPARE(named(*headers).size, named(*m_file).size);
    QVERIFY(named(*m_file).line > 0);
    // The line of a definition comes from the debug information. It stays 0 here, while the size,
    // which the symbol table holds, is the same in both readings.
    QCOMPARE(named(*headers).line, 0);
}

void tst_ElfExecutableFile::damagedFilesAreRefused_data()
{
    QTest::addColumn<int>("cut"); // bytes kept of the real program; -1: garbage, -2: none

    QTest::newRow("missing file") << -2;
    QTest::newRow("empty") << 0;
    QTest::newRow("not elf") << -1;
    // Both 20 and 60 bytes fall short of the 64 bytes of a 64-bit ELF header; the first cut leaves
    // its identification bytes intact, and the second loses just the end.
    QTest::newRow("header only") << 20;
    QTest::newRow("cut in the header") << 60;
    // Here the header is whole, but it points to a section table that lies beyond the end of the
    // file.
    QTest::newRow("cut before the section table") << 4096;
}

void tst_ElfExecutableFile::damagedFilesAreRefused()
{
    QFETCH(int, cut);
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray whole = program.readAll();
    // The cut is part of the name, so no row finds the file that another row left behind in the
    // shared directory.
    const QString damaged = m_dir.filePath(QStringLiteral("damaged-%1").arg(cut));
    // For -2 nothing is written, so the path names a file that does not exist.
    if (cut != -2) {
        QFile file(damaged);
        // The file is closed at the end of this block, which writes out its bytes before the
        // reader opens it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cut == -1 ? QByteArray(4096, 'x') : whole.left(cut));
    }
    QString error;
    QVERIFY(!ElfExecutableFile::open(damaged, error));
    // The message has to name the file, whatever the reason for the refusal.
    QVERIFY(error.contains(damaged));
}

void tst_ElfExecutableFile::fifoIsRefusedWithoutWaiting()
{
    // Opening a FIFO for reading waits for a writer: the reader must not open it that way.
    const QString fifo = m_dir.filePath(QStringLiteral("program-fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Atomic because the reader thread sets it while this thread polls it. The error text needs no
    // such protection: it is read after the join.
    std::atomic<bool> opened{false};
    QString error;
    // Runs in a thread of its own, because an open that waits for a writer would otherwise hang
    // the whole test.
    std::thread reader([&] {
        QString message;
        const bool refused = !ElfExecutableFile::open(fifo, message);
        // Stays empty if the file was accepted, so the comparison at the end fails in that case
        // too.
        error = refused ? message : QString();
        opened = true;
    });
    QDeadlineTimer deadline(eventDeadlineMs);
    // Checks every 10 ms and gives up at the deadline, so a quick refusal ends the wait early.
    while (!opened && !deadline.hasExpired())
        QThread::msleep(10);
    if (!opened) {
        // Release the blocked reader with a writer that writes nothing, so the test can end.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    // Has to come before the return from this function, since destroying a thread that was not
    // joined ends the program, and before error is read.
    reader.join();
    QCOMPARE(error, QStringLiteral("%1 is not a regular file").arg(fifo));
}

// Nothing here uses widgets, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_ElfExecutableFile)
#include "tst_elfexecutablefile.moc"
