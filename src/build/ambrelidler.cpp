/*
 * Shows the progress of build steps as group rows in the build log. beginStep opens a row and
 * records it under its element and configuration; stepDone and endStep find it again through
 * findLogItem, which climbs the parents, so that work on a file can count on its project's row.
 * When the log's row generation changes, the stored row pointers are dropped but the records stay.
 */
#include "build/ambrelidler.h"

#include "foundation/service.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// Group rows of steps: a clock, counted in files.
const int stepGroupFlags = 0x14000;

} // namespace

AmbrelIdler::AmbrelIdler(BuildLog *log)
    : m_log(log)
    , m_rowGeneration(log ? log->rowGeneration() : 0)
{}

AmbrelIdler::~AmbrelIdler() = default;

void AmbrelIdler::idle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

void AmbrelIdler::beginStep(ProjectElement *element,
                            const QString &title,
                            const QString &configuration,
                            int stepCount)
{
    // Must run before the new row is stored: a later call that still saw the old generation would
    // null this row as well.
    forgetDeletedRows();
    BuildLogItem *row = m_log ? m_log->beginGroup(nullptr, title, stepGroupFlags, 0) : nullptr;
    m_steps.push_back(StepRecord{element, configuration, row});
    if (row && row->stepTotal() != stepCount) {
        row->setStepTotal(stepCount);
        row->repaint();
    }
}

void AmbrelIdler::stepDone(ProjectElement *element, const QString &configuration)
{
    BuildLogItem *row = findLogItem(element, configuration);
    // Progress stops at the total: with 3 of 3 done, a further call changes nothing.
    if (!row || row->stepsDone() >= row->stepTotal())
        return;
    row->setStepsDone(row->stepsDone() + 1);
    row->updateTimes();
    row->repaint();
}

void AmbrelIdler::endStep(ProjectElement *element, const QString &configuration)
{
    BuildLogItem *row = findLogItem(element, configuration);
    if (row && m_log)
        m_log->endGroup(row, QString(), QString());
    if (element && element->explorerItem()
        && configuration == ProjectServices::activeConfiguration())
        Service<ProjectServices::Explorer>::get().setRefreshFlags(element->explorerItem(), 1);
    for (auto it = m_steps.begin(); it != m_steps.end(); ++it) {
        // Only the first exact match goes; a second begin of the same pair keeps its record.
        if (it->element == element && it->configuration == configuration) {
            m_steps.erase(it);
            break;
        }
    }
}

void AmbrelIdler::clear()
{
    m_steps.clear();
}

void AmbrelIdler::forgetDeletedRows() const
{
    if (!m_log || m_log->rowGeneration() == m_rowGeneration)
        return;
    m_rowGeneration = m_log->rowGeneration();
    for (StepRecord &step : m_steps)
        step.row = nullptr;
}

BuildLogItem *AmbrelIdler::findLogItem(ProjectElement *element, const QString &configuration) const
{
    forgetDeletedRows();
    // A null element is compared too before the walk gives up. A match whose row was forgotten
    // ends the search with null.
    for (ProjectElement *at = element;; at = at->parentElement()) {
        for (const StepRecord &step : m_steps) {
            if (step.element == at && step.configuration == configuration)
                return step.row;
        }
        if (!at)
            return nullptr;
    }
}
