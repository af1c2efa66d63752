#include "platform/hugepages.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;

// Only the whole huge pages inside the range are advised.
void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(hugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

void reserveHugePageHeap(std::size_t bytes)
{
    // The C library maps a block of more than 128 KiB on its own, until a mapped block is
    // given back: its threshold then rises to that block's size. So a first block a little
    // larger is mapped and given back, and the room is then a block of the heap, which grows
    // for it. Advised and given back, it stays the heap's top room (the library gives the top
    // back to the system only past twice the new threshold), which the next allocations split
    // in the order they come. The pointers are volatile so that the compiler keeps the calls.
    void *volatile mapped = std::malloc(bytes + hugePage);
    std::free(mapped);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    void *volatile room = std::malloc(bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(room);
    const auto grownEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // Advised only where the heap grew for the block: a block mapped on its own goes back to
    // the system when freed, and its advice with it.
    if (room && grownEnd > heapEnd && start + bytes <= grownEnd && start + bytes > heapEnd)
        adviseHugePages(reinterpret_cast<const void *>(start), grownEnd - start);
    std::free(room);
}

} // namespace Platform
