#pragma once

#include <QString>

class ExpressionValue;

// A target object (variable, register, memory location) that the debugger hands to the
// expression language. Values only refer to it; whoever made it keeps and deletes it.
class ExpressionObject
{
public:
    virtual ~ExpressionObject() = default;

    virtual QString text(int flags) const = 0;
    virtual ExpressionValue value() const = 0;
    virtual bool equals(const ExpressionObject *other) const = 0;
    virtual void setFromText(const QString &text) = 0;
};

// The shared handle of object values: a plain counter (values live on the GUI thread only)
// and the object, which is never deleted through the handle.
struct ExpressionObjectRef
{
    int count = 1;
    ExpressionObject *object = nullptr;
};
