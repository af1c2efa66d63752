/*
 * Defines the command service's virtual destructor outside its header.
 */
#include "debugger/views/variablewindowcommands.h"

VariableWindowCommands::~VariableWindowCommands() = default;
