/*
 * Turns a value walk into text that a test can compare line by line. Each overridden call except
 * showMemberFunctions appends to log in the order it arrives, and the display mode queries also
 * take their answer from modes, which a test fills before the walk. The begin calls hand out
 * cookies that the matching end calls check.
 */
#pragma once

#include "script/bindings/variablelistbuilder.h"
#include "script/expressions/expressionvalue.h"

#include <QMap>
#include <QStringList>

// A builder that writes every call of a value walk as one line, and answers the display
// queries from per-key tables.
class RecordingBuilder : public VariableListBuilder
{
public:
    QStringList log;
    QMap<QString, QPair<VariableDisplayMode, int>> modes; // key -> mode and count

    void setContext(const DebugContext &context) override
    {
        log << QStringLiteral("setContext %1").arg(context.line);
    }
    VariableDisplayMode
    pointerDisplayMode(const QString &key, const QString &pointeeType, quint32, int &count) override
    {
        log << QStringLiteral("pointerDisplayMode %1 %2").arg(key, pointeeType);
        // Without an entry for the key the caller's count comes back unchanged with the default
        // mode; with one, the entry's count replaces it.
        const auto mode = modes.value(key, qMakePair(VariableDisplayMode::Default, count));
        count = mode.second;
        return mode.first;
    }
    VariableDisplayMode
    arrayDisplayMode(const QString &key, const QString &elementType, unsigned &count) override
    {
        // Logs the count the caller passed in, before the table's value overwrites it.
        log << QStringLiteral("arrayDisplayMode %1 %2 %3").arg(key, elementType).arg(count);
        // The table stores int counts, so the fallback pair must be converted to the same type.
        const auto mode = modes.value(key, qMakePair(VariableDisplayMode::Default, int(count)));
        count = unsigned(mode.second);
        return mode.first;
    }
    void addValue(const QString &name,
                  const QString &key,
                  const ExpressionValue &value,
                  const QString &type,
                  const QString &) override
    {
        // All four texts go into one arg call, so a percent marker inside a value is not replaced
        // by a later argument.
        log << QStringLiteral("addValue %1 %2 %3 %4").arg(name, key, text(value), type);
    }
    void *beginStructure(const QString &name,
                         const QString &key,
                         const ExpressionValue &,
                         const QString &type,
                         const QString &,
                         int size) override
    {
        log << QStringLiteral("beginStructure %1 %2 %3 %4").arg(name, key, type).arg(size);
        // The address serves only as a mark: structures get that of log, arrays that of modes.
        // Ending a structure with an array's cookie therefore logs "bad cookie", but two
        // structures cannot be told apart.
        return &log;
    }
    void endStructure(void *cookie) override
    {
        log << (cookie == &log ? QStringLiteral("endStructure") : QStringLiteral("bad cookie"));
    }
    void *beginArray(const QString &name,
                     const QString &key,
                     const ExpressionValue &,
                     const QString &type,
                     const QString &,
                     int size) override
    {
        log << QStringLiteral("beginArray %1 %2 %3 %4").arg(name, key, type).arg(size);
        return &modes;
    }
    void endArray(void *cookie) override
    {
        log << (cookie == &modes ? QStringLiteral("endArray") : QStringLiteral("bad cookie"));
    }
    void clear() override { log << QStringLiteral("clear"); }
    XMLElement *displayTemplate(const QString &key) override
    {
        log << QStringLiteral("displayTemplate ") + key;
        // Null for every key, so the walk is never given a template.
        return nullptr;
    }
    bool showMemberFunctions() override { return false; }

    static QString text(const ExpressionValue &value)
    {
        // Quotes keep a string apart from a number in the log: the text 12 is written as "12", the
        // number as 12.
        if (value.kind() == ExpressionValue::String)
            return QLatin1Char('"') + value.text() + QLatin1Char('"');
        return value.toString(10);
    }
};
