/*
 * Runs a literal node by pushing its stored cell through the interpreter.
 */
#include "script/forth/pliteralchild.h"

#include "script/forth/forthinterpreter.h"

void PLiteralChild::execute(ForthInterpreter *interpreter)
{
    interpreter->push(m_cell);
}
