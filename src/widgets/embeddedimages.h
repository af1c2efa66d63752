#pragma once

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>

class Path;

// The pictures the kit carries inside the program. Each accessor decodes its picture on the
// first call and returns the same object from then on; the picture lives until the process
// ends and no caller deletes it. A picture whose data cannot be decoded is a null pixmap,
// never a null pointer.

namespace EmbeddedImages {
// The shared machinery of the accessors: decode into the slot on the first call.
QPixmap *singlePicture(QPixmap *&slot, const unsigned char *bytes, unsigned int length);
// The same, but the picture of that name in the desktop's icon theme (or, without a desktop,
// one of the freedesktop themes Debian installs) when it has one; ours otherwise.
QPixmap *themedPicture(QPixmap *&slot,
                       const char *themeName,
                       const unsigned char *bytes,
                       unsigned int length);
// Whether a freedesktop icon theme is in use; finds and sets one on the first call.
bool useIconTheme();
struct IconSource
{
    const unsigned char *bytes;
    unsigned int length;
};
// A multi-size icon from its 32x32, 22x22 and 16x16 pictures, each with a slot of its own.
QIcon *multiSizeIcon(QIcon *&slot, QPixmap *(&pictureSlots)[3], const IconSource (&sources)[3]);
// An icon of an accessor's picture that calls the accessor only when the icon is first drawn
// or measured, so that the commands of a window that is not in view cost no picture (nor,
// for a themed one, the desktop theme's lookups) until it shows. The icon is made of the
// picture by iconOf when given, else as QIcon(picture). The icon is never null.
QIcon deferredIcon(QPixmap *(*picture)(), QIcon (*iconOf)(const QPixmap &) = nullptr);
// The same for an accessor of a whole icon (a multi-size one).
QIcon deferredIcon(QIcon *(*icon)());
} // namespace EmbeddedImages

// Message levels, 32x32: glossy shields on a transparent background.
QPixmap *informationShieldPixmap();
QPixmap *warningShieldPixmap();
QPixmap *criticalShieldPixmap();
QPixmap *questionShieldPixmap();
QPixmap *successShieldPixmap();

// Toggle buttons of disclosure headings, 16x16: a round light-blue button with a chevron.
QPixmap *chevronUpCirclePixmap();
QPixmap *chevronDownCirclePixmap();

// The picture of a file's type from the caller's map: an XML file by its document type when
// the map knows it, else every file by its lower-case last extension. A missing extension is
// added to the map with a null picture, and null is returned.
QPixmap *fileTypePixmap(QMap<QString, QPixmap *> &pictures, const Path &file);

// The PNG bytes of a vendor's logo (names compared in lower case) and their number through
// length; null, with length untouched, for a vendor without a logo. "generic" gives the
// product logo. The caller decodes and caches the picture itself.
const unsigned char *companyLogo(const QString &vendor, int *length);
