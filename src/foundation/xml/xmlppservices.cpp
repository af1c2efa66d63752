#include "foundation/xml/xmlppservices.h"

namespace {

QString keepText(const QString &text, const XmlPPServices::Variables &)
{
    return text;
}

QString keepSystemText(const QString &text)
{
    return text;
}

bool noDateTime(const QString &, QString *)
{
    return false;
}

QStringList wholeText(const QString &text, bool keepEmpty)
{
    if (text.isEmpty() && !keepEmpty)
        return QStringList();
    return QStringList(text);
}

bool noBoolean(const QString &, bool *ok)
{
    if (ok)
        *ok = false;
    return false;
}

quint64 noUnsigned(const QString &, bool *ok)
{
    if (ok)
        *ok = false;
    return 0;
}

qint64 noInteger(const QString &, bool *ok)
{
    if (ok)
        *ok = false;
    return 0;
}

XmlPPServices withDefaults(XmlPPServices services)
{
    if (!services.expandMacros)
        services.expandMacros = keepText;
    if (!services.replaceSystemMacros)
        services.replaceSystemMacros = keepSystemText;
    if (!services.dynamicDateTimeMacro)
        services.dynamicDateTimeMacro = noDateTime;
    if (!services.decodeStringList)
        services.decodeStringList = wholeText;
    if (!services.evaluateBoolean)
        services.evaluateBoolean = noBoolean;
    if (!services.evaluateUnsigned)
        services.evaluateUnsigned = noUnsigned;
    if (!services.evaluateInteger)
        services.evaluateInteger = noInteger;
    return services;
}

XmlPPServices &registered()
{
    static XmlPPServices services = withDefaults(XmlPPServices());
    return services;
}

} // namespace

const XmlPPServices &XmlPPServices::current()
{
    return registered();
}

void XmlPPServices::install(const XmlPPServices &services)
{
    registered() = withDefaults(services);
}
