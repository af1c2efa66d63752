#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Facts about the running machine, read from the kernel and the distribution's files:
// operating system name, network interfaces, processors and mounted volumes.
namespace Platform {

// The distribution's name from the text of an os-release file: PRETTY_NAME, else NAME and
// VERSION (or VERSION_ID); empty when the text names nothing.
QString osReleaseName(const QByteArray &osReleaseText);

// The distribution's name and the kernel, as in "Debian GNU/Linux 12 (bookworm), Linux 6.1.0";
// the kernel alone without an os-release file, "Unknown" when nothing can be read.
QString operatingSystemText();

struct NetworkInterface
{
    QString name;
    QByteArray hardwareAddress; // six bytes
    bool wireless = false;
};

// The Ethernet-type interfaces (wired and wireless) in the system's order; loopback and other
// link types are left out. ok is false when the system cannot list them (errno kept).
QList<NetworkInterface> ethernetInterfaces(bool *ok = nullptr);

// Processors online, at least 1.
int onlineProcessorCount();

// A process as the kernel's process table records it: its state letter ('R', 'S', 'T' stopped,
// 'Z' for one that has ended and waits to be collected, ...; 0 when the table has no such
// process) and, for one that has ended, the wait status it left (-1 otherwise).
struct ProcessRecord
{
    char state = 0;
    int waitStatus = -1;
};
ProcessRecord processRecord(qint64 pid);
// The state letter alone.
char processState(qint64 pid);

struct MountEntry
{
    QByteArray device;
    QByteArray mountPoint;
    QByteArray fileSystemType;
};

// The entries of a mount table text in the form of /proc/self/mounts, with the octal escapes
// of blanks and backslashes decoded.
QList<MountEntry> parseMountTable(const QByteArray &text);

// The mounted volume that holds the path (the longest mount point above it), or an entry with
// an empty mount point when none does.
MountEntry mountEntryFor(const QString &path);

// Volume kinds: 0 unknown or virtual, 1 removable, 2 fixed, 3 remote, 4 optical, 5 RAM disk.
int volumeKindFor(const QByteArray &fileSystemType, bool removableDevice);
bool isRemovableDevice(const QByteArray &device);
// The label of a block device from the system's by-label links; null when it has none.
QString volumeLabel(const QByteArray &device);

} // namespace Platform
