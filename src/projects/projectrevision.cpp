/*
 * Keeps one program-wide counter, whose relaxed atomic access makes each step indivisible but
 * orders no other memory.
 */
#include "projects/projectrevision.h"

#include <atomic>

namespace {

std::atomic<quint64> &revision()
{
    static std::atomic<quint64> number{0};
    return number;
}

} // namespace

quint64 ProjectRevision::current()
{
    return revision().load(std::memory_order_relaxed);
}

void ProjectRevision::advance()
{
    revision().fetch_add(1, std::memory_order_relaxed);
}
