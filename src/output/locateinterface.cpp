/*
 * Defines the destructor out of line, giving the interface's vtable one home.
 */
#include "output/locateinterface.h"

LocateInterface::~LocateInterface() = default;
