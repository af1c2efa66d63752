/*
 * Runs a call node by handing its target word to the interpreter.
 */
#include "script/forth/pcall.h"

#include "script/forth/forthinterpreter.h"

void PCall::execute(ForthInterpreter *interpreter)
{
    interpreter->runWord(m_target);
}
