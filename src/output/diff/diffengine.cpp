#include "output/diff/diffengine.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The next run of non-whitespace characters from pos on, or an empty view at the end.
QStringView nextWord(QStringView text, int &pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    const int start = pos;
    while (pos < text.size() && !text[pos].isSpace())
        ++pos;
    return text.mid(start, pos - start);
}

// Whether the simplified forms of two texts (trimmed, inner whitespace runs as one blank)
// are equal, without making them: the same words in the same order.
bool equalSimplified(QStringView a, QStringView b)
{
    int i = 0;
    int j = 0;
    for (;;) {
        const QStringView wordA = nextWord(a, i);
        const QStringView wordB = nextWord(b, j);
        if (wordA != wordB)
            return false;
        if (wordA.isEmpty())
            return true;
    }
}

// Whether two texts are equal once every run of white space is one blank and trailing white
// space is gone, as "diff -b" compares lines: the same words in the same order, and white
// space in front of the first word on both sides or on neither.
bool equalIgnoringAmount(QStringView a, QStringView b)
{
    const bool leadingA = !a.isEmpty() && a.front().isSpace();
    const bool leadingB = !b.isEmpty() && b.front().isSpace();
    return leadingA == leadingB && equalSimplified(a, b);
}

} // namespace

int DiffEngine::lineHash(QStringView line, int whitespaceMode)
{
    // The sum wraps as a 32-bit integer; unsigned arithmetic keeps that well defined.
    quint32 h = 1;
    unsigned s = 0;
    switch (whitespaceMode) {
    case IgnoreWhitespaceAmount: {
        bool spaceSeen = false;
        for (const QChar c : line) {
            if (c.isSpace()) {
                spaceSeen = true;
                continue;
            }
            if (spaceSeen)
                s += 7;
            h += quint32(c.unicode()) << (s % 16);
            s += 7;
            spaceSeen = false;
        }
        break;
    }
    case IgnoreAllWhitespace:
        for (const QChar c : line) {
            if (c.isSpace())
                continue;
            h += quint32(c.unicode()) << (s % 16);
            s += 7;
        }
        break;
    default:
        for (const QChar c : line) {
            h += quint32(c.unicode()) << (s % 16);
            s += 7;
        }
        break;
    }
    const qint32 signedSum = qint32(h);
    const qint32 f = (signedSum >> 16) + (signedSum & 0xffff);
    const int value = int(qint16(quint16(f & 0xffff))) + (f >> 16);
    // 0 means "no equal line" in the classes and ends the last class, so a line that
    // folds to 0 joins the lines that fold to 1; the text check weeds out the mix.
    return value == 0 ? 1 : value;
}

QList<DiffHunk> DiffEngine::diffLists(const QStringList &left, const QStringList &right)
{
    std::vector<QStringView> lines[2];
    for (int side = 0; side < 2; ++side) {
        const QStringList &list = side == 0 ? left : right;
        lines[side].reserve(size_t(list.size()));
        for (const QString &line : list)
            lines[side].emplace_back(line);
    }
    return diffLines(lines[0], lines[1]);
}

QList<DiffHunk> DiffEngine::diffLines(const std::vector<QStringView> &left,
                                      const std::vector<QStringView> &right)
{
    m_hunks.clear();
    if (std::equal(left.begin(), left.end(), right.begin(), right.end()))
        return m_hunks;
    for (int side = 0; side < 2; ++side) {
        const std::vector<QStringView> &lines = side == 0 ? left : right;
        m_lines[side].reserve(lines.size() + 1);
        m_lines[side].assign(1, QStringView());
        m_lines[side].insert(m_lines[side].end(), lines.begin(), lines.end());
    }
    return run();
}

QList<DiffHunk> DiffEngine::diffStrings(const QString &left, const QString &right)
{
    m_hunks.clear();
    if (left == right)
        return m_hunks;
    for (int side = 0; side < 2; ++side) {
        const QString &text = side == 0 ? left : right;
        m_lines[side].assign(text.size() + 1, QStringView());
        for (int i = 0; i < text.size(); ++i)
            m_lines[side][i + 1] = QStringView(text.constData() + i, 1);
    }
    return run();
}

QList<DiffHunk> DiffEngine::run()
{
    prepare(0);
    prepare(1);
    m_candidates.clear();
    prune();
    sort(0);
    sort(1);
    equivalenceClasses();
    const int k = stone();
    unravel(k);
    check();
    output();

    QList<DiffHunk> result = m_hunks;
    for (int side = 0; side < 2; ++side) {
        m_lines[side] = {};
        m_values[side] = {};
        m_sortedValues[side] = {};
        m_sortedSerials[side] = {};
    }
    m_classes = {};
    m_members = {};
    m_classEnds = {};
    m_chainHeads = {};
    m_candidates = {};
    m_matches = {};
    return result;
}

void DiffEngine::prepare(int side)
{
    const int count = int(m_lines[side].size()) - 1;
    m_lineCount[side] = count;
    // Two spare entries past the last line, as the steps after this one expect.
    std::vector<int> &values = m_values[side];
    values.assign(count + 3, 0);
    for (int i = 1; i <= count; ++i)
        values[i] = lineHash(m_lines[side][i], m_whitespaceMode);
}

void DiffEngine::prune()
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

void DiffEngine::sort(int side)
{
    // Entries ordered by value and then by serial: a total order, so any sorting method
    // gives the same result. One 64-bit key per entry sorts both at once.
    const int count = m_strippedCount[side];
    const int *stripped = m_values[side].data() + m_prefixLength;
    // Values lie within -32769..32768; the offset makes them positive.
    constexpr std::uint64_t Offset = 0x10000;
    std::vector<std::uint64_t> keys(count);
    for (int serial = 1; serial <= count; ++serial)
        keys[serial - 1] = (std::uint64_t(stripped[serial] + Offset) << 32) | std::uint32_t(serial);
    std::sort(keys.begin(), keys.end());
    std::vector<int> &values = m_sortedValues[side];
    std::vector<int> &serials = m_sortedSerials[side];
    values.assign(count + 2, 0);
    serials.assign(count + 2, 0);
    for (int i = 1; i <= count; ++i) {
        values[i] = int(std::int64_t(keys[i - 1] >> 32) - std::int64_t(Offset));
        serials[i] = int(std::uint32_t(keys[i - 1]));
    }
}

void DiffEngine::equivalenceClasses()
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

int DiffEngine::search(int k, int y) const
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
            const size_t nextWord = w + 1;
            size_t s = nextWord / 64;
            if (s >= m_summary.size())
                return end;
            std::uint64_t summary = m_summary[s] & (~std::uint64_t(0) << (nextWord % 64));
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

int DiffEngine::stone()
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

    int k = 0;
    for (int i = 1; i <= n; ++i) {
        const int first = m_classes[i];
        if (first == 0)
            continue;
        const int end = m_classEnds[first];
        int oldl = 0;
        int oldc = m_chainHeads[0];
        for (int p = freeMembers.next(first, end); p < end; p = freeMembers.next(p + 1, end)) {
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
    return k;
}

void DiffEngine::unravel(int k)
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

bool DiffEngine::sameText(int left, int right) const
{
    const QStringView a = m_lines[0][left];
    const QStringView b = m_lines[1][right];
    if (m_whitespaceMode == ExactWhitespace)
        return a == b;
    if (m_whitespaceMode == IgnoreWhitespaceAmount)
        return equalIgnoringAmount(a, b);
    return equalSimplified(a, b);
}

void DiffEngine::check()
{
    for (int i = 1; i <= m_lineCount[0]; ++i) {
        if (m_matches[i] != 0 && !sameText(i, m_matches[i]))
            m_matches[i] = 0;
    }
}

void DiffEngine::output()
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

void DiffEngine::change(int a, int b, int c, int d)
{
    if (a > b && c > d)
        return;
    DiffHunk hunk;
    hunk.leftFirst = a > b ? b : a;
    hunk.leftLast = b;
    hunk.rightFirst = c > d ? d : c;
    hunk.rightLast = d;
    hunk.kind = a > b ? DiffHunk::Inserted : c > d ? DiffHunk::Deleted : DiffHunk::Changed;
    m_hunks.append(hunk);
}
