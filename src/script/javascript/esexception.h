#pragma once

#include "script/javascript/esvalue.h"

#include <QString>

// A thrown script value, normally an error object. Scripts cannot catch it; evaluation turns
// it into an error result.
class ESException
{
public:
    explicit ESException(const ESValue &value)
        : m_value(value)
    {}

    ESValue value() const { return m_value; }

private:
    ESValue m_value;
};

// An engine fault (a value of an impossible type, stack exhaustion, a compiler fault). The
// caller of an evaluation catches it.
class ESFatalError
{
public:
    explicit ESFatalError(const QString &message)
        : m_message(message)
    {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
