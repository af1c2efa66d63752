/*
 * Gathers crash dumps from the folders into one queue and launches the reporter for one after
 * another. start fills and sorts the queue; offerNext takes the front entry, starts the reporter
 * detached and arms a timer; watchReporter polls the process id and calls offerNext again once
 * that process is gone. A missing or unstartable reporter empties the queue and is told through
 * problem, which start can emit before it returns, so connect to it first.
 */
#include "ambrel/pendingcrashreports.h"

#include "crashreporter/crashdumpqueue.h"
#include "crashreporter/crashreportermain.h"
#include "platform/systemfacts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>

#include <signal.h>

namespace {

// Whether the process runs: it exists and is not a zombie that nobody has collected yet.
bool processRuns(qint64 process)
{
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists
    // under another user, so it counts as running. Ids of 0 or less are refused first, since kill
    // takes them for process groups.
    if (process <= 0 || (::kill(pid_t(process), 0) != 0 && errno != EPERM))
        return false;
    const char state = Platform::processState(process);
    return state != 'Z' && state != 'X';
}

} // namespace

PendingCrashReports::PendingCrashReports(const QStringList &folders,
                                         const QString &reporterPath,
                                         QObject *parent)
    : QObject(parent)
    , m_folders(folders)
    , m_reporter(reporterPath)
{
    // A folder named twice would have its dumps offered twice.
    m_folders.removeDuplicates();
    // The reporter outlives this program when the user closes it first, so it is not this
    // program's child: whether it still runs is looked at now and then.
    m_watch.setInterval(500);
    connect(&m_watch, &QTimer::timeout, this, &PendingCrashReports::watchReporter);
}

PendingCrashReports::~PendingCrashReports() = default;

void PendingCrashReports::start()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &folder : qAsConst(m_folders)) {
        if (!folder.isEmpty())
            m_queue += CrashDumpQueue::pendingDumps(QFile::encodeName(folder), now);
    }
    // Newest first across the folders too: the queue of each is in that order already.
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const QByteArray &a, const QByteArray &b) {
        // Dumps of the same time keep the order of their folders, as the sort is stable.
        return QFileInfo(QFile::decodeName(a)).lastModified()
               > QFileInfo(QFile::decodeName(b)).lastModified();
    });
    const QFileInfo reporter(m_reporter);
    if (!reporter.isFile() || !reporter.isExecutable()) {
        QString text = QStringLiteral("Crash reports cannot be sent: the crash reporter %1 is "
                                      "missing")
                               .arg(QDir::toNativeSeparators(m_reporter));
        if (!m_queue.isEmpty()) {
            text += QStringLiteral("; %1 report(s) of earlier crashes wait for it")
                            .arg(m_queue.size());
        }
        m_queue.clear();
        emit problem(text);
        return;
    }
    offerNext();
}

void PendingCrashReports::offerNext()
{
    if (m_queue.isEmpty())
        return;
    const QByteArray dump = m_queue.takeFirst();
    qint64 process = 0;
    if (!QProcess::startDetached(m_reporter,
                                 {QFile::decodeName(dump), QLatin1String(earlierRunArgument)},
                                 QString(),
                                 &process)) {
        // The dump just taken off the queue still waits too, hence the 1: of three dumps, two are
        // left here and three are reported.
        emit problem(QStringLiteral("Crash reports cannot be sent: the crash reporter %1 "
                                    "cannot start; %2 report(s) of earlier crashes wait for it")
                             .arg(QDir::toNativeSeparators(m_reporter))
                             .arg(m_queue.size() + 1));
        m_queue.clear();
        return;
    }
    m_reporterProcess = process;
    m_watch.start();
}

void PendingCrashReports::watchReporter()
{
    if (processRuns(m_reporterProcess))
        return;
    // Stopped before the next offer, which starts the timer again only if another reporter was
    // launched; with an empty queue it stays off.
    m_watch.stop();
    m_reporterProcess = 0;
    offerNext();
}
