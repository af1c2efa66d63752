/*
 * Picks a language record from a file suffix and turns the text of the column guides into numbers.
 */
#include "editcore/languagesettings.h"

#include <QRegularExpression>

namespace LanguageSettings {

Language languageForSuffix(const QString &suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("java"))
        return Java;
    static const char *const cFamily[] = {"c", "h", "cpp", "hpp", "cxx", "hxx", "cc", "hh"};
    for (const char *known : cFamily) {
        if (lower == QLatin1String(known))
            return CAndCpp;
    }
    if (lower == QLatin1String("s") || lower == QLatin1String("asm")
        || lower == QLatin1String("inc"))
        return Assembly;
    return OtherText;
}

QList<int> parseColumnGuides(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;:]"));
    QList<int> guides;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        // Spaces around a number are allowed, and order and duplicates are kept: " 72, x;-4:8"
        // gives 72 and 8, as "x" does not convert and -4 is below 0.
        const int column = part.trimmed().toInt(&ok, 10);
        if (ok && column >= 0)
            guides.append(column);
    }
    return guides;
}

} // namespace LanguageSettings
