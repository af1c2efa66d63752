#pragma once

#include "foundation/trace.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Sends the process's traces to a file and hands back what each step wrote. Make one before
// the first trace of the test program: the trace writer picks its output once.
class TraceCapture
{
public:
    explicit TraceCapture(const QString &fileName)
        : m_path(QFile::encodeName(fileName))
    {
        traceOutputPath = m_path.constData();
    }

    // The trace text written since the previous call.
    QString take()
    {
        QFile file(QString::fromLocal8Bit(m_path));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray all = file.readAll();
        const QByteArray fresh = all.mid(m_seen);
        m_seen = all.size();
        return QString::fromUtf8(fresh);
    }

private:
    QByteArray m_path;
    int m_seen = 0;
};
