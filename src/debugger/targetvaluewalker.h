#pragma once

#include "debugger/targetexpressionparser.h"

class VariableListBuilder;

// Walks the value of an expression into a VariableListBuilder in the order the variable views
// rely on: setContext first; for each pointer and array the display query before its value,
// honouring the mode and the count the builder answers; scalars as addValue, structures and
// arrays as begin and end pairs around their members and elements.
class TargetValueWalker
{
public:
    TargetValueWalker(TargetModel *model, const DebugContext &context);

    // False when nothing was reported; ParserException and MemoryAccessException pass to the
    // caller.
    bool walk(const QString &name, const QString &key, VariableListBuilder *builder);

    // Texts of the rows: the address as "0x" and eight hexadecimal digits.
    static QString addressText(quint64 address);

private:
    void walkObject(const QString &name,
                    const QString &key,
                    quint64 address,
                    const TargetTypePtr &type,
                    int depth);
    void walkPointer(const QString &name,
                     const QString &key,
                     quint64 address,
                     const TargetTypePtr &type,
                     int depth);
    void walkElements(const QString &name,
                      const QString &key,
                      const ExpressionValue &value,
                      const QString &typeName,
                      quint64 address,
                      quint64 start,
                      const TargetTypePtr &element,
                      unsigned count,
                      int depth);
    QString readString(quint64 address, int limit);

    TargetModel *m_model;
    DebugContext m_context;
    TargetExpressionParser m_parser;
    VariableListBuilder *m_builder = nullptr;
};
