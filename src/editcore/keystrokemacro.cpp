/*
 * Keeps one recorder for the whole program; its state and its steps change independently, so
 * pausing or switching off keeps what was recorded.
 */
#include "editcore/keystrokemacro.h"

namespace KeystrokeMacro {

namespace {

struct Recorder
{
    int state = Off;
    QList<Step> steps;
};

Recorder &recorder()
{
    static Recorder instance;
    return instance;
}

} // namespace

int state()
{
    return recorder().state;
}

void setState(int state)
{
    recorder().state = state;
}

const QList<Step> &steps()
{
    // This is the live list: later record() and clear() calls show through the reference.
    return recorder().steps;
}

void record(int command, const QString &text)
{
    Recorder &macro = recorder();
    if (macro.state == Recording)
        macro.steps.append(Step{command, text});
}

void clear()
{
    recorder().steps.clear();
}

} // namespace KeystrokeMacro
