/*
 * Works out counts, menu texts and type names from the arguments alone, except that typeNameOf()
 * asks the file type registry.
 */
#include "mainwindow/windows/windowlisting.h"

#include "properties/filetyperegistry.h"

#include <QtGlobal>

namespace WindowListing {

int windowActionCount(int editors, int entryCount)
{
    // Widened to 64 bits so that adding one cannot overflow. A negative count is taken as 0: with
    // 5 editors, -3 gives 1, while 30 editors and a count of 50 give 20.
    const qint64 wanted = qint64(qMax(entryCount, 0)) + 1;
    return int(qMin<qint64>(qMin<qint64>(editors, wanted), MaximumWindowActions));
}

QString windowActionText(int index, const QString &text, bool numbered)
{
    if (index < 9 && numbered)
        return QStringLiteral("&%1 %2").arg(index + 1).arg(text);
    return text;
}

QString typeNameOf(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.b/readme" has its dot at 1 and its slash
    // at 3, so the extension is empty.
    const QString extension = dot > slash ? fileName.mid(dot + 1) : QString();
    return FileTypeRegistry::instance().typeName(extension);
}

QString typeDescription(const QStringList &rows, const QString &extension)
{
    QString best;
    int fewest = -1;
    for (const QString &row : rows) {
        const int bar = row.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QStringList extensions = row.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!extensions.contains(extension))
            continue;
        if (fewest < 0 || extensions.size() < fewest) {
            fewest = int(extensions.size());
            best = row.left(bar);
        }
    }
    // Still -1 only if no row matched; an empty description would not tell that.
    if (fewest < 0)
        return QStringLiteral(".%1 File").arg(extension);
    return best.replace(QLatin1String(" Files"), QLatin1String(" File"));
}

} // namespace WindowListing
