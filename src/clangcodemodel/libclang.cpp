#include "clangcodemodel/libclang.h"

QStringList Libclang::defaultCandidates()
{
    return {QStringLiteral(AMBREL_LIBCLANG_SONAME), QStringLiteral(AMBREL_LIBCLANG_PATH)};
}

const Libclang &Libclang::instance()
{
    // A function's static is made once, whichever thread comes first. The library stays
    // loaded: LLVM's globals cannot be taken down safely.
    static const Libclang library(defaultCandidates());
    return library;
}

Libclang::Libclang(const QStringList &candidates)
    : RuntimeFunctions(candidates,
                       {"The C and C++ code model is off", "libclang", "libclang1-14"},
                       [](const Platform::RuntimeLibrary &library,
                          LibclangFunctions &functions,
                          QStringList &missing) {
#define AMBREL_LIBCLANG_FIND(name) AMBREL_RUNTIME_FUNCTION(library, functions, missing, name)
                           AMBREL_LIBCLANG_FUNCTIONS(AMBREL_LIBCLANG_FIND)
#undef AMBREL_LIBCLANG_FIND
                       })
{}
