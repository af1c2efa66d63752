#pragma once

#include "debugger/views/debugwindowevents.h"

// Hands the environment's debugging events to every display window alive through its hooks:
// a stop invalidates them (visible windows rebuild at once, hidden ones when shown), the end
// of a session resets them. The environment's start-up registers it as the DebugWindowEvents
// service.
class DisplayWindowDispatcher : public DebugWindowEvents
{
public:
    void targetConnected() override;
    void targetDisconnected() override;
    void sessionStarted(ProjectElement *project, const QString &configuration) override;
    void projectSwitched(ProjectElement *project, const QString &configuration) override;
    void targetStopped() override;
    void targetExecuting() override;
    void sessionEnded() override;
};
