#pragma once

// Shows the busy cursor while a block runs: made at its start, it pushes the wait cursor on
// the application's override-cursor stack; destroyed at its end (also by an exception) it
// pops it again, so guards nest.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();

    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
