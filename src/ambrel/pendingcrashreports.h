#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The reports of earlier crashes that were never sent nor declined: the reporter could not
// start, or it died before the user chose. At start the environment offers them in the
// reporter's dialog, one dump at a time, newest first, each once; the reporter runs as a
// program of its own, so the main window does not wait for it.
class PendingCrashReports : public QObject
{
    Q_OBJECT

public:
    PendingCrashReports(const QStringList &folders,
                        const QString &reporterPath,
                        QObject *parent = nullptr);
    ~PendingCrashReports() override;

    // Looks for the dumps once and offers the first; the next when the reporter has ended.
    // Says when the reporter cannot be started.
    void start();
    // The dumps still to be offered, in their order.
    const QList<QByteArray> &queue() const { return m_queue; }

signals:
    // Something the user must know: reports cannot be sent.
    void problem(const QString &text);

private:
    void offerNext();
    void watchReporter();

    QStringList m_folders;
    QString m_reporter;
    QList<QByteArray> m_queue;
    qint64 m_reporterProcess = 0;
    QTimer m_watch;
};
