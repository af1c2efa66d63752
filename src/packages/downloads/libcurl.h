#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace Platform {
class RuntimeLibrary;
}

// libcurl, opened by the first download rather than linked into the program: the library and
// the TLS, Kerberos and LDAP libraries it brings take a good part of a start that downloads
// nothing. The functions the downloader calls are looked up once, together.

// The functions of curl/curl.h the downloader calls.
#define AMBREL_LIBCURL_FUNCTIONS(F) \
    F(curl_global_init) \
    F(curl_easy_init) \
    F(curl_easy_setopt) \
    F(curl_easy_getinfo) \
    F(curl_easy_header) \
    F(curl_easy_perform) \
    F(curl_easy_cleanup) \
    F(curl_slist_append) \
    F(curl_slist_free_all)

struct LibcurlFunctions
{
#define AMBREL_LIBCURL_MEMBER(name) decltype(&::name) name = nullptr;
    AMBREL_LIBCURL_FUNCTIONS(AMBREL_LIBCURL_MEMBER)
#undef AMBREL_LIBCURL_MEMBER
};

class Libcurl
{
public:
    // Opens the library on the first call (from any thread; later calls wait for the first).
    static const Libcurl &instance();

    // Opens the first of the candidates (a file name for the loader's search path, or a path)
    // and finds every function in it; the program uses instance(), tests try other names.
    explicit Libcurl(const QStringList &candidates);
    ~Libcurl();
    Libcurl(const Libcurl &) = delete;
    Libcurl &operator=(const Libcurl &) = delete;

    // The names instance() tries, in order.
    static QStringList defaultCandidates();

    bool isLoaded() const { return m_loaded; }
    // Why downloads cannot work (empty once loaded), a sentence for the downloads window; the
    // bytes live as long as this object.
    const QByteArray &problem() const { return m_problem; }
    // The functions; null pointers unless isLoaded().
    const LibcurlFunctions &functions() const { return m_functions; }

private:
    std::unique_ptr<Platform::RuntimeLibrary> m_library;
    LibcurlFunctions m_functions;
    QByteArray m_problem;
    bool m_loaded = false;
};

// The functions of the program's libcurl; only valid once Libcurl::instance().isLoaded().
inline const LibcurlFunctions &libcurl()
{
    return Libcurl::instance().functions();
}
