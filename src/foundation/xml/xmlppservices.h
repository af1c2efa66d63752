#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the preprocessor needs from the macro expander, the string-list coding and the
// expression language. Those live in higher libraries, which register their implementations
// at start-up; until they do, the defaults below leave texts as written, split nothing and
// evaluate nothing, so a directive that needs a service simply does not hold.
struct XmlPPServices
{
    using Variables = QMap<QString, QString>;

    // Expands $(name) macros from the variables only (no global or system macros).
    QString (*expandMacros)(const QString &text, const Variables &variables) = nullptr;
    // Expands $(name) macros from the system macros only.
    QString (*replaceSystemMacros)(const QString &text) = nullptr;
    // The value of a date or time name such as "Date" or "UnixTime"; false for other names.
    bool (*dynamicDateTimeMacro)(const QString &name, QString *value) = nullptr;
    // Splits a ";"-separated list in which "\" makes the next character literal.
    QStringList (*decodeStringList)(const QString &text, bool keepEmpty) = nullptr;
    // Each evaluation uses a parser of its own; ok is false for an error or a wrong kind.
    bool (*evaluateBoolean)(const QString &text, bool *ok) = nullptr;
    quint64 (*evaluateUnsigned)(const QString &text, bool *ok) = nullptr;
    qint64 (*evaluateInteger)(const QString &text, bool *ok) = nullptr;

    // The registered services, with the defaults standing in for any left null.
    static const XmlPPServices &current();
    // Replaces the registered services; null members fall back to the defaults.
    static void install(const XmlPPServices &services);
};
