#include "output/diff/diffcore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

DiffLines::~DiffLines() = default;

namespace {

// Gives a vector's memory back: assigning {} would keep its capacity.
template<typename T>
void releaseMemory(std::vector<T> &v)
{
    std::vector<T>().swap(v);
}

} // namespace

int DiffCore::fold(std::uint32_t sum)
{
    const std::int32_t signedSum = std::int32_t(sum);
    const std::int32_t f = (signedSum >> 16) + (signedSum & 0xffff);
    const int value = int(std::int16_t(std::uint16_t(f & 0xffff))) + (f >> 16);
    // 0 means "no equal line" in the classes and ends the last class, so a line that
    // folds to 0 joins the lines that fold to 1; the text check weeds out the mix.
    return value == 0 ? 1 : value;
}

std::vector<DiffHunk> DiffCore::compare(const DiffLines &lines)
{
    m_lines = &lines;
    m_hunks.clear();
    m_usedEditScriptSearch = false;
    prepare(0);
    prepare(1);
    m_candidates.clear();
    prune();
    sort(0);
    sort(1);
    equivalenceClasses();
    // The sorted copies have made the classes; the searches below read only those.
    for (int side = 0; side < 2; ++side) {
        releaseMemory(m_sortedValues[side]);
        releaseMemory(m_sortedSerials[side]);
    }
    int k = 0;
    if (stone(k)) {
        unravel(k);
        check();
    } else {
        m_usedEditScriptSearch = true;
        // The candidate search's state is of no further use, and on sides of a few repeated
        // lines it holds most of the memory.
        releaseMemory(m_candidates);
        releaseMemory(m_chainHeads);
        releaseMemory(m_classes);
        releaseMemory(m_members);
        releaseMemory(m_classEnds);
        editScript();
    }
    output();

    std::vector<DiffHunk> result = std::move(m_hunks);
    releaseMemory(m_hunks);
    for (int side = 0; side < 2; ++side) {
        releaseMemory(m_values[side]);
        releaseMemory(m_sortedValues[side]);
        releaseMemory(m_sortedSerials[side]);
    }
    releaseMemory(m_classes);
    releaseMemory(m_members);
    releaseMemory(m_classEnds);
    releaseMemory(m_chainHeads);
    releaseMemory(m_candidates);
    releaseMemory(m_matches);
    m_lines = nullptr;
    return result;
}

void DiffCore::prepare(int side)
{
    const int count = m_lines->count(side);
    m_lineCount[side] = count;
    // Two spare entries past the last line, as the steps after this one expect.
    std::vector<int> &values = m_values[side];
    values.assign(size_t(count) + 3, 0);
    for (int i = 1; i <= count; ++i)
        values[size_t(i)] = m_lines->hash(side, i);
}

void DiffCore::prune()
{
    const int n0 = m_lineCount[0];
    const int n1 = m_lineCount[1];
    const std::vector<int> &v0 = m_values[0];
    const std::vector<int> &v1 = m_values[1];
    int prefix = 0;
    while (prefix < n0 && prefix < n1 && v0[prefix + 1] == v1[prefix + 1])
        ++prefix;
    int suffix = 0;
    while (suffix < n0 - prefix && suffix < n1 - prefix && v0[n0 - suffix] == v1[n1 - suffix])
        ++suffix;
    m_prefixLength = prefix;
    m_suffixLength = suffix;
    m_strippedCount[0] = n0 - prefix - suffix;
    m_strippedCount[1] = n1 - prefix - suffix;
}

void DiffCore::sort(int side)
{
    // Entries ordered by value and then by serial: a total order, so any sorting method
    // gives the same result.
    const int count = m_strippedCount[side];
    const int *stripped = m_values[side].data() + m_prefixLength;
    std::vector<int> &values = m_sortedValues[side];
    std::vector<int> &serials = m_sortedSerials[side];
    values.assign(size_t(count) + 2, 0);
    serials.assign(size_t(count) + 2, 0);
    // Values lie within -32769..32768; the offset makes them positive.
    constexpr int Offset = 0x10000;
    if (count < 16384) {
        // One 64-bit key per entry sorts by both at once.
        std::vector<std::uint64_t> keys(static_cast<size_t>(count));
        for (int serial = 1; serial <= count; ++serial) {
            keys[size_t(serial - 1)]
                    = (std::uint64_t(stripped[serial] + Offset) << 32) | std::uint32_t(serial);
        }
        std::sort(keys.begin(), keys.end());
        for (int i = 1; i <= count; ++i) {
            values[size_t(i)] = int(std::int64_t(keys[size_t(i - 1)] >> 32) - Offset);
            serials[size_t(i)] = int(std::uint32_t(keys[size_t(i - 1)]));
        }
        return;
    }
    // Long sides: counted by value, and placed in serial order within each value.
    std::vector<int> starts(2 * Offset + 3, 0);
    for (int serial = 1; serial <= count; ++serial)
        ++starts[size_t(stripped[serial] + Offset + 1)];
    for (size_t v = 1; v < starts.size(); ++v)
        starts[v] += starts[v - 1];
    for (int serial = 1; serial <= count; ++serial) {
        const int at = ++starts[size_t(stripped[serial] + Offset)];
        values[size_t(at)] = stripped[serial];
        serials[size_t(at)] = serial;
    }
}

void DiffCore::equivalenceClasses()
{
    const int n = m_strippedCount[0];
    const int m = m_strippedCount[1];
    std::vector<int> &a = m_sortedValues[0];
    const std::vector<int> &b = m_sortedValues[1];
    int i = 1;
    int j = 1;
    while (i <= n && j <= m) {
        if (a[i] < b[j])
            a[i++] = 0;
        else if (a[i] == b[j])
            a[i++] = j;
        else
            ++j;
    }
    while (i <= n)
        a[i++] = 0;
    m_sortedValues[1][m + 1] = 0;

    m_members.assign(m + 2, 0);
    const std::vector<int> &serials = m_sortedSerials[1];
    j = 0;
    while (++j <= m) {
        m_members[j] = -serials[j];
        while (b[j + 1] == b[j]) {
            ++j;
            m_members[j] = serials[j];
        }
    }
    m_members[j] = -1;

    // Where each class's run of members ends (the next start or the final -1).
    m_classEnds.assign(m + 2, 0);
    for (int start = 1, next = 2; start <= m; start = next++) {
        while (m_members[next] > 0)
            ++next;
        m_classEnds[start] = next;
    }

    // Back to input order: per stripped left line, where its class starts, or 0.
    m_classes.assign(n + 1, 0);
    for (int k = 1; k <= n; ++k)
        m_classes[m_sortedSerials[0][k]] = a[k];
}

int DiffCore::search(int k, int y) const
{
    if (m_candidates[m_chainHeads[k]].right < y)
        return k + 1;
    int lo = 0;
    int hi = k + 1;
    int l = 0;
    for (;;) {
        l = (lo + hi) / 2;
        if (l <= lo)
            break;
        const int t = m_candidates[m_chainHeads[l]].right;
        if (t > y)
            hi = l;
        else if (t < y)
            lo = l;
        else
            return l;
    }
    return l + 1;
}

namespace {

// A set of positions 0..size-1 with a fast "next member from here": one bit per position
// and one summary bit per 64-position word, so long runs of absent positions cost a few
// word tests.
class PositionSet
{
public:
    void fill(int size)
    {
        m_words.assign(size_t(size + 63) / 64, ~std::uint64_t(0));
        if (size % 64)
            m_words.back() = (std::uint64_t(1) << (size % 64)) - 1;
        m_summary.assign((m_words.size() + 63) / 64, 0);
        for (size_t w = 0; w < m_words.size(); ++w) {
            if (m_words[w])
                m_summary[w / 64] |= std::uint64_t(1) << (w % 64);
        }
    }

    void insert(int p)
    {
        m_words[size_t(p) / 64] |= std::uint64_t(1) << (p % 64);
        m_summary[size_t(p) / 4096] |= std::uint64_t(1) << ((p / 64) % 64);
    }

    void erase(int p)
    {
        std::uint64_t &word = m_words[size_t(p) / 64];
        word &= ~(std::uint64_t(1) << (p % 64));
        if (!word)
            m_summary[size_t(p) / 4096] &= ~(std::uint64_t(1) << ((p / 64) % 64));
    }

    // The first member at or after p and before end, or end.
    int next(int p, int end) const
    {
        if (p >= end)
            return end;
        size_t w = size_t(p) / 64;
        std::uint64_t bits = m_words[w] & (~std::uint64_t(0) << (p % 64));
        if (!bits) {
            const size_t following = w + 1;
            size_t s = following / 64;
            if (s >= m_summary.size())
                return end;
            std::uint64_t summary = m_summary[s] & (~std::uint64_t(0) << (following % 64));
            while (!summary) {
                if (++s >= m_summary.size() || int(s * 4096) >= end)
                    return end;
                summary = m_summary[s];
            }
            w = s * 64 + size_t(__builtin_ctzll(summary));
            bits = m_words[w];
        }
        return std::min(end, int(w * 64) + __builtin_ctzll(bits));
    }

private:
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint64_t> m_summary;
};

} // namespace

bool DiffCore::stone(int &k)
{
    const int n = m_strippedCount[0];
    const int m = m_strippedCount[1];
    m_candidates.clear();
    m_candidates.push_back({0, 0, 0});
    m_chainHeads.assign(std::min(n, m) + 2, 0);
    m_chainHeads[0] = 0;
    const int *members = m_members.data();

    // A right line that is the last line of a chain head leaves every chain as it is when
    // met again: the search lands on its own level and nothing is replaced. Only the other
    // right lines ("free" ones) can make candidates, so each row walks just those of its
    // class; in files that mostly agree that skips nearly every repeated line.
    std::vector<int> positionOf(size_t(m) + 1, 0);
    for (int p = 1; p <= m; ++p)
        positionOf[size_t(std::abs(members[p]))] = p;
    PositionSet freeMembers;
    freeMembers.fill(m + 1);
    // Head changes of a row are applied when it ends: within a row every later member is
    // larger than the lines it made heads, and the lines it freed are passed over anyway.
    std::vector<int> taken;
    std::vector<int> freed;

    k = 0;
    // Every step over a class member spends one unit; the candidates kept are bounded too,
    // as they are what the search holds in memory.
    std::int64_t budget = m_budget > 0 ? m_budget : 32 * std::int64_t(n + m) + 4000000;
    const size_t maximumCandidates
            = m_budget > 0 ? size_t(m_budget) : 2 * (size_t(n) + size_t(m)) + 4096;
    // Room for every candidate the budget allows, taken at once: only the pages written
    // become memory, and growing would copy what was found so far.
    m_candidates.reserve(std::min(maximumCandidates, 2 * (size_t(n) + size_t(m)) + 4096) + 1);
    for (int i = 1; i <= n; ++i) {
        const int first = m_classes[i];
        if (first == 0)
            continue;
        const int end = m_classEnds[first];
        int oldl = 0;
        int oldc = m_chainHeads[0];
        for (int p = freeMembers.next(first, end); p < end; p = freeMembers.next(p + 1, end)) {
            if (--budget < 0 || m_candidates.size() >= maximumCandidates)
                return false;
            const int y = p == first ? -members[p] : members[p];
            const int oldRight = m_candidates[oldc].right;
            if (y <= oldRight) {
                // The right lines of a class ascend: every one up to oldRight would be
                // passed over in turn, so go straight past them.
                p = int(std::upper_bound(members + std::max(p, first + 1), members + end, oldRight)
                        - members)
                    - 1;
                continue;
            }
            const int l = search(k, y);
            if (l != oldl + 1)
                oldc = m_chainHeads[l - 1];
            if (l <= k) {
                if (m_candidates[m_chainHeads[l]].right <= y)
                    continue;
                const int replaced = m_chainHeads[l];
                m_candidates.push_back({i, y, oldc});
                m_chainHeads[l] = int(m_candidates.size()) - 1;
                taken.push_back(y);
                freed.push_back(m_candidates[replaced].right);
                oldc = replaced;
                oldl = l;
            } else {
                m_candidates.push_back({i, y, oldc});
                m_chainHeads[l] = int(m_candidates.size()) - 1;
                taken.push_back(y);
                ++k;
                break;
            }
        }
        for (const int y : taken)
            freeMembers.erase(positionOf[size_t(y)]);
        for (const int y : freed)
            freeMembers.insert(positionOf[size_t(y)]);
        taken.clear();
        freed.clear();
    }
    return true;
}

void DiffCore::unravel(int k)
{
    const int n0 = m_lineCount[0];
    const int n1 = m_lineCount[1];
    m_matches.assign(n0 + 2, 0);
    for (int i = 0; i <= n0; ++i) {
        m_matches[i] = i <= m_prefixLength ? i : i > n0 - m_suffixLength ? i + n1 - n0 : 0;
    }
    for (int c = m_chainHeads[k]; m_candidates[c].right != 0; c = m_candidates[c].previous)
        m_matches[m_candidates[c].left + m_prefixLength] = m_candidates[c].right + m_prefixLength;
}

void DiffCore::check()
{
    for (int i = 1; i <= m_lineCount[0]; ++i) {
        if (m_matches[size_t(i)] != 0 && !m_lines->same(0, i, 1, m_matches[size_t(i)]))
            m_matches[size_t(i)] = 0;
    }
}

namespace {

// Entries compared at once by the runs along a diagonal.
constexpr int Lanes = 4;

// The length of the run of equal entries a[0] == b[0], a[1] == b[1] ... within room entries.
// Short runs are the rule when a side is made of a few distinct lines, so the entries are
// compared Lanes at a time and the count taken from the mask: one well-predicted branch per
// run rather than one that mispredicts at its end. Both arrays must stay readable for
// Lanes - 1 entries past room.
inline int forwardRun(const int *a, const int *b, int room)
{
    int run = 0;
#if defined(__SSE2__)
    while (run < room) {
        const __m128i equal
                = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + run)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + run)));
        // Bits 0..3 for the lanes; the bits above are set in the complement, so it ends at 4.
        const int step = __builtin_ctz(~unsigned(_mm_movemask_ps(_mm_castsi128_ps(equal))));
        run += step;
        if (step < Lanes)
            break;
    }
    return std::min(run, std::max(room, 0));
#else
    while (run < room && a[run] == b[run])
        ++run;
    return run;
#endif
}

// The same backwards: how many of a[-1] == b[-1], a[-2] == b[-2] ... hold within room
// entries. Both arrays must stay readable for Lanes - 1 entries before -room.
inline int backwardRun(const int *a, const int *b, int room)
{
    int run = 0;
#if defined(__SSE2__)
    while (run < room) {
        const __m128i equal = _mm_cmpeq_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(a - run - Lanes)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(b - run - Lanes)));
        // Lane 3 is the entry next to the start: count the equal lanes from the top down.
        const unsigned unequal = ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(equal))) & 0xf;
        // The highest unequal lane shifted up by one, or 0 when all four are equal.
        const int highest = 31 - __builtin_clz((unequal << 1) | 1);
        const int step = Lanes - highest;
        run += step;
        if (step < Lanes)
            break;
    }
    return std::min(run, std::max(room, 0));
#else
    while (run < room && a[-run - 1] == b[-run - 1])
        ++run;
    return run;
#endif
}

// The shortest edit script between two sequences of numbers, by Myers' method: the furthest
// reaching paths are followed from both ends at once until they meet, which splits the
// problem in two, and the halves are solved the same way, without recursion. A search that
// costs more than tooExpensive edits takes the path that got furthest as the split instead,
// so that sides with long runs of differing lines stay quick; its result is then close to
// minimal rather than minimal.
class EditScriptSearch
{
public:
    // A search between n and m numbers, which the caller writes through side() before run().
    EditScriptSearch(int n, int m)
        : m_n(n)
        , m_m(m)
    {
        // One block: each side with Padding spare entries before and after it, so that the
        // runs along a diagonal may read a few entries past either end of a box, then the
        // forward and the backward diagonal vectors side by side.
        const size_t diagonals = size_t(m_n) + size_t(m_m) + 3;
        m_storage.assign(size_t(m_n) + size_t(m_m) + 3 * Padding + 2 * diagonals, -1);
        int *const storage = m_storage.data();
        m_a = storage + Padding;
        m_b = storage + 2 * Padding + m_n;
        m_forward = storage + 3 * Padding + m_n + m_m;
        m_backward = m_forward + diagonals;
        // About the square root of the number of diagonals, and at least 4096.
        std::int64_t expensive = 1;
        for (std::int64_t left = std::int64_t(diagonals); left != 0; left >>= 2)
            expensive <<= 1;
        m_tooExpensive = int(std::max<std::int64_t>(4096, expensive));
    }

    // The numbers of side 0 (n of them) or 1 (m of them).
    int *side(int which) { return which == 0 ? m_a : m_b; }

    // Calls match(x, y) for every pair of equal elements the script keeps, x and y counted
    // from 0, in ascending order of neither (each pair once).
    template<typename Match>
    void run(Match match)
    {
        struct Range
        {
            int xoff;
            int xlim;
            int yoff;
            int ylim;
            bool minimal;
        };
        std::vector<Range> pending{{0, m_n, 0, m_m, false}};
        while (!pending.empty()) {
            Range r = pending.back();
            pending.pop_back();
            // Equal elements at both ends belong to the script as they are.
            while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xoff] == m_b[r.yoff]) {
                match(r.xoff, r.yoff);
                ++r.xoff;
                ++r.yoff;
            }
            while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xlim - 1] == m_b[r.ylim - 1]) {
                --r.xlim;
                --r.ylim;
                match(r.xlim, r.ylim);
            }
            if (r.xoff == r.xlim || r.yoff == r.ylim)
                continue;
            Split part;
            split(r.xoff, r.xlim, r.yoff, r.ylim, r.minimal, part);
            pending.push_back({part.xmid, r.xlim, part.ymid, r.ylim, part.highMinimal});
            pending.push_back({r.xoff, part.xmid, r.yoff, part.ymid, part.lowMinimal});
        }
    }

private:
    struct Split
    {
        int xmid = 0;
        int ymid = 0;
        bool lowMinimal = true;
        bool highMinimal = true;
    };

    // Finds where a shortest path through the box crosses its middle diagonal band.
    void split(int xoff, int xlim, int yoff, int ylim, bool findMinimal, Split &part)
    {
        // Indexed by diagonal x - y, from -m - 1 to n + 1.
        int *const fd = m_forward + m_m + 1;
        int *const bd = m_backward + m_m + 1;
        const int *const a = m_a;
        const int *const b = m_b;
        const int dmin = xoff - ylim;
        const int dmax = xlim - yoff;
        const int fmid = xoff - yoff;
        const int bmid = xlim - ylim;
        int fmin = fmid;
        int fmax = fmid;
        int bmin = bmid;
        int bmax = bmid;
        const bool odd = ((fmid - bmid) & 1) != 0;
        fd[fmid] = xoff;
        bd[bmid] = xlim;
        for (int cost = 1;; ++cost) {
            // One more edit forwards.
            if (fmin > dmin)
                fd[--fmin - 1] = -1;
            else
                ++fmin;
            if (fmax < dmax)
                fd[++fmax + 1] = -1;
            else
                --fmax;
            // The paths meet on a forward step only when the diagonals' distance is odd; the
            // loop is written out twice so that the other one carries no test for it.
            const auto forwards = [&](auto meet) {
                for (int d = fmax; d >= fmin; d -= 2) {
                    const int low = fd[d - 1];
                    const int high = fd[d + 1];
                    int x = low >= high ? low + 1 : high;
                    // Along the diagonal y is x - d: one bound and one index for both sides.
                    x += forwardRun(a + x, b + x - d, std::min(xlim, ylim + d) - x);
                    fd[d] = x;
                    if (decltype(meet)::value && bmin <= d && d <= bmax && bd[d] <= x) {
                        part = {x, x - d, true, true};
                        return true;
                    }
                }
                return false;
            };
            if (odd ? forwards(std::true_type()) : forwards(std::false_type()))
                return;
            // One more edit backwards.
            if (bmin > dmin)
                bd[--bmin - 1] = INT_MAX;
            else
                ++bmin;
            if (bmax < dmax)
                bd[++bmax + 1] = INT_MAX;
            else
                --bmax;
            const auto backwards = [&](auto meet) {
                for (int d = bmax; d >= bmin; d -= 2) {
                    const int low = bd[d - 1];
                    const int high = bd[d + 1];
                    int x = low < high ? low : high - 1;
                    x -= backwardRun(a + x, b + x - d, x - std::max(xoff, yoff + d));
                    bd[d] = x;
                    if (decltype(meet)::value && fmin <= d && d <= fmax && x <= fd[d]) {
                        part = {x, x - d, true, true};
                        return true;
                    }
                }
                return false;
            };
            if (odd ? backwards(std::false_type()) : backwards(std::true_type()))
                return;
            if (findMinimal || cost < m_tooExpensive)
                continue;
            // Too expensive: split at whichever path got further, forwards or backwards.
            int forwardBest = -1;
            int forwardX = xoff;
            for (int d = fmax; d >= fmin; d -= 2) {
                int x = std::min(fd[d], xlim);
                int y = x - d;
                if (ylim < y) {
                    x = ylim + d;
                    y = ylim;
                }
                if (forwardBest < x + y) {
                    forwardBest = x + y;
                    forwardX = x;
                }
            }
            int backwardBest = INT_MAX;
            int backwardX = xlim;
            for (int d = bmax; d >= bmin; d -= 2) {
                int x = std::max(xoff, bd[d]);
                int y = x - d;
                if (y < yoff) {
                    x = yoff + d;
                    y = yoff;
                }
                if (x + y < backwardBest) {
                    backwardBest = x + y;
                    backwardX = x;
                }
            }
            if ((xlim + ylim) - backwardBest < forwardBest - (xoff + yoff))
                part = {forwardX, forwardBest - forwardX, true, false};
            else
                part = {backwardX, backwardBest - backwardX, false, true};
            return;
        }
    }

    // Spare entries around each side: a run compares Lanes entries at a time.
    static constexpr int Padding = 8;

    int m_n;
    int m_m;
    std::vector<int> m_storage;
    int *m_a = nullptr;
    int *m_b = nullptr;
    int *m_forward = nullptr;
    int *m_backward = nullptr;
    int m_tooExpensive = 4096;
};

} // namespace

void DiffCore::editScript()
{
    const int n = m_strippedCount[0];
    const int m = m_strippedCount[1];
    const int prefix = m_prefixLength;
    // Each stripped line as the number of its class of equal lines. Lines fall into buckets
    // by hash; within a bucket the texts decide.
    constexpr int Offset = 0x10000;
    std::vector<int> bucket(2 * Offset + 2, -1);
    struct Member
    {
        int side;
        int line;
        int next;
    };
    std::vector<Member> members;
    EditScriptSearch search(n, m);
    for (int side = 0; side < 2; ++side) {
        const int count = side == 0 ? n : m;
        int *const ids = search.side(side);
        for (int i = 0; i < count; ++i) {
            const int line = prefix + i + 1;
            int &head = bucket[size_t(m_values[side][size_t(line)] + Offset)];
            int found = -1;
            for (int e = head; e >= 0; e = members[size_t(e)].next) {
                const Member &other = members[size_t(e)];
                if (m_lines->same(other.side, other.line, side, line)) {
                    found = e;
                    break;
                }
            }
            if (found < 0) {
                members.push_back({side, line, head});
                found = head = int(members.size()) - 1;
            }
            ids[i] = found;
        }
    }

    const int n0 = m_lineCount[0];
    const int n1 = m_lineCount[1];
    m_matches.assign(size_t(n0) + 2, 0);
    for (int i = 0; i <= n0; ++i) {
        m_matches[size_t(i)] = i <= prefix ? i : i > n0 - m_suffixLength ? i + n1 - n0 : 0;
    }
    search.run([&](int x, int y) { m_matches[size_t(prefix + x + 1)] = prefix + y + 1; });
}

void DiffCore::output()
{
    const int m = m_lineCount[0];
    std::vector<int> &J = m_matches;
    J[0] = 0;
    J[m + 1] = m_lineCount[1] + 1;
    if (m_outputOrder != 'e') {
        for (int i0 = 1, i1 = 0; i0 <= m; i0 = i1 + 1) {
            while (i0 <= m && J[i0] == J[i0 - 1] + 1)
                ++i0;
            const int j0 = J[i0 - 1] + 1;
            i1 = i0 - 1;
            while (i1 < m && J[i1 + 1] == 0)
                ++i1;
            const int j1 = J[i1 + 1] - 1;
            J[i1] = j1;
            change(i0, i1, j0, j1);
        }
    } else {
        for (int i0 = m, i1 = 0; i0 >= 1; i0 = i1 - 1) {
            while (i0 >= 1 && J[i0] == J[i0 + 1] - 1 && J[i0] != 0)
                --i0;
            const int j0 = J[i0 + 1] - 1;
            i1 = i0 + 1;
            while (i1 > 1 && J[i1 - 1] == 0)
                --i1;
            const int j1 = J[i1 - 1] + 1;
            J[i1] = j1;
            change(i1, i0, j1, j0);
        }
    }
    if (m == 0 && m_lineCount[1] > 0)
        change(1, 0, 1, m_lineCount[1]);
}

void DiffCore::change(int a, int b, int c, int d)
{
    if (a > b && c > d)
        return;
    DiffHunk hunk;
    hunk.leftFirst = a > b ? b : a;
    hunk.leftLast = b;
    hunk.rightFirst = c > d ? d : c;
    hunk.rightLast = d;
    hunk.kind = a > b ? DiffHunk::Inserted : c > d ? DiffHunk::Deleted : DiffHunk::Changed;
    m_hunks.push_back(hunk);
}
