#include "crashreporter/smtpmail.h"

#include "crashreporter/reportmailsettings.h"
#include "crashreporter/tlssocketlink.h"
#include "foundation/hclientsocketlink.h"
#include "foundation/hexception.h"
#include "platform/monotonicclock.h"

#include <QDateTime>
#include <QLocale>

#include <memory>

namespace {

// Bounds on one reply. RFC 5321 keeps a reply line within 512 bytes; this leaves room for
// servers that say more, and a server that sends more fails the mail rather than putting
// the exchange out of step.
constexpr int MaxReplyLineLength = 4095;
constexpr int MaxReplyLines = 100;
// The whole exchange, connecting included, may last this many time-outs.
constexpr int ExchangeTimeouts = 3;
// Writes are cut into pieces of this size so that the exchange's deadline is checked
// between them.
constexpr int WritePiece = 16384;

using Reply = QList<QByteArray>;

QByteArray unexpected(const QByteArray &what)
{
    return QByteArray("unexpected response: ") + what;
}

// The SMTP exchange over a link. Every reply is read by readReply, whatever the command:
// its lines up to the one whose code is not followed by "-". Each reply must arrive within
// the time-out, and the whole exchange within a few time-outs, so that a server that
// trickles its replies cannot hold the client for ever.
class SmtpDialogue
{
public:
    SmtpDialogue(HSocketLink *link, int timeoutSeconds, quint64 started)
        : m_link(link)
        , m_timeout(timeoutSeconds)
    {
        if (m_timeout > 0)
            m_exchangeEnd = started + quint64(m_timeout) * 1000 * ExchangeTimeouts;
    }

    void setLink(HSocketLink *link) { m_link = link; }

    Reply readReply()
    {
        const quint64 end = replyEnd();
        Reply lines;
        for (;;) {
            lines.append(readLine(end));
            const QByteArray &line = lines.last();
            if (line.size() < 4 || line.at(3) != '-' || smtpReplyCode(line) == 0)
                break;
            if (lines.size() == MaxReplyLines)
                throw HException(unexpected(line));
        }
        // Every line of one reply carries the same code.
        const int code = smtpReplyCode(lines.last());
        for (const QByteArray &line : lines) {
            if (smtpReplyCode(line) != code)
                throw HException(unexpected(lines.join('\n')));
        }
        return lines;
    }

    // Reads one reply and insists on its code.
    Reply expect(int code)
    {
        const Reply reply = readReply();
        if (smtpReplyCode(reply.last()) != code)
            throw HException(unexpected(reply.join('\n')));
        return reply;
    }

    void send(const QByteArray &bytes)
    {
        for (int done = 0; done < bytes.size(); done += WritePiece) {
            const quint64 end = replyEnd();
            allowUntil(end, false);
            m_link->write(bytes.constData() + done, qMin(WritePiece, bytes.size() - done));
            checkExchangeEnd();
        }
    }

    void command(const QByteArray &line, int code)
    {
        send(line + "\r\n");
        expect(code);
    }

    // Greets with EHLO, or with HELO when the server does not know EHLO. Returns the keywords
    // the server offers after EHLO.
    QList<QByteArray> greet(const QByteArray &domain)
    {
        send("EHLO " + domain + "\r\n");
        const Reply reply = readReply();
        if (smtpReplyCode(reply.last()) != 250) {
            command("HELO " + domain, 250);
            return {};
        }
        QList<QByteArray> keywords;
        for (const QByteArray &line : reply)
            keywords.append(line.mid(4).trimmed().toUpper());
        return keywords;
    }

    // Bounds what the next step on the link (a TLS handshake) may wait.
    void allowOneStep()
    {
        const quint64 end = replyEnd();
        allowUntil(end, true);
        allowUntil(end, false);
    }

    void checkExchangeEnd() const
    {
        if (m_timeout > 0 && Platform::monotonicMilliseconds() >= m_exchangeEnd) {
            throw HException("the mail exchange took longer than "
                             + QByteArray::number(m_timeout * ExchangeTimeouts) + " seconds");
        }
    }

private:
    // When the reply (or write) that starts now must be done: the time-out from now, and
    // never after the end of the whole exchange.
    quint64 replyEnd() const
    {
        if (m_timeout <= 0)
            return 0;
        checkExchangeEnd();
        return qMin(Platform::monotonicMilliseconds() + quint64(m_timeout) * 1000, m_exchangeEnd);
    }

    // Sets the socket's time-out to what is left until end (whole seconds, rounded up), so
    // that a silent server fails the read or write in time.
    void allowUntil(quint64 end, bool reading)
    {
        if (m_timeout <= 0)
            return;
        const quint64 now = Platform::monotonicMilliseconds();
        const int seconds = end > now ? int((end - now + 999) / 1000) : 1;
        int &current = reading ? m_readTimeout : m_writeTimeout;
        if (seconds == current)
            return;
        current = seconds;
        if (reading)
            m_link->setReadTimeout(seconds);
        else
            m_link->setWriteTimeout(seconds);
    }

    // One reply line without its line end; a line longer than the limit fails.
    QByteArray readLine(quint64 end)
    {
        QByteArray line;
        // One byte more than the limit for a carriage return before the line feed.
        while (line.size() <= MaxReplyLineLength + 1) {
            allowUntil(end, true);
            char c = 0;
            m_link->read(&c, 1);
            if (m_timeout > 0 && Platform::monotonicMilliseconds() >= end) {
                checkExchangeEnd();
                throw HException("no complete reply from the mail server within "
                                 + QByteArray::number(m_timeout) + " seconds");
            }
            if (c == '\n') {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (line.size() <= MaxReplyLineLength)
                    return line;
                break;
            }
            line += c;
        }
        throw HException(unexpected("a reply line longer than "
                                    + QByteArray::number(MaxReplyLineLength) + " bytes"));
    }

    HSocketLink *m_link;
    int m_timeout;
    quint64 m_exchangeEnd = 0;
    int m_readTimeout = -1;
    int m_writeTimeout = -1;
};

// Quoted-printable lines are at most this long, soft line break included (RFC 2045).
constexpr int QuotedPrintableLineLength = 76;

// Appends one line of text, quoted-printable: printable ASCII as it is, every other byte and
// "=" as "=" and two hexadecimal digits, and a blank or tab at the end of the line encoded so
// that no transport can strip it.
void appendQuotedPrintable(QByteArray *out, const char *line, int length)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < length; ++i) {
        const auto c = uchar(line[i]);
        const bool blank = c == ' ' || c == '\t';
        if ((c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < length)) {
            *out += char(c);
        } else {
            *out += '=';
            *out += hex[c >> 4];
            *out += hex[c & 15];
        }
    }
}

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
    const QByteArray text = body.toUtf8();
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 2);
    QByteArray encoded;
    int lineStart = 0;
    for (int i = 0;; ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text.at(i) != '\r' && text.at(i) != '\n')
            continue;
        encoded.clear();
        appendQuotedPrintable(&encoded, text.constData() + lineStart, i - lineStart);
        // The encoded line in pieces of at most 76 characters, each but the last ending in
        // a soft line break ("=") that the reader removes.
        int from = 0;
        for (;;) {
            int cut = encoded.size();
            if (cut - from > QuotedPrintableLineLength) {
                cut = from + QuotedPrintableLineLength - 1;
                // Never inside an "=XX" escape.
                if (encoded.at(cut - 1) == '=')
                    cut -= 1;
                else if (encoded.at(cut - 2) == '=')
                    cut -= 2;
            }
            // A line that begins with "." gets one more, so that no line can end the data.
            if (from < encoded.size() && encoded.at(from) == '.')
                out += '.';
            out.append(encoded.constData() + from, cut - from);
            if (cut == encoded.size())
                break;
            out += "=\r\n";
            from = cut;
        }
        out += "\r\n";
        if (atEnd)
            break;
        if (text.at(i) == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        lineStart = i + 1;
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

    const quint64 started = Platform::monotonicMilliseconds();
    HClientSocketLink plain(port, host.constData(), unsigned(timeoutSeconds));
    std::unique_ptr<TlsSocketLink> tls;
    SmtpDialogue smtp(&plain, timeoutSeconds, started);

    smtp.expect(220);
    const QList<QByteArray> keywords = smtp.greet(domain);
    if (offers(keywords, "STARTTLS")) {
        smtp.command("STARTTLS", 220);
        smtp.allowOneStep();
        tls = std::make_unique<TlsSocketLink>(plain, host);
        smtp.checkExchangeEnd();
        smtp.setLink(tls.get());
        smtp.greet(domain);
    } else if (transport == SmtpTransport::TlsRequired) {
        throw HException("the mail server offers no STARTTLS; the mail is not sent in the clear");
    }

    smtp.command("MAIL FROM:<" + from + ">", 250);
    for (const QStringList *list : {&to, &cc, &bcc}) {
        for (const QString &address : *list) {
            if (!address.isEmpty())
                smtp.command("RCPT TO:<" + field(address) + ">", 250);
        }
    }
    smtp.command("DATA", 354);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray message;
    message += "From: " + from + "\r\n";
    message += "Subject: " + field(subject) + "\r\n";
    message += "Date: "
               + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
               + " +0000\r\n";
    // An empty address gets no field, as it gets no RCPT.
    for (const QString &address : to) {
        if (!address.isEmpty())
            message += "To: " + field(address) + "\r\n";
    }
    for (const QString &address : cc) {
        if (!address.isEmpty())
            message += "Cc: " + field(address) + "\r\n";
    }
    message += "User-Agent: " + field(QByteArray(reportMailAgent)) + "\r\n";
    // Quoted-printable keeps every line within SMTP's limit and every character as written.
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=utf-8\r\n";
    message += "Content-Transfer-Encoding: quoted-printable\r\n";
    message += "\r\n";
    message += smtpDataBody(body);
    smtp.send(message);
    smtp.command(".", 250);

    // The message is accepted; the session ends politely, but nothing that goes wrong now
    // can take that back.
    try {
        smtp.send("QUIT\r\n");
        smtp.readReply();
    } catch (const HException &) {
    }
    return true;
}
