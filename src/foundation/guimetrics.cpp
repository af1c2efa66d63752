/*
 * Computes pixel sizes from font metrics and aspect ratios, and walks QObject parent chains. The
 * size functions look up one integer fraction and derive the missing side from the given one.
 * Nothing here keeps state between calls.
 */
#include "foundation/guimetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QObject>

#include <cstring>

namespace {

// The ratio of width to height. The exact fractions keep 300 high at 4:3 exactly 400 wide.
struct AspectRatio
{
    qint64 width;
    qint64 height;
};

// A value without a case of its own gets 4:3, so callers may pass any int.
AspectRatio aspectRatio(int aspect)
{
    switch (aspect) {
    case Aspect16To9:
        return {16, 9};
    case AspectGolden:
        // The golden ratio to nine places.
        return {1618033989, 1000000000};
    default:
        return {4, 3};
    }
}

} // namespace

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    return metrics.horizontalAdvance(text);
}

int charWidth(const QFontMetrics &metrics, QChar c)
{
    return metrics.horizontalAdvance(c);
}

QSize fontAspectSize(const QFont &font, int characters, int aspect)
{
    return aspectSizeForWidth(characters * QFontMetrics(font).averageCharWidth(), aspect);
}

QSize aspectSizeForHeight(int height, int aspect)
{
    const AspectRatio ratio = aspectRatio(aspect);
    // The qint64 ratio widens the product, which the nine-digit golden factors need. The division
    // truncates: 100 high at 16:9 is 1600 / 9, so 177 wide.
    return QSize(int(height * ratio.width / ratio.height), height);
}

QSize aspectSizeForWidth(int width, int aspect)
{
    const AspectRatio ratio = aspectRatio(aspect);
    return QSize(width, int(width * ratio.height / ratio.width));
}

// The class name must match exactly; an ancestor of a derived class is passed over.
QObject *findAncestorByClassName(const QObject *object, const char *className)
{
    if (!object)
        return nullptr;
    for (QObject *ancestor = object->parent(); ancestor; ancestor = ancestor->parent()) {
        if (std::strcmp(ancestor->metaObject()->className(), className) == 0)
            return ancestor;
    }
    return nullptr;
}

// A null object gives false, even for a null candidate.
bool isSameOrAncestor(const QObject *object, const QObject *candidate)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == candidate)
            return true;
    }
    return false;
}
