#include "crashreporter/smtpmail.h"

#include "crashreporter/reportmailsettings.h"
#include "crashreporter/tlssocketlink.h"
#include "foundation/hclientsocketlink.h"
#include "foundation/hexception.h"

#include <QDateTime>
#include <QLocale>

#include <memory>

namespace {

// Replies are read one line at a time into a buffer of this size; a longer reply line is
// read in pieces, as separate replies.
constexpr int ReplyBufferSize = 4096;
constexpr int MaxEhloLines = 100;

class SmtpDialogue
{
public:
    explicit SmtpDialogue(HSocketLink *link)
        : m_link(link)
    {}

    void setLink(HSocketLink *link) { m_link = link; }

    QByteArray readReply()
    {
        char buffer[ReplyBufferSize];
        const int length = m_link->readLine(buffer, sizeof buffer);
        return QByteArray(buffer, qMax(length, 0));
    }

    // Reads one reply line and insists on its code.
    QByteArray expect(int code)
    {
        const QByteArray reply = readReply();
        if (smtpReplyCode(reply) != code)
            throw HException(QByteArray("unexpected response: ") + reply);
        return reply;
    }

    void command(const QByteArray &line, int code)
    {
        m_link->writeLine(line);
        expect(code);
    }

    // EHLO answers with continuation lines ("250-…") before the last one ("250 …"). Returns
    // the keywords the server offers, or false when it refused EHLO.
    bool extendedHello(const QByteArray &domain, QList<QByteArray> *keywords)
    {
        m_link->writeLine("EHLO " + domain);
        keywords->clear();
        // A server that never ends its list would otherwise keep the client reading for
        // ever; real servers name a dozen extensions at most.
        for (int lines = 1;; ++lines) {
            const QByteArray reply = readReply();
            const int code = smtpReplyCode(reply);
            if (code == 250)
                keywords->append(reply.mid(4).trimmed().toUpper());
            if (reply.size() < 4 || reply.at(3) != '-')
                return code == 250;
            if (lines == MaxEhloLines)
                throw HException(QByteArray("unexpected response: ") + reply);
        }
    }

    // Greets with EHLO, or with HELO when the server does not know EHLO.
    QList<QByteArray> greet(const QByteArray &domain)
    {
        QList<QByteArray> keywords;
        if (!extendedHello(domain, &keywords)) {
            keywords.clear();
            command("HELO " + domain, 250);
        }
        return keywords;
    }

private:
    HSocketLink *m_link;
};

bool offers(const QList<QByteArray> &keywords, const QByteArray &keyword)
{
    for (const QByteArray &k : keywords) {
        if (k == keyword || k.startsWith(keyword + ' '))
            return true;
    }
    return false;
}

// A line break inside a command or a header field would let the text add commands or
// fields of its own.
QByteArray field(const QString &text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        throw HException("line break in a mail address or header field");
    return text.toLatin1();
}

QByteArray field(const QByteArray &text)
{
    return field(QString::fromLatin1(text));
}

} // namespace

int smtpReplyCode(const QByteArray &line)
{
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

QByteArray smtpDataBody(const QString &body)
{
    const QList<QByteArray> lines = body.toUtf8().split('\n');
    QByteArray out;
    out.reserve(body.size() + lines.size() * 3 + 2);
    for (const QByteArray &line : lines) {
        if (line.startsWith('.'))
            out += '.';
        out += line;
        out += "\r\n";
    }
    return out;
}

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
                  SmtpTransport transport)
{
    const QByteArray domain = field(heloDomain);
    const QByteArray from = field(sender);

    HClientSocketLink plain(port, host.constData(), unsigned(timeoutSeconds));
    if (timeoutSeconds != -1) {
        plain.setReadTimeout(timeoutSeconds);
        plain.setWriteTimeout(timeoutSeconds);
    }
    std::unique_ptr<TlsSocketLink> tls;
    SmtpDialogue smtp(&plain);

    smtp.expect(220);
    const QList<QByteArray> keywords = smtp.greet(domain);
    if (offers(keywords, "STARTTLS")) {
        smtp.command("STARTTLS", 220);
        tls = std::make_unique<TlsSocketLink>(plain, host);
        smtp.setLink(tls.get());
        smtp.greet(domain);
    } else if (transport == SmtpTransport::TlsRequired) {
        throw HException("the mail server offers no STARTTLS; the mail is not sent in the clear");
    }
    HSocketLink *link = tls ? static_cast<HSocketLink *>(tls.get()) : &plain;

    smtp.command("MAIL FROM:<" + from + ">", 250);
    for (const QStringList *list : {&to, &cc, &bcc}) {
        for (const QString &address : *list) {
            if (!address.isEmpty())
                smtp.command("RCPT TO:<" + field(address) + ">", 250);
        }
    }
    smtp.command("DATA", 354);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray header;
    header += "From: " + from + "\r\n";
    header += "Subject: " + field(subject) + "\r\n";
    header += "Date: "
              + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
              + " +0000\r\n";
    for (const QString &address : to)
        header += "To: " + field(address) + "\r\n";
    for (const QString &address : cc)
        header += "Cc: " + field(address) + "\r\n";
    header += "User-Agent: " + field(QByteArray(reportMailAgent)) + "\r\n";
    header += "Content-Type: text/plain; charset=utf-8\r\n";
    header += "\r\n";
    link->write(header.constData(), header.size());
    const QByteArray data = smtpDataBody(body);
    link->write(data.constData(), data.size());
    smtp.command(".", 250);
    return true;
}
