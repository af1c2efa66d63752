/*
 * Exercises a client socket link against a scripted peer on the loopback address. Each peer runs a
 * small function that sends, reads or simply ends, while the test drives the link and compares
 * bytes, return values, failure texts and elapsed times. Many scripts end by waiting for a line,
 * which keeps the connection open until the test sends its last one. Counts of open descriptors,
 * taken before and after, show that sockets are given back both on failure and on destruction.
 */
#include "foundation/hclientsocketlink.h"
#include "foundation/hexception.h"
#include "testregistry.h"

#include "../support/failuretext.h"
#include "../support/loopbackpeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

int openDescriptors()
{
    // The entries are links to files, sockets and pipes, hence both filters. Only the difference
    // between two calls counts, so descriptors that were open anyway cancel out.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class tst_HSocketLink : public QObject
{
    Q_OBJECT

private slots:
    void readLineSplitsTheStreamIntoLines_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("reply with CR LF")
                << QByteArray("250 hello\r\n") << 4096 << QList<QByteArray>{"250 hello"};
        QTest::newRow("bare line feed")
                << QByteArray("abc\ndef\n") << 4096 << QList<QByteArray>{"abc", "def"};
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << 4096 << QList<QByteArray>{"", ""};
        QTest::newRow("lone carriage return kept")
                << QByteArray("a\rb\r\n") << 4096 << QList<QByteArray>{"a\rb"};
        // With a size of 1 only the terminating NUL fits, so both calls give an empty text
        // although "abc" is waiting.
        QTest::newRow("size one reads nothing")
                << QByteArray("abc\n") << 1 << QList<QByteArray>{"", ""};
        // A size of 4 leaves room for three characters and the NUL: "abc", "def", then "g", whose
        // line feed ends the line.
        QTest::newRow("long line cut, rest is the next line")
                << QByteArray("abcdefg\n") << 4 << QList<QByteArray>{"abc", "def", "g"};
        // "abc" fills the buffer before its line feed is reached, so the next call finds that line
        // feed first and returns an empty line; "xy" follows.
        QTest::newRow("line of exactly size - 1")
                << QByteArray("abc\nxy\n") << 4 << QList<QByteArray>{"abc", "", "xy"};
    }
    void readLineSplitsTheStreamIntoLines()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, size);
        QFETCH(QList<QByteArray>, lines);
        LoopbackPeer peer([&](LoopbackPeer &p) {
            p.send(sent);
            p.readLine();
        });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        QCOMPARE(link.setReadTimeout(5), true);
        for (const QByteArray &expected : lines) {
            // The filling of X shows a missing terminator: the text is compared up to its first
            // NUL, so without one the X bytes would be part of it.
            QByteArray buffer(qMax(size, 1) + 8, 'X');
            const int length = link.readLine(buffer.data(), size);
            QCOMPARE(length, expected.size());
            QCOMPARE(QByteArray(buffer.constData()), expected);
        }
        // Releases the peer, which waits for a line after sending; had it ended earlier, the link
        // could have met a closed connection.
        link.writeLine(QByteArray("done"));
    }

    void readLineWithNoRoomReturnsZero()
    {
        LoopbackPeer peer([](LoopbackPeer &p) { p.readLine(); });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        char buffer[4] = {'X', 'X', 'X', 'X'};
        QCOMPARE(link.readLine(buffer, 0), 0);
        QCOMPARE(link.readLine(buffer, -5), 0);
        // With no room at all, not even a terminating NUL may be written.
        QCOMPARE(buffer[0], 'X');
        link.writeLine(QStringLiteral("bye"));
    }

    void writeLineSendsLatin1WithCrLf()
    {
        LoopbackPeer peer([](LoopbackPeer &p) { p.readAll(); });
        {
            HClientSocketLink link(peer.port(), "127.0.0.1", 5);
            // The accented letter must go out as the single Latin-1 byte E9, not as the two bytes
            // of UTF-8.
            link.writeLine(QStringLiteral("HELO caf\u00e9"));
            link.writeLine(QByteArray("MAIL FROM:<a@b>"));
            const char raw[] = "xyz";
            // Unlike writeLine, write adds no line end, so "xyz" closes the expected bytes as it
            // is.
            QCOMPARE(link.write(raw, 3), 3);
            QCOMPARE(link.write(raw, 0), 0);
        }
        peer.finish();
        QCOMPARE(peer.received(), QByteArray("HELO caf\xe9\r\nMAIL FROM:<a@b>\r\nxyz"));
    }

    void readReturnsExactlyTheLength()
    {
        LoopbackPeer peer([](LoopbackPeer &p) {
            // Arrives in pieces; the read must gather them all.
            p.send("0123");
            LoopbackPeer::pause(50);
            p.send("456789");
            p.readLine();
        });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        char buffer[10];
        // One call has to join the 4 bytes sent before the pause with the 6 sent after it.
        QCOMPARE(link.read(buffer, 10), 10);
        QCOMPARE(QByteArray(buffer, 10), QByteArray("0123456789"));
        QCOMPARE(link.read(buffer, 0), 0);
        link.writeLine(QByteArray("ok"));
    }

    void peerClosingDuringReadIsReported()
    {
        LoopbackPeer peer([](LoopbackPeer &p) { p.send("abc"); });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        link.setReadTimeout(5);
        char buffer[10];
        // Three of the ten bytes do arrive, but a read cut short is reported as a failure and not
        // as a count of 3.
        QCOMPARE(failureOf([&] { link.read(buffer, 10); }),
                 QByteArray("HSocketLink read connection closed"));
    }

    void silentPeerRunsIntoTheReadTimeout()
    {
        LoopbackPeer peer([](LoopbackPeer &p) { p.readLine(4000); });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        QVERIFY(link.setReadTimeout(1));
        QElapsedTimer clock;
        clock.start();
        char buffer[64];
        QCOMPARE(failureOf([&] { link.readLine(buffer, sizeof buffer); }),
                 QByteArray("HSocketLink read error"));
        // The time-out is in seconds and the clock in milliseconds; 900 leaves a little slack
        // below the full second.
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        link.writeLine(QByteArray("bye"));
    }

    void writeAfterThePeerClosedFailsWithoutKillingTheProcess()
    {
        LoopbackPeer peer([](LoopbackPeer &) {});
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        peer.finish();
        link.setWriteTimeout(5);
        const QByteArray block(64 * 1024, 'x');
        const QByteArray failure = failureOf([&] {
            // The first writes after the peer has gone may still succeed, because the system only
            // buffers them. Repeating up to 1000 blocks of 64 KiB makes the error surface, and a
            // SIGPIPE left at its default would end the process here.
            for (int i = 0; i < 1000; ++i)
                link.write(block.constData(), block.size());
        });
        QCOMPARE(failure, QByteArray("HSocketLink write error"));
    }

    void refusedPortIsRetriedUntilTheTimeOutHasPassed_data()
    {
        QTest::addColumn<unsigned>("timeout");
        QTest::addColumn<int>("minimumMs");
        QTest::addColumn<int>("maximumMs");
        QTest::newRow("single attempt") << HClientSocketLink::SingleAttempt << 0 << 900;
        // Even a time-out of 0 takes at least a second and a time-out of 1 at least two, so only
        // SingleAttempt gives up at once.
        QTest::newRow("zero seconds") << 0u << 1000 << 4000;
        QTest::newRow("one second") << 1u << 2000 << 5000;
    }
    void refusedPortIsRetriedUntilTheTimeOutHasPassed()
    {
        QFETCH(unsigned, timeout);
        QFETCH(int, minimumMs);
        QFETCH(int, maximumMs);
        const int port = closedLoopbackPort();
        const int descriptorsBefore = openDescriptors();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureOf([&] { HClientSocketLink link(port, "127.0.0.1", timeout); }),
                 "unable to connect to 127.0.0.1:" + QByteArray::number(port));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= minimumMs && elapsed <= maximumMs,
                 qPrintable(QString::number(elapsed)));
        // When a constructor throws, the destructor of that object does not run, so the failed
        // attempts must have closed their sockets themselves.
        QCOMPARE(openDescriptors(), descriptorsBefore);
    }

    void badTargetsGiveTheirTexts_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty host") << 25 << QByteArray() << QByteArray("unknown host ");
        // Cut to 16 bits, 70000 would become port 4464; the message has to name the number that
        // was passed in.
        QTest::newRow("port beyond the TCP range")
                << 70000 << QByteArray("127.0.0.1")
                << QByteArray("unable to connect to 127.0.0.1:70000");
        QTest::newRow("negative port")
                << -1 << QByteArray("127.0.0.1") << QByteArray("unable to connect to 127.0.0.1:-1");
    }
    void badTargetsGiveTheirTexts()
    {
        QFETCH(int, port);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, expected);
        const unsigned once = HClientSocketLink::SingleAttempt;
        QCOMPARE(failureOf([&] { HClientSocketLink link(port, host.constData(), once); }),
                 expected);
    }

    void waitsReportReadiness()
    {
        LoopbackPeer peer([](LoopbackPeer &p) {
            const QByteArray line = p.readLine();
            if (line == "ping\r\n")
                p.send("pong\r\n");
            p.readLine();
        });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        QVERIFY(link.waitWritable(1));
        // The peer sends nothing before it has read "ping", so a wait of 0 must find nothing to
        // read.
        QVERIFY(!link.waitReadable(0));
        link.writeLine(QByteArray("ping"));
        QVERIFY(link.waitReadable(5));
        char buffer[16];
        QCOMPARE(link.readLine(buffer, sizeof buffer), 4);
        link.writeLine(QByteArray("bye"));
    }

    void destroyingTheLinkClosesTheConnection()
    {
        // A starting text that differs from the expected one tells a peer that never stored its
        // result from one that read the right bytes.
        QByteArray afterClose = "(not read)";
        LoopbackPeer peer([&](LoopbackPeer &p) { afterClose = p.readAll(5000); });
        const int before = openDescriptors();
        {
            HClientSocketLink link(peer.port(), "127.0.0.1", 5);
            link.writeLine(QByteArray("last"));
        }
        // The peer only sees the end of the stream if the link really closed its socket.
        peer.finish();
        QCOMPARE(afterClose, QByteArray("last\r\n"));
        QCOMPARE(openDescriptors(), before);
    }

    void dataLinkSettingsStartAt1000()
    {
        LoopbackPeer peer([](LoopbackPeer &p) { p.readAll(); });
        HClientSocketLink link(peer.port(), "127.0.0.1", 5);
        QCOMPARE(link.readTimeoutSetting(), 1000);
        QCOMPARE(link.writeTimeoutSetting(), 1000);
        // One call changes both directions, which started out at 1000 each.
        link.setTimeout(7);
        QCOMPARE(link.readTimeoutSetting(), 7);
        QCOMPARE(link.writeTimeoutSetting(), 7);
        QVERIFY(!link.sendBreak());
    }
};

QTEST_GUILESS_MAIN(tst_HSocketLink)
#include "tst_hsocketlink.moc"
