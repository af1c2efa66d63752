#pragma once

#include "projects/projectservices.h"

#include <QtGlobal>

// Shows the steps of opening a solution in the main build log, the log the main window
// offers (MainWindowInterface::mainBuildLog). It is looked up at each call, so loading that starts
// before the window exists shows nothing and loses nothing but the rows.
class BuildLogLoadLog : public ProjectLoadLog
{
public:
    Group beginGroup(const QString &text, int flags) override;
    void endGroup() override;
    void addMessage(const QString &text, int flags) override;
    void setProgress(Group group, int done, int total) override;
    void processEvents() override;

private:
    // The log and its row generation when the last group was opened: a row kept by the
    // loading code is looked up again only after some row of the log was deleted.
    const void *m_log = nullptr;
    quint64 m_generation = 0;
};
