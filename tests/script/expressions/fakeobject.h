#pragma once

#include "script/expressions/expressionobject.h"
#include "script/expressions/expressionvalue.h"

#include <QStringList>

// A target object for tests: holds a value, records what is written into it.
class FakeObject : public ExpressionObject
{
public:
    explicit FakeObject(const QString &name, const ExpressionValue &value = ExpressionValue())
        : name(name)
        , current(value)
    {}

    QString text(int) const override { return name; }
    ExpressionValue value() const override { return current; }
    bool equals(const ExpressionObject *other) const override
    {
        const auto *fake = dynamic_cast<const FakeObject *>(other);
        return fake && fake->name == name;
    }
    void setFromText(const QString &text) override { written.append(text); }

    QString name;
    ExpressionValue current;
    QStringList written;
};

inline QString kindName(int kind)
{
    static const char *const names[]
            = {"bool", "signed", "unsigned", "string", "object", "double", "none"};
    return kind >= 0 && kind <= 6 ? QString::fromLatin1(names[kind]) : QStringLiteral("?");
}

// "kind:byteSize:text" with the decimal text, the form the tables compare against.
inline QString describe(const ExpressionValue &value)
{
    return kindName(value.kind()) + QLatin1Char(':') + QString::number(value.byteSize())
           + QLatin1Char(':') + value.toString(10);
}
