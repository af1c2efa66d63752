#include "foundation/textutils.h"

#include <QDomNode>
#include <QTextStream>

QString escapeHtml(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    result.replace(QChar(0x00B7), QLatin1String("&middot;"));
    return result;
}

QString unescapeHtml(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    result.replace(QLatin1String("&middot;"), QString(QChar(0x00B7)));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

QString domChildrenText(const QDomNode &node)
{
    QString result;
    QTextStream stream(&result);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, 0);
    stream.flush();
    return result;
}

QString pairValue(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const QPair<QString, QString> &pair : pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}
