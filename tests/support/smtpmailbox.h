#pragma once

#include "testchildprocess.h"
#include "testdeadlines.h"

// A real SMTP server (Debian's aiosmtpd) on a free 127.0.0.1 port for the length of a test,
// keeping every message it accepts in a folder of its own.

#include "testpaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The message text after the header block.
inline QByteArray bodyOf(const QByteArray &message)
{
    const int end = message.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : message.mid(end + 4);
}

class SmtpMailbox
{
public:
    // With a certificate and key, the server offers STARTTLS and insists on it. Waits for the
    // server's own "listening PORT" line, however long a loaded machine takes to start Python.
    explicit SmtpMailbox(const QString &certificate = QString(), const QString &key = QString())
    {
        m_ready = start(certificate, key, 0);
    }
    // On a fixed port, for a peer whose port is built in; not ready when the port is taken.
    explicit SmtpMailbox(int port) { m_ready = start(QString(), QString(), port); }

    ~SmtpMailbox()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.closeWriteChannel();
            if (!m_server.waitForFinished(childDeadlineMs)) {
                m_server.kill();
                m_server.waitForFinished(childDeadlineMs);
            }
        }
    }

    bool isReady() const { return m_ready; }
    int port() const { return m_port; }
    QString serverOutput() { return m_startOutput + QString::fromLocal8Bit(m_server.readAll()); }

    // The messages received so far, as the server got them.
    QList<QByteArray> messages() const { return read(QStringLiteral("*.eml")); }
    // The bodies as a mail reader shows them: transfer encoding undone, line ends LF.
    QList<QByteArray> texts() const { return read(QStringLiteral("*.text")); }
    // Sender, recipients and encryption of each message, as "from: …\nto: …\ntls: …\n".
    QList<QByteArray> envelopes() const { return read(QStringLiteral("*.envelope")); }

private:
    bool start(const QString &certificate, const QString &key, int port)
    {
        QStringList arguments{QStringLiteral(PROJECT_SOURCE_DIR "/tests/support/mailserver.py"),
                              m_folder.path()};
        if (!certificate.isEmpty())
            arguments << certificate << key;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"),
                           QStringLiteral(PROJECT_SOURCE_DIR "/tests/support"));
        if (port > 0)
            environment.insert(QStringLiteral("MAILSERVER_PORT"), QString::number(port));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("/usr/bin/python3"), arguments);
        QDeadlineTimer deadline(60000);
        QByteArray output;
        while (!deadline.hasExpired()) {
            if (!m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
            output += m_server.readAll();
            const int line = output.indexOf("listening ");
            const int end = line < 0 ? -1 : output.indexOf('\n', line);
            if (end >= 0) {
                m_port = output.mid(line + 10, end - line - 10).trimmed().toInt();
                m_startOutput = QString::fromLocal8Bit(output.left(line) + output.mid(end + 1));
                return m_port > 0;
            }
        }
        m_startOutput = QString::fromLocal8Bit(output);
        return false;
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
    TestChildProcess m_server;
    QString m_startOutput;
    int m_port = 0;
    bool m_ready = false;
};
