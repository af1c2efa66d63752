// largemodulesample DUMPDIRECTORY
// Fails on purpose inside a large library, the way a damaged object handed to a library does,
// and leaves a minidump: its stack can only be walked with that library's symbols, which come to
// tens of megabytes. Prints the dump's path on standard output before the process ends.
#include <client/linux/handler/exception_handler.h>
#include <client/linux/handler/minidump_descriptor.h>

#include <QWebElement>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

bool dumpWritten(const google_breakpad::MinidumpDescriptor &descriptor, void *, bool succeeded)
{
    std::printf("%s\n", descriptor.path());
    std::fflush(stdout);
    return succeeded;
}

// An element whose every pointer leads nowhere, as after its memory was reused.
__attribute__((noinline)) QString tagOfDamagedElement()
{
    alignas(QWebElement) unsigned char storage[sizeof(QWebElement)];
    const std::uintptr_t nowhere = 0x40;
    for (std::size_t i = 0; i + sizeof nowhere <= sizeof storage; i += sizeof nowhere)
        std::memcpy(storage + i, &nowhere, sizeof nowhere);
    return std::launder(reinterpret_cast<QWebElement *>(storage))->tagName();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: largemodulesample DUMPDIRECTORY\n");
        return 2;
    }
    google_breakpad::MinidumpDescriptor descriptor(argv[1]);
    google_breakpad::ExceptionHandler handler(descriptor, nullptr, dumpWritten, nullptr, true, -1);
    return tagOfDamagedElement().size();
}
