#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the preprocessor needs from the macro expander, the string-list coding and the
// expression language. Those live in higher libraries, which register their implementation
// with Service<XmlPPServices> at start-up (script/xmlppserviceregistration.h) and withdraw it
// at stop; until then the defaults below leave texts as written, split nothing and evaluate
// nothing, so a directive that needs a service simply does not hold.
class XmlPPServices
{
public:
    using Variables = QMap<QString, QString>;

    virtual ~XmlPPServices();

    // Expands $(name) macros from the variables only (no global or system macros).
    virtual QString expandMacros(const QString &text, const Variables &variables) const;
    // Expands $(name) macros from the system macros only.
    virtual QString replaceSystemMacros(const QString &text) const;
    // The value of a date or time name such as "Date" or "UnixTime"; false for other names.
    virtual bool dynamicDateTimeMacro(const QString &name, QString *value) const;
    // Splits a ";"-separated list in which "\" makes the next character literal.
    virtual QStringList decodeStringList(const QString &text, bool keepEmpty) const;
    // Each evaluation uses a parser of its own; ok is false for an error or a wrong kind.
    virtual bool evaluateBoolean(const QString &text, bool *ok) const;
    virtual quint64 evaluateUnsigned(const QString &text, bool *ok) const;
    virtual qint64 evaluateInteger(const QString &text, bool *ok) const;
};
