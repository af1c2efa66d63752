/*
 * Gives the event interface's virtual destructor its one out-of-line definition.
 */
#include "debugger/views/debugwindowevents.h"

DebugWindowEvents::~DebugWindowEvents() = default;
