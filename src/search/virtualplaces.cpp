/*
 * Serves the default places: it maps kinds to special folders and back, and builds the rows a
 * place lists. VirtualPlaces::entries picks a builder by kind: macro tables, mounted volumes, the
 * solution's files or a directory listing. Each builder returns rows holding the shown text, the
 * full path and a picture. Nothing is cached here, so each call asks for options, macros, mounts
 * and directory contents again.
 */
#include "search/virtualplaces.h"

#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectqueries.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "search/virtuallocation.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// An option that is not found gives empty text, which the callers take for an unset folder.
QString optionText(int position)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->value() : QString();
}

// The option may hold system macros, which are expanded here. Unset, it stays empty, so that
// samplesDirectory does not build a bare "/samples".
QString packagesDirectory()
{
    const QString text = optionText(EnvironmentOption::PackagesDirectory);
    return text.isEmpty() ? text : MacroExpander::instance()->replaceSystemMacros(text);
}

QString samplesDirectory()
{
    const QString packages = packagesDirectory();
    return packages.isEmpty() ? packages : packages + QLatin1String("/samples");
}

// One row per item: its file name (a root folder: its path) and its absolute path, folders
// first; hidden items and "." are left out, ".." is kept.
QList<MatchData> fileInfoEntries(const QFileInfoList &items)
{
    QList<MatchData> entries;
    for (const QFileInfo &item : items) {
        const QString fileName = item.fileName();
        // A root folder has an empty file name, so it is shown by its path and escapes the hidden
        // test. An entry named ".." is not treated as root and keeps its text even when the parent
        // is the root folder.
        const bool root = item.isDir() && item.isRoot() && fileName != QLatin1String("..");
        // On Unix ".." counts as hidden because of its leading dot, hence its exception.
        if (!root
            && (fileName == QLatin1String(".")
                || (item.isHidden() && fileName != QLatin1String(".."))))
            continue;
        MatchData entry;
        entry.text = root ? item.absoluteFilePath() : fileName;
        entry.name = item.absoluteFilePath();
        entry.pixmap = item.isDir() ? *folderClosedPixmap() : *documentPixmap();
        // The lower rank makes sortMatches put folders before files.
        entry.rank = item.isDir() ? -1 : 0;
        entries.append(entry);
    }
    sortMatches(entries);
    return entries;
}

// Matches whole path components: "/mnt" and "/mnt/data" pass, "/mntold" does not. The equality
// test comes first, so at() is reached only with a path longer than the prefix.
bool isUserVolume(const QString &rootPath)
{
    for (const char *parent : {"/media", "/run/media", "/mnt"}) {
        const QLatin1String prefix(parent);
        if (rootPath == prefix
            || (rootPath.startsWith(prefix) && rootPath.at(prefix.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

// The file system type decides before the path: an nfs volume at /mnt/data gets the network
// picture, an ext4 one there the fixed picture, and an ext4 one under /media the removable
// picture.
QPixmap *volumePixmap(const ComputerVolume &volume)
{
    const char *const network[]
            = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "davfs", "fuse.rclone", "9p"};
    for (const char *type : network) {
        if (volume.fileSystemType == type)
            return networkDrivePixmap();
    }
    if (volume.fileSystemType == "iso9660" || volume.fileSystemType == "udf")
        return opticalDrivePixmap();
    return volume.rootPath.startsWith(QLatin1String("/mnt")) ? fixedDrivePixmap()
                                                             : removableDrivePixmap();
}

QList<ComputerVolume> mountedVolumes()
{
    QList<ComputerVolume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (storage.isValid() && storage.isReady())
            volumes.append({storage.rootPath(), storage.fileSystemType()});
    }
    return volumes;
}

QList<MatchData> solutionFileEntries()
{
    QList<MatchData> entries;
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution)
        return entries;
    QStringList paths;
    // Only the solution's first child is handed to the collector; without children the list stays
    // empty.
    const QList<ProjectElement *> children = solution->children();
    if (!children.isEmpty())
        system->collectFilePaths(
                paths, children.first(), ProjectServices::activeConfiguration(), true);
    // Sorting brings equal paths together, which removeAdjacentDuplicates needs: b, a, b becomes
    // a, b, b and then a, b.
    paths.sort();
    removeAdjacentDuplicates(paths);
    for (const QString &path : paths) {
        MatchData entry;
        entry.text = QFileInfo(path).fileName();
        entry.name = path;
        entry.pixmap = *documentPixmap();
        entries.append(entry);
    }
    sortMatches(entries);
    // Equal neighbours (the same file name and path) are shown once.
    QList<MatchData> unique;
    for (const MatchData &entry : qAsConst(entries)) {
        if (!unique.isEmpty() && unique.last().text == entry.text
            && unique.last().name == entry.name)
            continue;
        unique.append(entry);
    }
    return unique;
}

} // namespace

VirtualPlaces::~VirtualPlaces() = default;

QString VirtualPlaces::directoryOfKind(int kind) const
{
    // Kinds that have no folder here, such as ProjectFolder and the list places, fall through to
    // the empty result.
    switch (kind) {
    case VirtualLocation::AmbrelFolder:
        return MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelDir"));
    case VirtualLocation::Home:
        return QDir::homePath();
    case VirtualLocation::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case VirtualLocation::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case VirtualLocation::Packages:
        return packagesDirectory();
    case VirtualLocation::Samples:
        return samplesDirectory();
    case VirtualLocation::Projects:
        return optionText(EnvironmentOption::ProjectsDirectory);
    default:
        return QString();
    }
}

int VirtualPlaces::kindOfDirectory(const QString &directory) const
{
    // The first match wins, so the order matters when folders coincide: if the projects folder is
    // set to the home folder, the answer is Home. directoryOfKind is virtual, so a subclass's
    // folders are compared here too.
    const int candidates[] = {VirtualLocation::Samples,
                              VirtualLocation::AmbrelFolder,
                              VirtualLocation::Home,
                              VirtualLocation::Desktop,
                              VirtualLocation::Documents,
                              VirtualLocation::Projects};
    const QDir place(directory);
    for (const int kind : candidates) {
        // An unset folder is no place: QDir would take it for the working directory.
        const QString special = directoryOfKind(kind);
        if (!special.isEmpty() && QDir(special) == place)
            return kind;
    }
    return VirtualLocation::Directory;
}

QList<MatchData> VirtualPlaces::entries(const VirtualLocation &location) const
{
    QList<MatchData> entries;
    switch (location.kind) {
    case VirtualLocation::Macros:
        appendFolderMacros(entries, MacroExpander::instance()->systemMacros());
        appendFolderMacros(entries, MacroExpander::instance()->globalMacros());
        return entries;
    case VirtualLocation::Computer:
        return computerPlaceEntries(mountedVolumes());
    case VirtualLocation::SolutionFiles:
        return solutionFileEntries();
    default:
        // Relies on the enum order: the list places lie below ProjectFolder (8). Those not handled
        // above, such as RecentFiles (3), list nothing here, and neither does a folder place
        // without a directory.
        if (location.kind < VirtualLocation::ProjectFolder || location.directory.isEmpty())
            return entries;
        return directoryPlaceEntries(location.directory);
    }
}

QList<MatchData> computerPlaceEntries(const QList<ComputerVolume> &volumes)
{
    MatchData root;
    root.text = root.name = QDir::rootPath();
    root.pixmap = *fixedDrivePixmap();
    QList<MatchData> entries{root};
    // Keyed by cleaned path, the map both orders the volumes and lists a repeated mount once,
    // keeping the first one met. Mounts /mnt/data, /proc and /media/usb give the rows /,
    // /media/usb and /mnt/data.
    QMap<QString, ComputerVolume> shown;
    for (const ComputerVolume &volume : volumes) {
        const QString path = QDir::cleanPath(volume.rootPath);
        if (isUserVolume(path) && !shown.contains(path))
            shown.insert(path, volume);
    }
    for (auto volume = shown.constBegin(); volume != shown.constEnd(); ++volume) {
        MatchData entry;
        entry.text = entry.name = volume.key();
        entry.pixmap = *volumePixmap(volume.value());
        entries.append(entry);
    }
    return entries;
}

QList<MatchData> directoryPlaceEntries(const QString &directory)
{
    // Sorted once, by the places' own order: the directory's sorting would only be undone.
    const QDir dir(directory);
    return fileInfoEntries(dir.entryInfoList(QDir::AllEntries, QDir::Unsorted));
}

void appendFolderMacros(QList<MatchData> &entries, const QMap<QString, QString> &table)
{
    // The ending is compared in lower case, so "AmbrelDir" passes and is shown as "$(AmbrelDir)".
    for (auto macro = table.constBegin(); macro != table.constEnd(); ++macro) {
        if (!macro.key().toLower().endsWith(QLatin1String("dir")) || macro.value().isEmpty()
            || !QFileInfo(macro.value()).isDir())
            continue;
        MatchData entry;
        entry.text = QStringLiteral("$(%1)").arg(macro.key());
        entry.name = macro.value();
        entry.pixmap = *folderOpenPixmap();
        entries.append(entry);
    }
}
