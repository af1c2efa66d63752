#pragma once

#include <QString>

// A failed calculator command, with the message the console shows.
class CalcpadError
{
public:
    explicit CalcpadError(const QString &message)
        : m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
