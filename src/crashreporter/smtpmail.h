#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether a mail may travel in the clear when the server offers no STARTTLS.
enum class SmtpTransport { TlsWhenOffered, TlsRequired };

// Sends one plain-text message by SMTP to host:port and returns true when the server
// accepted it. The client greets with EHLO (HELO when the server does not know EHLO) and
// upgrades to TLS, with the server's certificate checked against the system's trusted
// certificates and the host name, whenever the server offers STARTTLS. timeoutSeconds is
// the connect, read and write time-out and the time each whole reply may take (-1 for
// none); the whole exchange may last three times as long. Once the message is accepted the
// client says QUIT. Every failure throws HException: the link's own texts,
// "unexpected response: " with the reply, a time-out, or a TLS failure.
bool smtpSendMail(const QByteArray &host,
                  const QByteArray &heloDomain,
                  const QString &sender,
                  const QStringList &to,
                  const QStringList &cc,
                  const QStringList &bcc,
                  const QString &subject,
                  const QString &body,
                  int port,
                  int timeoutSeconds,
                  SmtpTransport transport = SmtpTransport::TlsWhenOffered);

// The body as it goes on the wire after DATA: UTF-8 encoded quoted-printable in lines of at
// most 76 characters, every line end of the body (LF, CR LF or a lone CR) and the one added
// at the end as CR LF, and a line that begins with "." given one more "." in front.
QByteArray smtpDataBody(const QString &body);

// The reply code of a reply line: its first three characters as a number, 0 when they are
// not three digits.
int smtpReplyCode(const QByteArray &line);
