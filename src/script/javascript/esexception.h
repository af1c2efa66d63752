#pragma once

#include "script/javascript/esvalue.h"

#include <QString>

// A thrown script value, normally an error object. Scripts cannot catch it; evaluation turns
// it into an error result. On its way out it runs the finally blocks of the try blocks it
// leaves, unless it ends the script at once (the memory limit: nothing may run then).
class ESException
{
public:
    explicit ESException(const ESValue &value, bool runsFinally = true)
        : m_value(value)
        , m_runsFinally(runsFinally)
    {}

    ESValue value() const { return m_value; }
    bool runsFinally() const { return m_runsFinally; }

private:
    ESValue m_value;
    bool m_runsFinally;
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
