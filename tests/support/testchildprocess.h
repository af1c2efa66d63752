#pragma once

// A server or helper process that a test starts and that must not outlive it: when the test
// program ends without its cleanup (a sanitizer stops it, it crashes, a deadline kills it), the
// kernel ends the child as well, rather than leaving it running and holding its port.

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

class TestChildProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};
