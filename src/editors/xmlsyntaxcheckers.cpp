/*
 * Tests documents with XML suffixes for well-formedness by reading them through once and reporting
 * where the reader stopped.
 */
#include "editors/xmlsyntaxcheckers.h"

#include <QXmlStreamReader>

#include <algorithm>

bool XmlSyntaxCheckers::hasChecker(const QString &suffix) const
{
    return suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0;
}

bool XmlSyntaxCheckers::check(const QString &suffix, const QString &text, Failure *failure)
{
    // A suffix without a checker counts as passed, and failure is left untouched.
    if (!hasChecker(suffix))
        return true;
    QXmlStreamReader reader(text);
    // atEnd() also becomes true on an error, so the loop stops at the first one. Empty text ends
    // in an error too.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    if (failure) {
        failure->message = reader.errorString();
        failure->line = int(reader.lineNumber());
        // The reader stands after the offending character; the editor's columns count from 1.
        failure->column = std::max(int(reader.columnNumber()), 1);
    }
    return false;
}
