#pragma once

#include "testdeadlines.h"

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

// Test data and the outside tools that check it.
namespace ToolData {

// The same bytes for the same seed on every run.
inline QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(generator.bounded(256));
    return data;
}

// Runs a tool with the data on its standard input and gives its standard output.
inline QByteArray pipeThrough(const QString &program,
                              const QStringList &arguments,
                              const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QByteArray();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(childDeadlineMs);
    return process.readAllStandardOutput();
}

} // namespace ToolData
