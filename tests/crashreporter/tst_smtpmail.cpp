/*
 * Checks the SMTP client from both ends: the exact bytes it writes and its reaction to each kind
 * of server. ScriptedSmtp, run by a LoopbackPeer, gives whatever replies a test chooses while the
 * peer records what the client sent; SmtpMailbox is a real server that hands back the messages it
 * accepted. Tests start the exchange through sendTo, or through sendCrashReportMail for the
 * report's own settings, and failureOf turns an exception into its text. initTestCase must come
 * first, as it makes the certificates and sets the trust that the TLS tests depend on.
 */
#include "crashreporter/reportmail.h"
#include "crashreporter/reportmailsettings.h"
#include "crashreporter/smtpmail.h"
#include "foundation/hexception.h"
#include "foundation/productinfo.h"
#include "testregistry.h"

#include "../support/failuretext.h"
#include "../support/loopbackpeer.h"
#include "../support/smtpmailbox.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

// A server that answers each command by its verb. Special answers: "HANGUP" closes the
// connection, "SILENT" answers nothing. Anything not listed gets "250 OK"; QUIT gets
// "221 bye" and ends the session, as does STARTTLS after its answer. A reply may hold several
// lines. The server can wait before each reply, or send its replies one byte at a time with a pause
// after each.
struct ScriptedSmtp
{
    // Written without a line end, as are the replies: answer() adds the last CR LF. Only the inner
    // lines of a longer reply bring their own.
    QByteArray greeting = "220 scripted ready";
    // Keyed by verb, in capitals as the client writes them. The key "." stands for the answer to
    // the finished message, which has no verb of its own.
    QMap<QByteArray, QByteArray> replies;
    int replyDelayMs = 0;
    int byteDelayMs = 0;

    // Serves one session; returning ends it. The reply table is only read, so what a command gets
    // does not depend on how often it came.
    void operator()(LoopbackPeer &peer) const
    {
        if (!answer(peer, greeting))
            return;
        for (;;) {
            // Lines keep their line end, so even a blank line is not empty here. An empty result
            // means that nothing more came from the client.
            const QByteArray line = peer.readLine();
            if (line.isEmpty())
                return;
            const QByteArray verb = line.trimmed().split(' ').value(0).split(':').value(0);
            if (verb == "DATA") {
                const QByteArray reply = replies.value("DATA", "354 go ahead");
                if (!answer(peer, reply))
                    return;
                // After a refusal the client may not send the message, so the next line is read as
                // a command again.
                if (!reply.startsWith("354"))
                    continue;
                QByteArray data;
                // The end mark spans two lines, so the test is made on the collected data and not
                // on the single line. A doubled dot, "\r\n..\r\n", does not match it.
                while (!data.endsWith("\r\n.\r\n")) {
                    const QByteArray part = peer.readLine();
                    if (part.isEmpty())
                        return;
                    data += part;
                }
                if (!answer(peer, replies.value(".", "250 queued")))
                    return;
                continue;
            }
            // This server speaks no TLS: after agreeing to it, it hangs up.
            if (verb == "QUIT" || verb == "STARTTLS") {
                answer(peer, replies.value(verb, "221 bye"));
                return;
            }
            if (!answer(peer, replies.value(verb, "250 OK")))
                return;
        }
    }

    // Gives false when the session must end: on the two special answers and when sending fails.
    bool answer(LoopbackPeer &peer, const QByteArray &reply) const
    {
        if (reply == "HANGUP")
            return false;
        if (reply == "SILENT") {
            // The connection has to stay open past the client's time-out of one second. Closing it
            // at once would look like "HANGUP" and give another failure text.
            peer.readAll(4000);
            return false;
        }
        LoopbackPeer::pause(replyDelayMs);
        const QByteArray bytes = reply + "\r\n";
        if (byteDelayMs == 0)
            return peer.send(bytes);
        for (const char c : bytes) {
            if (!peer.send(QByteArray(1, c)))
                return false;
            LoopbackPeer::pause(byteDelayMs);
        }
        return true;
    }
};

// Host, client name, sender and subject are fixed, so that tests can compare whole commands and
// headers. The time-out is in seconds. Failures of the exchange come out as exceptions, which is
// why the failing cases wrap this call in failureOf.
bool sendTo(int port,
            const QString &body = QStringLiteral("hello\n"),
            int timeout = 5,
            const QStringList &to = {QStringLiteral("to@example.test")},
            const QStringList &cc = {},
            const QStringList &bcc = {},
            SmtpTransport transport = SmtpTransport::TlsWhenOffered)
{
    return smtpSendMail("127.0.0.1",
                        "client.example.test",
                        QStringLiteral("from@example.test"),
                        to,
                        cc,
                        bcc,
                        QStringLiteral("Subject line"),
                        body,
                        port,
                        timeout,
                        transport);
}

// With the multi-line option "$" matches just before "\n", so the CR is part of the pattern and of
// the captured text.
const QRegularExpression
        dateLine(QStringLiteral("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                "\\d\\d:\\d\\d:\\d\\d \\+0000\r$"),
                 QRegularExpression::MultilineOption);

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Error output is merged in, so that the warning below also shows what the tool wrote there.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be started or runs past the deadline makes waitForFinished return
    // false, and the exit code is then not looked at.
    const bool ok = process.waitForFinished(childDeadlineMs) && process.exitCode() == 0;
    if (!ok)
        qWarning("%s", process.readAll().constData());
    return ok;
}

} // namespace

// The certificates are made once and shared by name: "right", "wrong" and "unknown" stand for the
// same files in initTestCase and in the TLS rows further down.
class tst_SmtpMail : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_certificates;

    QString certificatePath(const QString &name) const
    {
        return m_certificates.filePath(name + QLatin1String(".pem"));
    }
    QString keyPath(const QString &name) const
    {
        return m_certificates.filePath(name + QLatin1String(".key"));
    }

    // Makes a self-signed certificate, valid for two days, and its key. The key is left without a
    // pass phrase (-nodes), so that the server can load it unattended. The client compares the
    // subjectAltName with the address it connects to, so this argument decides whether the
    // certificate fits 127.0.0.1.
    bool makeCertificate(const QString &name, const QString &subjectAltName)
    {
        return run(QStringLiteral("openssl"),
                   {QStringLiteral("req"),
                    QStringLiteral("-x509"),
                    QStringLiteral("-newkey"),
                    QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-nodes"),
                    QStringLiteral("-days"),
                    QStringLiteral("2"),
                    QStringLiteral("-subj"),
                    QStringLiteral("/CN=mail test"),
                    QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=") + subjectAltName,
                    QStringLiteral("-keyout"),
                    keyPath(name),
                    QStringLiteral("-out"),
                    certificatePath(name)});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_certificates.isValid());
        QVERIFY(makeCertificate(QStringLiteral("right"), QStringLiteral("IP:127.0.0.1")));
        QVERIFY(makeCertificate(QStringLiteral("wrong"), QStringLiteral("DNS:wrong.test")));
        // Carries the same address as "right", so that only the missing trust can make it fail.
        QVERIFY(makeCertificate(QStringLiteral("unknown"), QStringLiteral("IP:127.0.0.1")));
        // This run trusts exactly the first two certificates and nothing of the system's.
        QFile trusted(m_certificates.filePath(QStringLiteral("trusted.pem")));
        QVERIFY(trusted.open(QIODevice::WriteOnly));
        // PEM certificates can simply be written one after the other to form a list of trusted
        // ones.
        for (const QString &name : {QStringLiteral("right"), QStringLiteral("wrong")}) {
            QFile file(certificatePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            trusted.write(file.readAll());
        }
        // Closing writes out what is still buffered, before the TLS library reads the file.
        trusted.close();
        // OpenSSL looks at these variables when it loads its default trust, so they are set before
        // any test connects.
        qputenv("SSL_CERT_FILE", QFile::encodeName(trusted.fileName()));
        QVERIFY(QDir(m_certificates.path()).mkdir(QStringLiteral("empty")));
        // The file variable alone would leave the system's certificate folder in use; an empty
        // folder takes its place.
        const QString empty = m_certificates.filePath(QStringLiteral("empty"));
        qputenv("SSL_CERT_DIR", QFile::encodeName(empty));
    }

    void dataBodyEndsLinesAndStuffsDots_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("no final line end") << "a\nb" << QByteArray("a\r\nb\r\n");
        // The body counts as the lines "a", "b" and an empty one, and each gets a line end. That
        // is why a final line end comes out as one more empty line, and an empty body as a single
        // line end.
        QTest::newRow("final line end") << "a\nb\n" << QByteArray("a\r\nb\r\n\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        // A line with a lone dot would end the message early, so a dot at the start of a line is
        // doubled.
        QTest::newRow("lone dot") << "x\n.\ny" << QByteArray("x\r\n..\r\ny\r\n");
        QTest::newRow("leading dots") << ".a\n..b" << QByteArray("..a\r\n...b\r\n");
        QTest::newRow("dot inside a line") << "a.\n b" << QByteArray("a.\r\n b\r\n");
        QTest::newRow("utf-8, quoted") << QStringLiteral("Gr\u00fc\u00dfe \u2603")
                                       << QByteArray("Gr=C3=BC=C3=9Fe =E2=98=83\r\n");
        // "=" starts an escape and must be escaped itself, as =3D. A tab within a line may stay as
        // it is.
        QTest::newRow("equals sign and control bytes")
                << QStringLiteral("a=b\tc\x01") << QByteArray("a=3Db\tc=01\r\n");
        // Blanks and tabs at a line end may get lost on the way, so there they are written as
        // escapes.
        QTest::newRow("blank and tab at a line end")
                << QStringLiteral("a \nb\t") << QByteArray("a=20\r\nb=09\r\n");
        // The ends found are CR, CR LF, LF and CR. The LF and the CR after "c" are two separate
        // ends, which gives the empty line before "d".
        QTest::newRow("lone CR and CR LF end one line each")
                << QStringLiteral("a\rb\r\nc\n\rd") << QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n");
        // 75 characters and the "=" of the soft break fill the 76 that quoted-printable allows,
        // which leaves 5 of the 80 for the next line.
        QTest::newRow("long line, soft breaks")
                << QString(80, QLatin1Char('x'))
                << QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x') + "\r\n";
        // After 74 characters the three of "=C3" would go past 75, so the break comes before the
        // escape.
        QTest::newRow("no soft break inside an escape")
                << QString(74, QLatin1Char('x')) + QStringLiteral("\u00e9")
                << QByteArray(74, 'x') + "=\r\n=C3=A9\r\n";
        // The dot is not at the start of a line in the text, but the soft break puts it there on
        // the wire, so it has to be doubled as well.
        QTest::newRow("dot after a soft break")
                << QString(75, QLatin1Char('x')) + QStringLiteral(".y")
                << QByteArray(75, 'x') + "=\r\n..y\r\n";
    }
    void dataBodyEndsLinesAndStuffsDots()
    {
        QFETCH(QString, body);
        QFETCH(QByteArray, wire);
        QCOMPARE(smtpDataBody(body), wire);
        // 76 characters, and the CR that splitting at "\n" leaves on the line.
        for (const QByteArray &line : wire.split('\n'))
            QVERIFY(line.size() <= 77);
    }

    void replyCodesAreThreeDigits_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("code");
        QTest::newRow("plain") << QByteArray("250 OK") << 250;
        // The character after the code does not change the code; whether more lines follow has to
        // be told separately.
        QTest::newRow("continuation") << QByteArray("250-PIPELINING") << 250;
        QTest::newRow("bare code") << QByteArray("354") << 354;
        // 0 stands for "no code": fewer than three characters, or something other than digits
        // among them.
        QTest::newRow("short") << QByteArray("25") << 0;
        QTest::newRow("letters") << QByteArray("2x0 OK") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void replyCodesAreThreeDigits()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, code);
        QCOMPARE(smtpReplyCode(line), code);
    }

    void dialogueIsWrittenInOrder()
    {
        ScriptedSmtp server;
        LoopbackPeer peer(server);
        // The empty recipient must leave no trace, neither a RCPT command nor a part of the To
        // line. The Bcc address gets a RCPT command but no header line.
        QVERIFY(sendTo(peer.port(),
                       QStringLiteral("line\n.\nend"),
                       5,
                       {QStringLiteral("a@example.test"), QString()},
                       {QStringLiteral("c@example.test")},
                       {QStringLiteral("b@example.test")}));
        peer.finish();
        QByteArray sent = peer.received();
        QVERIFY2(dateLine.match(QString::fromLatin1(sent)).hasMatch(), sent.constData());
        const QString date = dateLine.match(QString::fromLatin1(sent)).captured(0);
        // The captured text included the CR, so it is put back here; otherwise the line would not
        // end in CR LF as expected below.
        sent.replace(date.toLatin1(), "Date: (date)\r");
        const QByteArray expected = "EHLO client.example.test\r\n"
                                    "MAIL FROM:<from@example.test>\r\n"
                                    "RCPT TO:<a@example.test>\r\n"
                                    "RCPT TO:<c@example.test>\r\n"
                                    "RCPT TO:<b@example.test>\r\n"
                                    "DATA\r\n"
                                    "From: from@example.test\r\n"
                                    "Subject: Subject line\r\n"
                                    "Date: (date)\r\n"
                                    "To: a@example.test\r\n"
                                    "Cc: c@example.test\r\n"
                                    "User-Agent: "
                                    + QByteArray(reportMailAgent)
                                    + "\r\n"
                                      "MIME-Version: 1.0\r\n"
                                      "Content-Type: text/plain; charset=utf-8\r\n"
                                      "Content-Transfer-Encoding: quoted-printable\r\n"
                                      "\r\n"
                                      "line\r\n"
                                      "..\r\n"
                                      "end\r\n"
                                      ".\r\n"
                                      "QUIT\r\n";
        QCOMPARE(sent, expected);
    }

    // A "-" after the code announces another line, a blank marks the last one. A client that read
    // one line per command would take "220-more text" for the answer to EHLO and stay behind from
    // then on.
    void multiLineRepliesKeepTheExchangeInStep()
    {
        ScriptedSmtp server;
        server.greeting = "220-scripted.test ready\r\n220-more text\r\n220 go on";
        server.replies.insert("EHLO", "250-scripted.test\r\n250-8BITMIME\r\n250 SIZE 1000");
        server.replies.insert("MAIL", "250-sender\r\n250 ok");
        server.replies.insert("RCPT", "250-recipient\r\n250 ok");
        server.replies.insert("DATA", "354-go\r\n354 ahead");
        server.replies.insert(".", "250-queued\r\n250 as 1");
        LoopbackPeer peer(server);
        QVERIFY(sendTo(peer.port(), QStringLiteral("hello\n"), 5, {QStringLiteral("a@x.test")}));
        peer.finish();
        const QByteArray sent = peer.received();
        QVERIFY2(sent.startsWith("EHLO client.example.test\r\nMAIL FROM:<from@example.test>\r\n"
                                 "RCPT TO:<a@x.test>\r\nDATA\r\n"),
                 sent.constData());
        QVERIFY(sent.endsWith("\r\n.\r\nQUIT\r\n"));
    }

    void startTlsFollowsAMultiLineGreeting()
    {
        // The server offers STARTTLS after a greeting of two lines; the client must still
        // see the offer, ask for it, and send nothing of the mail in the clear. This server
        // then hangs up instead of encrypting.
        ScriptedSmtp server;
        server.greeting = "220-scripted.test\r\n220 ready";
        server.replies.insert("EHLO", "250-scripted.test\r\n250 STARTTLS");
        server.replies.insert("STARTTLS", "220 go ahead");
        // Reached only if the client carries on without TLS. It would then fail with a closed
        // connection, not with the handshake text checked below.
        server.replies.insert("MAIL", "HANGUP");
        LoopbackPeer peer(server);
        const QByteArray failure = failureOf([&] { sendTo(peer.port(), QStringLiteral("x"), 2); });
        // Only the start is compared, as the rest is the reason given for the broken handshake.
        QVERIFY2(failure.startsWith("TLS handshake with 127.0.0.1 failed"), failure.constData());
        peer.finish();
        QCOMPARE(peer.received(), QByteArray("EHLO client.example.test\r\nSTARTTLS\r\n"));
    }

    // Both rows run with a time-out of 1 second. The greeting is 20 bytes with its line end, so at
    // 300 ms a byte it would take 6 seconds. With 600 ms before each reply, the greeting and the
    // answers to EHLO, MAIL, RCPT and DATA use up 3 seconds before the message itself is answered.
    void slowServersAreTimedOut_data()
    {
        QTest::addColumn<int>("replyDelayMs");
        QTest::addColumn<int>("byteDelayMs");
        QTest::addColumn<QByteArray>("failure");
        // Each byte arrives well within the time-out, but the reply never does.
        QTest::newRow("reply trickles in")
                << 0 << 300
                << QByteArray("no complete reply from the mail server within 1 seconds");
        // Each reply arrives within the time-out, but the exchange goes on too long.
        QTest::newRow("every reply just in time")
                << 600 << 0 << QByteArray("the mail exchange took longer than 3 seconds");
    }
    void slowServersAreTimedOut()
    {
        QFETCH(int, replyDelayMs);
        QFETCH(int, byteDelayMs);
        QFETCH(QByteArray, failure);
        ScriptedSmtp server;
        server.replyDelayMs = replyDelayMs;
        server.byteDelayMs = byteDelayMs;
        LoopbackPeer peer(server);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureOf([&] { sendTo(peer.port(), QStringLiteral("x"), 1); }), failure);
        // Bounded by the deadline, with a wide margin for a loaded machine.
        QVERIFY(clock.elapsed() < 8000);
    }

    void serverFailuresEndTheExchange_data()
    {
        // An empty greeting or verb keeps the server's usual behaviour. lastWritten is what the
        // client's output must end with, and an empty one means that it wrote nothing at all.
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QByteArray>("lastWritten");
        QTest::newRow("greeting refused")
                << QByteArray("554 no service here") << QByteArray() << QByteArray()
                << QByteArray("unexpected response: 554 no service here") << QByteArray();
        QTest::newRow("recipient refused")
                << QByteArray() << QByteArray("RCPT") << QByteArray("550 no such user")
                << QByteArray("unexpected response: 550 no such user")
                << QByteArray("RCPT TO:<to@example.test>\r\n");
        QTest::newRow("sender refused")
                << QByteArray() << QByteArray("MAIL") << QByteArray("553 bad sender")
                << QByteArray("unexpected response: 553 bad sender")
                << QByteArray("MAIL FROM:<from@example.test>\r\n");
        QTest::newRow("data refused")
                << QByteArray() << QByteArray("DATA") << QByteArray("451 try later")
                << QByteArray("unexpected response: 451 try later") << QByteArray("DATA\r\n");
        QTest::newRow("message refused")
                << QByteArray() << QByteArray(".") << QByteArray("554 rejected as spam")
                << QByteArray("unexpected response: 554 rejected as spam") << QByteArray(".\r\n");
        // The line has 5004 bytes. It is not repeated in the failure; a fixed text takes its
        // place.
        QTest::newRow("reply line longer than the limit")
                << QByteArray() << QByteArray("MAIL") << "250 " + QByteArray(5000, 'x')
                << QByteArray("unexpected response: a reply line longer than 4095 bytes")
                << QByteArray("MAIL FROM:<from@example.test>\r\n");
        // "553 " and 4091 more make exactly 4095 bytes, so this line still passes and is reported
        // whole. The line end does not count.
        QTest::newRow("reply line at the limit")
                << QByteArray() << QByteArray("MAIL") << "553 " + QByteArray(4091, 'x')
                << "unexpected response: 553 " + QByteArray(4091, 'x')
                << QByteArray("MAIL FROM:<from@example.test>\r\n");
        QTest::newRow("multi-line greeting refused")
                << QByteArray("554-no service\r\n554 here") << QByteArray() << QByteArray()
                << QByteArray("unexpected response: 554-no service\n554 here") << QByteArray();
        // The first line alone would pass as success, so the codes of all the lines have to agree.
        QTest::newRow("codes change within a reply")
                << QByteArray() << QByteArray("MAIL") << QByteArray("250-ok\r\n550 no")
                << QByteArray("unexpected response: 250-ok\n550 no")
                << QByteArray("MAIL FROM:<from@example.test>\r\n");
        // No line has a blank after its code, so the reply never comes to an end. The client has
        // to give up by itself, and its report does not repeat the whole list.
        QTest::newRow("endless extension list")
                << QByteArray() << QByteArray("EHLO") << QByteArray("250-X\r\n").repeated(150)
                << QByteArray("unexpected response: 250-X")
                << QByteArray("EHLO client.example.test\r\n");
        QTest::newRow("hang-up") << QByteArray() << QByteArray("MAIL") << QByteArray("HANGUP")
                                 << QByteArray("HSocketLink read connection closed")
                                 << QByteArray("MAIL FROM:<from@example.test>\r\n");
        QTest::newRow("silence past the time-out")
                << QByteArray() << QByteArray("EHLO") << QByteArray("SILENT")
                << QByteArray("HSocketLink read error")
                << QByteArray("EHLO client.example.test\r\n");
    }
    void serverFailuresEndTheExchange()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, failure);
        QFETCH(QByteArray, lastWritten);
        ScriptedSmtp server;
        if (!greeting.isEmpty())
            server.greeting = greeting;
        if (!verb.isEmpty())
            server.replies.insert(verb, reply);
        LoopbackPeer peer(server);
        QCOMPARE(failureOf([&] { sendTo(peer.port(), QStringLiteral("hello\n"), 1); }), failure);
        peer.finish();
        QVERIFY2(peer.received().endsWith(lastWritten), peer.received().constData());
        // Every text ends with an empty one, so the check above proves nothing in this case.
        if (lastWritten.isEmpty())
            QCOMPARE(peer.received(), QByteArray());
        // Unless the failure comes at DATA or at the message itself, the client must have stopped
        // before announcing the message.
        QVERIFY(!peer.received().contains("DATA") || verb == "DATA" || verb == ".");
        QVERIFY(!peer.received().contains("QUIT"));
    }

    void serverWithoutEhloIsGreetedWithHelo()
    {
        ScriptedSmtp server;
        // HELO is not in the table and so gets "250 OK", which lets the second greeting succeed.
        server.replies.insert("EHLO", "502 command not implemented");
        LoopbackPeer peer(server);
        QVERIFY(sendTo(peer.port()));
        peer.finish();
        QVERIFY(peer.received().startsWith("EHLO client.example.test\r\n"
                                           "HELO client.example.test\r\n"
                                           "MAIL FROM:<from@example.test>\r\n"));
    }

    void lineBreaksCannotAddCommands()
    {
        ScriptedSmtp server;
        LoopbackPeer peer(server);
        const QByteArray failure = failureOf([&] {
            // Written as it stands, this one address would put a second RCPT command on the wire.
            // The client refuses it before sending any RCPT line, so even the first half does not
            // get out.
            sendTo(peer.port(), QStringLiteral("x"), 5, {QStringLiteral("a@x\r\nRCPT TO:<b@y>")});
        });
        QCOMPARE(failure, QByteArray("line break in a mail address or header field"));
        peer.finish();
        QVERIFY(!peer.received().contains("RCPT"));
    }

    void realServerReceivesTheMessageAsWritten_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("received");
        // The expected literal is split after \x9f because the "e" that follows is a hex digit and
        // would be read as part of the escape.
        QTest::newRow("utf-8 without final line end")
                << QStringLiteral("Gr\u00fc\u00dfe \u2603\nzweite Zeile")
                << QByteArray("Gr\xc3\xbc\xc3\x9f"
                              "e \xe2\x98\x83\nzweite Zeile\n");
        QTest::newRow("final line end gives an empty line")
                << QStringLiteral("one\n") << QByteArray("one\n\n");
        QTest::newRow("dot lines survive")
                << QStringLiteral(".\n..\n.x\nend") << QByteArray(".\n..\n.x\nend\n");
        // The server refuses lines over SMTP's limit ("500 Line too long").
        const QString paragraph = QStringLiteral("W\u00f6rter = ").repeated(500);
        QTest::newRow("paragraph past the line limit")
                << paragraph + QStringLiteral("\nend")
                << (paragraph + QStringLiteral("\nend\n")).toUtf8();
        QTest::newRow("lone CR and CR LF")
                << QStringLiteral("a\rb\r\nc") << QByteArray("a\nb\nc\n");
        // The blanks and the tab survive because they travel as escapes.
        QTest::newRow("blanks at line ends")
                << QStringLiteral("a  \nb\t\n") << QByteArray("a  \nb\t\n\n");
    }
    void realServerReceivesTheMessageAsWritten()
    {
        QFETCH(QString, body);
        QFETCH(QByteArray, received);
        SmtpMailbox mailbox;
        QVERIFY(mailbox.isReady());
        QVERIFY(sendTo(mailbox.port(),
                       body,
                       5,
                       {QStringLiteral("to@example.test")},
                       {},
                       {QStringLiteral("hidden@example.test")}));
        const QList<QByteArray> messages = mailbox.messages();
        QCOMPARE(messages.size(), 1);
        const QByteArray message = messages.first();
        QVERIFY(message.startsWith("From: from@example.test\r\nSubject: Subject line\r\nDate: "));
        QVERIFY(dateLine.match(QString::fromLatin1(message)).hasMatch());
        // User-Agent follows To directly: without Cc addresses no Cc line is written.
        QVERIFY(message.contains("\r\nTo: to@example.test\r\nUser-Agent: "
                                 + QByteArray(reportMailAgent)
                                 + "\r\nMIME-Version: 1.0"
                                   "\r\nContent-Type: text/plain; charset=utf-8"
                                   "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"));
        QVERIFY(!message.contains("hidden"));
        // SMTP allows 998 characters before the line end. The CR is still on the line here, so the
        // check is slightly stricter.
        for (const QByteArray &line : message.split('\n'))
            QVERIFY(line.size() <= 998);
        // Python's mail package reads the text back as it was written.
        QCOMPARE(mailbox.texts().value(0), received);
        // The Bcc address shows up here and not in the message, as the envelope is built from the
        // RCPT commands. "tls: no" shows that the default transport settles for a server without
        // STARTTLS.
        QCOMPARE(mailbox.envelopes().first(),
                 QByteArray("from: from@example.test\nto: to@example.test\n"
                            "to: hidden@example.test\ntls: no\n"));
    }

    void reportMailCarriesTheBuildSettings()
    {
        SmtpMailbox mailbox;
        QVERIFY(mailbox.isReady());
        QVERIFY(sendCrashReportMail(QStringLiteral("report body"), mailbox.port(), "127.0.0.1"));
        // value(0) gives an empty message if none came, so the checks below fail in an orderly
        // way.
        const QByteArray message = mailbox.messages().value(0);
        const QByteArray subject
                = QByteArray(productFullName()) + ' ' + productVersion() + " Crash Report";
        QCOMPARE(crashReportSubject().toLatin1(), subject);
        QVERIFY(message.startsWith("From: " + QByteArray(reportMailSender)
                                   + "\r\nSubject: " + subject + "\r\nDate: "));
        QVERIFY(message.contains("\r\nTo: " + QByteArray(reportMailRecipient) + "\r\n"));
        QCOMPARE(mailbox.texts().value(0), QByteArray("report body\n"));
        QCOMPARE(mailbox.envelopes().value(0),
                 "from: " + QByteArray(reportMailSender)
                         + "\nto: " + QByteArray(reportMailRecipient) + "\ntls: no\n");
    }

    // The report's own function turns the client's exceptions into false. This is tried at both
    // ends of the exchange: refused at the greeting, and cut off after the whole message was sent.
    void reportMailNeverThrows()
    {
        ScriptedSmtp server;
        server.greeting = "554 go away";
        LoopbackPeer peer(server);
        QCOMPARE(sendCrashReportMail(QStringLiteral("x"), peer.port(), "127.0.0.1"), false);
        ScriptedSmtp hangUp;
        hangUp.replies.insert(".", "HANGUP");
        LoopbackPeer second(hangUp);
        QCOMPARE(sendCrashReportMail(QStringLiteral("x"), second.port(), "127.0.0.1"), false);
    }

    void startTlsIsUsedWhenOfferedAndChecked_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QByteArray>("failure");
        // An empty failure means that the mail must arrive. In the next row the certificate is
        // trusted but names wrong.test, so only the address check can refuse it.
        QTest::newRow("trusted, names the address") << "right" << QByteArray();
        QTest::newRow("trusted, names another host")
                << "wrong"
                << QByteArray("TLS handshake with 127.0.0.1 failed: IP address mismatch");
        QTest::newRow("not trusted")
                << "unknown"
                << QByteArray("TLS handshake with 127.0.0.1 failed: self-signed certificate");
    }
    void startTlsIsUsedWhenOfferedAndChecked()
    {
        QFETCH(QString, certificate);
        QFETCH(QByteArray, failure);
        SmtpMailbox mailbox(certificatePath(certificate), keyPath(certificate));
        QVERIFY(mailbox.isReady());
        // Holds a letter that needs escapes and a lone dot, so that encoding and dot doubling are
        // tried over TLS as well.
        const QString body = QStringLiteral("secret \u00e9\n.\nend");
        if (failure.isEmpty()) {
            QVERIFY(sendTo(mailbox.port(), body));
            QCOMPARE(mailbox.messages().size(), 1);
            QCOMPARE(mailbox.texts().value(0), QByteArray("secret \xc3\xa9\n.\nend\n"));
            // The text alone would look the same without encryption; this line shows that the
            // client really switched to TLS.
            QVERIFY(mailbox.envelopes().first().endsWith("tls: yes\n"));
        } else {
            QCOMPARE(failureOf([&] { sendTo(mailbox.port(), body); }), failure);
            // A failed handshake must not be followed by a second try in the clear.
            QCOMPARE(mailbox.messages().size(), 0);
        }
    }

    void requiredTlsRefusesAPlainServer()
    {
        SmtpMailbox mailbox;
        QVERIFY(mailbox.isReady());
        const QByteArray failure = failureOf([&] {
            // All the defaults are spelled out only to reach the last argument. With
            // TlsWhenOffered this same server would get the mail.
            sendTo(mailbox.port(),
                   QStringLiteral("x"),
                   5,
                   {QStringLiteral("to@example.test")},
                   {},
                   {},
                   SmtpTransport::TlsRequired);
        });
        QCOMPARE(failure, "the mail server offers no STARTTLS; the mail is not sent in the clear");
        QCOMPARE(mailbox.messages().size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SmtpMail)
#include "tst_smtpmail.moc"
