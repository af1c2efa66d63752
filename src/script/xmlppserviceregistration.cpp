/*
 * Passes each request of the XML preprocessor on to the code that does the work: macros to
 * MacroExpander, lists to a free function, expressions to a SimpleExpressionParser made for that
 * one call. Nothing is kept between calls, and results and ok flags go back unchanged.
 */
#include "script/xmlppserviceregistration.h"

#include "projects/macroexpander.h"
#include "properties/stringlistcoding.h"
#include "script/expressions/simpleexpressionparser.h"

QString ScriptXmlPPServices::expandMacros(const QString &text, const Variables &variables) const
{
    return MacroExpander::instance()->expand(text, variables, false, false);
}

QString ScriptXmlPPServices::replaceSystemMacros(const QString &text) const
{
    return MacroExpander::instance()->replaceSystemMacros(text);
}

bool ScriptXmlPPServices::dynamicDateTimeMacro(const QString &name, QString *value) const
{
    return MacroExpander::dynamicDateTimeMacro(name, value);
}

QStringList ScriptXmlPPServices::decodeStringList(const QString &text, bool keepEmpty) const
{
    // The leading :: selects the free function; without it the name would find this member, which
    // would call itself without end.
    return ::decodeStringList(text, keepEmpty);
}

bool ScriptXmlPPServices::evaluateBoolean(const QString &text, bool *ok) const
{
    SimpleExpressionParser parser;
    return parser.evaluateBoolean(text, ok);
}

quint64 ScriptXmlPPServices::evaluateUnsigned(const QString &text, bool *ok) const
{
    SimpleExpressionParser parser;
    return parser.evaluateUnsigned(text, ok);
}

qint64 ScriptXmlPPServices::evaluateInteger(const QString &text, bool *ok) const
{
    SimpleExpressionParser parser;
    return parser.evaluateInteger(text, ok);
}
