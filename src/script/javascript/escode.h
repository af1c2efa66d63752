#pragma once

#include "script/javascript/esobject.h"

#include <QtGlobal>

#include <vector>

// Compiled code of one function body or program: bytes with the source line of each byte,
// the number pool, the counts of parameters and locals, and the variable table that serves
// as the template of the function's variables (parameters first, then locals in
// declaration order, then later additions).
struct ESCode
{
    std::vector<quint8> code;
    std::vector<int> lines;
    std::vector<double> numbers;
    int argumentCount = 0;
    int localCount = 0;
    // The variables live in an activation object and are reached with the M forms.
    bool activation = false;
    // The code begins with a store to the arguments variable.
    bool needsArguments = false;
    // A program whose value is that of a var statement (its last statement).
    bool valueOfDeclaration = false;
    std::vector<ESSlot> variables;
    // The names and strings the code refers to; symbol operands index this list, so that
    // they stay within 16 bits however large the process-wide intern table grows.
    std::vector<ESString *> symbols;

    int length() const { return int(code.size()); }
    // Appends a byte and its line; full arrays double, the first growth makes room for 200.
    void appendByte(quint8 byte, int line);
    // Sets the length to 0 and keeps the room.
    void clearCode();
};
