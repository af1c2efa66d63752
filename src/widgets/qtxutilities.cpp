/*
 * Answers small lookups without keeping any state. The index functions search a meta-object and
 * filter out inherited members on request; the pattern functions work as a pair, one building the
 * list that the other tests a text against. Unknown names give -1 and unknown symbol kinds a
 * fallback picture.
 */
#include "widgets/qtxutilities.h"

#include <QMetaObject>

namespace QTx {

int propertyIndex(const QMetaObject *metaObject, const char *name, bool includeInherited)
{
    if (!metaObject || !name)
        return -1;
    const int index = metaObject->indexOfProperty(name);
    // Indexes run on from the base classes, so one below the offset belongs to a base class.
    if (index < 0 || (!includeInherited && index < metaObject->propertyOffset()))
        return -1;
    return index;
}

int slotIndex(const QMetaObject *metaObject, const char *signature, bool includeInherited)
{
    if (!metaObject || !signature)
        return -1;
    // indexOfSlot() expects the normalized form; this lets "setText( const QString & )" find
    // "setText(QString)".
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    const int index = metaObject->indexOfSlot(normalized.constData());
    if (index < 0 || (!includeInherited && index < metaObject->methodOffset()))
        return -1;
    return index;
}

QList<QRegExp> splitPatternList(const QString &text)
{
    QList<QRegExp> patterns;
    if (text.isEmpty())
        return patterns;
    QChar separator = QLatin1Char(';');
    // A space separates only when there is no semicolon, so "my file.c;*.h" keeps its space and
    // gives two patterns, while "*.c *.h" is split at the space.
    if (!text.contains(separator) && text.contains(QLatin1Char(' ')))
        separator = QLatin1Char(' ');
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString pattern = part.trimmed();
        patterns.append(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard));
    }
    return patterns;
}

bool matchesPatternList(const QList<QRegExp> &patterns, const QString &text)
{
    for (const QRegExp &pattern : patterns) {
        if (pattern.exactMatch(text))
            return true;
    }
    // An empty list ends here too, so it matches nothing.
    return false;
}

int symbolKindIconIndex(int kind)
{
    // The result is no fixed offset from the kind: 11 gives 9, but 16 gives 8. Kind 12 has no case
    // and shares 10 with the other unlisted kinds.
    switch (kind) {
    case 3:
        return 0;
    case 4:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    case 8:
        return 5;
    case 9:
        return 6;
    case 10:
        return 7;
    case 11:
        return 9;
    case 13:
        return 11;
    case 14:
        return 12;
    case 15:
        return 13;
    case 16:
        return 8;
    case 17:
        return 14;
    case 18:
        return 15;
    default:
        return 10;
    }
}

} // namespace QTx
