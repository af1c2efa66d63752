#include "properties/deferredambrelaction.h"

#include <QThread>
#include <QTimer>

DeferredAmbrelAction::DeferredAmbrelAction(QObject *parent, const char *name, bool toggle)
    : AmbrelAction(parent, name, toggle)
{
    connect(this, &Q3Action::activated, this, &DeferredAmbrelAction::onActivated);
}

DeferredAmbrelAction::~DeferredAmbrelAction() = default;

void DeferredAmbrelAction::onActivated()
{
    // Level 1 is the main loop; anything deeper is a nested loop still running.
    if (QThread::currentThread()->loopLevel() < 2)
        emit deferredActivated();
    else
        QTimer::singleShot(0, this, &DeferredAmbrelAction::onActivated);
}
