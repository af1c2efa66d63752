/*
 * Grows the byte and line arrays of compiled code in step, so that one index serves both.
 */
#include "script/javascript/escode.h"

void ESCode::appendByte(quint8 byte, int line)
{
    if (code.size() == code.capacity()) {
        const size_t room = code.capacity() ? code.capacity() * 2 : 200;
        code.reserve(room);
        lines.reserve(room);
    }
    code.push_back(byte);
    lines.push_back(line);
}

void ESCode::clearCode()
{
    code.clear();
    lines.clear();
}
