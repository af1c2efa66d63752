#pragma once

#include "debugger/targetexpressionparser.h"

class VariableListBuilder;
class XMLElement;

// Walks the value of an expression into a VariableListBuilder in the order the variable views
// rely on: setContext first; for each pointer and array the display query before its value,
// honouring the mode and the count the builder answers; scalars as addValue, structures and
// arrays as begin and end pairs around their members and elements. An array shown by default
// is a begin and end pair without elements, and a pointer shown by default one value: their
// elements and pointee follow when the builder asks for them, so a walk stays small however
// large or deep the data. A pointer
// to a structure with a list template is walked as the linked list the template names.
class TargetValueWalker
{
public:
    TargetValueWalker(TargetModel *model, const DebugContext &context);

    // False when nothing was reported; ParserException and MemoryAccessException pass to the
    // caller.
    bool walk(const QString &name, const QString &key, VariableListBuilder *builder);

    // Texts of the rows: the address as "0x" and eight hexadecimal digits, sixteen for an
    // address above 32 bits.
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
                      int depth,
                      int reportedSize = -1);
    void walkList(const QString &name,
                  const QString &key,
                  const ExpressionValue &value,
                  const TargetTypePtr &type,
                  quint64 address,
                  quint64 head,
                  const TargetType::Member &link,
                  int depth);
    QString readString(quint64 address, int limit);
    // The zero-terminated text at the address (at most limit characters) as a value of the
    // size that knows where it was read.
    ExpressionValue textAt(quint64 address, int limit, int size);
    static QString nextFieldOf(const XMLElement &listTemplate);

    TargetModel *m_model;
    DebugContext m_context;
    TargetExpressionParser m_parser;
    VariableListBuilder *m_builder = nullptr;
};
