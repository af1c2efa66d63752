#pragma once

// Something whose entries can be stepped through by the main window's locate next and
// locate previous commands.
class LocateInterface
{
public:
    virtual ~LocateInterface();
    virtual void locateNext() = 0;
    virtual void locatePrevious() = 0;
};
