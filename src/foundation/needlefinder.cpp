#include "foundation/needlefinder.h"

#include "foundation/findpattern.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>

#include <string.h>

NeedleFinder::NeedleFinder(const QByteArray &needle)
    : m_needle(needle)
{
    const int size = needle.size();
    int firstRank = -1;
    for (int i = 0; i < size; ++i) {
        const int rank = FindPattern::byteRarity(needle.at(i));
        if (rank > firstRank) {
            firstRank = rank;
            m_first = i;
        }
    }
    // The second place: the rarest of the others, a byte other than the first if there is
    // one.
    int secondRank = -1;
    for (int i = 0; i < size; ++i) {
        if (i == m_first)
            continue;
        const int rank = FindPattern::byteRarity(needle.at(i))
                         + (needle.at(i) != needle.at(m_first) ? 1000 : 0);
        if (rank > secondRank) {
            secondRank = rank;
            m_second = i;
        }
    }
    if (m_second < 0)
        m_second = m_first;
}

const char *NeedleFinder::find(const char *from, const char *end) const
{
    const auto size = size_t(m_needle.size());
    if (size == 0 || end - from < ptrdiff_t(size))
        return nullptr;
    const char *const needle = m_needle.constData();
    if (size == 1)
        return static_cast<const char *>(std::memchr(from, needle[0], size_t(end - from)));
    // The last place a match can start.
    const char *const last = end - size;
    const char *start = from;
    size_t misses = 0;
    const auto tooManyMisses = [&]() {
        return ++misses > 64 && misses * 16 > size_t(start - from);
    };
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle[m_first]);
    const __m128i second = _mm_set1_epi8(needle[m_second]);
    while (last - start >= 15) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_first));
        const __m128i atSecond
                = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_second));
        auto candidates = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second))));
        while (candidates) {
            const char *candidate = start + __builtin_ctz(candidates);
            if (std::memcmp(candidate, needle, size) == 0)
                return candidate;
            if (tooManyMisses())
                return inTheRest(candidate + 1, end);
            candidates &= candidates - 1;
        }
        start += 16;
    }
#endif
    for (; start <= last; ++start) {
        if (start[m_first] != needle[m_first] || start[m_second] != needle[m_second])
            continue;
        if (std::memcmp(start, needle, size) == 0)
            return start;
        if (tooManyMisses())
            return inTheRest(start + 1, end);
    }
    return nullptr;
}

const char *NeedleFinder::inTheRest(const char *from, const char *end) const
{
    return static_cast<const char *>(
            ::memmem(from, size_t(end - from), m_needle.constData(), size_t(m_needle.size())));
}
