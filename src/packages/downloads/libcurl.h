#pragma once

#include "platform/runtimelibrary.h"

#include <curl/curl.h>

#include <QStringList>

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

class Libcurl : public Platform::RuntimeFunctions<LibcurlFunctions>
{
public:
    // Opens the library on the first call (from any thread; later calls wait for the first).
    static const Libcurl &instance();
    // The names instance() tries, in order.
    static QStringList defaultCandidates();

    // Opens the first of the candidates (a file name for the loader's search path, or a path);
    // the program uses instance(), tests try other names.
    explicit Libcurl(const QStringList &candidates);
};

// The functions of the program's libcurl; only valid once Libcurl::instance().isLoaded().
inline const LibcurlFunctions &libcurl()
{
    return Libcurl::instance().functions();
}
