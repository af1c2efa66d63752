#pragma once

#include <QString>
#include <QStringList>

#include <memory>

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

// A table of a runtime library's functions (members named as the functions, typed
// decltype(&::name)), filled from the first of the candidates that opens. A library that is
// missing or lacks a function leaves every member null and says why in problem(), a sentence
// for the place the feature would show: "<feature off>: <library> could not be loaded (<the
// loader's reasons>). Install Debian's <package> package." or "<feature off>: the <library>
// found lacks <functions>."
template<typename Functions>
class RuntimeFunctions
{
public:
    struct Names
    {
        const char *off;     // "Downloads are off"
        const char *library; // "libcurl"
        const char *package; // Debian's package of the library
    };

    // resolve(const RuntimeLibrary &, Functions &, QStringList &missing) fills the table
    // (AMBREL_RUNTIME_FUNCTION for each member).
    template<typename Resolve>
    RuntimeFunctions(const QStringList &candidates, const Names &names, Resolve resolve)
        : m_library(std::make_unique<RuntimeLibrary>(candidates))
    {
        const QString off = QString::fromUtf8(names.off);
        const QString library = QString::fromUtf8(names.library);
        if (!m_library->isOpen()) {
            m_problem = QStringLiteral("%1: %2 could not be loaded (%3). Install Debian's %4 "
                                       "package.")
                                .arg(off,
                                     library,
                                     m_library->loaderErrors(),
                                     QString::fromUtf8(names.package));
            return;
        }
        QStringList missing;
        resolve(*m_library, m_functions, missing);
        if (!missing.isEmpty()) {
            m_functions = Functions();
            m_problem = QStringLiteral("%1: the %2 found lacks %3.")
                                .arg(off, library, missing.join(QLatin1String(", ")));
            return;
        }
        m_loaded = true;
    }
    RuntimeFunctions(const RuntimeFunctions &) = delete;
    RuntimeFunctions &operator=(const RuntimeFunctions &) = delete;

    // Every function found.
    bool isLoaded() const { return m_loaded; }
    // Why the functions cannot be used; empty once loaded.
    const QString &problem() const { return m_problem; }
    // The functions; null pointers unless isLoaded().
    const Functions &functions() const { return m_functions; }

private:
    std::unique_ptr<RuntimeLibrary> m_library;
    Functions m_functions;
    QString m_problem;
    bool m_loaded = false;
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
