#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// A system library opened when a feature first needs it rather than linked into the program,
// which then starts without loading it and what it brings. The first of the candidates that
// the loader opens is taken: a file name is looked for on the loader's search path, a path is
// opened as it is. Its symbols are bound at once, so that a library that does not fit fails
// here rather than at a later call. The library stays loaded for the life of the process, also
// when this object goes: a library's globals (LLVM's, say) cannot always be taken down safely.
class RuntimeLibrary
{
public:
    explicit RuntimeLibrary(const QStringList &candidates);
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // The loader's reason for each candidate that did not open, joined by "; ".
    const QString &loaderErrors() const { return m_errors; }
    // The address of the named symbol, or null (also when the library is not open).
    void *symbol(const char *name) const;

private:
    void *m_handle = nullptr;
    QString m_errors;
};

} // namespace Platform

// For a table of function pointers whose members are named as the library's functions and
// typed decltype(&::name) (the function's declaration from the library's header in scope):
// sets the member of that name from the library, and appends the name to missing (a
// QStringList) when the library lacks it.
#define AMBREL_RUNTIME_FUNCTION(library, table, missing, name) \
    (table).name = reinterpret_cast<decltype(&::name)>((library).symbol(#name)); \
    if (!(table).name) \
        (missing) << QStringLiteral(#name);
