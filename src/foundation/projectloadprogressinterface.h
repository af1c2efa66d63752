#pragma once

#include <QString>

// The handler through which the project system reports the steps of loading a solution. The
// project system implements it; the foundation's command runner reports to it.
class ProjectLoadProgressInterface
{
public:
    virtual ~ProjectLoadProgressInterface() = default;

    // Opens a group of messages.
    virtual void beginGroup(const QString &text, int kind) = 0;
    // Closes the group opened last.
    virtual void endGroup() = 0;
    // Adds one message line to the current group.
    virtual void reportMessage(const QString &text) = 0;
    // Lets the user interface process pending events while a command runs.
    virtual void idle() = 0;
};
