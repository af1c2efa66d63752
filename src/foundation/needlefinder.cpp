/*
 * Searches forwards or backwards by screening possible starts with two chosen needle bytes, then
 * comparing the whole needle at those that pass. The constructor picks the two places and folds
 * the needle, and both searches rely on that. Blocks of sixteen starts are screened first where
 * SSE2 is present, and a plain loop takes what is left. When too many screened starts fail,
 * inTheRest() finishes the part not yet searched.
 */
#include "foundation/needlefinder.h"

#include "foundation/findpattern.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>

#include <string.h>

namespace {

// Setting bit 0x20 maps capitals onto small letters and moves no other ASCII byte into the range:
// '@' becomes '`', just below 'a', and '[' becomes '{', just above 'z'.
bool isAsciiLetter(char byte)
{
    const char lower = char(byte | 0x20);
    return lower >= 'a' && lower <= 'z';
}

} // namespace

NeedleFinder::NeedleFinder(const QByteArray &needle, bool ignoreCase)
    : m_needle(needle)
{
    const int size = needle.size();
    // A needle without letters leaves m_ignoreCase false even when the caller asked for it, so it
    // takes the faster exact paths.
    for (int i = 0; ignoreCase && i < size; ++i) {
        if (isAsciiLetter(needle.at(i))) {
            m_ignoreCase = true;
            m_needle[i] = char(needle.at(i) | 0x20);
        }
    }
    int firstRank = -1;
    for (int i = 0; i < size; ++i) {
        const int rank = FindPattern::byteRarity(m_needle.at(i));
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
        // Two equal bytes would both pass inside a run of that byte, so a differing one screens
        // out more starts.
        const int rank = FindPattern::byteRarity(m_needle.at(i))
                         + (m_needle.at(i) != m_needle.at(m_first) ? 1000 : 0);
        if (rank > secondRank) {
            secondRank = rank;
            m_second = i;
        }
    }
    // A needle of one byte has no other place, so the same byte is compared twice.
    if (m_second < 0)
        m_second = m_first;
    if (m_ignoreCase) {
        // Folding a place that holds no letter would let wrong bytes through: a carriage return,
        // 0x0D, would become 0x2D and pass for '-'.
        m_firstFold = isAsciiLetter(m_needle.at(m_first)) ? 0x20 : 0;
        m_secondFold = isAsciiLetter(m_needle.at(m_second)) ? 0x20 : 0;
    }
}

bool NeedleFinder::candidateAt(const char *start) const
{
    return char(start[m_first] | m_firstFold) == m_needle.at(m_first)
           && char(start[m_second] | m_secondFold) == m_needle.at(m_second);
}

#ifdef __SSE2__
// Bit i of the result stands for start + i. Sixteen bytes are loaded from each of the two places,
// so all sixteen starts must have room for a whole needle before the end of the text.
unsigned NeedleFinder::candidatesFrom(const char *start) const
{
    const __m128i first = _mm_set1_epi8(m_needle.at(m_first));
    const __m128i second = _mm_set1_epi8(m_needle.at(m_second));
    const __m128i atFirst
            = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_first)),
                           _mm_set1_epi8(m_firstFold));
    const __m128i atSecond
            = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_second)),
                           _mm_set1_epi8(m_secondFold));
    return unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second))));
}
#endif

bool NeedleFinder::matchesAt(const char *start) const
{
    const char *const needle = m_needle.constData();
    const auto size = size_t(m_needle.size());
    if (!m_ignoreCase)
        return std::memcmp(start, needle, size) == 0;
    for (size_t i = 0; i < size; ++i) {
        // The text byte is folded only where the needle has a letter; elsewhere it must be equal
        // as it stands.
        const char byte = isAsciiLetter(needle[i]) ? char(start[i] | 0x20) : start[i];
        if (byte != needle[i])
            return false;
    }
    return true;
}

const char *NeedleFinder::find(const char *from, const char *end) const
{
    const auto size = size_t(m_needle.size());
    if (size == 0 || end - from < ptrdiff_t(size))
        return nullptr;
    const char *const needle = m_needle.constData();
    // A single letter without case has two byte values to look for, so it goes through the general
    // search instead of memchr.
    if (size == 1 && !m_ignoreCase)
        return static_cast<const char *>(std::memchr(from, needle[0], size_t(end - from)));
    // The last place a match can start.
    const char *const last = end - size;
    const char *start = from;
    size_t misses = 0;
    // Each call counts one failed whole comparison. The search gives up after more than 64 of them
    // if they also come to more than one for every 16 bytes passed: the 65th miss does it while
    // start is less than 1040 bytes from the beginning.
    const auto tooManyMisses = [&]() {
        return ++misses > 64 && misses * 16 > size_t(start - from);
    };
#ifdef __SSE2__
    // With 15 or more starts after this one, the block's last start is no later than last, so the
    // loads stay before end.
    while (last - start >= 15) {
        unsigned candidates = candidatesFrom(start);
        while (candidates) {
            // The lowest set bit is the leftmost candidate, so the first match found is the first
            // in the text.
            const char *candidate = start + __builtin_ctz(candidates);
            if (matchesAt(candidate))
                return candidate;
            if (tooManyMisses())
                return inTheRest(candidate + 1, end, false);
            // Clears the lowest set bit: 0110 & 0101 leaves 0100.
            candidates &= candidates - 1;
        }
        start += 16;
    }
#endif
    // Takes the fewer than sixteen starts left over, or all of them without SSE2.
    for (; start <= last; ++start) {
        if (!candidateAt(start))
            continue;
        if (matchesAt(start))
            return start;
        if (tooManyMisses())
            return inTheRest(start + 1, end, false);
    }
    return nullptr;
}

const char *NeedleFinder::findLast(const char *from, const char *end) const
{
    const auto size = size_t(m_needle.size());
    if (size == 0 || end - from < ptrdiff_t(size))
        return nullptr;
    const char *const needle = m_needle.constData();
    if (size == 1 && !m_ignoreCase)
        return static_cast<const char *>(::memrchr(from, needle[0], size_t(end - from)));
    // How many places a match can start at that are still to be looked at, from the last
    // one back.
    ptrdiff_t left = end - from - ptrdiff_t(size) + 1;
    const ptrdiff_t places = left;
    size_t misses = 0;
    const auto tooManyMisses = [&]() {
        return ++misses > 64 && misses * 16 > size_t(places - left);
    };
#ifdef __SSE2__
    // Blocks are taken from the back: 20 bytes and a needle of 3 give 18 starts, so the block
    // covers offsets 2 to 17 and the loop below takes 1 and 0.
    while (left >= 16) {
        // The sixteen last places left.
        const char *const base = from + left - 16;
        unsigned candidates = candidatesFrom(base);
        while (candidates) {
            // The highest set bit is the rightmost candidate, which has to be tried first here.
            const int bit = 31 - __builtin_clz(candidates);
            const char *candidate = base + bit;
            if (matchesAt(candidate))
                return candidate;
            // The new end is one byte short of a match at candidate, so the rest holds just the
            // starts before it.
            if (tooManyMisses())
                return inTheRest(from, candidate + size - 1, true);
            candidates &= ~(1U << bit);
        }
        left -= 16;
    }
#endif
    while (left > 0) {
        const char *const start = from + --left;
        if (!candidateAt(start))
            continue;
        if (matchesAt(start))
            return start;
        if (tooManyMisses())
            return inTheRest(from, start + size - 1, true);
    }
    return nullptr;
}

// Runs memmem over from .. end and returns the first hit, or with last set, the last one. The
// needle is already folded, so without case the text must be folded as well.
const char *NeedleFinder::inTheRest(const char *from, const char *end, bool last) const
{
    const auto size = size_t(m_needle.size());
    if (end - from < ptrdiff_t(size))
        return nullptr;
    // Without case, the letters of a copy are lowered first; each byte keeps its place.
    QByteArray lowered;
    const char *text = from;
    if (m_ignoreCase) {
        lowered.resize(int(end - from));
        for (ptrdiff_t i = 0; i < end - from; ++i)
            lowered[int(i)] = isAsciiLetter(from[i]) ? char(from[i] | 0x20) : from[i];
        text = lowered.constData();
    }
    const char *const textEnd = text + (end - from);
    const char *found = nullptr;
    for (const char *at = text;;) {
        const auto *hit = static_cast<const char *>(
                ::memmem(at, size_t(textEnd - at), m_needle.constData(), size));
        if (!hit)
            break;
        found = hit;
        if (!last)
            break;
        // Moves on by one byte rather than by the needle's length, so overlapping matches count:
        // the last "aa" in "aaa" is at offset 1.
        at = hit + 1;
    }
    // The hit may lie in the lowered copy, which goes away on return, so its offset is carried
    // over to the caller's text.
    return found ? from + (found - text) : nullptr;
}
