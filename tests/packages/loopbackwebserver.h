#pragma once

// A web server on a free loopback port, serving a folder of its own: Debian's nginx (with an
// access log of the request headers that matter to downloads and a redirect loop at /loop)
// or Python's http.server, which ignores Range; or nginx as a forward proxy for http, which
// takes requests with the whole address and logs them the same way. Started by the test, waited for
// by a connect that succeeds, stopped when it goes.

#include "loopbackpeer.h"
#include "testchildprocess.h"
#include "testdeadlines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

inline bool loopbackAcceptsConnections(int port)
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

class LoopbackWebServer
{
public:
    enum Kind { Nginx, NginxForwardProxy, PythonNoRanges };

    explicit LoopbackWebServer(Kind kind)
    {
        m_root = m_folder.path() + QStringLiteral("/root");
        QDir().mkpath(m_root);
        m_kind = kind;
    }

    ~LoopbackWebServer() { stop(); }

    QString root() const { return m_root; }
    int port() const { return m_port; }
    QString accessLog() const { return m_folder.path() + QStringLiteral("/access.log"); }
    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name);
    }

    // Starts the server and waits until it accepts connections.
    bool start()
    {
        if (m_port == 0)
            m_port = closedLoopbackPort();
        if (m_kind != PythonNoRanges) {
            const QString conf = m_folder.path() + QStringLiteral("/nginx.conf");
            QFile file(conf);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QStringLiteral("daemon off;\nmaster_process off;\npid \"%1/nginx.pid\";\n"
                                      "error_log \"%1/error.log\";\nevents {}\nhttp {\n"
                                      " log_format probe '$request|$http_user_agent|"
                                      "$http_cache_control|$http_range|$status';\n"
                                      " access_log \"%1/access.log\" probe;\n"
                                      " client_body_temp_path \"%1\"; proxy_temp_path \"%1\";\n"
                                      " fastcgi_temp_path \"%1\"; uwsgi_temp_path \"%1\"; "
                                      "scgi_temp_path \"%1\";\n"
                                      " server {\n  listen 127.0.0.1:%2;\n%3 }\n}\n")
                               .arg(m_folder.path())
                               .arg(m_port)
                               .arg(m_kind == Nginx ? serverBody() : proxyBody())
                               .toUtf8());
            file.close();
            m_process.start(QStringLiteral("/usr/sbin/nginx"),
                            {QStringLiteral("-p"),
                             m_folder.path(),
                             QStringLiteral("-c"),
                             conf,
                             QStringLiteral("-e"),
                             m_folder.path() + QStringLiteral("/error.log")});
        } else {
            m_process.start(QStringLiteral("python3"),
                            {QStringLiteral("-u"),
                             QStringLiteral("-m"),
                             QStringLiteral("http.server"),
                             QString::number(m_port),
                             QStringLiteral("--bind"),
                             QStringLiteral("127.0.0.1"),
                             QStringLiteral("--directory"),
                             m_root});
        }
        if (!m_process.waitForStarted(childDeadlineMs))
            return false;
        QDeadlineTimer deadline(eventDeadlineMs);
        while (!deadline.hasExpired()) {
            if (loopbackAcceptsConnections(m_port))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QTest::qWait(20);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(childDeadlineMs)) {
            m_process.kill();
            m_process.waitForFinished(childDeadlineMs);
        }
    }

    QByteArray writeFile(const QString &name, int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((quint32(i) * 7919u + quint32(i) / 251u) & 0xffu);
        QFile file(m_root + QLatin1Char('/') + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return bytes;
    }

    QStringList logLines() const
    {
        QFile file(accessLog());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString serverBody() const
    {
        return QStringLiteral("  root \"%1\";\n"
                              "  location /loop { return 302 /loop; }\n"
                              "  location /slow/ { limit_rate 1m; }\n")
                .arg(m_root);
    }
    // The origin is named by the request's address; only loopback origins are used, so no
    // resolver is needed. Bytes pass as they come, so that a slow origin is slow here too.
    static QString proxyBody()
    {
        return QStringLiteral("  location / { proxy_pass http://$http_host$request_uri;\n"
                              "   proxy_buffering off; }\n");
    }

    QTemporaryDir m_folder;
    QString m_root;
    Kind m_kind;
    int m_port = 0;
    TestChildProcess m_process;
};
