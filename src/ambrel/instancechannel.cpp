#include "ambrel/instancechannel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray messageHeader = "ambrel-open 1\n";
const QByteArray takenReply = "taken\n";
// How long either side waits for the other: a running environment answers at once unless it
// is busy in a long operation.
constexpr int connectDeadlineMs = 2000;
constexpr int answerDeadlineMs = 30000;
constexpr int readDeadlineMs = 5000;
// sockaddr_un's path holds 108 bytes with the terminating zero.
constexpr int maximumSocketPathSize = 100;

// A folder of the user's own that nobody else can enter, made when missing; empty when the
// place is taken by something else.
QString privateFolder(const QString &path)
{
    QDir().mkpath(path);
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid())
        return QString();
    if ((info.st_mode & 077) != 0 && ::chmod(QFile::encodeName(path).constData(), S_IRWXU) != 0)
        return QString();
    return path;
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath(const QString &settingsFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(settingsFolder).absoluteFilePath());
    const QString name = QString::fromLatin1(
                                 QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1)
                                         .toHex()
                                         .left(16))
                         + QLatin1String(".sock");
    QStringList places;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        places << runtime + QLatin1String("/ambrel");
    // A deep runtime or temporary folder leaves no room for the name: the system's own
    // temporary folder then, in a folder of the user's that nobody else may enter.
    places << QDir::tempPath() + QStringLiteral("/ambrel-%1").arg(::getuid())
           << QStringLiteral("/tmp/ambrel-%1").arg(::getuid());
    for (const QString &place : qAsConst(places)) {
        const QString path = place + QLatin1Char('/') + name;
        if (QFile::encodeName(path).size() > maximumSocketPathSize)
            continue;
        if (!privateFolder(place).isEmpty())
            return path;
    }
    return QString();
}

QByteArray InstanceChannel::encode(const QStringList &absolutePaths)
{
    QByteArray message = messageHeader;
    for (const QString &path : absolutePaths)
        message += QByteArray(QFile::encodeName(path)).toPercentEncoding("/") + '\n';
    message += '\n';
    return message;
}

bool InstanceChannel::decode(const QByteArray &message, QStringList *absolutePaths)
{
    absolutePaths->clear();
    if (message.size() > maximumMessageSize || !message.startsWith(messageHeader)
        || !message.endsWith("\n\n"))
        return false;
    QStringList paths;
    // The header's line end and the closing empty line: no paths.
    const int body = message.size() - messageHeader.size() - 1;
    const QList<QByteArray> lines
            = body == 0 ? QList<QByteArray>()
                        : message.mid(messageHeader.size(), body - 1).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty() || line.size() > maximumPathSize * 3 || paths.size() >= maximumPaths)
            return false;
        // Percent-encoded names: any other byte means the message was not made by encode.
        for (const char c : line) {
            if (uchar(c) <= 0x20 || uchar(c) >= 0x7f)
                return false;
        }
        const QByteArray bytes = QByteArray::fromPercentEncoding(line);
        // The system's bytes, as the command line gives them; a name this process cannot
        // give back as the same bytes would open another file.
        const QString path = QFile::decodeName(bytes);
        if (QFile::encodeName(path) != bytes || path.contains(QChar())
            || path.size() > maximumPathSize || !path.startsWith(QLatin1Char('/'))
            || QDir::cleanPath(path) != path)
            return false;
        paths << path;
    }
    *absolutePaths = paths;
    return true;
}

QList<QByteArray> InstanceChannel::encodePieces(const QStringList &absolutePaths,
                                                QStringList *tooLong)
{
    QList<QByteArray> pieces;
    QStringList piece;
    int pieceSize = messageHeader.size() + 1;
    for (const QString &path : absolutePaths) {
        if (path.size() > maximumPathSize) {
            if (tooLong)
                tooLong->append(path);
            continue;
        }
        const int size = QByteArray(QFile::encodeName(path)).toPercentEncoding("/").size() + 1;
        if (!piece.isEmpty()
            && (piece.size() >= maximumPaths || pieceSize + size > maximumMessageSize)) {
            pieces << encode(piece);
            piece.clear();
            pieceSize = messageHeader.size() + 1;
        }
        piece << path;
        pieceSize += size;
    }
    if (!piece.isEmpty() || pieces.isEmpty())
        pieces << encode(piece);
    return pieces;
}

bool InstanceChannel::handOver(const QString &socketPath,
                               const QStringList &absolutePaths,
                               int *taken)
{
    if (taken)
        *taken = 0;
    if (socketPath.isEmpty())
        return false;
    const QList<QByteArray> pieces = encodePieces(absolutePaths);
    int count = 0;
    // One connection per message: the running environment answers each, and opens what it
    // took before the next comes.
    for (const QByteArray &message : pieces) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(connectDeadlineMs))
            return false;
        socket.write(message);
        if (!socket.waitForBytesWritten(connectDeadlineMs))
            return false;
        QByteArray reply;
        while (reply.size() < takenReply.size() && socket.waitForReadyRead(answerDeadlineMs))
            reply += socket.readAll();
        if (!reply.startsWith(takenReply))
            return false;
        QStringList paths;
        decode(message, &paths);
        count += paths.size();
        if (taken)
            *taken = count;
    }
    return true;
}

bool InstanceChannel::isAnswered(const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (!probe.waitForConnected(connectDeadlineMs))
        return false;
    probe.abort();
    return true;
}

bool InstanceChannel::listen(const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    // Someone answering there is a running instance. A socket nobody answers at was left by
    // one that ended without removing it. (Listening with an access option would replace even
    // a live socket, so the check comes first.)
    if (isAnswered(socketPath))
        return false;
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void InstanceChannel::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A peer that sends nothing whole in time is dropped.
        QTimer::singleShot(readDeadlineMs, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void InstanceChannel::read(QLocalSocket *socket)
{
    QByteArray received = socket->property("received").toByteArray();
    received += socket->read(maximumMessageSize + 1 - received.size());
    if (received.size() > maximumMessageSize) {
        socket->abort();
        return;
    }
    socket->setProperty("received", received);
    if (!received.endsWith("\n\n") || received.size() <= messageHeader.size())
        return;
    QStringList paths;
    if (!decode(received, &paths)) {
        socket->abort();
        return;
    }
    socket->setProperty("received", QByteArray());
    // Opening may ask the user: not inside the socket's own signal. The files are taken only
    // when a window is there to open them: a request that comes while this environment ends
    // (its window closed, the event loop winding down) is turned away, and the second start
    // opens its own window instead of ending on the word of one that is going.
    QPointer<QLocalSocket> peer(socket);
    QTimer::singleShot(0, this, [this, peer, paths] {
        if (!peer)
            return;
        if (!isSignalConnected(QMetaMethod::fromSignal(&InstanceChannel::filesReceived))) {
            peer->abort();
            return;
        }
        peer->write(takenReply);
        peer->flush();
        peer->disconnectFromServer();
        emit filesReceived(paths);
    });
}
