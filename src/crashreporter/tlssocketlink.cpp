/*
 * Runs a TLS client session over the socket of an already connected plain link. The constructor
 * sets up certificate and host name checks and completes the handshake, so an object that exists
 * is ready for read and write, which move the whole length or throw. OpenSSL reaches the socket
 * through a small BIO that carries the handle as its data pointer. The handle is shared with the
 * plain link and must stay open while the session is in use.
 */
#include "crashreporter/tlssocketlink.h"

#include "foundation/hexception.h"
#include "platform/sockets.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

namespace {

// OpenSSL's own socket BIO writes with write(2), which raises SIGPIPE when the peer has
// gone; this one goes through the platform layer, which never does.
int socketBioWrite(BIO *bio, const char *data, int length)
{
    const long n
            = Platform::sendSome(int(reinterpret_cast<intptr_t>(BIO_get_data(bio))), data, length);
    // No retry flag is set, so OpenSSL takes -1 as a final failure and not as a request to call
    // again.
    return n > 0 ? int(n) : -1;
}

int socketBioRead(BIO *bio, char *buffer, int length)
{
    const long n = Platform::receiveSome(
            int(reinterpret_cast<intptr_t>(BIO_get_data(bio))), buffer, length);
    // Zero is passed on as it is, which keeps the end of the stream distinct from a failed
    // receive.
    return n >= 0 ? int(n) : -1;
}

long socketBioControl(BIO *, int command, long, void *)
{
    // OpenSSL flushes the BIO during the handshake and needs a positive answer to go on; nothing
    // is buffered here, so there is nothing to do.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

BIO_METHOD *socketBioMethod()
{
    // Built on first use and shared by all sessions for the life of the process.
    static BIO_METHOD *method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "link socket");
        BIO_meth_set_write(m, socketBioWrite);
        BIO_meth_set_read(m, socketBioRead);
        BIO_meth_set_ctrl(m, socketBioControl);
        return m;
    }();
    return method;
}

bool isAddressLiteral(const QByteArray &host)
{
    unsigned char address[16];
    return inet_pton(AF_INET, host.constData(), address) == 1
           || inet_pton(AF_INET6, host.constData(), address) == 1;
}

// Returns the oldest queued error as text and empties the rest of the queue; empty when nothing
// was queued.
QByteArray lastTlsError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QByteArray();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

} // namespace

// Owns the OpenSSL objects. As a member already built when the constructor body runs, it also
// releases them when that body throws. Freeing the SSL frees its BIO too.
struct TlsSocketLink::Session
{
    SSL_CTX *context = nullptr;
    SSL *ssl = nullptr;

    ~Session()
    {
        if (ssl)
            SSL_free(ssl);
        if (context)
            SSL_CTX_free(context);
    }
};

TlsSocketLink::TlsSocketLink(const HSocketLink &plain, const QByteArray &host)
    : d(std::make_unique<Session>())
{
    m_socket = plain.socketHandle();
    ERR_clear_error();
    d->context = SSL_CTX_new(TLS_client_method());
    if (!d->context)
        throw HException("cannot set up TLS");
    SSL_CTX_set_min_proto_version(d->context, TLS1_2_VERSION);
    // With this mode a certificate that fails verification ends the handshake.
    SSL_CTX_set_verify(d->context, SSL_VERIFY_PEER, nullptr);
    // The system's store; SSL_CERT_FILE and SSL_CERT_DIR can point it elsewhere.
    SSL_CTX_set_default_verify_paths(d->context);

    d->ssl = SSL_new(d->context);
    BIO *bio = d->ssl ? BIO_new(socketBioMethod()) : nullptr;
    // Covers a failed SSL_new as well, since bio is then null.
    if (!bio)
        throw HException("cannot set up TLS");
    BIO_set_data(bio, reinterpret_cast<void *>(intptr_t(m_socket)));
    // OpenSSL refuses to read or write through a BIO not marked as initialised.
    BIO_set_init(bio, 1);
    SSL_set_bio(d->ssl, bio, bio);

    X509_VERIFY_PARAM *check = SSL_get0_param(d->ssl);
    // An address is matched against the certificate's IP entries and sent without a server name,
    // because that extension carries DNS names only. For names, "*.example.org" may still match
    // but "m*.example.org" may not.
    if (isAddressLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(check, host.constData());
    } else {
        X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(check, host.constData(), size_t(host.size()));
        SSL_set_tlsext_host_name(d->ssl, host.constData());
    }

    // The verification verdict is preferred as the reason because it names the certificate
    // problem, for instance "certificate has expired"; the error queue is used when the
    // certificate was not at fault.
    if (SSL_connect(d->ssl) != 1) {
        const long verdict = SSL_get_verify_result(d->ssl);
        QByteArray reason = verdict != X509_V_OK
                                    ? QByteArray(X509_verify_cert_error_string(verdict))
                                    : lastTlsError();
        ERR_clear_error();
        if (reason.isEmpty())
            reason = "connection lost";
        QByteArray text("TLS handshake with ");
        text += host;
        text += " failed: ";
        text += reason;
        throw HException(text);
    }
}

TlsSocketLink::~TlsSocketLink()
{
    // Tell the server the session ends; its answer is not waited for.
    if (d->ssl && SSL_is_init_finished(d->ssl))
        SSL_shutdown(d->ssl);
    ERR_clear_error();
    m_socket = -1;
}

// Loops because SSL_read may return less than asked: a request for 10 bytes may come as 4 and then
// 6. A length of 0 returns at once.
int TlsSocketLink::read(void *buffer, int length)
{
    auto *at = static_cast<char *>(buffer);
    int done = 0;
    while (done < length) {
        // SSL_get_error also looks at this thread's error queue, so a stale entry would distort
        // its answer. For the same reason the queue is cleared again only after that call.
        ERR_clear_error();
        const int n = SSL_read(d->ssl, at + done, length - done);
        if (n > 0) {
            done += n;
            continue;
        }
        const int error = SSL_get_error(d->ssl, n);
        ERR_clear_error();
        if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && n == 0))
            throw HException("HSocketLink read connection closed");
        throw HException("HSocketLink read error");
    }
    return length;
}

// Advances by what SSL_write accepted until all of data is taken; a failure throws without telling
// how much had already gone out.
int TlsSocketLink::write(const void *data, int length)
{
    const auto *at = static_cast<const char *>(data);
    int done = 0;
    while (done < length) {
        ERR_clear_error();
        const int n = SSL_write(d->ssl, at + done, length - done);
        if (n > 0) {
            done += n;
            continue;
        }
        const int error = SSL_get_error(d->ssl, n);
        ERR_clear_error();
        if (error == SSL_ERROR_ZERO_RETURN)
            throw HException("HSocketLink write connection closed");
        throw HException("HSocketLink write error");
    }
    return length;
}
