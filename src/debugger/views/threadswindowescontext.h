#pragma once

#include "script/javascript/escontext.h"

// The context of one run of the threads script: the first 999,999 polls answer true, every
// later one false, so a script that loops for ever ends.
class ThreadsWindowESContext : public ESContext
{
public:
    bool keepRunning() override;
    quint32 checkCounter() const { return m_checkCounter; }
    // Whether the Threads object was put on the global object (a later run replaces it).
    bool threadsInstalled = false;

private:
    quint32 m_checkCounter = 0;
};
