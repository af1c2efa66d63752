#include "widgets/embeddedimages.h"

#include "widgets/icons/picturedata.h"

namespace EmbeddedImages {

QPixmap *singlePicture(QPixmap *&slot, const unsigned char *bytes, unsigned int length)
{
    if (!slot) {
        slot = new QPixmap;
        slot->loadFromData(bytes, length, "PNG");
    }
    return slot;
}

QIcon *multiSizeIcon(QIcon *&slot, QPixmap *(&pictureSlots)[3], const IconSource (&sources)[3])
{
    for (int i = 0; i < 3; ++i)
        singlePicture(pictureSlots[i], sources[i].bytes, sources[i].length);
    if (!slot) {
        slot = new QIcon;
        // Smallest first; Qt picks the picture that fits the requested size.
        for (int i = 2; i >= 0; --i)
            slot->addPixmap(*pictureSlots[i], QIcon::Normal, QIcon::Off);
    }
    return slot;
}

} // namespace EmbeddedImages

#define AMBREL_PICTURE(accessor, data)                                                        \
    QPixmap *accessor()                                                                        \
    {                                                                                          \
        static QPixmap *slot = nullptr;                                                        \
        return EmbeddedImages::singlePicture(slot, PictureData::data##Png,                     \
                                             PictureData::data##PngLength);                   \
    }

AMBREL_PICTURE(informationShieldPixmap, informationShield)
AMBREL_PICTURE(warningShieldPixmap, warningShield)
AMBREL_PICTURE(criticalShieldPixmap, criticalShield)
AMBREL_PICTURE(questionShieldPixmap, questionShield)
AMBREL_PICTURE(successShieldPixmap, successShield)
AMBREL_PICTURE(chevronUpCirclePixmap, chevronUpCircle)
AMBREL_PICTURE(chevronDownCirclePixmap, chevronDownCircle)
