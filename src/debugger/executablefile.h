#pragma once

#include "debugger/segmentinformation.h"
#include "foundation/path.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

enum SymbolKind {
    SourceFileSymbol = 4096,
    VariableSymbol = 4097,
    SectionSymbol = 4098,
    LabelSymbol = 4099,
    EquateSymbol = 4100,
    FunctionSymbol = 4101
};

// One symbol, function or section of an executable, as the symbols, call graph and memory usage
// windows read it. Every symbol an ExecutableFile hands out is new and belongs to the receiver.
class ExecutableSymbol
{
public:
    virtual ~ExecutableSymbol() = default;

    virtual void name(QString &out) const = 0;
    virtual int kind() const = 0; // SymbolKind
    virtual bool isLocal() const = 0;
    // The address or the equate value.
    virtual qint32 value() const = 0;
    virtual quint32 size() const = 0;
    virtual int line() const = 0;                    // 1-based, 0 when unknown
    virtual void sourceFile(QString &out) const = 0; // empty when unknown
    virtual void sectionName(QString &out) const = 0;
    virtual void valueText(QString &out) const = 0;
    virtual void sizeText(QString &out) const = 0;
    virtual void addressText(QString &out) const = 0;
    virtual void rangeText(QString &out) const = 0;
    virtual void typeText(QString &out) const = 0;
    virtual void frameSizeText(QString &out) const = 0;
    virtual int frameSize() const = 0; // -1 when unknown
    virtual bool isCode() const = 0;
    virtual bool isConstant() const = 0; // read-only data
    virtual bool isData() const = 0;
};

using ExecutableSymbolList = std::vector<std::unique_ptr<ExecutableSymbol>>;

// The symbol's name as a value.
inline QString symbolName(const ExecutableSymbol *symbol)
{
    QString name;
    symbol->name(name);
    return name;
}

// One loaded executable. Whoever hands it out keeps it; the windows never delete it.
// Iterations: restart, then next until null.
class ExecutableFile
{
public:
    virtual ~ExecutableFile() = default;

    virtual void restartSymbols() = 0;
    virtual std::unique_ptr<ExecutableSymbol> nextSymbol() = 0;
    virtual void restartFunctions() = 0;
    virtual std::unique_ptr<ExecutableSymbol> nextFunction() = 0;
    // The functions that the function at the address calls; empty when unknown.
    virtual void callees(quint32 address, ExecutableSymbolList &out) = 0;
    // An empty segment list means that the executable names no memory segments.
    virtual void segments(SegmentInformationList &out) = 0;
    // The parts of the image that are loaded into memory: the segments to show when neither
    // the executable nor the project's memory map names any. None by default.
    virtual void loadSegments(SegmentInformationList &out) { out.clear(); }
    virtual void sections(SegmentInformationList &out) = 0;
    virtual void filePath(Path &out) const = 0;
};
