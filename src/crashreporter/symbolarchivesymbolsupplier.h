#pragma once

#include <processor/simple_symbol_supplier.h>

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

    // Whether the archive holds the entry for the symbol file path ("/" and the entry name).
    bool fileExists(const std::string &path) const;
    // Replaces data with the entry's bytes up to its first zero byte; leaves it unchanged
    // when there is no such entry. A damaged entry throws HException.
    void readFile(const std::string &path, std::string &data) const;

private:
    SymbolArchive *m_archive;
};
