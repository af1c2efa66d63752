#pragma once

#include "foundation/path.h"

#include <QString>
#include <QtGlobal>

class ExpressionValue;
class XMLElement;

// The record that goes with every evaluation of a debugger expression: the source scope of
// the names in it. The frame is the back end's opaque call-stack frame handle.
struct DebugContext
{
    QString name;
    const void *frame = nullptr;
    Path file;
    int line = 0;
};

// How a pointer or array is shown; the values are exchanged with the debugger back end.
enum class VariableDisplayMode { Default = 0, Value = 1, Array = 2, String = 3 };

// What the debugger back end reports a value to: each scalar with its name, and structures
// and arrays between begin and end calls. The builder also steers the walk through the
// display queries, made with the key of the value reported next.
class VariableListBuilder
{
public:
    virtual ~VariableListBuilder() = default;

    // Called first; rows made afterwards take their file and line from the context.
    virtual void setContext(const DebugContext &context) = 0;
    // Asked before a pointer value is reported; the builder may change the element count.
    virtual VariableDisplayMode
    pointerDisplayMode(const QString &key, const QString &pointeeType, quint32 pointer, int &count)
            = 0;
    // Asked before an array is reported; the back end then reports count elements.
    virtual VariableDisplayMode
    arrayDisplayMode(const QString &key, const QString &elementType, unsigned &count)
            = 0;
    virtual void addValue(const QString &name,
                          const QString &key,
                          const ExpressionValue &value,
                          const QString &type,
                          const QString &address)
            = 0;
    // Opens a structure or union whose members follow; the cookie goes to endStructure.
    virtual void *beginStructure(const QString &name,
                                 const QString &key,
                                 const ExpressionValue &value,
                                 const QString &type,
                                 const QString &address,
                                 int size)
            = 0;
    virtual void endStructure(void *cookie) = 0;
    // Opens an array whose elements follow; the cookie goes to endArray.
    virtual void *beginArray(const QString &name,
                             const QString &key,
                             const ExpressionValue &value,
                             const QString &type,
                             const QString &address,
                             int size)
            = 0;
    virtual void endArray(void *cookie) = 0;
    // Forgets what was reported so far.
    virtual void clear() = 0;
    // The list display template for the pointer with that key (owned by the builder), or
    // nullptr.
    virtual XMLElement *displayTemplate(const QString &key) = 0;
    virtual bool showMemberFunctions() = 0;
};
