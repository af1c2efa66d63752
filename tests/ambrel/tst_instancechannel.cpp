// The line a second start of the environment hands its files over: messages read back exactly
// as written, anything else dropped whole; the socket in a folder of the user's alone; a
// socket left by a crashed instance replaced, a live one kept.
#include "testdeadlines.h"
#include "testregistry.h"

#include "ambrel/instancechannel.h"
#include "platform/filenamecodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

class tst_InstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void pathsComeBackAsTheyWere();
    void anythingElseIsDropped_data();
    void anythingElseIsDropped();
    void theSocketFolderIsTheUsersAlone();
    void aRunningInstanceTakesTheFiles();
    void manyOrLongNamesGoInSeveralMessages();
    void aStaleSocketIsReplacedALiveOneKept();
    void aHostileMessageOpensNothing();
    void anEnvironmentWithoutAWindowTakesNoFiles();
    // Last: it makes the name-keeping codec the process's locale codec.
    void namesThatAreNoUtf8TravelAsTheirBytes();
};

void tst_InstanceChannel::pathsComeBackAsTheyWere()
{
    const QStringList paths{QStringLiteral("/w/app/main.c"),
                            QStringLiteral("/w/with blank/and%25 percent.c"),
                            QStringLiteral("/w/line\nbreak\r.c"),
                            QStringLiteral("/w/\u00e9t\u00e9/\u4e2d.qvProject")};
    QStringList back;
    QVERIFY(InstanceChannel::decode(InstanceChannel::encode(paths), &back));
    QCOMPARE(back, paths);
    QVERIFY(InstanceChannel::decode(InstanceChannel::encode({}), &back));
    QVERIFY(back.isEmpty());
}

void tst_InstanceChannel::anythingElseIsDropped_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray header = "ambrel-open 1\n";
    QTest::newRow("no header") << QByteArray("/w/a.c\n\n");
    QTest::newRow("other version") << QByteArray("ambrel-open 2\n/w/a.c\n\n");
    QTest::newRow("not ended") << header + "/w/a.c\n";
    QTest::newRow("relative path") << header + "a.c\n\n";
    QTest::newRow("parent folder") << header + "/w/../etc/a.c\n\n";
    QTest::newRow("NUL") << header + "/w/a%00.c\n\n";
    QTest::newRow("raw NUL") << header + QByteArray("/w/a\0.c\n\n", 10);
    QTest::newRow("raw blank") << header + "/w/a b.c\n\n";
    QTest::newRow("raw carriage return") << header + "/w/a\r.c\n\n";
    QTest::newRow("bad UTF-8") << header + "/w/%FF.c\n\n";
    QTest::newRow("empty line inside") << header + "/w/a.c\n\n/w/b.c\n\n";
    QTest::newRow("too many paths") << header + QByteArray("/w/a.c\n").repeated(257) + "\n";
    QTest::newRow("too long a path") << header + "/" + QByteArray(5000, 'a') + "\n\n";
    QTest::newRow("too large") << header + QByteArray("/w/a.c\n").repeated(40000) + "\n";
    QTest::newRow("nothing") << QByteArray();
}

void tst_InstanceChannel::anythingElseIsDropped()
{
    QFETCH(QByteArray, message);
    QStringList paths{QStringLiteral("left over")};
    QVERIFY(!InstanceChannel::decode(message, &paths));
    QVERIFY(paths.isEmpty());
}

void tst_InstanceChannel::theSocketFolderIsTheUsersAlone()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A folder left open to others is closed again.
    QVERIFY(QDir().mkpath(runtime.path() + "/ambrel"));
    QVERIFY(::chmod(QFile::encodeName(runtime.path() + "/ambrel").constData(), 0777) == 0);
    const QString one = InstanceChannel::socketPath(runtime.path() + "/settings-one");
    const QString two = InstanceChannel::socketPath(runtime.path() + "/settings-two");
    QVERIFY(!one.isEmpty());
    QVERIFY(one != two);
    QCOMPARE(InstanceChannel::socketPath(runtime.path() + "/settings-one/"), one);
    struct stat info = {};
    QVERIFY(::stat(QFile::encodeName(QFileInfo(one).path()).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
}

void tst_InstanceChannel::aRunningInstanceTakesTheFiles()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = InstanceChannel::socketPath(runtime.path() + "/settings");
    InstanceChannel running;
    QVERIFY(running.listen(socket));
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const QStringList paths{QStringLiteral("/w/a.c"), QStringLiteral("/w/b c.qvProject")};
    std::atomic<int> taken{-1};
    std::thread second([&] { taken = InstanceChannel::handOver(socket, paths) ? 1 : 0; });
    QTRY_VERIFY(taken != -1);
    second.join();
    QCOMPARE(int(taken), 1);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), paths);
    // A second listener at the same place is turned down; the first goes on.
    InstanceChannel another;
    QVERIFY(!another.listen(socket));
    QVERIFY(QFileInfo::exists(socket));
}

// More names than one message may carry, or more bytes, go in as many messages as they need,
// each one a message the running environment takes; it receives every name, in order.
void tst_InstanceChannel::manyOrLongNamesGoInSeveralMessages()
{
    QStringList paths;
    for (int i = 0; i < 600; ++i)
        paths << QStringLiteral("/w/file%1.c").arg(i);
    // Long names fill a message's bytes before its count.
    for (int i = 0; i < 100; ++i)
        paths << QStringLiteral("/w/") + QString(3000, QLatin1Char('a' + i % 26))
                         + QString::number(i);
    QStringList tooLong;
    const QList<QByteArray> pieces = InstanceChannel::encodePieces(
            paths + QStringList{"/" + QString(5000, 'x')}, &tooLong);
    QCOMPARE(tooLong.size(), 1);
    QVERIFY(pieces.size() > 3);
    QStringList all;
    for (const QByteArray &piece : pieces) {
        QStringList back;
        QVERIFY(InstanceChannel::decode(piece, &back));
        QVERIFY(!back.isEmpty());
        all += back;
    }
    QCOMPARE(all, paths);

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = InstanceChannel::socketPath(runtime.path() + "/settings");
    InstanceChannel running;
    QVERIFY(running.listen(socket));
    QStringList received;
    connect(&running, &InstanceChannel::filesReceived, this, [&](const QStringList &some) {
        received += some;
    });
    std::atomic<int> taken{-1};
    int count = 0;
    std::thread second([&] { taken = InstanceChannel::handOver(socket, paths, &count) ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(taken != -1, childDeadlineMs);
    second.join();
    QCOMPARE(int(taken), 1);
    QCOMPARE(count, paths.size());
    QTRY_COMPARE(received.size(), paths.size());
    QCOMPARE(received, paths);
}

void tst_InstanceChannel::aStaleSocketIsReplacedALiveOneKept()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = InstanceChannel::socketPath(runtime.path() + "/settings");
    // What an instance that crashed leaves: a bound socket nobody listens at.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socket);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        ::close(fd);
    }
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(!InstanceChannel::handOver(socket, {QStringLiteral("/w/a.c")}));
    InstanceChannel running;
    QVERIFY(running.listen(socket));
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    std::atomic<int> taken{-1};
    std::thread second([&] { taken = InstanceChannel::handOver(socket, {}) ? 1 : 0; });
    QTRY_VERIFY(taken != -1);
    second.join();
    QCOMPARE(int(taken), 1);
    QTRY_COMPARE(received.count(), 1);
    QVERIFY(received.first().first().toStringList().isEmpty());
}

void tst_InstanceChannel::aHostileMessageOpensNothing()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = InstanceChannel::socketPath(runtime.path() + "/settings");
    InstanceChannel running;
    QVERIFY(running.listen(socket));
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const QList<QByteArray> messages{
            QByteArray("ambrel-open 1\n../../etc/passwd\n\n"),
            QByteArray("ambrel-open 1\n")
                    .append(QByteArray(InstanceChannel::maximumMessageSize, 'a')),
            QByteArray("GET / HTTP/1.0\r\n\r\n")};
    for (const QByteArray &message : messages) {
        QLocalSocket peer;
        peer.connectToServer(socket);
        QVERIFY(peer.waitForConnected(eventDeadlineMs));
        peer.write(message);
        peer.flush();
        // Dropped: the environment closes the line without an answer (one that never ends,
        // once its time is up).
        QTRY_VERIFY(peer.state() == QLocalSocket::UnconnectedState);
        QCOMPARE(peer.readAll(), QByteArray());
    }
    QCoreApplication::processEvents();
    QCOMPARE(received.count(), 0);
    // The channel still serves a real start.
    std::atomic<int> taken{-1};
    std::thread second([&] { taken = InstanceChannel::handOver(socket, {"/w/a.c"}) ? 1 : 0; });
    QTRY_VERIFY(taken != -1);
    second.join();
    QCOMPARE(int(taken), 1);
    QTRY_COMPARE(received.count(), 1);
}

// The running environment's window is gone (it is ending, or between a restart's windows): a
// second start is not told that its files were taken, so it opens its own window.
void tst_InstanceChannel::anEnvironmentWithoutAWindowTakesNoFiles()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = InstanceChannel::socketPath(runtime.path() + "/settings");
    InstanceChannel running;
    QVERIFY(running.listen(socket));
    std::atomic<int> taken{-1};
    std::thread second([&] { taken = InstanceChannel::handOver(socket, {"/w/a.c"}) ? 1 : 0; });
    QTRY_VERIFY(taken != -1);
    second.join();
    QCOMPARE(int(taken), 0);
    // A window again: the files are taken.
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    taken = -1;
    std::thread third([&] { taken = InstanceChannel::handOver(socket, {"/w/b.c"}) ? 1 : 0; });
    QTRY_VERIFY(taken != -1);
    third.join();
    QCOMPARE(int(taken), 1);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList({"/w/b.c"}));
}

QTEST_MAIN(tst_InstanceChannel)
void tst_InstanceChannel::namesThatAreNoUtf8TravelAsTheirBytes()
{
    // The program reads names as the system's bytes; so does the channel.
    FileNameCodec::install();
    const QStringList paths{QFile::decodeName("/w/bad\xff\xfename.c"),
                            QFile::decodeName("/w/\xe9t\xe9.c")};
    const QByteArray message = InstanceChannel::encode(paths);
    QVERIFY2(message.contains("/w/bad%FF%FEname.c\n"), message.constData());
    QStringList back;
    QVERIFY(InstanceChannel::decode(message, &back));
    QCOMPARE(back, paths);
    QCOMPARE(QFile::encodeName(back.first()), QByteArray("/w/bad\xff\xfename.c"));
}

#include "tst_instancechannel.moc"
