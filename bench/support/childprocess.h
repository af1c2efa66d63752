#pragma once

// Runs a peer tool (or a driver program of ours) as a whole process for a benchmark. The child
// is started with posix_spawn, which does not copy the benchmark's address space, so its start
// costs the same however much the benchmark's own side has grown the heap. What the child used
// is read back from wait4.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char **environ;

struct ChildRun
{
    bool ok = false;      // started, and exited with status 0
    long minorFaults = 0; // page faults of the child
    long majorFaults = 0;
    double cpuSeconds = 0; // the child's user and system time, its threads' added up
};

// Runs program with arguments; standard input from inputFile (or /dev/null), standard output
// to outputFile (or, without one, to an unnamed temporary file that is thrown away: never to
// /dev/null, where some tools such as GNU grep stop at the first match), standard error to
// /dev/null. Waits for it to end.
inline ChildRun runChild(const QString &program,
                         const QStringList &arguments,
                         const QString &inputFile = QString(),
                         const QString &outputFile = QString())
{
    ChildRun run;
    std::vector<QByteArray> bytes;
    bytes.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    const QByteArray in
            = inputFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(inputFile);
    int scratch = -1;
    if (outputFile.isEmpty()) {
        QByteArray name = QFile::encodeName(QDir::tempPath()) + "/bench-output-XXXXXX";
        scratch = mkstemp(name.data());
        if (scratch < 0)
            return run;
        unlink(name.constData());
    }
    const QByteArray out = QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    if (scratch >= 0)
        posix_spawn_file_actions_adddup2(&actions, scratch, 1);
    else
        posix_spawn_file_actions_addopen(
                &actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (scratch >= 0)
        close(scratch);
    if (started != 0)
        return run;
    int status = 0;
    rusage usage{};
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    run.ok = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.minorFaults = usage.ru_minflt;
    run.majorFaults = usage.ru_majflt;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

// The page faults this process has taken so far.
inline long ownMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
