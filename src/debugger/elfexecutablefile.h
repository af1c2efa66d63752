#pragma once

#include "debugger/executablefile.h"

#include <QString>
#include <QVector>

// An executable read from an ELF file (32 or 64 bit, either byte order): its defined symbols
// from .symtab (else .dynsym), its allocated sections and its loadable segments. The source
// line of code symbols comes from the debug line table and the callees of a function from its
// machine code, both as binutils' objdump decodes them; without objdump they stay unknown.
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
        int line = 0; // of the code at the address, from the debug line table; 0 when unknown
    };
    struct Segment
    {
        quint64 address = 0;
        quint64 fileSize = 0;
        quint64 memorySize = 0;
        quint32 flags = 0;
    };

    // Reads the file; null with error set when it is no ELF file or is damaged.
    static std::unique_ptr<ElfExecutableFile> open(const QString &fileName, QString &error);

    void restartSymbols() override;
    std::unique_ptr<ExecutableSymbol> nextSymbol() override;
    void restartFunctions() override;
    std::unique_ptr<ExecutableSymbol> nextFunction() override;
    void callees(quint32 address, ExecutableSymbolList &out) override;
    void segments(SegmentInformationList &out) override;
    void sections(SegmentInformationList &out) override;
    void filePath(Path &out) const override;

    const QVector<Section> &allSections() const { return m_sections; }
    const QVector<Symbol> &allSymbols() const { return m_symbols; }

private:
    ElfExecutableFile() = default;
    std::unique_ptr<ExecutableSymbol> symbolAt(int index) const;
    void readLineTable();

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
};
