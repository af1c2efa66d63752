#pragma once

#include "script/javascript/escontext.h"

#include <QtGlobal>

// The JavaScript console's script context. While a line runs, the interpreter asks
// keepRunning before every instruction; the context then lets the GUI handle its pending
// events once in every eleven checks, so that the console stays responsive and a stop
// request can reach it, and answers its running flag.
class MyESContext2 : public ESContext
{
public:
    MyESContext2() = default;

    bool keepRunning() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    qint32 checkCounter() const { return m_checkCounter; }

private:
    qint32 m_checkCounter = 0;
    bool m_running = false;
};
