/*
 * Stores the message text at construction; the position form appends line and column to it as
 * decimal numbers.
 */
#include "foundation/hexception.h"

#include <cstdio>

HException::HException(const QByteArray &text)
    : message(text)
{}

HException::HException(const QByteArray &text, int line, int column)
    : message(text)
{
    char suffix[512];
    std::snprintf(suffix, sizeof suffix, " line: %d column: %d", line, column);
    message.append(suffix);
}

HException::~HException() = default;
