#pragma once

#include <QIcon>
#include <QMetaType>
#include <QPixmap>

// The accessors of the generated image tables, as test data.
using PixmapAccessor = QPixmap *(*)();
using IconAccessor = QIcon *(*)();
Q_DECLARE_METATYPE(PixmapAccessor)
Q_DECLARE_METATYPE(IconAccessor)
