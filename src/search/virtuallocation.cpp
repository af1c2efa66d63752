/*
 * Builds place values and answers their label and identity. A place made from a kind alone asks
 * the places service for its folder, and fromDirectory asks it for the kind. The answer is stored
 * in the value, so a later change of settings does not reach a place that already exists.
 */
#include "search/virtuallocation.h"

#include "foundation/service.h"
#include "search/virtualplaces.h"

#include <QDir>
#include <QFileInfo>

VirtualLocation::VirtualLocation(int kind)
    : kind(kind)
    , directory(Service<VirtualPlaces>::get().directoryOfKind(kind))
{}

VirtualLocation VirtualLocation::fromDirectory(const QString &directory)
{
    // Cleaned first, so that the kind is looked up for the same path that is stored: "/a/b/../c/"
    // becomes "/a/c".
    const QString cleaned = QDir::cleanPath(directory);
    return VirtualLocation(Service<VirtualPlaces>::get().kindOfDirectory(cleaned), cleaned);
}

QString VirtualLocation::label() const
{
    // Indexed by kind, so the order must follow the Kind enum: the 17 texts cover 0 (Macros) to 16
    // (Projects), just below Directory.
    static const char *const labels[] = {"Macros",
                                         "Computer",
                                         "Open Files",
                                         "Recent Files",
                                         "Recent Places",
                                         "Recent Projects",
                                         "Project Files",
                                         "Solution Files",
                                         "Project Folder",
                                         "Solution Folder",
                                         "Ambrel",
                                         "Home",
                                         "Desktop",
                                         "Documents",
                                         "Packages",
                                         "Samples",
                                         "Projects"};
    if (kind >= 0 && kind < Directory)
        return QString::fromLatin1(labels[kind]);
    if (kind == Directory) {
        // The root folder has no name of its own: it shows as itself.
        const QString name = QDir(directory).dirName();
        return name.isEmpty() ? directory : name;
    }
    if (kind == NoPlace)
        return QString();
    return QStringLiteral("???");
}

bool VirtualLocation::isSamePlace(const VirtualLocation &other) const
{
    if (kind != other.kind)
        return false;
    // List places have an empty directory; two of the same kind compare equal without asking the
    // file system.
    auto canonical = [](const QString &path) {
        return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    };
    return canonical(directory) == canonical(other.directory);
}
