#include "startup/buildlogloadlog.h"

#include "compat/q3listviewitemiterator.h"
#include "foundation/service.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "widgets/mainwindowinterface.h"

#include <QCoreApplication>

namespace {

// Whether the row is still in the log, found without touching the row itself.
bool holdsRow(BuildLog *log, const Q3ListViewItem *row)
{
    for (Q3ListViewItemIterator it(log->listView()); it.current(); ++it) {
        if (it.current() == row)
            return true;
    }
    return false;
}

} // namespace

ProjectLoadLog::Group BuildLogLoadLog::beginGroup(const QString &text, int flags)
{
    BuildLog *log = Service<MainWindowInterface>::get().mainBuildLog();
    if (!log)
        return nullptr;
    m_log = log;
    m_generation = log->rowGeneration();
    // Groups travel as the list view's row type, which the lookup below compares with.
    return static_cast<Q3ListViewItem *>(log->beginGroup(text, flags));
}

void BuildLogLoadLog::endGroup()
{
    if (BuildLog *log = Service<MainWindowInterface>::get().mainBuildLog())
        log->endGroup();
}

void BuildLogLoadLog::addMessage(const QString &text, int flags)
{
    if (BuildLog *log = Service<MainWindowInterface>::get().mainBuildLog())
        log->addMessage(text, flags);
}

void BuildLogLoadLog::setProgress(Group group, int done, int total)
{
    BuildLog *log = Service<MainWindowInterface>::get().mainBuildLog();
    if (!log || !group || log != m_log)
        return;
    // The user may clear the log while a solution loads; a closed group is still updated
    // as long as its row exists.
    if (log->rowGeneration() != m_generation) {
        if (!holdsRow(log, static_cast<Q3ListViewItem *>(group)))
            return;
        m_generation = log->rowGeneration();
    }
    auto *row = static_cast<BuildLogItem *>(static_cast<Q3ListViewItem *>(group));
    if (row->stepTotal() != total) {
        row->setStepTotal(total);
        row->repaint();
    }
    if (row->stepsDone() != done) {
        row->setStepsDone(done);
        row->updateTimes();
        row->repaint();
    }
}

void BuildLogLoadLog::processEvents()
{
    QCoreApplication::processEvents();
}
