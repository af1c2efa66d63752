#include "packages/downloads/libcurl.h"

#include "platform/runtimelibrary.h"

QStringList Libcurl::defaultCandidates()
{
    return {QStringLiteral(AMBREL_LIBCURL_SONAME), QStringLiteral(AMBREL_LIBCURL_PATH)};
}

const Libcurl &Libcurl::instance()
{
    // A function's static is made once, whichever thread comes first.
    static const Libcurl library(defaultCandidates());
    return library;
}

Libcurl::~Libcurl() = default;

Libcurl::Libcurl(const QStringList &candidates)
    : m_library(std::make_unique<Platform::RuntimeLibrary>(candidates))
{
    if (!m_library->isOpen()) {
        m_problem = QStringLiteral("Downloads are off: libcurl could not be loaded (%1). "
                                   "Install Debian's libcurl4 package.")
                            .arg(m_library->loaderErrors())
                            .toUtf8();
        return;
    }
    QStringList missing;
#define AMBREL_LIBCURL_FIND(name) AMBREL_RUNTIME_FUNCTION(*m_library, m_functions, missing, name)
    AMBREL_LIBCURL_FUNCTIONS(AMBREL_LIBCURL_FIND)
#undef AMBREL_LIBCURL_FIND
    if (!missing.isEmpty()) {
        m_functions = LibcurlFunctions();
        m_problem = QStringLiteral("Downloads are off: the libcurl found lacks %1.")
                            .arg(missing.join(QLatin1String(", ")))
                            .toUtf8();
        return;
    }
    m_loaded = true;
}
