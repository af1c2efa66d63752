#pragma once

#include <QString>

class ProjectElement;

// What the debug probe library says about a target device.
struct TargetDeviceInfo
{
    bool bigEndian = false;
    quint32 flashBase = 0;
    quint32 flashSize = 0;
    quint32 ramBase = 0;
    quint32 ramSize = 0;
    // The device's name in the library's list.
    QString deviceName;
    QString architecture;
    QString fpu;
};

// Looks target devices up in the debug probe library, loaded once per process from its file in
// the installation's bin folder and kept loaded. GUI thread only.
namespace TargetDeviceDatabase {

// "$(AmbrelDir)/bin/Tarsel_x64.dll", to be expanded by the caller.
QString libraryPath();
// The library path with the system macros expanded: no package or project can point it at
// another file.
QString expandedLibraryPath();
// True when the library is loaded; a failed load is tried again next time.
bool load(const QString &path);
// The core name of the device, or a null text when the library, the device (also after
// dropping an "STM32" name's package suffix) or its core is unknown. The record's values
// are set whenever the device was found.
QString deviceInfo(const QString &path, const QString &deviceName, TargetDeviceInfo &info);
// Whether the library's entry of that name has a Cortex-M core.
bool isCortexMCore(const QString &path, const QString &deviceName);
// The core name, architecture and FPU of a core id; false for an id not in the table.
bool coreOfId(quint32 id, QString &core, QString &architecture, QString &fpu);

} // namespace TargetDeviceDatabase

// Writes the core, byte order, architecture, FPU, linker segments and simulator memory map of
// the device into the element's configuration (and the two "External GNU" properties when the
// element has that configuration), then signals propertyChanged once for the element, with no
// property class. False, with nothing written, when the device is not found.
bool writeTargetDeviceProperties(ProjectElement *element,
                                 const QString &configuration,
                                 const QString &deviceName);
