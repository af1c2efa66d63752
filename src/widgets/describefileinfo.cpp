/*
 * Turns a path into a display name and a shared picture. describeFileInfo sorts the item into
 * computer, drive root, folder or file, and hands roots ending in ":/" to describeDrive; a file
 * goes through a chain of picture sources, each tried only while the icon is still null. Theme
 * pictures are cached in maps that live for the whole run, so the callers share the pointers.
 */
#include "widgets/describefileinfo.h"

#include "foundation/path.h"
#include "foundation/systeminfo.h"
#include "widgets/embeddedimages.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPixmap>

namespace {

// The desktop's picture for the kind of file (by its name only: reading every file of a
// large folder would stall the listing), one shared pixmap per kind; null when the theme has
// none.
QPixmap *systemFilePicture(const QFileInfo &info)
{
    // Most names of a folder share a few extensions: their pictures are found once.
    // Kept for the whole run (never destroyed), as the kit's own pictures are.
    static auto &bySuffix = *new QHash<QString, QPixmap *>;
    const QString suffix = info.suffix().toLower();
    if (!suffix.isEmpty()) {
        const auto known = bySuffix.constFind(suffix);
        if (known != bySuffix.constEnd())
            return known.value();
    }
    static auto &pictures = *new QHash<QString, QPixmap *>;
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // Different suffixes can lead to one icon name, as jpg and jpeg do with image-jpeg, and then
    // share the pixmap stored under it.
    const QString name = type.iconName();
    const auto known = pictures.constFind(name);
    if (known != pictures.constEnd())
        return known.value();
    QPixmap *picture = nullptr;
    if (!suffix.isEmpty())
        bySuffix.insert(suffix, picture);
    // This call comes before any theme lookup because it also sets up Qt's search paths and theme
    // name.
    if (EmbeddedImages::useIconTheme()) {
        QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (!icon.isNull())
            picture = new QPixmap(icon.pixmap(16, 16));
    }
    // A null picture is stored too, so a kind that the theme lacks is not looked up again.
    pictures.insert(name, picture);
    if (!suffix.isEmpty())
        bySuffix.insert(suffix, picture);
    return picture;
}

} // namespace

QMap<QString, QPixmap *> &fileTypePictures()
{
    static QMap<QString, QPixmap *> pictures;
    return pictures;
}

// A volume label wins over the generic name of the kind. With an empty label, kind 2 and drive
// "D:" the name becomes "Local Disk (D:)".
FileDescription describeDrive(const QString &drive, const QString &label, int kind)
{
    QString shown = label;
    if (shown.isEmpty()) {
        switch (kind) {
        case 1:
            shown = QStringLiteral("Removable Disk");
            break;
        case 2:
            shown = QStringLiteral("Local Disk");
            break;
        case 3:
            shown = QStringLiteral("Network Drive");
            break;
        case 4:
            shown = QStringLiteral("Optical Drive");
            break;
        case 5:
            shown = QStringLiteral("RAM Drive");
            break;
        default:
            break;
        }
    }
    FileDescription description;
    switch (kind) {
    case 1:
        description.icon = removableDrivePixmap();
        break;
    case 3:
        description.icon = networkDrivePixmap();
        break;
    case 4:
        description.icon = opticalDrivePixmap();
        break;
    default:
        description.icon = fixedDrivePixmap();
        break;
    }
    // Both values go into one arg() call, so a label that itself contains "%2" is left as it is.
    description.name = QStringLiteral("%1 (%2)").arg(shown, drive);
    return description;
}

FileDescription describeFileInfo(const QFileInfo &info, int options, QPixmap *defaultIcon)
{
    FileDescription description;
    const QString absolute = info.absoluteFilePath();
    if (info.filePath() == QLatin1String("//") || absolute == QLatin1String("//")) {
        description.name = QStringLiteral("Computer");
        description.icon = computerPixmap();
        return description;
    }
    description.name = (options & DescribeFileName) ? info.fileName() : absolute;
    // A root has no file name after its last slash, so it shows its whole path even when
    // DescribeFileName is set.
    if (info.isDir() && info.isRoot() && info.fileName() != QLatin1String("..")) {
        description.name = absolute;
        if (absolute.endsWith(QLatin1String(":/"))) {
            QString label;
            int kind = 0;
            volumeInformation(absolute, label, kind);
            // Dropping the last character turns "D:/" into the "D:" that describeDrive expects.
            return describeDrive(absolute.left(absolute.size() - 1), label, kind);
        }
    }
    if (info.isDir()) {
        description.icon = folderClosedPixmap();
    } else {
        if ((options & DescribeFileTypeIcon) && !fileTypePictures().isEmpty())
            description.icon = fileTypePixmap(fileTypePictures(), Path(absolute));
        if (!description.icon && (options & DescribeSystemIcon))
            description.icon = systemFilePicture(info);
        if (!description.icon)
            description.icon = defaultIcon ? defaultIcon : documentPixmap();
    }
    // Computer and drive names have returned before this step, so a volume label keeps its
    // slashes.
    description.name = QDir::toNativeSeparators(description.name);
    return description;
}
