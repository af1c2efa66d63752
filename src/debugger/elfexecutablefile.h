#pragma once

#include "debugger/executablefile.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

// An executable read from an ELF file (32 or 64 bit, either byte order): its defined symbols
// from .symtab (else .dynsym), its allocated sections and its loadable segments. The source
// line of code symbols comes from the debug line table and the callees of a function from its
// machine code, both as binutils' objdump decodes them; without objdump they stay unknown.
// Frame sizes and callees also come from gcc's -fstack-usage and -fcallgraph-info files in
// the executable's folder and below, and memory segments from the linker's map file.
// The symbol iteration hands out the allocated sections first, as section symbols, then the
// symbols; where debug information names a symbol's definition (as binutils' nm -l reads it),
// the symbol carries that file and line.
class ElfExecutableFile : public ExecutableFile
{
public:
    struct Section
    {
        QString name;
        quint64 address = 0;
        quint64 size = 0;
        quint64 flags = 0;
    };
    struct Symbol
    {
        QString name;
        int kind = VariableSymbol;
        bool local = false;
        quint64 value = 0;
        quint64 size = 0;
        int section = -1; // index into sections(), -1 for none (absolute)
        QString sourceFile;
        int line = 0;       // of the code at the address, from the debug line table; 0 when unknown
        int frameSize = -1; // of a function, from gcc's stack usage files; -1 when unknown
    };
    struct Segment
    {
        quint64 address = 0;
        quint64 fileSize = 0;
        quint64 memorySize = 0;
        quint32 flags = 0;
        quint64 loadAddress = 0; // where the segment's bytes are stored (LMA)
    };
    // A memory region of the linker's memory map (the MEMORY block of its script).
    struct MemoryRegion
    {
        QString name;
        quint64 origin = 0;
        quint64 length = 0;
    };

    // How much open reads: everything, or the headers and symbol tables alone, without the
    // debug line table and the symbols' definitions that objdump and nm are run for.
    enum class Reading { Whole, Headers };

    // Reads the file; null with error set when it is no ELF file or is damaged.
    static std::unique_ptr<ElfExecutableFile>
    open(const QString &fileName, QString &error, Reading reading = Reading::Whole);

    void restartSymbols() override;
    std::unique_ptr<ExecutableSymbol> nextSymbol() override;
    void restartFunctions() override;
    std::unique_ptr<ExecutableSymbol> nextFunction() override;
    void callees(quint32 address, ExecutableSymbolList &out) override;
    // The memory regions of the linker's map file beside the executable; none without one.
    void segments(SegmentInformationList &out) override;
    // The program headers' loadable segments, "LOAD0 R-X" and so on.
    void loadSegments(SegmentInformationList &out) override;
    void sections(SegmentInformationList &out) override;
    void filePath(Path &out) const override;

    const QVector<Section> &allSections() const { return m_sections; }
    const QVector<Symbol> &allSymbols() const { return m_symbols; }
    // The memory regions of the linker's map file beside the executable ("prog.map" or
    // "prog.elf.map" for "prog.elf", naming it as its output); empty when there is none. They
    // are the executable's segments when there are any, else its loadable segments are.
    const QVector<MemoryRegion> &memoryRegions();

private:
    ElfExecutableFile() = default;
    std::unique_ptr<ExecutableSymbol> symbolAt(int index) const;
    void readLineTable();

    // Frame sizes and callees. gcc's call graph (".ci") and stack usage (".su") files found
    // beside the executable give them; functions they do not describe get their callees from
    // the direct calls of their machine code, disassembled once.
    void loadStackUsage();
    void applyCallGraph(const QString &path, QSet<QString> &units);
    void applyStackUsage(const QString &path);
    int functionNamed(const QString &name, bool local, const QString &unit) const;
    int functionAt(quint32 address);
    const QHash<int, QVector<int>> &disassembledCalls();

    // Memory regions: the "Memory Configuration" of the linker's map file.
    void readMemoryRegions();
    // Section symbols and symbol definitions.
    // The section symbol of the allocated section at the index of allSections().
    std::unique_ptr<ExecutableSymbol> sectionSymbolAt(int section) const;
    // Lists the named allocated sections that the symbol iteration hands out first.
    void collectSectionSymbols();
    // Takes each symbol's defining file and line from the debug information, where it has one.
    void readSymbolDefinitions();
    QVector<int> m_sectionSymbols; // indices into m_sections
    int m_nextSectionSymbol = 0;

    QString m_fileName;
    QVector<Section> m_sections;
    QVector<Symbol> m_symbols;
    QVector<Segment> m_segments;
    int m_nextSymbol = 0;
    int m_nextFunction = 0;

    bool m_stackUsageLoaded = false;
    QHash<int, QVector<int>> m_graphCallees;        // function symbol -> the functions it calls
    QHash<quint32, int> m_functionAddresses;        // address -> first function symbol there
    QHash<QString, QVector<int>> m_functionsByName; // while the stack usage files are read
    bool m_disassembled = false;
    QHash<int, QVector<int>> m_disassembledCalls;
    bool m_regionsRead = false;
    QVector<MemoryRegion> m_regions;
};
