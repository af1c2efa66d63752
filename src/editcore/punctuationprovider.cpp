/*
 * Builds quotation marks, dashes and quoted texts in typographic or plain ASCII form. The switch
 * is read on each call, so a change affects later strings and leaves those already built as they
 * are.
 */
#include "editcore/punctuationprovider.h"

#include <QChar>

PunctuationProvider::~PunctuationProvider() = default;

PunctuationProvider &PunctuationProvider::instance()
{
    // Created on first use and shared, so setTypographic() on it changes the marks for every
    // caller of instance().
    static PunctuationProvider provider(true);
    return provider;
}

QString PunctuationProvider::leftSingleQuote() const
{
    return m_typographic ? QString(QChar(0x2018)) : QStringLiteral("'");
}

QString PunctuationProvider::rightSingleQuote() const
{
    return m_typographic ? QString(QChar(0x2019)) : QStringLiteral("'");
}

QString PunctuationProvider::leftDoubleQuote() const
{
    return m_typographic ? QString(QChar(0x201C)) : QStringLiteral("\"");
}

QString PunctuationProvider::rightDoubleQuote() const
{
    return m_typographic ? QString(QChar(0x201D)) : QStringLiteral("\"");
}

QString PunctuationProvider::longDash(const QString &before, const QString &after) const
{
    // Adds no spaces around the dash; callers put them into before and after.
    return before + longDash() + after;
}

QString PunctuationProvider::longDash() const
{
    return m_typographic ? QString(QChar(0x2014)) : QStringLiteral("--");
}

QString PunctuationProvider::doubleQuoted(const QString &text) const
{
    // The text goes in unchanged: quotation marks already inside it are neither doubled nor
    // escaped.
    return leftDoubleQuote() + text + rightDoubleQuote();
}

QString PunctuationProvider::singleQuoted(const QString &text) const
{
    return leftSingleQuote() + text + rightSingleQuote();
}

QString PunctuationProvider::quoted(const QString &text) const
{
    return singleQuoted(text);
}
