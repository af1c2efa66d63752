#include "output/diff/diffengine.h"

#include "output/diff/diffcore.h"

#include <QChar>

#include <algorithm>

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

// Whether white space stands in front of a word of the text. A text of nothing but white
// space has no such blank: all of it trails, and trailing white space does not count.
bool blankBeforeFirstWord(QStringView text)
{
    if (text.isEmpty() || !text.front().isSpace())
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// Whether two texts are equal once every run of white space is one blank and trailing white
// space is gone, as "diff -b" compares lines: the same words in the same order, and white
// space in front of the first word on both sides or on neither.
bool equalIgnoringAmount(QStringView a, QStringView b)
{
    return blankBeforeFirstWord(a) == blankBeforeFirstWord(b) && equalSimplified(a, b);
}

// The lines of a comparison as views into texts the caller keeps, 1-based as the comparison
// counts them.
class StringViewLines : public DiffLines
{
public:
    StringViewLines(const std::vector<QStringView> &left,
                    const std::vector<QStringView> &right,
                    int whitespaceMode)
        : m_sides{&left, &right}
        , m_mode(whitespaceMode)
    {}

    int count(int side) const override { return int(m_sides[side]->size()); }
    int hash(int side, int line) const override
    {
        return DiffEngine::lineHash(text(side, line), m_mode);
    }
    bool same(int sideA, int lineA, int sideB, int lineB) const override
    {
        const QStringView a = text(sideA, lineA);
        const QStringView b = text(sideB, lineB);
        if (m_mode == DiffEngine::ExactWhitespace)
            return a == b;
        if (m_mode == DiffEngine::IgnoreWhitespaceAmount)
            return equalIgnoringAmount(a, b);
        return equalSimplified(a, b);
    }

private:
    QStringView text(int side, int line) const { return (*m_sides[side])[size_t(line - 1)]; }

    const std::vector<QStringView> *m_sides[2];
    int m_mode;
};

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
    return DiffCore::fold(h);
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
    if (std::equal(left.begin(), left.end(), right.begin(), right.end()))
        return {};
    return run(left, right);
}

QList<DiffHunk> DiffEngine::diffStrings(const QString &left, const QString &right)
{
    if (left == right)
        return {};
    std::vector<QStringView> lines[2];
    for (int side = 0; side < 2; ++side) {
        const QString &text = side == 0 ? left : right;
        lines[side].reserve(size_t(text.size()));
        for (int i = 0; i < text.size(); ++i)
            lines[side].emplace_back(text.constData() + i, 1);
    }
    return run(lines[0], lines[1]);
}

QList<DiffHunk> DiffEngine::run(const std::vector<QStringView> &left,
                                const std::vector<QStringView> &right)
{
    const StringViewLines lines(left, right, m_whitespaceMode);
    DiffCore core;
    core.setOutputOrder(m_outputOrder);
    core.setCandidateBudget(m_candidateBudget);
    const std::vector<DiffHunk> hunks = core.compare(lines);
    m_usedEditScriptSearch = core.usedEditScriptSearch();
    QList<DiffHunk> result;
    result.reserve(int(hunks.size()));
    for (const DiffHunk &hunk : hunks)
        result.append(hunk);
    return result;
}
