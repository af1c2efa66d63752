/*
 * Makes a Windows product name out of raw version numbers and hands on the other machine facts
 * from the Platform layer. The naming function reads nothing but the struct it is given, while the
 * text for the running system comes straight from Platform and does not pass through it. Adapters
 * and volume facts go out through reference parameters without a status: a failed adapter query
 * adds nothing to the list, and a path without a mount entry leaves neutral values.
 */
#include "foundation/systeminfo.h"

#include "platform/platformnames.h"
#include "platform/systemfacts.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString windowsVersionTextFor(const WindowsVersionFacts &f)
{
    if (!f.queried)
        return QStringLiteral("Unknown");
    const bool workstation = f.productType == 1;
    const QString numbers
            = QString::number(f.majorVersion) + QLatin1Char('.') + QString::number(f.minorVersion);
    // Version pairs without a name of their own leave the switch and get a generic one: 6.4
    // becomes "Windows 6.4" on a workstation and "Windows Server 6.4" otherwise.
    if (f.platformId == 2) {
        switch (f.majorVersion) {
        case 3:
            return QStringLiteral("Windows NT 3.51");
        case 4:
            return QStringLiteral("Windows NT 4.0");
        case 5:
            if (f.minorVersion == 0)
                return QStringLiteral("Windows 2000");
            if (f.minorVersion == 1)
                return QStringLiteral("Windows XP");
            // Several products report 5.2, so the narrower tests come first and the plain server
            // name is what remains.
            if (f.minorVersion == 2) {
                if (workstation && f.processorArchitecture == 9)
                    return QStringLiteral("Windows XP Professional x64 Edition");
                if (f.suiteMask & 0x8000)
                    return QStringLiteral("Windows Home Server");
                if (f.serverR2)
                    return QStringLiteral("Windows Server 2003 R2");
                return QStringLiteral("Windows Server 2003");
            }
            break;
        case 6:
            if (f.minorVersion == 0)
                return workstation ? QStringLiteral("Windows Vista")
                                   : QStringLiteral("Windows Server 2008");
            if (f.minorVersion == 1)
                return workstation ? QStringLiteral("Windows 7")
                                   : QStringLiteral("Windows Server 2008 R2");
            if (f.minorVersion == 2) {
                // Windows 8.1 can report 6.2 to a program that does not declare support for it, so
                // the confirmed flag is tested before the 6.2 names.
                if (f.minorAtLeast3)
                    return QStringLiteral("Windows 8.1");
                return workstation ? QStringLiteral("Windows 8")
                                   : QStringLiteral("Windows Server 2012");
            }
            if (f.minorVersion == 3)
                return workstation ? QStringLiteral("Windows 8.1")
                                   : QStringLiteral("Windows Server 2012 R2");
            break;
        case 10:
            if (f.minorVersion == 0) {
                QString text = workstation ? QStringLiteral("Windows 10")
                                           : QStringLiteral("Windows Server 2016");
                if (!f.releaseId.isEmpty())
                    text += QLatin1Char(' ') + f.releaseId;
                return text;
            }
            break;
        default:
            break;
        }
        return (workstation ? QStringLiteral("Windows ") : QStringLiteral("Windows Server "))
               + numbers;
    }
    if (f.platformId == 1 && f.majorVersion == 4) {
        // Minor 90 has to be tested before the general nonzero case, which would call it Windows
        // 98 as it does 4.10.
        if (f.minorVersion == 90)
            return QStringLiteral("Windows 9x 4.90");
        return f.minorVersion != 0 ? QStringLiteral("Windows 98") : QStringLiteral("Windows 95");
    }
    return QStringLiteral("Windows ") + numbers;
}

QString windowsVersionText()
{
    return Platform::operatingSystemText();
}

QString processorArchitectureText()
{
    return Platform::architectureName();
}

bool isWindows7OrLater()
{
    // Every system the program runs on has what those features need.
    return true;
}

QString windowsReleaseId()
{
    return QString();
}

void networkAdapters(QList<NetworkAdapter> &adapters, bool physicalOnly)
{
    bool ok = false;
    const QList<Platform::NetworkInterface> interfaces = Platform::ethernetInterfaces(&ok);
    if (!ok) {
        std::printf("getifaddrs failed with error: %d\n", errno);
        return;
    }
    for (const Platform::NetworkInterface &item : interfaces) {
        // The record starts zeroed and at most 255 of the 256 description bytes are filled below,
        // so the name stays zero-terminated.
        NetworkAdapter adapter{};
        std::memcpy(adapter.address, item.hardwareAddress.constData(), 6);
        // 0x02 is the locally administered bit of the first octet: 0x52 has it set and is skipped,
        // 0x3C has it clear and is kept.
        if (physicalOnly && (adapter.address[0] & 0x02))
            continue;
        const QByteArray name = item.name.toUtf8().left(int(sizeof adapter.description) - 1);
        std::memcpy(adapter.description, name.constData(), size_t(name.size()));
        adapters.append(adapter);
    }
}

int processorCount()
{
    return Platform::onlineProcessorCount();
}

void volumeInformation(const QString &path, QString &label, int &kind)
{
    // Both results are reset first, so the early return cannot leave a caller's old values behind.
    label = QString();
    kind = 0;
    const Platform::MountEntry mount = Platform::mountEntryFor(path);
    if (mount.mountPoint.isEmpty())
        return;
    const bool removable = Platform::isRemovableDevice(mount.device);
    kind = Platform::volumeKindFor(mount.fileSystemType, removable);
    label = Platform::volumeLabel(mount.device);
}
