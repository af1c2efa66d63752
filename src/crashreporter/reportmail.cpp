/*
 * Joins the fixed mail settings and the product's name and version to the caller's body, port and
 * host, and turns each exception from the SMTP exchange into a plain false.
 */
#include "crashreporter/reportmail.h"

#include "crashreporter/reportmailsettings.h"
#include "crashreporter/smtpmail.h"
#include "foundation/productinfo.h"

QString crashReportSubject()
{
    // Neither product text may hold a line break: smtpSendMail would throw on the subject and no
    // report would go out.
    return QString::fromLatin1(productFullName()) + QLatin1Char(' ')
           + QString::fromLatin1(productVersion()) + QLatin1String(" Crash Report");
}

bool sendCrashReportMail(const QString &body, int port, const QByteArray &host)
{
    try {
        // The two empty lists are cc and bcc. With TlsRequired, a server that offers no STARTTLS
        // fails the mail before any address is sent.
        return smtpSendMail(host,
                            QByteArray(reportMailDomain),
                            QString::fromLatin1(reportMailSender),
                            QStringList{QString::fromLatin1(reportMailRecipient)},
                            QStringList(),
                            QStringList(),
                            crashReportSubject(),
                            body,
                            port,
                            reportMailTimeout,
                            reportMailRequireTls ? SmtpTransport::TlsRequired
                                                 : SmtpTransport::TlsWhenOffered);
    } catch (...) {
        // The mail either went out or it did not; the caller only needs to know which.
        return false;
    }
}
