#include "clangcodemodel/libclang.h"

#include "platform/runtimelibrary.h"

QStringList Libclang::defaultCandidates()
{
    return {QStringLiteral(AMBREL_LIBCLANG_SONAME), QStringLiteral(AMBREL_LIBCLANG_PATH)};
}

const Libclang &Libclang::instance()
{
    // A function's static is made once, whichever thread comes first.
    static const Libclang library(defaultCandidates());
    return library;
}

Libclang::~Libclang() = default;

Libclang::Libclang(const QStringList &candidates)
{
    m_library = std::make_unique<Platform::RuntimeLibrary>(candidates);
    const Platform::RuntimeLibrary *library = m_library.get();
    if (!library->isOpen()) {
        m_problem = QStringLiteral("The C and C++ code model is off: libclang could not be "
                                   "loaded (%1). Install Debian's libclang1-14 package.")
                            .arg(library->loaderErrors());
        return;
    }
    QStringList missing;
#define AMBREL_LIBCLANG_FIND(name) AMBREL_RUNTIME_FUNCTION(*library, m_functions, missing, name)
    AMBREL_LIBCLANG_FUNCTIONS(AMBREL_LIBCLANG_FIND)
#undef AMBREL_LIBCLANG_FIND
    if (!missing.isEmpty()) {
        m_functions = LibclangFunctions();
        m_problem = QStringLiteral("The C and C++ code model is off: the libclang found lacks %1.")
                            .arg(missing.join(QLatin1String(", ")));
        return;
    }
    m_loaded = true;
}
