// A program that fails on purpose and leaves a minidump: crashsample DUMPDIRECTORY.
// Prints the dump's path on standard output before the process ends.
#include <client/linux/handler/exception_handler.h>
#include <client/linux/handler/minidump_descriptor.h>

#include <cstdio>

namespace {

bool dumpWritten(const google_breakpad::MinidumpDescriptor &descriptor, void *, bool succeeded)
{
    std::printf("%s\n", descriptor.path());
    std::fflush(stdout);
    return succeeded;
}

// The compiler may not see through the volatile pointer, so the write really happens.
__attribute__((noinline)) void writeThroughNull(volatile int *pointer, int value)
{
    *pointer = value;
}

__attribute__((noinline)) void failInSample(int value)
{
    volatile int *volatile nowhere = nullptr;
    writeThroughNull(nowhere, value);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: crashsample DUMPDIRECTORY\n");
        return 2;
    }
    google_breakpad::MinidumpDescriptor descriptor(argv[1]);
    google_breakpad::ExceptionHandler handler(descriptor, nullptr, dumpWritten, nullptr, true, -1);
    failInSample(argc);
    return 0;
}
