#pragma once

#include <QString>

class ProjectElement;

// The debugging events of the environment as the debugger's display windows hear them. The
// main window (whatever runs a debug session) tells this service what happened; the
// environment's start-up registers the debugger windows' dispatcher, which hands each event to
// every display window through its hooks. The defaults do nothing.
class DebugWindowEvents
{
public:
    virtual ~DebugWindowEvents();

    // A target connection was made, or it ended.
    virtual void targetConnected() {}
    virtual void targetDisconnected() {}
    // A debug session starts for the project and configuration.
    virtual void sessionStarted(ProjectElement *project, const QString &configuration)
    {
        Q_UNUSED(project)
        Q_UNUSED(configuration)
    }
    // The active project or configuration changed.
    virtual void projectSwitched(ProjectElement *project, const QString &configuration)
    {
        Q_UNUSED(project)
        Q_UNUSED(configuration)
    }
    // The target stopped, or the frame, the thread or a value changed: what the windows show
    // is out of date (visible windows rebuild at once, hidden ones when they are shown).
    virtual void targetStopped() {}
    // The target runs.
    virtual void targetExecuting() {}
    // The session ended: the windows forget their content.
    virtual void sessionEnded() {}
};
