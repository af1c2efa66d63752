#include "script/xmlppserviceregistration.h"

#include "foundation/xml/xmlppservices.h"
#include "projects/macroexpander.h"
#include "properties/stringlistcoding.h"
#include "script/expressions/simpleexpressionparser.h"

namespace {

QString expandMacros(const QString &text, const XmlPPServices::Variables &variables)
{
    return MacroExpander::instance()->expand(text, variables, false, false);
}

QString replaceSystemMacros(const QString &text)
{
    return MacroExpander::instance()->replaceSystemMacros(text);
}

// Each evaluation has a parser of its own, so no state of one file leaks into the next.
bool evaluateBoolean(const QString &text, bool *ok)
{
    SimpleExpressionParser parser;
    return parser.evaluateBoolean(text, ok);
}

quint64 evaluateUnsigned(const QString &text, bool *ok)
{
    SimpleExpressionParser parser;
    return parser.evaluateUnsigned(text, ok);
}

qint64 evaluateInteger(const QString &text, bool *ok)
{
    SimpleExpressionParser parser;
    return parser.evaluateInteger(text, ok);
}

} // namespace

void registerXmlPPServices()
{
    XmlPPServices services;
    services.expandMacros = expandMacros;
    services.replaceSystemMacros = replaceSystemMacros;
    services.dynamicDateTimeMacro = MacroExpander::dynamicDateTimeMacro;
    services.decodeStringList = decodeStringList;
    services.evaluateBoolean = evaluateBoolean;
    services.evaluateUnsigned = evaluateUnsigned;
    services.evaluateInteger = evaluateInteger;
    XmlPPServices::install(services);
}
