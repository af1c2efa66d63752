/*
 * Looks up a target device in an external library and turns the answer into project properties.
 * writeTargetDeviceProperties drives the path: deviceInfo finds the device's index by name and
 * reads its record, and coreOfId translates the record's core number into core, architecture and
 * FPU texts. All lookups share one library object, whose functions may be called only after
 * functionsReady has succeeded. An unknown device or core number ends the run before any property
 * is written.
 */
#include "explorer/targetdevicedatabase.h"

#include "platform/probelibrary.h"
#include "projects/macroexpander.h"
#include "projects/projectsystem.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// Size in bytes of the record the library fills. The furthest field read here is the word at 560,
// which ends at 564 and so lies well inside.
constexpr int recordSize = 2400;
constexpr int nameLimit = 1023;

// One core with all the numbers that stand for it. The texts point to string literals, so nothing
// has to free them.
struct CoreRow
{
    std::vector<quint32> ids;
    const char *core;
    const char *architecture;
    const char *fpu;
};

// Built once, on first use. Numbers are matched whole, not as masks, and none appears in two rows,
// so the order of the rows does not matter.
const std::vector<CoreRow> &coreTable()
{
    static const std::vector<CoreRow> rows = {
            {{0x010000FF}, "Cortex-M1", "v6M", ""},
            {{0x030000FF, 0x03000010, 0x03000011, 0x03000020, 0x03000021}, "Cortex-M3", "v7M", ""},
            {{0x060000FF}, "Cortex-M0", "v6M", ""},
            {{0x060100FF}, "Cortex-M23", "v8M_Baseline", ""},
            {{0x0700003F, 0x0700004F, 0x070000FF, 0x07FFFFFF}, "ARM7TDMI", "v4T", ""},
            {{0x0700013F, 0x0700014F, 0x070001FF}, "ARM7TDMI-S", "v4T", ""},
            {{0x080000FF}, "Cortex-A8", "v7A", "VFPv3-D32"},
            {{0x080800FF}, "Cortex-A7", "v7A", "VFPv3-D16"},
            {{0x080900FF}, "Cortex-A9", "v7A", "VFPv3-D32"},
            {{0x080A00FF}, "Cortex-A12", "v7A", "VFPv4-D32"},
            {{0x080B00FF}, "Cortex-A15", "v7A", "VFPv4-D32"},
            {{0x080C00FF}, "Cortex-A17", "v7A", "VFPv4-D32"},
            {{0x090001FF, 0x092000FF, 0x092200FF, 0x09FFFFFF}, "ARM920T", "v4T", ""},
            {{0x092601FF}, "ARM926EJ-S", "v5TE", ""},
            {{0x094601FF}, "ARM946E-S", "v5TE", ""},
            {{0x096601FF}, "ARM966E-S", "v5TE", ""},
            {{0x096801FF}, "ARM968E-S", "v5TE", ""},
            {{0x0B3602FF, 0x0B3603FF, 0x0B36FFFF, 0x0BFFFFFF}, "ARM1136J-S", "v6", "VFP"},
            {{0x0B3606FF, 0x0B3607FF}, "ARM1136JF-S", "v6", ""},
            {{0x0B56FFFF, 0x0B7602FF, 0x0B7603FF, 0x0B76FFFF}, "ARM1176JZ-S", "v6", ""},
            {{0x0B7606FF, 0x0B7607FF}, "ARM1176JZF-S", "v6", "VFP"},
            {{0x0C0000FF}, "Cortex-R4", "v7R", "VFPv3-D16"},
            {{0x0C0100FF}, "Cortex-R5", "v7R", "VFPv3-D16"},
            {{0x0C0200FF}, "Cortex-R8", "v7R", "VFPv3-D16"},
            {{0x0E0000FF}, "Cortex-M4", "v7EM", "FPv4-SP-D16"},
            {{0x0E0100FF}, "Cortex-M7", "v7EM", "FPv5-SP-D16"},
            {{0x0E0200FF, 0x0E0300FF}, "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16"},
            {{0x0F0000FF}, "Cortex-A5", "v7A", "VFPv4-D16"},
            {{0x13FFFFFF}, "RISC-V", "", ""},
            {{0x1400FFFF}, "Cortex-A53", "v8A", "FP-ARMv8"},
            {{0x1401FFFF}, "Cortex-A57", "v8A", "FP-ARMv8"},
            {{0x1402FFFF}, "Cortex-A72", "v8A", "FP-ARMv8"},
    };
    return rows;
}

bool isCortexMId(quint32 id)
{
    for (const quint32 cortexM : {0x010000FFu,
                                  0x030000FFu,
                                  0x03000010u,
                                  0x03000011u,
                                  0x03000020u,
                                  0x03000021u,
                                  0x060000FFu,
                                  0x060100FFu,
                                  0x0E0000FFu,
                                  0x0E0100FFu,
                                  0x0E0200FFu}) {
        if (id == cortexM)
            return true;
    }
    return false;
}

// A function-local static: the library object is created on first use and shared by every lookup
// in the process.
Platform::ProbeLibrary &probeLibrary()
{
    static Platform::ProbeLibrary library;
    return library;
}

// Reads byte by byte in effect, so neither the offset's alignment nor the host's byte order
// matters. The caller must keep offset + 4 within the record.
quint32 wordAt(const std::vector<unsigned char> &record, int offset)
{
    return qFromLittleEndian<quint32>(record.data() + offset);
}

// Fills a record for the library's entry at the index.
std::vector<unsigned char> recordOf(int index)
{
    std::vector<unsigned char> record(recordSize, 0);
    // The record starts with its own size, which has to be in place before the library is called:
    // 2400 is stored as the bytes 60 09 00 00.
    qToLittleEndian<quint32>(recordSize, record.data());
    probeLibrary().getInfo()(index, record.data());
    return record;
}

// The order matters: the function pointers are tested only after the load has succeeded. recordOf
// relies on this check having been made.
bool functionsReady(const QString &path)
{
    return TargetDeviceDatabase::load(path) && probeLibrary().getIndex()
           && probeLibrary().getInfo();
}

} // namespace

namespace TargetDeviceDatabase {

QString libraryPath()
{
    return QStringLiteral("$(AmbrelDir)/bin/Tarsel_x64.dll");
}

QString expandedLibraryPath()
{
    return MacroExpander::instance()->replaceSystemMacros(libraryPath());
}

bool load(const QString &path)
{
    return probeLibrary().load(path);
}

// On a match all three texts are set, for example 0x0E0000FF gives "Cortex-M4", "v7EM" and
// "FPv4-SP-D16". Without a match they are left untouched, so callers clear them first.
bool coreOfId(quint32 id, QString &core, QString &architecture, QString &fpu)
{
    for (const CoreRow &row : coreTable()) {
        for (const quint32 known : row.ids) {
            if (known == id) {
                core = QLatin1String(row.core);
                architecture = QLatin1String(row.architecture);
                fpu = QLatin1String(row.fpu);
                return true;
            }
        }
    }
    return false;
}

// Returns the core's name, or a null text on failure. When only the core number is unknown, info
// has already been partly filled, so callers must test the returned text and not info.
QString deviceInfo(const QString &path, const QString &deviceName, TargetDeviceInfo &info)
{
    if (!functionsReady(path))
        return QString();
    QByteArray name = deviceName.toLocal8Bit();
    int index = probeLibrary().getIndex()(name.constData());
    // A second try with a shortened name: "STM32F103RBTx" loses two characters and
    // "STM32F103RBTxP" three, both giving "STM32F103RB". Names with other endings fail without a
    // second lookup.
    if (index < 0 && name.contains("STM32") && name.size() <= nameLimit) {
        // The library names a family without its package letters.
        if (name.endsWith('x'))
            name.chop(2);
        else if (name.endsWith("xP"))
            name.chop(3);
        else
            return QString();
        index = probeLibrary().getIndex()(name.constData());
    }
    if (index < 0)
        return QString();
    const std::vector<unsigned char> record = recordOf(index);
    // Only the value 1 means big endian; anything else counts as little.
    info.bigEndian = static_cast<signed char>(record[28]) == 1;
    info.flashBase = wordAt(record, 48);
    info.flashSize = wordAt(record, 52);
    info.ramBase = wordAt(record, 304);
    info.ramSize = wordAt(record, 308);
    const char *libraryName = nullptr;
    // The record holds a pointer to the name, not the name itself. It is copied out with memcpy
    // because the byte buffer is no pointer object.
    std::memcpy(&libraryName, record.data() + 8, sizeof libraryName);
    // The library's text is copied with a bound, as into a buffer of 1024 bytes.
    info.deviceName = libraryName ? QString::fromLocal8Bit(libraryName,
                                                           int(strnlen(libraryName, nameLimit)))
                                  : QString();
    info.architecture.clear();
    info.fpu.clear();
    QString core;
    if (!coreOfId(wordAt(record, 560), core, info.architecture, info.fpu))
        return QString();
    return core;
}

// Looks the name up exactly as given, without the shortened second try of deviceInfo. False also
// covers a library that cannot be loaded and a name it does not know.
bool isCortexMCore(const QString &path, const QString &deviceName)
{
    if (!functionsReady(path))
        return false;
    const QByteArray name = deviceName.toLocal8Bit();
    const int index = probeLibrary().getIndex()(name.constData());
    if (index < 0)
        return false;
    return isCortexMId(wordAt(recordOf(index), 560));
}

} // namespace TargetDeviceDatabase

// Returns false with nothing written when the element, the project system or a known core is
// lacking.
bool writeTargetDeviceProperties(ProjectElement *element,
                                 const QString &configuration,
                                 const QString &deviceName)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!element || !system)
        return false;
    const QString path = TargetDeviceDatabase::expandedLibraryPath();
    TargetDeviceInfo info;
    const QString core = TargetDeviceDatabase::deviceInfo(path, deviceName, info);
    if (core.isNull())
        return false;
    // The question is asked with the core's name, not the device's, so the library must know the
    // core by that name.
    const bool cortexM = TargetDeviceDatabase::isCortexMCore(path, core);
    system->setPropertyText(element, QStringLiteral("arm_core_type"), configuration, core);
    // The name stored is the one from the library's record, which can differ from the one asked
    // for.
    system->setPropertyText(
            element, QStringLiteral("arm_target_device_name"), configuration, info.deviceName);
    system->setPropertyText(element,
                            QStringLiteral("arm_endian"),
                            configuration,
                            info.bigEndian ? QStringLiteral("Big") : QStringLiteral("Little"));
    system->setPropertyText(
            element, QStringLiteral("arm_architecture"), configuration, info.architecture);
    system->setPropertyText(element, QStringLiteral("arm_fpu_type"), configuration, info.fpu);
    const QString externalGnu = QStringLiteral("External GNU");
    // These go to the "External GNU" configuration whatever configuration was passed in, and only
    // if the element has it. The values are in lower case there, such as "cortex-m4" and "little".
    if (system->configurationElement(element, externalGnu)) {
        system->setPropertyText(
                element, QStringLiteral("armgnu_cl_cpu"), externalGnu, core.toLower());
        system->setPropertyText(element,
                                QStringLiteral("armgnu_cl_endian"),
                                externalGnu,
                                info.bigEndian ? QStringLiteral("big") : QStringLiteral("little"));
    }
    // Defaults apply only when the library gives neither size; if just one is zero, that memory is
    // left out below. A Cortex-M gets 1 MB of flash at 0 and 64 KB of RAM at 0x20000000, any other
    // core 1 MB of RAM at 0 and no flash.
    if (info.flashSize == 0 && info.ramSize == 0) {
        if (cortexM) {
            info.flashBase = 0;
            info.flashSize = 0x100000;
            info.ramBase = 0x20000000;
            info.ramSize = 0x10000;
        } else {
            info.ramBase = 0;
            info.ramSize = 0x100000;
        }
    }
    // Eight hexadecimal digits, padded with zeros and without a prefix: 0x10000 becomes
    // "00010000".
    auto hex = [](quint32 value) {
        return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
    };
    // With the Cortex-M defaults, segments becomes "FLASH1 RX 0x00000000 0x00100000;RAM1 RWX
    // 0x20000000 0x00010000" and simulator "RX 00000000,00100000,FFFFFFFF;RWX
    // 20000000,00010000,CDCDCDCD". The semicolon belongs to the flash part, so a device with RAM
    // alone gets none.
    QString segments;
    QString simulator;
    if (info.flashSize != 0) {
        segments += QStringLiteral("FLASH1 RX 0x%1 0x%2;")
                            .arg(hex(info.flashBase), hex(info.flashSize));
        simulator += QStringLiteral("RX %1,%2,FFFFFFFF;")
                             .arg(hex(info.flashBase), hex(info.flashSize));
    }
    if (info.ramSize != 0) {
        segments += QStringLiteral("RAM1 RWX 0x%1 0x%2").arg(hex(info.ramBase), hex(info.ramSize));
        simulator += QStringLiteral("RWX %1,%2,CDCDCDCD").arg(hex(info.ramBase), hex(info.ramSize));
    }
    system->setPropertyText(
            element, QStringLiteral("linker_section_placements_segments"), configuration, segments);
    system->setPropertyText(element,
                            QStringLiteral("arm_simulator_memory_simulation_parameter"),
                            configuration,
                            simulator);
    // Told once for all the texts: the explorer's pictures, the build and the status bar's
    // device read them again.
    emit system->propertyChanged(element, configuration, nullptr);
    return true;
}
