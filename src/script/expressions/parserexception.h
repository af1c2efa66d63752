#pragma once

#include <QString>

// The one failure of the expression language: values, lexer, parser and hooks all throw it by
// value, and callers show its message as it is.
class ParserException
{
public:
    explicit ParserException(const QString &message)
        : m_message(message)
    {}

    QString message() const { return m_message; }

    // Throws the failure with a message given in Latin-1, as the language's fixed texts are.
    [[noreturn]] static void raise(const char *message)
    {
        throw ParserException(QString::fromLatin1(message));
    }

private:
    QString m_message;
};
