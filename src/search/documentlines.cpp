/*
 * Gives the abstract line source its out-of-line virtual destructor, which anchors its vtable.
 */
#include "search/documentlines.h"

DocumentLines::~DocumentLines() = default;
