/*
 * Converts string lists to one text and back, with backslash escapes keeping separators inside
 * items apart from those between them.
 */
#include "stringlistcoding.h"

QString encodeStringList(const QStringList &list)
{
    QString text;
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        for (const QChar c : list.at(i)) {
            // The items "a;b" and "c" become "a\;b;c".
            if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
                text += QLatin1Char('\\');
            text += c;
        }
    }
    return text;
}

QStringList decodeStringList(const QString &text, bool keepEmpty)
{
    QStringList list;
    QString item;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Takes the next character literally; a lone backslash at the end is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            item += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            if (keepEmpty || !item.isEmpty())
                list.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no separator after it. An empty text thus gives one empty item with
    // keepEmpty, else none.
    if (keepEmpty || !item.isEmpty())
        list.append(item);
    return list;
}
