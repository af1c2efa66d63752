#pragma once

#include <cstddef>

namespace Platform {

// Makes the next `bytes` of the heap's room ask for huge pages, for a program about to fill
// them (a start that builds its windows touches some ten megabytes of fresh heap). In pages of
// 4 KiB each first touch is a page fault of its own, and a virtual machine makes each one dear
// (some ten microseconds); a huge page maps 2 MiB in one. The room is taken from the system at
// once but costs nothing until touched. The kernel may refuse huge pages, which changes nothing
// else; with another allocator than the C library's, or a heap that cannot grow, nothing
// happens.
void reserveHugePageHeap(std::size_t bytes);

} // namespace Platform
