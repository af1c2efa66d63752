#pragma once

#include <QString>
#include <QtGlobal>

class ExecutableFile;

// The built executable as the main window's ports hand it to the debugger's symbols, call
// graph and memory usage windows: the environment's start-up registers the provider that
// reads the active project's output file. By default there is none.
class LoadedExecutables
{
public:
    virtual ~LoadedExecutables();
    // See DebuggerMainWindow::getExecutableFile.
    virtual ExecutableFile *executableFile(bool flag)
    {
        Q_UNUSED(flag)
        return nullptr;
    }
    // Reads an executable file for the main window, which keeps it until it releases it: in
    // full, or reduced to its headers and symbol tables. Null when it cannot be read.
    virtual ExecutableFile *load(const QString &path, bool reduced)
    {
        Q_UNUSED(path)
        Q_UNUSED(reduced)
        return nullptr;
    }
    // Forgets a file that load returned; the pointer is invalid afterwards.
    virtual void release(ExecutableFile *file) { Q_UNUSED(file) }
};
