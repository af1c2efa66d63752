#pragma once

#include "projects/idler.h"

#include <QString>
#include <QtGlobal>

#include <list>

class BuildLog;
class BuildLogItem;
class ProjectElement;

// The idler of a build started from the environment: each step of an element and
// configuration is a top-level group row of the build log that counts the step's progress;
// when a step of the active build configuration ends, the element's explorer row is marked
// for refresh. Lives on the GUI thread for one build.
class AmbrelIdler : public Idler
{
public:
    // The log is not owned and may be null (steps then have no rows).
    explicit AmbrelIdler(BuildLog *log);
    ~AmbrelIdler() override;

    // Lets the application handle its pending events for at most 100 ms.
    void idle() override;
    void beginStep(ProjectElement *element,
                   const QString &title,
                   const QString &configuration,
                   int stepCount) override;
    void stepDone(ProjectElement *element, const QString &configuration) override;
    void endStep(ProjectElement *element, const QString &configuration) override;
    void clear() override;

    // The row of the first step begun for the element and configuration, else of its nearest
    // ancestor that has one; null when none has.
    BuildLogItem *findLogItem(ProjectElement *element, const QString &configuration) const;

    BuildLog *log() const { return m_log; }
    int stepRecordCount() const { return int(m_steps.size()); }

private:
    struct StepRecord
    {
        ProjectElement *element = nullptr;
        QString configuration;
        BuildLogItem *row = nullptr;
    };

    // Rows deleted from the log (the user cleared it while the build let events run) are
    // forgotten rather than touched.
    void forgetDeletedRows() const;

    BuildLog *m_log;
    mutable std::list<StepRecord> m_steps;
    mutable quint64 m_rowGeneration = 0;
};
