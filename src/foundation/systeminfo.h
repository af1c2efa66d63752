#pragma once

#include <QList>
#include <QString>

// The operating system, processor, network adapters, processor count and drive facts of
// the machine, for the crash report, downloads, scripts and the disk explorer.

// The version facts a Windows system reports, from which its name is made.
struct WindowsVersionFacts
{
    bool queried = true; // false when the version query failed
    int majorVersion = 0;
    int minorVersion = 0;
    int platformId = 2;  // 1 the 9x family, 2 the NT family
    int productType = 1; // 1 a workstation, anything else a server
    quint32 suiteMask = 0;
    int processorArchitecture = 0; // 0 x86, 5 arm, 6 ia64, 9 x64
    bool serverR2 = false;         // the system metric of Server 2003 R2
    bool minorAtLeast3 = false;    // the system confirms a minor version of at least 3
    QString releaseId;
};

// The name of a Windows version, from its facts.
QString windowsVersionTextFor(const WindowsVersionFacts &facts);

// The name of the running operating system; never empty.
QString windowsVersionText();
// "x86", "x64", "arm", "ia64" or "unknown".
QString processorArchitectureText();
// Whether the system offers what the editors' suggestions and go-to commands need.
bool isWindows7OrLater();
// The release id of a Windows system; empty elsewhere.
QString windowsReleaseId();

struct NetworkAdapter
{
    quint8 address[6];
    char description[256];
};

// Appends a record for each Ethernet or wireless adapter; with physicalOnly, adapters whose
// address is locally administered are left out.
void networkAdapters(QList<NetworkAdapter> &adapters, bool physicalOnly);
int processorCount();
// The kind (0 unknown, 1 removable, 2 fixed, 3 remote, 4 CD-ROM, 5 RAM disk) and the volume
// label of the drive that holds the path; the label is null when the volume has none.
void volumeInformation(const QString &path, QString &label, int &kind);
