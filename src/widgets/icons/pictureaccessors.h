#pragma once

// The accessor bodies: a slot per picture, decoded on the first call.

#include "widgets/embeddedimages.h"
#include "widgets/icons/picturedata.h"

#define AMBREL_PICTURE(accessor, data) \
    QPixmap *accessor() \
    { \
        static QPixmap *slot = nullptr; \
        return EmbeddedImages::singlePicture( \
                slot, PictureData::data##Png, PictureData::data##PngLength); \
    }

// A picture the icon theme may have: taken from there, with ours as the fallback.
#define AMBREL_THEMED_PICTURE(accessor, data, theme) \
    QPixmap *accessor() \
    { \
        static QPixmap *slot = nullptr; \
        return EmbeddedImages::themedPicture( \
                slot, theme, PictureData::data##Png, PictureData::data##PngLength); \
    }

#define AMBREL_ICON(accessor, data) \
    QIcon *accessor() \
    { \
        static QIcon *slot = nullptr; \
        static QPixmap *pictureSlots[3] = {}; \
        static const EmbeddedImages::IconSource sources[3] \
                = {{PictureData::data##32Png, PictureData::data##32PngLength}, \
                   {PictureData::data##22Png, PictureData::data##22PngLength}, \
                   {PictureData::data##16Png, PictureData::data##16PngLength}}; \
        return EmbeddedImages::multiSizeIcon(slot, pictureSlots, sources); \
    }
