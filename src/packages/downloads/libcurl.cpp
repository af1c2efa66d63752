/*
 * Loads libcurl at run time and fills the table of its functions, once for the whole program
 * through instance().
 */
#include "packages/downloads/libcurl.h"

QStringList Libcurl::defaultCandidates()
{
    // The bare library name goes first, then the configured path.
    return {QStringLiteral(AMBREL_LIBCURL_SONAME), QStringLiteral(AMBREL_LIBCURL_PATH)};
}

const Libcurl &Libcurl::instance()
{
    // A function's static is made once, whichever thread comes first.
    static const Libcurl library(defaultCandidates());
    return library;
}

Libcurl::Libcurl(const QStringList &candidates)
    : RuntimeFunctions(candidates,
                       {"Downloads are off", "libcurl", "libcurl4"},
                       [](const Platform::RuntimeLibrary &library,
                          LibcurlFunctions &functions,
                          QStringList &missing) {
// Expands to one lookup per listed function, with missing passed along to each, so the header's
// list alone decides what is looked up.
#define AMBREL_LIBCURL_FIND(name) AMBREL_RUNTIME_FUNCTION(library, functions, missing, name)
                           AMBREL_LIBCURL_FUNCTIONS(AMBREL_LIBCURL_FIND)
#undef AMBREL_LIBCURL_FIND
                       })
{}
