#pragma once

#include <QByteArray>

// The foundation library's one exception: a single 8-bit message text, thrown by value and
// caught by reference close to the user interface, which shows or reports the message.
class HException
{
public:
    HException(const QByteArray &text);
    // The text followed by " line: <line> column: <column>", as parse errors give it.
    HException(const QByteArray &text, int line, int column);
    HException(const HException &other) = default;
    virtual ~HException();

    QByteArray message;
};
