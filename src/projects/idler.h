#pragma once

#include <QList>
#include <QString>

class Builder;
class ProjectElement;

// What a long job on the GUI thread calls between its steps: to let the user interface run,
// and to report that a step for an element began, advanced or ended. Every operation does
// nothing unless an implementation says otherwise.
class Idler
{
public:
    virtual ~Idler() = default;

    virtual void idle() {}
    virtual void beginStep(ProjectElement *element,
                           const QString &title,
                           const QString &configuration,
                           int stepCount)
    {
        Q_UNUSED(element)
        Q_UNUSED(title)
        Q_UNUSED(configuration)
        Q_UNUSED(stepCount)
    }
    virtual void stepDone(ProjectElement *element, const QString &configuration)
    {
        Q_UNUSED(element)
        Q_UNUSED(configuration)
    }
    virtual void endStep(ProjectElement *element, const QString &configuration)
    {
        Q_UNUSED(element)
        Q_UNUSED(configuration)
    }
    virtual void clear() {}
    virtual void poll(int busySlots, const QList<Builder *> &busyBuilders)
    {
        Q_UNUSED(busySlots)
        Q_UNUSED(busyBuilders)
        idle();
    }
};
