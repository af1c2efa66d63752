#pragma once

#include <QString>

// The one failure of the Forth interpreter: an ANS-style THROW code (negative; the codes
// below -255 are the interpreter's own) and an optional detail, usually the offending word.
// Thrown by value, caught by reference; ForthInterpreter::errorText turns it into a message.
class ForthException
{
public:
    explicit ForthException(int code)
        : m_code(code)
    {}
    ForthException(int code, const QString &text)
        : m_code(code)
        , m_text(text)
    {}

    int code() const { return m_code; }
    // Empty when the code says everything.
    QString text() const { return m_text; }

private:
    qint32 m_code = 0;
    QString m_text;
};
