#pragma once

#include <QString>

namespace Platform {

// The name of the operating system family the program runs on, where the framework's
// texts name the platform ("Linux").
QString platformName();

// The processor architecture in the framework's words ("x86", "x64", "arm", "ia64" or "unknown"),
// mapped from the kernel's machine name.
QString architectureName();

// Maps a kernel machine name (uname -m) onto the framework's architecture words.
QString architectureNameForMachine(const QString &machine);

} // namespace Platform
