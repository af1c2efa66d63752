/*
 * Holds the action anchor in a function-local QPointer, so the getter returns null once the anchor
 * object has been destroyed.
 */
#include "widgets/mainwindowinterface.h"

#include <QPointer>

namespace {

QPointer<QObject> &programActionAnchorSlot()
{
    static QPointer<QObject> anchor;
    return anchor;
}

} // namespace

QObject *programActionAnchor()
{
    return programActionAnchorSlot();
}

void setProgramActionAnchor(QObject *anchor)
{
    programActionAnchorSlot() = anchor;
}

MainWindowInterface::~MainWindowInterface() = default;
