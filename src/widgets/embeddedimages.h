#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures the kit carries inside the program. Each accessor decodes its picture on the
// first call and returns the same object from then on; the picture lives until the process
// ends and no caller deletes it. A picture whose data cannot be decoded is a null pixmap,
// never a null pointer.

namespace EmbeddedImages {
// The shared machinery of the accessors: decode into the slot on the first call.
QPixmap *singlePicture(QPixmap *&slot, const unsigned char *bytes, unsigned int length);
struct IconSource
{
    const unsigned char *bytes;
    unsigned int length;
};
// A multi-size icon from its 32x32, 22x22 and 16x16 pictures, each with a slot of its own.
QIcon *multiSizeIcon(QIcon *&slot, QPixmap *(&pictureSlots)[3], const IconSource (&sources)[3]);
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
