#pragma once

#include <QtGlobal>

// A number that moves on whenever a project element gains or loses a child or one of its own
// properties changes, signalled or not: an answer worked out from the solution's tree is stale
// once the number differs from the one it was worked out at.
namespace ProjectRevision {

quint64 current();
// Moves the number on (the elements do so on each change).
void advance();

} // namespace ProjectRevision
