#pragma once

#include <QFileInfo>
#include <QMap>
#include <QString>

class QPixmap;

// The display name and picture of a file, a folder or a drive, as the open dialogs, the disk
// explorer and the address combo box show them.

// Independent switches of describeFileInfo.
enum DescribeFileInfoOption {
    // Name a file by its file name rather than its absolute path.
    DescribeFileName = 0x1,
    // Look a file's picture up by its file type.
    DescribeFileTypeIcon = 0x2,
    // Ask the desktop's icon theme for a file's picture.
    DescribeSystemIcon = 0x4
};

struct FileDescription
{
    QString name;
    // Shared, never null and never freed by the caller.
    QPixmap *icon = nullptr;
};

// The name and picture of the item. "//" is the computer. A drive root ending in ":/" is
// named from its volume label ("Local Disk (D:)"); every other name has native separators.
// A folder gets the closed folder picture; a file, in the order the options allow, the
// picture of its file type, the desktop's picture for its kind of file, the default (or the
// document picture when the default is null).
FileDescription describeFileInfo(const QFileInfo &info, int options, QPixmap *defaultIcon);

// The drive naming step on its own: the name and picture of a drive called drive ("D:") with
// that volume label and kind (as volumeInformation gives them).
FileDescription describeDrive(const QString &drive, const QString &label, int kind);

// The pictures of file types by lower-case extension (or XML document type) that the
// file-type option consults; filled by whoever knows them, shared by every caller.
QMap<QString, QPixmap *> &fileTypePictures();
