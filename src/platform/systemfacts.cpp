/*
 * Collects machine facts by reading text files, sysfs and /proc and by asking the C library. Pure
 * parsers for os-release and mount table text are kept apart from the functions that read the real
 * files, so they work on any text given to them. For volumes, mountEntryFor finds the entry that
 * holds a path; its device can go to isRemovableDevice and volumeLabel, and its file system type,
 * with the removable answer, to volumeKindFor. Whatever cannot be read ends in an empty or default
 * value, and no state is kept between calls.
 */
#include "platform/systemfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Platform {

namespace {

// An os-release value: quoted with " or ' or bare; inside double quotes a backslash makes
// the next character literal.
QString osReleaseValue(const QByteArray &raw)
{
    QByteArray value = raw.trimmed();
    // Quotes come off only as a matching pair, and the size check keeps a lone quote from being
    // counted as both ends.
    if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\''))
        && value.endsWith(value.at(0))) {
        const char quote = value.at(0);
        value = value.mid(1, value.size() - 2);
        if (quote == '"') {
            QByteArray unescaped;
            for (int i = 0; i < value.size(); ++i) {
                // Skips the backslash and takes the next character as it is: a\"b becomes a"b. A
                // backslash at the very end has nothing to escape and stays.
                if (value.at(i) == '\\' && i + 1 < value.size())
                    ++i;
                unescaped += value.at(i);
            }
            value = unescaped;
        }
    }
    return QString::fromUtf8(value).trimmed();
}

// Reads at most 64 KiB. A missing file and an empty one both give an empty array, so callers test
// just for emptiness.
QByteArray readSmallFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(64 * 1024);
}

// Files under /proc report no size; they are read to their end.
QByteArray readProcFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // The first digit may not exceed 3, so the value fits a byte: \377 is 3*64 + 7*8 + 7 =
        // 255. Anything that is not a backslash with three such digits is copied unchanged.
        if (c == '\\' && i + 3 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '3'
            && field.at(i + 2) >= '0' && field.at(i + 2) <= '7' && field.at(i + 3) >= '0'
            && field.at(i + 3) <= '7') {
            // For example, \040 gives 0*64 + 4*8 + 0 = 32, a blank.
            out += char((field.at(i + 1) - '0') * 64 + (field.at(i + 2) - '0') * 8
                        + (field.at(i + 3) - '0'));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

// udev writes unusual characters of link names as \xNN.
QString decodeUdevName(const QString &name)
{
    // Decoding works on bytes and the result is read as UTF-8 at the end, because one character
    // may be spread over several escapes: \xc3\xa9 is a single é.
    QByteArray bytes = QFile::encodeName(name);
    QByteArray out;
    for (int i = 0; i < bytes.size(); ++i) {
        bool ok = false;
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && bytes.at(i + 1) == 'x') {
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                // Together with the loop's own step this passes all four characters of the escape.
                // If the two digits do not parse, the backslash is copied like any other
                // character.
                i += 3;
                continue;
            }
        }
        out += bytes.at(i);
    }
    return QString::fromUtf8(out);
}

// Follows symbolic links, so different names of one device compare equal; the result is empty when
// the path does not exist.
QString canonicalDevice(const QByteArray &device)
{
    return QFileInfo(QFile::decodeName(device)).canonicalFilePath();
}

} // namespace

QString osReleaseName(const QByteArray &osReleaseText)
{
    QString pretty, name, version, versionId;
    const QList<QByteArray> lines = osReleaseText.split('\n');
    for (const QByteArray &rawLine : lines) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int equals = line.indexOf('=');
        // Lines without "=" or with nothing before it are skipped. The split is at the first "=",
        // so a value may contain more of them; when a key is repeated, the last one counts.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = osReleaseValue(line.mid(equals + 1));
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
        else if (key == "VERSION")
            version = value;
        else if (key == "VERSION_ID")
            versionId = value;
    }
    if (!pretty.isEmpty())
        return pretty;
    // NAME=Debian with VERSION_ID=12 gives "Debian 12". VERSION goes before VERSION_ID, and a
    // version without a name gives an empty result.
    const QString v = version.isEmpty() ? versionId : version;
    if (name.isEmpty())
        return QString();
    return v.isEmpty() ? name : name + QLatin1Char(' ') + v;
}

QString operatingSystemText()
{
    QByteArray release = readSmallFile(QStringLiteral("/etc/os-release"));
    if (release.isEmpty())
        release = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    const QString distribution = osReleaseName(release);

    QString kernel;
    utsname u{};
    if (uname(&u) == 0)
        kernel = QString::fromLocal8Bit(u.sysname) + QLatin1Char(' ')
                 + QString::fromLocal8Bit(u.release);
    kernel = kernel.trimmed();

    if (!distribution.isEmpty() && !kernel.isEmpty())
        return distribution + QLatin1String(", ") + kernel;
    if (!distribution.isEmpty())
        return distribution;
    if (!kernel.isEmpty())
        return kernel;
    return QStringLiteral("Unknown");
}

QList<NetworkInterface> ethernetInterfaces(bool *ok)
{
    QList<NetworkInterface> result;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        if (ok)
            *ok = false;
        return result;
    }
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface can be listed once for each of its addresses, and ifa_addr may be null. The
        // AF_PACKET entry is the one with the hardware address, so IPv4 and IPv6 entries do not
        // add duplicates.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        // The hardware type drops loopback, and the length check guarantees the six bytes copied
        // below.
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        NetworkInterface item;
        item.name = QString::fromLocal8Bit(entry->ifa_name);
        // The length is given because an address may contain zero bytes. The bytes are copied, so
        // they outlive freeifaddrs.
        item.hardwareAddress = QByteArray(reinterpret_cast<const char *>(link->sll_addr), 6);
        const QString sys = QStringLiteral("/sys/class/net/") + item.name;
        item.wireless = QFileInfo::exists(sys + QLatin1String("/wireless"))
                        || QFileInfo::exists(sys + QLatin1String("/phy80211"));
        result.append(item);
    }
    freeifaddrs(list);
    if (ok)
        *ok = true;
    return result;
}

int onlineProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which becomes 1, so callers may divide by the result.
    return count > 0 ? int(count) : 1;
}

ProcessRecord processRecord(qint64 pid)
{
    ProcessRecord record;
    if (pid <= 0)
        return record;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return record;
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const QByteArray text = stat.readAll();
    // The fields after the name hold no parentheses, so the last ")" ends the name. In "42 (a) b)
    // S 1" the text from two places further on starts with the state S.
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return record;
    const QList<QByteArray> fields = text.mid(close + 2).trimmed().split(' ');
    record.state = fields.value(0).isEmpty() ? 0 : fields.at(0).at(0);
    if (record.state == 'Z' || record.state == 'X') {
        // Field 52 of the record, the exit status as waitpid gives it.
        bool ok = false;
        // The list starts at field 3, the state, so field n is at index n - 3, and field 52 at 49.
        // If it is absent or not a number, waitStatus stays -1.
        const int status = fields.value(49).toInt(&ok);
        if (ok)
            record.waitStatus = status;
    }
    return record;
}

char processState(qint64 pid)
{
    return processRecord(pid).state;
}

QList<MountEntry> parseMountTable(const QByteArray &text)
{
    QList<MountEntry> entries;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        // Splitting comes before decoding: blanks inside a name are still written as \040 here and
        // cannot break a field in two.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        entries.append({unescapeMountField(fields.at(0)),
                        unescapeMountField(fields.at(1)),
                        unescapeMountField(fields.at(2))});
    }
    return entries;
}

MountEntry mountEntryFor(const QString &path)
{
    // Mount points are compared as text, so links in the path must be resolved first. A path that
    // does not exist resolves to nothing and gets the empty entry.
    const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    MountEntry best;
    if (target.isEmpty())
        return best;
    const QList<MountEntry> entries
            = parseMountTable(readProcFile(QStringLiteral("/proc/self/mounts")));
    for (const MountEntry &entry : entries) {
        const QByteArray &point = entry.mountPoint;
        // The added slash keeps /home from holding /home2/x. The root needs its own test, since
        // "/" plus a slash would match no path. For /home/a both "/" and "/home" hold, and the
        // longer one wins.
        const bool holds = point == "/" || target == point || target.startsWith(point + '/');
        // Later entries are mounted over earlier ones at the same point.
        if (holds && point.size() >= best.mountPoint.size())
            best = entry;
    }
    return best;
}

int volumeKindFor(const QByteArray &fileSystemType, bool removableDevice)
{
    static const char *const remote[] = {"nfs",
                                         "nfs4",
                                         "cifs",
                                         "smb3",
                                         "smbfs",
                                         "ncpfs",
                                         "afs",
                                         "9p",
                                         "ceph",
                                         "glusterfs",
                                         "fuse.sshfs",
                                         "davfs"};
    static const char *const optical[] = {"iso9660", "udf"};
    static const char *const ram[] = {"tmpfs", "ramfs"};
    static const char *const disk[] = {"ext2",
                                       "ext3",
                                       "ext4",
                                       "xfs",
                                       "btrfs",
                                       "vfat",
                                       "msdos",
                                       "exfat",
                                       "ntfs",
                                       "ntfs3",
                                       "f2fs",
                                       "zfs",
                                       "jfs",
                                       "reiserfs",
                                       "hfsplus",
                                       "overlay",
                                       "fuseblk",
                                       "squashfs",
                                       "nilfs2"};
    // The parameter is auto so that each array arrives with its own length and can be looped over.
    const auto in = [&fileSystemType](const auto &names) {
        for (const char *name : names)
            if (fileSystemType == name)
                return true;
        return false;
    };
    if (in(remote))
        return 3;
    if (in(optical))
        return 4;
    if (in(ram))
        return 5;
    // The removable flag matters for disk file systems alone; a removable device with iso9660 is
    // still 4. Types in none of the lists, such as proc, give 0.
    if (in(disk))
        return removableDevice ? 1 : 2;
    return 0;
}

bool isRemovableDevice(const QByteArray &device)
{
    const QString real = canonicalDevice(device);
    if (!real.startsWith(QLatin1String("/dev/")))
        return false;
    // sysfs lists block devices by kernel name, hence the resolved name: a link to /dev/sdb1 leads
    // to /sys/class/block/sdb1.
    const QString block = QStringLiteral("/sys/class/block/") + QFileInfo(real).fileName();
    // A partition has no such file of its own. Its sysfs entry is a link into the directory of its
    // disk, so ".." from sdb1 reaches sdb.
    QByteArray flag = readSmallFile(block + QLatin1String("/removable"));
    // A partition carries the flag of the disk it belongs to.
    if (flag.isEmpty())
        flag = readSmallFile(block + QLatin1String("/../removable"));
    return flag.trimmed() == "1";
}

QString volumeLabel(const QByteArray &device)
{
    const QString real = canonicalDevice(device);
    // A dangling label link also resolves to an empty path, so without this return an unknown
    // device would get that link's label.
    if (real.isEmpty())
        return QString();
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    // The links lead to device nodes, not regular files; QDir::System is what lets them into the
    // list.
    const QFileInfoList links
            = labels.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links) {
        if (link.canonicalFilePath() == real)
            return decodeUdevName(link.fileName());
    }
    return QString();
}

} // namespace Platform
