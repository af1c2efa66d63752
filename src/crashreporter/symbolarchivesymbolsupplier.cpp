/*
 * Serves symbol files to the minidump processor out of the members of a symbol archive. A lookup
 * turns the module's debug file and identifier into a path, and the calls that return text start
 * with that lookup and then read the member the path names. Text handed out as a raw pointer stays
 * in m_buffers under the module's code file until FreeSymbolData drops it, so both calls must see
 * the same code file.
 */
#include "crashreporter/symbolarchivesymbolsupplier.h"

#include "crashreporter/symbolarchive.h"

#include <google_breakpad/processor/code_module.h>
#include <processor/logging.h>
#include <processor/pathname_stripper.h>

#include <cstring>

using google_breakpad::CodeModule;
using google_breakpad::PathnameStripper;
using google_breakpad::SystemInfo;

namespace {

// Turns a path from GetSymbolFile back into the archive's member name by dropping one leading
// slash: "/app.pdb/AB1/app.sym" becomes "app.pdb/AB1/app.sym". A path without the slash passes
// unchanged.
QString memberName(const std::string &path)
{
    std::string name = path;
    if (!name.empty() && name[0] == '/')
        name.erase(0, 1);
    return QString::fromStdString(name);
}

} // namespace

SymbolArchiveSymbolSupplier::SymbolArchiveSymbolSupplier(SymbolArchive *archive)
    : SimpleSymbolSupplier(std::string())
    , m_archive(archive)
{}

// Builds the path from the bare debug file name and the identifier: "C:\out\app.pdb" with "AB1"
// gives "/app.pdb/AB1/app.sym". A module that lacks either part is logged and reported as
// NOT_FOUND.
SymbolArchiveSymbolSupplier::SymbolResult SymbolArchiveSymbolSupplier::GetSymbolFile(
        const CodeModule *module, const SystemInfo *, std::string *symbolFile)
{
    // Cleared before the first check, so the caller holds an empty path after every NOT_FOUND.
    symbolFile->clear();
    if (!module)
        return NOT_FOUND;
    const std::string debugFile = PathnameStripper::File(module->debug_file());
    if (debugFile.empty()) {
        BPLOG(ERROR) << "Can't construct symbol file path without debug_file (code_file = "
                     << PathnameStripper::File(module->code_file()) << ")";
        return NOT_FOUND;
    }
    const std::string identifier = module->debug_identifier();
    // Without an identifier the name would have an empty middle part, as in "app.pdb//app.sym".
    if (identifier.empty()) {
        BPLOG(ERROR) << "Can't construct symbol file path without debug_identifier "
                        "(code_file = "
                     << PathnameStripper::File(module->code_file())
                     << ", debug_file = " << debugFile << ")";
        return NOT_FOUND;
    }
    // The root path is empty, so the path is "/" and the entry name.
    const std::string path = "/"
                             + SymbolArchive::entryName(QString::fromStdString(debugFile),
                                                        QString::fromStdString(identifier))
                                       .toStdString();
    if (!fileExists(path)) {
        BPLOG(INFO) << "No symbol file at " << path;
        return NOT_FOUND;
    }
    *symbolFile = path;
    return FOUND;
}

SymbolArchiveSymbolSupplier::SymbolResult
SymbolArchiveSymbolSupplier::GetSymbolFile(const CodeModule *module,
                                           const SystemInfo *systemInfo,
                                           std::string *symbolFile,
                                           std::string *symbolData)
{
    // Needed because readFile runs only on FOUND; otherwise text from an earlier module would
    // remain.
    symbolData->clear();
    const SymbolResult result = GetSymbolFile(module, systemInfo, symbolFile);
    if (result == FOUND)
        readFile(*symbolFile, *symbolData);
    return result;
}

bool SymbolArchiveSymbolSupplier::fileExists(const std::string &path) const
{
    return m_archive && m_archive->findFile(memberName(path));
}

// A null archive, a missing member and an empty member all give an empty array, so a caller that
// must tell them apart has to look the entry up itself.
QByteArray SymbolArchiveSymbolSupplier::memberText(const std::string &path) const
{
    if (!m_archive)
        return QByteArray();
    PackageArchiveFile *member = m_archive->findFile(memberName(path));
    if (!member)
        return QByteArray();
    QByteArray bytes = m_archive->readFile(member);
    // The text ends at its first zero byte, if any. Shortening leaves the buffer where it is
    // and puts a zero at the new end.
    const void *zero = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
    if (zero)
        bytes.truncate(int(static_cast<const char *>(zero) - bytes.constData()));
    return bytes;
}

// Checks for the entry first, since the empty result of memberText would otherwise wipe data for a
// missing one.
void SymbolArchiveSymbolSupplier::readFile(const std::string &path, std::string &data) const
{
    if (!m_archive || !m_archive->findFile(memberName(path)))
        return;
    const QByteArray bytes = memberText(path);
    data.assign(bytes.constData(), size_t(bytes.size()));
}

SymbolArchiveSymbolSupplier::SymbolResult
SymbolArchiveSymbolSupplier::GetCStringSymbolData(const CodeModule *module,
                                                  const SystemInfo *systemInfo,
                                                  std::string *symbolFile,
                                                  char **symbolData,
                                                  size_t *symbolDataSize)
{
    const SymbolResult result = GetSymbolFile(module, systemInfo, symbolFile);
    // On this path symbolData and symbolDataSize are left unset.
    if (result != FOUND)
        return result;
    // A second call for the same code file replaces the buffer, which ends the life of the pointer
    // given out before. Buffers of other modules are not touched.
    QByteArray &kept = m_buffers[module->code_file()];
    kept = memberText(*symbolFile);
    // data() makes the buffer this map's own, with its terminating zero after size().
    *symbolData = kept.data();
    *symbolDataSize = size_t(kept.size()) + 1;
    return result;
}

// Invalidates the pointer handed out for this module; a module without a buffer is ignored.
void SymbolArchiveSymbolSupplier::FreeSymbolData(const CodeModule *module)
{
    if (module)
        m_buffers.erase(module->code_file());
}
