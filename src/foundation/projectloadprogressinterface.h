#pragma once

#include <QString>
#include <QStringList>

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
    // How many groups are open.
    virtual int depth() const { return 0; }
    // Shows how far the outermost group is: done of total steps.
    virtual void setProgress(int done, int total)
    {
        Q_UNUSED(done)
        Q_UNUSED(total)
    }
    // The messages reported so far.
    virtual QStringList messages() const { return QStringList(); }
};
