// Runs a program and prints the most memory it held (its peak resident set, in kilobytes) on
// standard error, then exits with the program's exit code. The bench starts tools through it:
// a program spawned straight from the bench would count the bench's own memory too, since a
// child's peak includes what its parent held when it was made. This launcher is small and
// static, so it adds next to nothing.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peakrss PROGRAM [ARGUMENT...]\n");
        return 127;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return 127;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 127;
    std::fprintf(stderr, "peak-rss-kb %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
