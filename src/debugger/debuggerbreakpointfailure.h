#pragma once

#include <QString>

// A breakpoint that the back end cannot place, with the back end's reason.
class DebuggerBreakpointFailure
{
public:
    explicit DebuggerBreakpointFailure(const QString &message)
        : m_message(message)
    {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
