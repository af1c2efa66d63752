/*
 * Supplies the do-nothing answers of the kit's services and passes the kit's calls on to whichever
 * provider is registered. createLayoutValue(), message() and makeTargetSelection() look their
 * service up on each call, so a provider registered or withdrawn later counts from the next call
 * on. LayoutValue builds its rectangle access on the virtual value() and setValue(), so an
 * implementation only has to store text.
 */
#include "widgets/kitservices.h"

#include "foundation/service.h"

#include <QStringList>

namespace KitServices {

LayoutValue::~LayoutValue() = default;

QRect LayoutValue::toRect() const
{
    return rectFromText(value());
}

void LayoutValue::setRect(const QRect &rect)
{
    setValue(textFromRect(rect));
}

QRect LayoutValue::rectFromText(const QString &text)
{
    if (text.isNull())
        return QRect();
    const QStringList parts = text.split(QLatin1Char(','));
    // The split keeps empty parts, so "1,2,3,4," has five and is refused, as is an empty text with
    // its single part.
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return QRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Writes the size, not the right and bottom edges, to match the QRect constructor used in
// rectFromText(): "10,20,300,200" reads back as the same rectangle.
QString LayoutValue::textFromRect(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4")
            .arg(rect.left())
            .arg(rect.top())
            .arg(rect.width())
            .arg(rect.height());
}

Settings::~Settings() = default;

std::unique_ptr<LayoutValue> Settings::createValue(const LayoutValueDefinition &)
{
    return nullptr;
}

std::unique_ptr<LayoutValue> createLayoutValue(const LayoutValueDefinition &valueDefinition)
{
    return Service<Settings>::get().createValue(valueDefinition);
}

MessageTable::~MessageTable() = default;

QString MessageTable::message(const QString &) const
{
    return QString();
}

QString message(const QString &key)
{
    return Service<MessageTable>::get().message(key);
}

QString objectMessageKey(const QString &objectName, const QString &suffix)
{
    return objectName.section(QLatin1Char(':'), 0, 0) + suffix;
}

TargetSelection::~TargetSelection() = default;

QWidget *TargetSelection::make(const PropertyClass *, QWidget *, Qt::WindowFlags)
{
    return nullptr;
}

QWidget *
makeTargetSelection(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags)
{
    return Service<TargetSelection>::get().make(propertyClass, parent, flags);
}

BookmarkDrag::~BookmarkDrag() = default;

void BookmarkDrag::start(QWidget *, const LinkBookmark &) {}

} // namespace KitServices
