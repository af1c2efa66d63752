/*
 * Reads an ELF program into sections, segments and symbols and answers questions about them.
 * Opening maps the file, decodes its headers and symbol table through a bounds-checked reader and
 * copies out what is kept, because the mapping ends with the local file object. A full reading
 * then adds source lines from objdump and definitions from nm. Frame sizes, callees and memory
 * regions are fetched on first demand and cached by flags. Symbols are handed out as copies, so
 * whatever should show in them has to be loaded before they are made.
 */
#include "debugger/elfexecutablefile.h"

#include "debugger/stackusagefiles.h"
#include "foundation/fileutils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds-checked reads from the mapped file in its byte order; a read past the end marks the
// reader failed and gives 0, so a damaged file ends in one error, never a wild read.
class ElfReader
{
public:
    ElfReader(const uchar *data, quint64 size)
        : m_data(data)
        , m_size(size)
    {}

    // A failure sticks: later good reads do not clear it. Callers can therefore decode a whole
    // table and test once at its end.
    bool ok() const { return m_ok; }
    bool is64() const { return m_is64; }
    void setFormat(bool is64, bool bigEndian)
    {
        m_is64 = is64;
        m_big = bigEndian;
    }
    // Compares without adding offset and length, since the sum could wrap. Offset
    // 0xFFFFFFFFFFFFFFF0 with length 0x20 would add up to 0x10 and seem to lie inside.
    bool contains(quint64 offset, quint64 length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    // Assembles the value byte by byte, so neither alignment nor the host's byte order matters.
    // The bytes 01 02 give 0x0201 in a little-endian file and 0x0102 in a big-endian one.
    quint64 read(quint64 offset, int bytes)
    {
        if (!contains(offset, quint64(bytes))) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = m_big ? (bytes - 1 - i) * 8 : i * 8;
            value |= quint64(m_data[offset + quint64(i)]) << shift;
        }
        return value;
    }
    // A word of the file's class: 4 bytes in ELF32, 8 in ELF64.
    quint64 word(quint64 offset) { return read(offset, m_is64 ? 8 : 4); }
    // Gives the text at an index of a string table. A bad index or table yields a null string
    // without marking the reader failed, so one bad name does not condemn the file.
    QString string(quint64 tableOffset, quint64 tableSize, quint64 index)
    {
        if (index >= tableSize || !contains(tableOffset, tableSize))
            return QString();
        const char *start = reinterpret_cast<const char *>(m_data + tableOffset + index);
        // The search stops at the table's end, so a last string without a terminator is cut there
        // instead of running on into other data.
        const void *end = std::memchr(start, 0, size_t(tableSize - index));
        const int length
                = end ? int(static_cast<const char *>(end) - start) : int(tableSize - index);
        return QString::fromUtf8(start, length);
    }

private:
    const uchar *m_data;
    quint64 m_size;
    bool m_ok = true;
    bool m_is64 = false;
    bool m_big = false;
};

// The numbers belong to separate fields of the format: the first three are bits of a section's
// flags, the next three are section types, and the last is a program header type. Equal values
// such as ElfWrite and ElfLoad therefore do not clash.
enum : quint64 {
    ElfWrite = 0x1,
    ElfAlloc = 0x2,
    ElfExecute = 0x4,
    ElfSymtab = 2,
    ElfDynsym = 11,
    ElfNoBits = 8,
    ElfLoad = 1
};

// Formats the low 32 bits with eight digits: 0x40ab becomes 0x000040AB. Raising the digits to
// upper case raises the prefix too, so the prefix is put back afterwards.
QString hex32(quint64 value)
{
    return QStringLiteral("0x%1")
            .arg(quint32(value), 8, 16, QLatin1Char('0'))
            .toUpper()
            .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// A symbol as handed to callers, with its own copy of the table entry and of the section's name
// and flags, so it does not depend on the file object staying alive. Without a section the flags
// are 0, and the symbol is neither code, constant nor data.
class ElfSymbol : public ExecutableSymbol
{
public:
    ElfSymbol(const ElfExecutableFile::Symbol &symbol, const ElfExecutableFile::Section *section)
        : m_symbol(symbol)
        , m_sectionName(section ? section->name : QString())
        , m_flags(section ? section->flags : 0)
    {}

    void name(QString &out) const override { out = m_symbol.name; }
    int kind() const override { return m_symbol.kind; }
    bool isLocal() const override { return m_symbol.local; }
    // Keeps the low 32 bits and reads them as signed, so addresses from 0x80000000 up come out
    // negative.
    qint32 value() const override { return qint32(quint32(m_symbol.value)); }
    quint32 size() const override { return quint32(m_symbol.size); }
    int line() const override { return m_symbol.line; }
    void sourceFile(QString &out) const override { out = m_symbol.sourceFile; }
    void sectionName(QString &out) const override { out = m_sectionName; }
    void valueText(QString &out) const override { out = hex32(m_symbol.value); }
    void sizeText(QString &out) const override { out = QString::number(m_symbol.size); }
    // An equate's value is a plain number and not a place in memory, so it has no address text.
    void addressText(QString &out) const override
    {
        out = m_symbol.kind == EquateSymbol ? QString() : hex32(m_symbol.value);
    }
    // The end shown is inclusive: value 0x401126 with size 0x10 reads 0x00401126-0x00401135. A
    // size of 0 would put the end before the start, so only the value is shown.
    void rangeText(QString &out) const override
    {
        if (m_symbol.kind == EquateSymbol || m_symbol.size == 0)
            out = hex32(m_symbol.value);
        else
            out = hex32(m_symbol.value) + QLatin1Char('-')
                  + hex32(m_symbol.value + m_symbol.size - 1);
    }
    void typeText(QString &out) const override
    {
        switch (m_symbol.kind) {
        case SourceFileSymbol:
            out = QStringLiteral("Source file");
            break;
        case SectionSymbol:
            out = QStringLiteral("Section");
            break;
        case LabelSymbol:
            out = QStringLiteral("Label");
            break;
        case EquateSymbol:
            out = QStringLiteral("Equate");
            break;
        case FunctionSymbol:
            out = QStringLiteral("Function");
            break;
        default:
            out = QStringLiteral("Variable");
        }
    }
    // A negative frame size means unknown and shows as empty text; 0 is a real size and is shown.
    void frameSizeText(QString &out) const override
    {
        out = m_symbol.frameSize < 0 ? QString() : QString::number(m_symbol.frameSize);
    }
    int frameSize() const override { return m_symbol.frameSize; }
    bool isCode() const override { return (m_flags & ElfExecute) != 0; }
    // Memory that is loaded but neither written nor executed, as .rodata is.
    bool isConstant() const override
    {
        return (m_flags & ElfAlloc) && !(m_flags & (ElfWrite | ElfExecute));
    }
    bool isData() const override { return (m_flags & ElfAlloc) && (m_flags & ElfWrite); }

private:
    ElfExecutableFile::Symbol m_symbol;
    QString m_sectionName;
    quint64 m_flags;
};

// A named stretch of addresses, used alike for memory regions, load segments and sections. Start,
// size and used count are cut to 32 bits, the width of the interface.
class ElfRange : public SegmentInformation
{
public:
    ElfRange(const QString &name, quint64 start, quint64 size, quint64 used)
        : m_name(name)
        , m_start(quint32(start))
        , m_size(quint32(size))
        , m_used(quint32(used))
    {}

    QString name() const override { return m_name; }
    QString spaceName() const override { return QString(); }
    quint32 start() const override { return m_start; }
    quint32 size() const override { return m_size; }
    quint32 used() const override { return m_used; }

private:
    QString m_name;
    quint32 m_start;
    quint32 m_size;
    quint32 m_used;
};

} // namespace

std::unique_ptr<ElfExecutableFile>
ElfExecutableFile::open(const QString &fileName, QString &error, Reading reading)
{
    // Only a regular file is read: opening a FIFO for reading waits for a writer, and a device
    // has no end, so the open must not block and anything else is refused before a read.
    const int fd
            = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("Cannot open %1: %2")
                        .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    struct stat status;
    // The check is made on the open descriptor rather than on the name, so the file tested is the
    // one that is read, even if the name is given to another file in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1 is not a regular file").arg(fileName);
        return nullptr;
    }
    QFile file;
    // From here on the file object closes the descriptor, so later returns need not. When this
    // open fails the descriptor is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString());
        return nullptr;
    }
    const qint64 fileSize = file.size();
    const uchar *data = fileSize > 0 ? file.map(0, fileSize) : nullptr;
    // The 16 bytes are the identification at the start of the header, whose bytes 4 and 5 are read
    // below without the reader's checks. The literal is split because E is a hex digit and would
    // otherwise become part of the escape before it.
    if (!data || fileSize < 16
        || std::memcmp(data,
                       "\x7f"
                       "ELF",
                       4)
                   != 0) {
        error = QStringLiteral("%1 is not an ELF file").arg(fileName);
        return nullptr;
    }
    // Sets the message and gives a null pointer, so that each failed check can report and leave in
    // one return.
    const auto damaged = [&] {
        error = QStringLiteral("%1 is a damaged ELF file").arg(fileName);
        return nullptr;
    };
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, 1 for
    // little-endian and 2 for big-endian. Both must be known before any wider field can be read.
    if ((data[4] != 1 && data[4] != 2) || (data[5] != 1 && data[5] != 2))
        return damaged();
    ElfReader in(data, quint64(fileSize));
    in.setFormat(data[4] == 2, data[5] == 2);
    const bool is64 = in.is64();

    std::unique_ptr<ElfExecutableFile> elf(new ElfExecutableFile);
    elf->m_fileName = fileName;

    // The header holds word-sized fields ahead of and among these, so the same field lies at
    // different offsets in the two classes.
    const quint64 phoff = in.word(is64 ? 0x20 : 0x1C);
    const quint64 shoff = in.word(is64 ? 0x28 : 0x20);
    const quint64 phentsize = in.read(is64 ? 0x36 : 0x2A, 2);
    const quint64 phnum = in.read(is64 ? 0x38 : 0x2C, 2);
    const quint64 shentsize = in.read(is64 ? 0x3A : 0x2E, 2);
    const quint64 shnum = in.read(is64 ? 0x3C : 0x30, 2);
    const quint64 shstrndx = in.read(is64 ? 0x3E : 0x32, 2);
    // The tables are stepped through by the entry size the file states, so it must cover at least
    // the fields read below. A size of 0 would read the same entry again and again. Larger entries
    // are accepted, and an empty table may state any size.
    if (!in.ok() || (shnum && shentsize < (is64 ? 64u : 40u))
        || (phnum && phentsize < (is64 ? 56u : 32u)))
        return damaged();

    // Fields needed only while opening. The list built from them runs parallel to the section
    // list, with the same index for the same header.
    struct RawSection
    {
        quint64 type, offset, size, link, entsize;
    };
    QVector<RawSection> raw;
    // A read past the end yields zeros and the loop goes on; its length is bounded because the
    // count comes from a 16-bit field.
    for (quint64 i = 0; i < shnum; ++i) {
        const quint64 at = shoff + i * shentsize;
        Section section;
        RawSection r{};
        const quint64 nameIndex = in.read(at, 4);
        r.type = in.read(at + 4, 4);
        section.flags = in.word(at + 8);
        section.address = in.word(is64 ? at + 0x10 : at + 0x0C);
        r.offset = in.word(is64 ? at + 0x18 : at + 0x10);
        r.size = in.word(is64 ? at + 0x20 : at + 0x14);
        r.link = in.read(is64 ? at + 0x28 : at + 0x18, 4);
        r.entsize = in.word(is64 ? at + 0x38 : at + 0x24);
        section.size = r.size;
        // The section that holds the names may come later in the table, so the name's index is
        // parked here as decimal text until all headers are read.
        section.name = QString::number(nameIndex); // named below
        // Every header is kept, even an empty one, because symbols refer to sections by their
        // position in this table.
        elf->m_sections.append(section);
        raw.append(r);
    }
    if (!in.ok())
        return damaged();
    // Turns each parked index into its text: a section parked as "27" gets the string that starts
    // at byte 27 of the names.
    if (shstrndx < quint64(raw.size())) {
        const RawSection &names = raw[int(shstrndx)];
        for (Section &section : elf->m_sections)
            section.name = in.string(names.offset, names.size, section.name.toULongLong());
    } else {
        // Without a table of names the parked numbers have to go, or they would show up as section
        // names.
        for (Section &section : elf->m_sections)
            section.name.clear();
    }

    for (quint64 i = 0; i < phnum; ++i) {
        const quint64 at = phoff + i * phentsize;
        if (in.read(at, 4) != ElfLoad)
            continue;
        Segment segment;
        // The 64-bit format keeps the flags right after the type, while the 32-bit one has them
        // near the end.
        segment.flags = quint32(in.read(is64 ? at + 4 : at + 0x18, 4));
        segment.address = in.word(is64 ? at + 0x10 : at + 0x08);
        segment.fileSize = in.word(is64 ? at + 0x20 : at + 0x10);
        segment.memorySize = in.word(is64 ? at + 0x28 : at + 0x14);
        // The address where the bytes are stored, which may differ from the one where they are
        // used; sections() lists stored images by comparing the two.
        segment.loadAddress = in.word(is64 ? at + 0x18 : at + 0x0C);
        elf->m_segments.append(segment);
    }
    if (!in.ok())
        return damaged();

    // The full symbol table when the file has one, else the dynamic one.
    int table = -1;
    // A dynamic table is only remembered while the scan goes on, since a full table may still
    // follow; the full one ends the search.
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i].type == ElfSymtab) {
            table = i;
            break;
        }
        if (raw[i].type == ElfDynsym && table < 0)
            table = i;
    }
    if (table >= 0) {
        const RawSection &symtab = raw[table];
        const quint64 entry = is64 ? 24 : 16;
        // The link is the index of the section with the symbols' names. With the whole table known
        // to lie inside the file, the sums of offsets in the loop cannot wrap, and the loop is
        // bounded by the file's size.
        if (symtab.link >= quint64(raw.size()) || !in.contains(symtab.offset, symtab.size))
            return damaged();
        const RawSection &strings = raw[int(symtab.link)];
        QString currentFile;
        // Entry 0 is a reserved blank. A partial entry at the end is left out: 100 bytes of
        // 24-byte entries give the symbols at 24 and 48 and 72, as the next would end at 120.
        for (quint64 at = symtab.offset + entry; at + entry <= symtab.offset + symtab.size;
             at += entry) {
            const quint64 nameIndex = in.read(at, 4);
            const quint64 info = in.read(is64 ? at + 4 : at + 12, 1);
            const quint64 shndx = in.read(is64 ? at + 6 : at + 14, 2);
            Symbol symbol;
            symbol.value = in.word(is64 ? at + 8 : at + 4);
            symbol.size = in.word(is64 ? at + 16 : at + 8);
            symbol.name = in.string(strings.offset, strings.size, nameIndex);
            // The upper four bits are the binding, with 0 for local, and the lower four the type.
            // An info byte of 0x12 is a global function, 0x02 a local one.
            symbol.local = (info >> 4) == 0;
            const int type = int(info & 0xF);
            // The order of the tests below matters. Source file symbols are marked absolute too
            // and would turn into equates if that test came first, and imported functions must be
            // dropped as undefined before the function test sees them.
            const bool absolute = shndx == 0xFFF1;
            if (type == 4) { // a source file: names the local symbols after it
                currentFile = symbol.name;
                symbol.kind = SourceFileSymbol;
            } else if (type == 3) {
                continue; // section symbols: the sections are listed from their headers
            } else if (shndx == 0) {
                continue; // undefined: an import, with no address here
            } else if (type == 2) {
                symbol.kind = FunctionSymbol;
            } else if (absolute) {
                symbol.kind = EquateSymbol;
            } else if (type == 1 || type == 6) {
                symbol.kind = VariableSymbol;
            } else {
                symbol.kind = LabelSymbol;
            }
            // Numbers from 0xFF00 up are reserved and name no header, so they must not be used as
            // an index.
            if (!absolute && shndx < quint64(raw.size()) && shndx < 0xFF00)
                symbol.section = int(shndx);
            // Local symbols follow the entry of their source file, but global ones stand after all
            // the locals, where the last file seen says nothing about them.
            if (symbol.local)
                symbol.sourceFile = currentFile;
            elf->m_symbols.append(symbol);
        }
        if (!in.ok())
            return damaged();
    }
    // Done ahead of the early return, so section symbols are there when only the headers are
    // wanted as well.
    elf->collectSectionSymbols();
    if (reading == Reading::Headers)
        return elf;
    // Starting objdump costs time, so it is run only when the file has a line table to decode.
    for (const Section &section : qAsConst(elf->m_sections)) {
        if (section.name == QLatin1String(".debug_line")) {
            elf->readLineTable();
            break;
        }
    }
    // Has to follow the line table: it fills in a line only where none is set yet.
    elf->readSymbolDefinitions();
    return elf;
}

namespace {

// Runs objdump with the arguments on the file; its output, or an empty text when it cannot run.
QString objdumpOutput(const QStringList &arguments)
{
    QProcess objdump;
    // With an empty input the tool cannot wait for, or consume, input meant for this program.
    objdump.setStandardInputFile(QProcess::nullDevice());
    objdump.start(QStringLiteral("objdump"), arguments);
    // Also false when the program could not be started. A run past 60 seconds is killed and then
    // waited for, so the process object is not destroyed while its child is still running.
    if (!objdump.waitForFinished(60000)) {
        objdump.kill();
        objdump.waitForFinished(5000);
        return QString();
    }
    // Output of a failed run may break off anywhere, so it is dropped as a whole.
    if (objdump.exitStatus() != QProcess::NormalExit || objdump.exitCode() != 0)
        return QString();
    return QString::fromUtf8(objdump.readAllStandardOutput());
}

} // namespace

// Builds a table from address to file and line out of objdump's listing, then looks up the start
// address of each function and label in it. Only an exact match counts, and an empty listing
// changes nothing.
void ElfExecutableFile::readLineTable()
{
    // "program.c:" or "CU: ./dir/program.c:" opens a unit; its rows read
    // "program.c   16   0x401126   x" (file, line, address, view and flags).
    const QString table = objdumpOutput(
            {QStringLiteral("--dwarf=decodedline"), QStringLiteral("--"), m_fileName});
    static const QRegularExpression row(QStringLiteral(R"(^(\S+)\s+(\d+)\s+0x([0-9a-fA-F]+)\b)"));
    QHash<quint64, QPair<QString, int>> lines;
    QString unit;
    const QStringList rows = table.split(QLatin1Char('\n'));
    for (const QString &text : rows) {
        if (text.endsWith(QLatin1Char(':')) && !text.contains(QLatin1Char(' '))) {
            unit = text.chopped(1);
            continue;
        }
        if (text.startsWith(QLatin1String("CU: ")) && text.endsWith(QLatin1Char(':'))) {
            unit = text.mid(4).chopped(1);
            continue;
        }
        const QRegularExpressionMatch match = row.match(text);
        if (!match.hasMatch())
            continue;
        const quint64 address = match.captured(3).toULongLong(nullptr, 16);
        if (lines.contains(address))
            continue; // the first row of an address is where its code starts
        QString file = match.captured(1);
        // Rows carry only the file's last name. Under the unit "./dir/program.c" a row for
        // "program.c" gets the unit's path, while a row for an included "util.h" keeps its short
        // name.
        if (QFileInfo(unit).fileName() == file)
            file = unit;
        lines.insert(address, qMakePair(file, match.captured(2).toInt()));
    }
    for (Symbol &symbol : m_symbols) {
        // Only code has rows in the line table; the address of a variable or the value of an
        // equate must not be looked up there.
        if (symbol.kind != FunctionSymbol && symbol.kind != LabelSymbol)
            continue;
        const auto found = lines.constFind(symbol.value);
        if (found == lines.constEnd())
            continue;
        // The line is taken in any case, but a file name already known from the symbol table
        // stays.
        symbol.line = found->second;
        if (symbol.sourceFile.isEmpty())
            symbol.sourceFile = found->first;
    }
}

// Makes a fresh copy for the caller; the index must be valid. Frame sizes found later do not reach
// copies already handed out.
std::unique_ptr<ExecutableSymbol> ElfExecutableFile::symbolAt(int index) const
{
    const Symbol &symbol = m_symbols[index];
    const Section *section = symbol.section >= 0 ? &m_sections[symbol.section] : nullptr;
    return std::make_unique<ElfSymbol>(symbol, section);
}

// Begins a walk with nextSymbol. Stack usage is loaded first so that the copies made during the
// walk carry their frame sizes.
void ElfExecutableFile::restartSymbols()
{
    loadStackUsage();
    m_nextSectionSymbol = 0;
    m_nextSymbol = 0;
}

// Hands out the section symbols first and then the table's symbols in file order; null marks the
// end of the walk.
std::unique_ptr<ExecutableSymbol> ElfExecutableFile::nextSymbol()
{
    if (m_nextSectionSymbol < m_sectionSymbols.size())
        return sectionSymbolAt(m_sectionSymbols[m_nextSectionSymbol++]);
    if (m_nextSymbol >= m_symbols.size())
        return nullptr;
    return symbolAt(m_nextSymbol++);
}

// The function walk has its own position, so it can run in the middle of a symbol walk without
// disturbing it.
void ElfExecutableFile::restartFunctions()
{
    loadStackUsage();
    m_nextFunction = 0;
}

std::unique_ptr<ExecutableSymbol> ElfExecutableFile::nextFunction()
{
    while (m_nextFunction < m_symbols.size()) {
        // The position moves on before the test, so the next call starts after this symbol whether
        // it was a function or not.
        const int index = m_nextFunction++;
        if (m_symbols[index].kind == FunctionSymbol)
            return symbolAt(index);
    }
    return nullptr;
}

void ElfExecutableFile::callees(quint32 address, ExecutableSymbolList &out)
{
    out.clear();
    loadStackUsage();
    // Only a function's start address finds it; an address inside its body gives an empty list.
    const int function = functionAt(address);
    if (function < 0)
        return;
    // The compiler's call graph is preferred, and objdump is run only for a function it does not
    // describe. A function described with no callees is an answer too and does not start a
    // disassembly. The reference keeps the temporary from the second branch alive for the loop
    // below.
    const auto described = m_graphCallees.constFind(function);
    const QVector<int> &calls = described != m_graphCallees.constEnd()
                                        ? *described
                                        : disassembledCalls().value(function);
    for (int callee : calls)
        out.push_back(symbolAt(callee));
}

// Lists the memory regions of the linker's map with their fill level; the list stays empty when no
// map was found.
void ElfExecutableFile::segments(SegmentInformationList &out)
{
    out.clear();
    if (!memoryRegions().isEmpty()) {
        // A region's used count is the linker's: from its origin to the end of the last
        // section (or stored image of one) that starts in it, alignment gaps included.
        SegmentInformationList placed;
        sections(placed);
        for (const MemoryRegion &region : qAsConst(m_regions)) {
            quint64 used = 0;
            for (const std::unique_ptr<SegmentInformation> &section : placed) {
                const quint64 start = section->start();
                // A section at 0x08000100 of size 0x200 in a region from 0x08000000 makes 0x300
                // bytes used. The largest result is kept, because sections need not come in
                // address order.
                if (start >= region.origin && start - region.origin < region.length)
                    used = qMax(used, start - region.origin + section->size());
            }
            out.push_back(
                    std::make_unique<ElfRange>(region.name, region.origin, region.length, used));
        }
    }
}

void ElfExecutableFile::loadSegments(SegmentInformationList &out)
{
    out.clear();
    for (int i = 0; i < m_segments.size(); ++i) {
        const Segment &segment = m_segments[i];
        // The number counts only loadable segments, as the others were skipped when opening. Flags
        // of 5 on the first one give "LOAD0 R-X".
        QString name = QStringLiteral("LOAD%1 ").arg(i);
        name += QLatin1Char(segment.flags & 4 ? 'R' : '-');
        name += QLatin1Char(segment.flags & 2 ? 'W' : '-');
        name += QLatin1Char(segment.flags & 1 ? 'X' : '-');
        out.push_back(std::make_unique<ElfRange>(
                name, segment.address, segment.memorySize, segment.memorySize));
    }
}

void ElfExecutableFile::sections(SegmentInformationList &out)
{
    out.clear();
    for (const Section &section : m_sections) {
        if (section.flags & ElfAlloc)
            out.push_back(std::make_unique<ElfRange>(
                    section.name, section.address, section.size, section.size));
    }
    // A section that runs at one address but is stored at another (initialised data copied
    // from flash at start-up) takes room at both: its stored image is listed as well.
    for (const Segment &segment : qAsConst(m_segments)) {
        if (segment.loadAddress == segment.address)
            continue;
        for (const Section &section : m_sections) {
            // The address is compared first so that the unsigned difference cannot wrap. Sections
            // beyond the segment's bytes in the file, such as .bss, are only zeroed at start-up
            // and have no stored image.
            if (!(section.flags & ElfAlloc) || section.size == 0
                || section.address < segment.address
                || section.address - segment.address >= segment.fileSize)
                continue;
            // The image keeps its distance from the segment's start: with a segment running at
            // 0x20000000 and stored at 0x08004000, a section at 0x20000010 is stored at
            // 0x08004010. Its size is cut where the stored bytes end.
            out.push_back(std::make_unique<ElfRange>(
                    section.name + QStringLiteral(" (load)"),
                    segment.loadAddress + (section.address - segment.address),
                    qMin(section.size, segment.fileSize - (section.address - segment.address)),
                    section.size));
        }
    }
}

void ElfExecutableFile::filePath(Path &out) const
{
    out = Path(m_fileName);
}

// Frame sizes and callees -----------------------------------------------------------------

void ElfExecutableFile::loadStackUsage()
{
    if (m_stackUsageLoaded)
        return;
    // Set before the search, so a folder without such files is not searched again on each call.
    m_stackUsageLoaded = true;
    // gcc writes "unit.su" and "unit.ci" beside each object, or beside the executable when it
    // compiled and linked in one step; build folders keep the objects below the executable's
    // folder. Of two files for one unit the newer counts.
    const QStringList files = StackUsageFiles::findFiles(QFileInfo(m_fileName).absolutePath());
    if (files.isEmpty())
        return;
    // One name can belong to several functions, such as static ones in different units, so each
    // name keeps a list of indexes.
    for (int i = 0; i < m_symbols.size(); ++i) {
        if (m_symbols.at(i).kind == FunctionSymbol)
            m_functionsByName[m_symbols.at(i).name].append(i);
    }
    QSet<QString> units;
    // Call graphs go first because a frame size once set is not replaced; the stack usage files
    // then fill only the gaps.
    for (const QString &path : files) {
        if (path.endsWith(QLatin1String(".ci")))
            applyCallGraph(path, units);
    }
    for (const QString &path : files) {
        if (path.endsWith(QLatin1String(".su")))
            applyStackUsage(path);
    }
    // The index by name serves only this loading; functionNamed finds nothing once it is cleared.
    m_functionsByName.clear();
}

namespace {

// A file's text, or nothing when it cannot be read, is no regular file (a FIFO would block)
// or is too large to be what gcc writes.
QByteArray smallFileText(const QString &path)
{
    QByteArray bytes;
    readRegularFile(path, 64 * 1024 * 1024, bytes);
    return bytes;
}

} // namespace

void ElfExecutableFile::applyCallGraph(const QString &path, QSet<QString> &units)
{
    StackUsageFiles::CallGraph graph;
    // A file that is unreadable, malformed or without a unit name contributes nothing.
    if (!StackUsageFiles::parseCallGraph(smallFileText(path), graph) || graph.unit.isEmpty())
        return;
    const QString unitName = QFileInfo(graph.unit).fileName();
    // The first graph accepted for a unit counts, and the set is shared between calls to recognise
    // later ones.
    if (units.contains(graph.unit))
        return;
    units.insert(graph.unit);
    // Runs parallel to the graph's functions. All names are resolved before the loop below, since
    // callees are given as positions in the graph and may come after their caller; -1 marks a name
    // without a symbol.
    QVector<int> symbols;
    for (const StackUsageFiles::Function &function : qAsConst(graph.functions))
        symbols.append(functionNamed(function.name, function.local, unitName));
    for (int i = 0; i < graph.functions.size(); ++i) {
        const StackUsageFiles::Function &function = graph.functions.at(i);
        const int symbol = symbols.at(i);
        if (symbol < 0 || function.frameSize < 0)
            continue; // called here, defined elsewhere
        if (m_symbols[symbol].frameSize < 0)
            m_symbols[symbol].frameSize = function.frameSize;
        // A function described by several units keeps the callees of the first.
        if (m_graphCallees.contains(symbol))
            continue;
        QVector<int> callees;
        // A callee is listed once, at the place of its first mention.
        QSet<int> listed;
        for (int callee : function.callees) {
            const int calleeSymbol = symbols.at(callee);
            if (calleeSymbol >= 0 && !listed.contains(calleeSymbol)) {
                listed.insert(calleeSymbol);
                callees.append(calleeSymbol);
            }
        }
        // Stored even when empty: the entry itself tells callees() that no disassembly is needed.
        m_graphCallees.insert(symbol, callees);
    }
}

void ElfExecutableFile::applyStackUsage(const QString &path)
{
    // The names of C functions are their symbols; C++ lines name signatures, which only the
    // call graph file's assembler names match.
    const QVector<StackUsageFiles::StackUsage> usages
            = StackUsageFiles::parseStackUsage(smallFileText(path));
    for (const StackUsageFiles::StackUsage &usage : usages) {
        if (usage.name.contains(QLatin1Char('(')))
            continue;
        const QString unit = QFileInfo(usage.file).fileName();
        // The file does not say whether a function is static, so the local name is tried before
        // the global one.
        int symbol = functionNamed(usage.name, true, unit);
        if (symbol < 0)
            symbol = functionNamed(usage.name, false, unit);
        if (symbol >= 0 && m_symbols[symbol].frameSize < 0)
            m_symbols[symbol].frameSize = usage.frameSize;
    }
}

int ElfExecutableFile::functionNamed(const QString &name, bool local, const QString &unit) const
{
    // A local function is the one of that name after the unit's file symbol; when the table
    // names no files, a name only one local function has will do.
    int onlyLocal = -1;
    // Two or more local functions of the name, none of them from the unit, give -1 instead of an
    // arbitrary pick.
    int localCount = 0;
    const QVector<int> candidates = m_functionsByName.value(name);
    for (int i : candidates) {
        const Symbol &symbol = m_symbols.at(i);
        if (!local && !symbol.local)
            return i;
        if (local && symbol.local) {
            if (QFileInfo(symbol.sourceFile).fileName() == unit)
                return i;
            onlyLocal = i;
            ++localCount;
        }
    }
    return localCount == 1 ? onlyLocal : -1;
}

int ElfExecutableFile::functionAt(quint32 address)
{
    // The index is built on first use. When several functions share an address, the first in the
    // table stands for it, so lookups give the same answer each time.
    if (m_functionAddresses.isEmpty()) {
        for (int i = 0; i < m_symbols.size(); ++i) {
            const Symbol &symbol = m_symbols.at(i);
            if (symbol.kind == FunctionSymbol
                && !m_functionAddresses.contains(quint32(symbol.value)))
                m_functionAddresses.insert(quint32(symbol.value), i);
        }
    }
    return m_functionAddresses.value(address, -1);
}

const QHash<int, QVector<int>> &ElfExecutableFile::disassembledCalls()
{
    if (m_disassembled)
        return m_disassembledCalls;
    // Set before the work, so a run of objdump that fails is not repeated for each function asked
    // about; the map then stays empty.
    m_disassembled = true;
    // Functions by their address ranges, to place each call instruction.
    struct Extent
    {
        quint64 start, end;
        int symbol;
    };
    std::vector<Extent> extents;
    for (int i = 0; i < m_symbols.size(); ++i) {
        const Symbol &symbol = m_symbols.at(i);
        // The end is exclusive. A function of size 0 covers no instruction and would only get in
        // the way of the search.
        if (symbol.kind == FunctionSymbol && symbol.size > 0)
            extents.push_back({symbol.value, symbol.value + symbol.size, i});
    }
    if (extents.empty())
        return m_disassembledCalls;
    // The binary search below needs the extents in order of their start.
    std::sort(extents.begin(), extents.end(), [](const Extent &a, const Extent &b) {
        return a.start < b.start;
    });
    const QString code = objdumpOutput({QStringLiteral("-d"),
                                        QStringLiteral("--no-show-raw-insn"),
                                        QStringLiteral("--"),
                                        m_fileName});
    // "  401155:\tcall   401126 <factorial>": direct calls only; calls through registers or
    // memory name no callee.
    static const QRegularExpression call(QStringLiteral(
            R"(^\s*([0-9a-fA-F]+):\t(?:call|callq|bl|blx|jal)\s+([0-9a-fA-F]+)\s+<)"));
    const QVector<QStringRef> lines = code.splitRef(QLatin1Char('\n'));
    for (const QStringRef &line : lines) {
        // A cheap test that spares headings and blank lines the regular expression, as a listing
        // can be very long.
        if (!line.contains(QLatin1String("\t")))
            continue;
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const quint64 at = m.captured(1).toULongLong(nullptr, 16);
        const int target = functionAt(quint32(m.captured(2).toULongLong(nullptr, 16)));
        // Finds the first function that starts after the call; the one before it is the candidate.
        // With functions at 0x401126 and 0x401150, a call at 0x401155 leads past both, and one
        // step back gives the second.
        auto place = std::upper_bound(
                extents.begin(), extents.end(), at, [](quint64 value, const Extent &extent) {
                    return value < extent.start;
                });
        // At the beginning there is no function to step back to. A negative target is an address
        // at which no known function starts.
        if (place == extents.begin() || target < 0)
            continue;
        --place;
        // The call lies in a gap after the candidate's end and belongs to no known function.
        if (at >= place->end)
            continue;
        // The entry is created by the first call found; repeated calls of one target are listed
        // once, in the order of the code.
        QVector<int> &calls = m_disassembledCalls[place->symbol];
        if (!calls.contains(target))
            calls.append(target);
    }
    return m_disassembledCalls;
}

// Memory regions ----------------------------------------------------------------------------

const QVector<ElfExecutableFile::MemoryRegion> &ElfExecutableFile::memoryRegions()
{
    // The flag is set first, so that a missing map is looked for once and not on every request.
    if (!m_regionsRead) {
        m_regionsRead = true;
        readMemoryRegions();
    }
    return m_regions;
}

void ElfExecutableFile::readMemoryRegions()
{
    const QFileInfo executable(m_fileName);
    // For "fw.v2.elf" these are "fw.v2.elf.map" and "fw.v2.map" in the same folder; only the last
    // suffix is dropped.
    const QStringList candidates{m_fileName + QStringLiteral(".map"),
                                 executable.absolutePath() + QLatin1Char('/')
                                         + executable.completeBaseName() + QStringLiteral(".map")};
    for (const QString &candidate : candidates) {
        if (!QFileInfo(candidate).isFile())
            continue;
        const QString text = QString::fromUtf8(smallFileText(candidate));
        // The map must be this executable's: "OUTPUT(path format)" names the linked file.
        // The format is the last word; the path before it may hold blanks.
        static const QRegularExpression output(QStringLiteral(R"(^OUTPUT\((.+)\s\S+\)\s*$)"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch named = output.match(text);
        // Only the file names are compared, so a program moved together with its map still
        // matches. A map of another program is passed over for the next candidate.
        if (!named.hasMatch() || QFileInfo(named.captured(1)).fileName() != executable.fileName())
            continue;
        // "Memory Configuration", a heading line, then "NAME ORIGIN LENGTH [ATTRIBUTES]" up
        // to an empty line; a long name stands alone with the numbers on the next line.
        const int from = text.indexOf(QLatin1String("Memory Configuration\n"));
        if (from < 0)
            continue;
        const QStringList lines = text.mid(from).split(QLatin1Char('\n'));
        QString pendingName;
        for (int i = 3; i < lines.size(); ++i) {
            const QString line = lines.at(i);
            if (line.trimmed().isEmpty())
                break;
            QStringList fields = line.simplified().split(QLatin1Char(' '));
            // A single word at the left edge is a long name. The indented line after it holds only
            // the numbers, and putting the name in front restores the usual order of name, origin
            // and length.
            if (fields.size() == 1 && !line.startsWith(QLatin1Char(' '))) {
                pendingName = fields.first();
                continue;
            }
            if (line.startsWith(QLatin1Char(' ')) && !pendingName.isEmpty())
                fields.prepend(pendingName);
            pendingName.clear();
            // The linker's default entry stands for the whole address space and is no real memory,
            // so it would swallow every section.
            if (fields.size() < 3 || fields.first() == QLatin1String("*default*"))
                continue;
            bool originOk = false;
            bool lengthOk = false;
            MemoryRegion region;
            region.name = fields.at(0);
            region.origin = fields.at(1).toULongLong(&originOk, 16);
            region.length = fields.at(2).toULongLong(&lengthOk, 16);
            // A line whose numbers do not parse is passed over without giving up the rest.
            if (originOk && lengthOk)
                m_regions.append(region);
        }
        // The first map that yields a region ends the search; one with only the default entry lets
        // the next candidate try.
        if (!m_regions.isEmpty())
            return;
    }
}

// Section symbols and symbol definitions.

void ElfExecutableFile::collectSectionSymbols()
{
    // Keeps indexes of the named sections that take up memory when the program runs; debug
    // information and symbol tables are left out.
    m_sectionSymbols.clear();
    for (int i = 0; i < m_sections.size(); ++i) {
        if ((m_sections[i].flags & ElfAlloc) && !m_sections[i].name.isEmpty())
            m_sectionSymbols.append(i);
    }
}

// Builds a symbol from the section's header, because the table's own section symbols were skipped
// when opening.
std::unique_ptr<ExecutableSymbol> ElfExecutableFile::sectionSymbolAt(int section) const
{
    const Section &header = m_sections[section];
    Symbol symbol;
    symbol.name = header.name;
    symbol.kind = SectionSymbol;
    symbol.value = header.address;
    symbol.size = header.size;
    symbol.section = section;
    return std::make_unique<ElfSymbol>(symbol, &header);
}

namespace {

// nm -l searches the debug information once per symbol, which takes minutes for a large
// program; larger files, and a run that takes longer than this, go without definitions.
constexpr qint64 definitionsFileLimit = qint64(16) << 20;
constexpr int definitionsTimeLimit = 20000; // milliseconds

// Runs nm with the arguments; its output, or an empty text when it cannot run in time.
QByteArray nmOutput(const QStringList &arguments)
{
    QProcess nm;
    nm.setStandardInputFile(QProcess::nullDevice());
    nm.start(QStringLiteral("nm"), arguments);
    // False as well when nm could not be started. As with objdump, the child is ended and waited
    // for before the process object goes away.
    if (!nm.waitForFinished(definitionsTimeLimit)) {
        nm.kill();
        nm.waitForFinished(5000);
        return QByteArray();
    }
    if (nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0)
        return QByteArray();
    return nm.readAllStandardOutput();
}

} // namespace

void ElfExecutableFile::readSymbolDefinitions()
{
    // Without debug information nm -l has nothing to add; asking it would only cost time.
    bool hasDebugInformation = false;
    for (const Section &section : qAsConst(m_sections))
        hasDebugInformation |= section.name == QLatin1String(".debug_info");
    // The size is tested before nm is started; a file of exactly the limit is still searched.
    if (!hasDebugInformation || m_symbols.isEmpty()
        || QFileInfo(m_fileName).size() > definitionsFileLimit)
        return;
    // "0000000000004020 D numbers\t/home/user/program.c:2": address, type letter, name, and
    // after a tab the defining file and line.
    const QByteArray listing = nmOutput({QStringLiteral("-l"),
                                         QStringLiteral("--defined-only"),
                                         QStringLiteral("--no-demangle"),
                                         QStringLiteral("--"),
                                         m_fileName});
    // Keyed by address and name together: several names can share an address, and static symbols
    // of one name have different addresses.
    QHash<QPair<quint64, QString>, QPair<QString, int>> definitions;
    for (const QByteArray &row : listing.split('\n')) {
        // Only a row with a known place has a tab.
        const int tab = row.indexOf('\t');
        if (tab < 0)
            continue;
        const QList<QByteArray> fields = row.left(tab).split(' ');
        const QByteArray place = row.mid(tab + 1).trimmed();
        // The last colon separates the line number, since the path itself may contain colons. At
        // position 0 or missing, there is no path.
        const int colon = place.lastIndexOf(':');
        if (fields.size() != 3 || colon <= 0)
            continue;
        bool addressOk = false;
        bool lineOk = false;
        const quint64 address = fields[0].toULongLong(&addressOk, 16);
        const int line = place.mid(colon + 1).toInt(&lineOk);
        if (!addressOk || !lineOk || line <= 0)
            continue;
        definitions.insert(qMakePair(address, QString::fromUtf8(fields[2])),
                           qMakePair(QString::fromUtf8(place.left(colon)), line));
    }
    if (definitions.isEmpty())
        return;
    for (Symbol &symbol : m_symbols) {
        // The names match because nm was told not to demangle them, which leaves them as the
        // symbol table spells them.
        const auto found = definitions.constFind(qMakePair(symbol.value, symbol.name));
        if (found == definitions.constEnd())
            continue;
        // The debug information's path is the fuller name of the same file; a definition in
        // another file (a header) leaves the symbol's own file and line alone.
        if (!symbol.sourceFile.isEmpty()
            && QFileInfo(found->first).fileName() != QFileInfo(symbol.sourceFile).fileName())
            continue;
        // Code keeps the line table's line, where its code starts.
        symbol.sourceFile = found->first;
        // A line still at 0 means that the line table had nothing for the symbol, as for
        // variables, which it does not cover.
        if (symbol.line == 0)
            symbol.line = found->second;
    }
}
