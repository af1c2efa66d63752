#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The line between the running environment and a second start of it by the same user with
// the same settings folder: the second start hands its files (absolute paths) to the running
// one and ends. The socket lies in a folder only the user can reach; a socket left by an
// instance that crashed is replaced. Messages are small and read strictly: anything else is
// dropped whole, so another local program can have the running environment open only what a
// command line could.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Larger messages, and more or longer paths, are refused.
    static constexpr int maximumMessageSize = 256 * 1024;
    static constexpr int maximumPaths = 256;
    static constexpr int maximumPathSize = 4096;

    // The socket of the environment that keeps its settings in the folder; empty when no
    // private folder for it could be made.
    static QString socketPath(const QString &settingsFolder);

    // The message for the paths, and the paths read back from one: false for anything that is
    // not exactly such a message of absolute, clean paths. Paths travel as the system's bytes
    // (QFile::encodeName), percent-encoded.
    static QByteArray encode(const QStringList &absolutePaths);
    static bool decode(const QByteArray &message, QStringList *absolutePaths);

    // The messages that carry the paths in order, as many as the limits ask for (one for no
    // paths). A path longer than maximumPathSize fits no message: it is left out and listed
    // in tooLong.
    static QList<QByteArray> encodePieces(const QStringList &absolutePaths,
                                          QStringList *tooLong = nullptr);

    // Gives the paths to the environment listening at the socket, a message at a time; true
    // once it took them all. taken, when given, counts the paths it took: the first ones of
    // the list, which should hold no path too long for a message (those are not sent).
    static bool
    handOver(const QString &socketPath, const QStringList &absolutePaths, int *taken = nullptr);

    // Whether an environment answers at the socket.
    static bool isAnswered(const QString &socketPath);

    // Listens at the socket, replacing a stale one; false when another instance listens
    // there (isAnswered) or the socket cannot be made.
    bool listen(const QString &socketPath);

signals:
    // A second start handed these over. A second start is told that its files were taken only
    // while something receives this signal.
    void filesReceived(const QStringList &absolutePaths);

private:
    void accept();
    void read(QLocalSocket *socket);

    QLocalServer *m_server;
};
