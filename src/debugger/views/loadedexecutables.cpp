/*
 * Gives the provider interface its virtual destructor, defined out of line.
 */
#include "debugger/views/loadedexecutables.h"

LoadedExecutables::~LoadedExecutables() = default;
