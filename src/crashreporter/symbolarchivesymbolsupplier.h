#pragma once

#include <processor/simple_symbol_supplier.h>

#include <QByteArray>

#include <map>
#include <string>

class SymbolArchive;

// Hands the minidump processor its symbol files out of the symbol archive rather than from
// disk: every lookup and read goes through fileExists() and readFile().
class SymbolArchiveSymbolSupplier : public google_breakpad::SimpleSymbolSupplier
{
public:
    // The archive is not owned; it may be unopened, in which case nothing is found.
    explicit SymbolArchiveSymbolSupplier(SymbolArchive *archive);

    SymbolResult GetSymbolFile(const google_breakpad::CodeModule *module,
                               const google_breakpad::SystemInfo *systemInfo,
                               std::string *symbolFile) override;
    SymbolResult GetSymbolFile(const google_breakpad::CodeModule *module,
                               const google_breakpad::SystemInfo *systemInfo,
                               std::string *symbolFile,
                               std::string *symbolData) override;

    // The symbol text handed to the resolver is the archive member's own decompressed buffer,
    // kept here until FreeSymbolData, rather than a copy of a copy: symbol files run to tens
    // of megabytes. Like the base class, the text ends at its first zero byte and the size
    // counts one terminating zero.
    SymbolResult GetCStringSymbolData(const google_breakpad::CodeModule *module,
                                      const google_breakpad::SystemInfo *systemInfo,
                                      std::string *symbolFile,
                                      char **symbolData,
                                      size_t *symbolDataSize) override;
    void FreeSymbolData(const google_breakpad::CodeModule *module) override;

    // Whether the archive holds the entry for the symbol file path ("/" and the entry name).
    bool fileExists(const std::string &path) const;
    // Replaces data with the entry's bytes up to its first zero byte; leaves it unchanged
    // when there is no such entry. A damaged entry throws HException.
    void readFile(const std::string &path, std::string &data) const;

private:
    // The entry's bytes up to its first zero byte; empty when there is no such entry.
    QByteArray memberText(const std::string &path) const;

    SymbolArchive *m_archive;
    // Buffers handed out by GetCStringSymbolData, by the module's code file.
    std::map<std::string, QByteArray> m_buffers;
};
