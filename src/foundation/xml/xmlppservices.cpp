/*
 * Gives the base-class answers: the text methods hand back their input, and the methods that can
 * fail say so by returning false or through ok.
 */
#include "foundation/xml/xmlppservices.h"

XmlPPServices::~XmlPPServices() = default;

QString XmlPPServices::expandMacros(const QString &text, const Variables &) const
{
    return text;
}

QString XmlPPServices::replaceSystemMacros(const QString &text) const
{
    return text;
}

bool XmlPPServices::dynamicDateTimeMacro(const QString &, QString *) const
{
    return false;
}

QStringList XmlPPServices::decodeStringList(const QString &text, bool keepEmpty) const
{
    // An empty text is no item at all unless keepEmpty is set, which gives one empty item; "a;b"
    // stays a single item.
    if (text.isEmpty() && !keepEmpty)
        return QStringList();
    return QStringList(text);
}

bool XmlPPServices::evaluateBoolean(const QString &, bool *ok) const
{
    // The caller may pass null when it needs only the value.
    if (ok)
        *ok = false;
    return false;
}

quint64 XmlPPServices::evaluateUnsigned(const QString &, bool *ok) const
{
    if (ok)
        *ok = false;
    return 0;
}

qint64 XmlPPServices::evaluateInteger(const QString &, bool *ok) const
{
    if (ok)
        *ok = false;
    return 0;
}
