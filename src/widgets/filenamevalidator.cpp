/*
 * Judges a file name on each edit, refusing a wrong character at once but letting an incomplete
 * name stand.
 */
#include "widgets/filenamevalidator.h"

FileNameValidator::FileNameValidator(QObject *parent, const char *name)
    : QValidator(parent)
{
    setObjectName(QLatin1String(name));
}

QValidator::State FileNameValidator::validate(QString &input, int &) const
{
    // Blank text is unfinished rather than wrong, so the user can empty the field and type anew.
    if (input.trimmed().isEmpty())
        return Intermediate;
    bool onlyDots = true;
    for (const QChar c : input) {
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('_') && c != QLatin1Char(' ')
            && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return Invalid;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    // Still typing: "..." may become "...name".
    return onlyDots ? Intermediate : Acceptable;
}
