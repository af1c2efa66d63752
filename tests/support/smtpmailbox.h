#pragma once

// A real SMTP server (Debian's aiosmtpd) on a free 127.0.0.1 port for the length of a test,
// keeping every message it accepts in a folder of its own.

#include "loopbackpeer.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <poll.h>

// The message text after the header block.
inline QByteArray bodyOf(const QByteArray &message)
{
    const int end = message.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : message.mid(end + 4);
}

class SmtpMailbox
{
public:
    // With a certificate and key, the server offers STARTTLS and insists on it.
    explicit SmtpMailbox(const QString &certificate = QString(), const QString &key = QString())
    {
        for (int attempt = 0; attempt < 5 && !m_ready; ++attempt)
            m_ready = start(certificate, key);
    }

    ~SmtpMailbox()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000)) {
                m_server.kill();
                m_server.waitForFinished(3000);
            }
        }
    }

    bool isReady() const { return m_ready; }
    int port() const { return m_port; }
    QString serverOutput() { return QString::fromLocal8Bit(m_server.readAll()); }

    // The messages received so far, as the server got them.
    QList<QByteArray> messages() const { return read(QStringLiteral("*.eml")); }
    // The bodies as a mail reader shows them: transfer encoding undone, line ends LF.
    QList<QByteArray> texts() const { return read(QStringLiteral("*.text")); }
    // Sender, recipients and encryption of each message, as "from: …\nto: …\ntls: …\n".
    QList<QByteArray> envelopes() const { return read(QStringLiteral("*.envelope")); }

private:
    bool start(const QString &certificate, const QString &key)
    {
        m_port = closedLoopbackPort();
        QStringList arguments{QStringLiteral("-m"),
                              QStringLiteral("aiosmtpd"),
                              QStringLiteral("-n"),
                              QStringLiteral("-l"),
                              QStringLiteral("127.0.0.1:%1").arg(m_port),
                              QStringLiteral("-c"),
                              QStringLiteral("mailrecorder.Recorder")};
        if (!certificate.isEmpty())
            arguments << QStringLiteral("--tlscert") << certificate << QStringLiteral("--tlskey")
                      << key;
        arguments << m_folder.path();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"),
                           QStringLiteral(PROJECT_SOURCE_DIR "/tests/support"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            if (m_server.state() == QProcess::NotRunning)
                return false;
            if (accepts(m_port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static bool accepts(int port)
    {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    QList<QByteArray> read(const QString &pattern) const
    {
        QList<QByteArray> contents;
        const QDir folder(m_folder.path());
        for (const QString &name : folder.entryList({pattern}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                contents << file.readAll();
        }
        return contents;
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
    bool m_ready = false;
};
