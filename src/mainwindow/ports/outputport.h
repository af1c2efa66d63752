#pragma once

#include "output/outputmainwindow.h"

namespace MainWindowPorts {

// The main window as the output windows see it (OutputMainWindow): the window's shared
// commands from its action table.
class OutputPort final : public OutputMainWindow
{
public:
    QList<Q3Action *> buildActions() const override;
    QAction *sharedAction(SharedAction action) const override;
};

} // namespace MainWindowPorts
