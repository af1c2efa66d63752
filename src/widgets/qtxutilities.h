#pragma once

// Small lookups of the QTx family: meta-object indexes, file-pattern lists and the pictures
// of symbol kinds.

#include <QList>
#include <QRegExp>
#include <QString>

struct QMetaObject;

namespace QTx {

// The index of the property, or -1 when it is missing or, without includeInherited, declared
// only in a base class.
int propertyIndex(const QMetaObject *metaObject, const char *name, bool includeInherited);
// The same for a slot signature such as "setText(QString)".
int slotIndex(const QMetaObject *metaObject, const char *signature, bool includeInherited);

// "*.c;*.h" or "*.c *.h": case-insensitive wildcard patterns, in order.
QList<QRegExp> splitPatternList(const QString &text);
// Whether one of the patterns matches the whole text.
bool matchesPatternList(const QList<QRegExp> &patterns, const QString &text);

// The picture index of a symbol kind in the narrowing lists.
int symbolKindIconIndex(int kind);

} // namespace QTx
