/*
 * Gives the class its out-of-line destructor, which does only the default work.
 */
#include "widgets/debugwindowevents.h"

DebugWindowEvents::~DebugWindowEvents() = default;
