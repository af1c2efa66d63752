#pragma once

#include "foundation/xml/xmlppservices.h"

// Hands the XML preprocessor the macro expander, the string-list decoding and the expression
// language. The start-up registers one with Service<XmlPPServices> before any preprocessed
// file is read and withdraws it at stop.
class ScriptXmlPPServices : public XmlPPServices
{
public:
    QString expandMacros(const QString &text, const Variables &variables) const override;
    QString replaceSystemMacros(const QString &text) const override;
    bool dynamicDateTimeMacro(const QString &name, QString *value) const override;
    QStringList decodeStringList(const QString &text, bool keepEmpty) const override;
    // Each evaluation has a parser of its own, so no state of one file leaks into the next.
    bool evaluateBoolean(const QString &text, bool *ok) const override;
    quint64 evaluateUnsigned(const QString &text, bool *ok) const override;
    qint64 evaluateInteger(const QString &text, bool *ok) const override;
};
