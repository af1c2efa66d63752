/*
 * Rewrites text for pasting by successive replacements on a copy, where the order of the
 * replacements matters.
 */
#include "editcore/textcommands/clipboardtext.h"

#include <QLatin1Char>
#include <QLatin1String>

namespace TextCommands {

QString normalizeLineEnds(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    // Pairs go first; otherwise each would turn into two line feeds.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString makeString(const QString &text)
{
    QString result = text;
    // Backslashes go first, or the ones added below for line feeds and quotes would be doubled
    // too.
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    result.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString makeComment(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("*/"), QLatin1String("**"));
    return QLatin1String("/*") + result + QLatin1String("*/");
}

} // namespace TextCommands
