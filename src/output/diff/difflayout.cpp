#include "output/diff/difflayout.h"

#include "foundation/textutils.h"
#include "output/diff/diffengine.h"

#include <algorithm>

namespace {

enum Colour { Black = 30, Red = 31, Green = 32, Blue = 34 };

// The character comparison of a changed pair costs about the product of the lengths of the
// parts in which the two lines differ (every pair of equal characters there is a candidate
// match, and a line of a minified file has hundreds of thousands of them): measured, up to
// 25 ns a pair for texts of few distinct characters, 1 to 6 ns for source text. Beyond 250,000
// pairs for one line (two differing parts of 500 characters), or 20 million for all the
// changed lines of a comparison, the differing part is marked as one changed run instead.
constexpr qint64 maximumCharacterPairs = 250000;
constexpr qint64 characterPairsPerComparison = 20000000;

const char *const leftOn = "\033[31m";
const char *const leftOff = "\033[30m";
const char *const rightOn = "\033[31m\033[45m";
const char *const rightOff = "\033[30m\033[47m";

} // namespace

void DiffLayout::addLines(int side, const QStringList &lines, int first, int last, int colour)
{
    for (int n = first; n <= last; ++n)
        m_rows[side].push_back({n, colour, shownText(lines.at(n - 1))});
}

void DiffLayout::addEmptyRows(int side, int count)
{
    for (int k = 0; k < count; ++k)
        m_rows[side].push_back({});
}

void DiffLayout::compare(const QStringList &left, const QStringList &right)
{
    m_rows[0].clear();
    m_rows[1].clear();
    m_differences.clear();
    DiffEngine engine;
    const QList<DiffHunk> hunks = engine.diffLists(left, right);

    // Row counts of both views are equal at every hunk boundary, so the left view's count
    // serves as the row of both.
    int j = 1; // next left line
    int i = 1; // next right line
    qint64 budget = characterPairsPerComparison;
    for (const DiffHunk &h : hunks) {
        const int lf = h.leftFirst;
        const int ll = h.leftLast;
        const int rf = h.rightFirst;
        const int rl = h.rightLast;
        addLines(0, left, j, lf - 1, Black);
        j = std::max(j, lf);
        addLines(1, right, i, rf - 1, Black);
        i = std::max(i, rf);
        int start = rowCount(0);
        switch (h.kind) {
        case DiffHunk::Deleted: {
            addLines(0, left, j, ll, Blue);
            const int deleted = ll - j + 1;
            j = ll + 1;
            m_differences.push_back({start, rowCount(0), Deleted});
            if (rf != 0) {
                addLines(1, right, rf, rf, Black);
                i = rf + 1;
                addEmptyRows(1, 1);
                addEmptyRows(1, deleted - 1);
            } else {
                addEmptyRows(1, deleted);
            }
            break;
        }
        case DiffHunk::Inserted: {
            addLines(1, right, i, rl, Green);
            const int inserted = rl - i + 1;
            i = rl + 1;
            if (lf != 0) {
                addLines(0, left, lf, lf, Black);
                j = lf + 1;
                start = rowCount(0);
            }
            addEmptyRows(0, inserted);
            m_differences.push_back({start, rowCount(0), Inserted});
            break;
        }
        default: {
            while (j <= ll && i <= rl) {
                const auto texts = changedPair(left.at(j - 1), right.at(i - 1), &budget);
                m_rows[0].push_back({j++, Black, texts.first});
                m_rows[1].push_back({i++, Black, texts.second});
            }
            addLines(0, left, j, ll, Red);
            j = std::max(j, ll + 1);
            addLines(1, right, i, rl, Red);
            i = std::max(i, rl + 1);
            const int width = std::max(ll - lf, rl - rf);
            addEmptyRows(0, width - (ll - lf));
            addEmptyRows(1, width - (rl - rf));
            m_differences.push_back({start, rowCount(0), Changed});
            break;
        }
        }
    }
    addLines(0, left, j, left.size(), Black);
    addLines(1, right, i, right.size(), Black);
}

std::pair<QString, QString>
DiffLayout::changedPair(const QString &left, const QString &right, qint64 *budget)
{
    QString texts[2];
    // The common start and end are cheap to find; what lies between decides the cost.
    const int shorter = std::min(left.size(), right.size());
    int prefix = 0;
    while (prefix < shorter && left.at(prefix) == right.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix
           && left.at(left.size() - 1 - suffix) == right.at(right.size() - 1 - suffix))
        ++suffix;
    const qint64 pairs = qint64(left.size() - prefix - suffix) * (right.size() - prefix - suffix);
    if (pairs > maximumCharacterPairs || (budget && pairs > *budget)) {
        const auto whole = [&](int side, const QString &text, const char *on, const char *off) {
            const QStringView view(text);
            appendShown(texts[side], view.left(prefix));
            texts[side] += QLatin1String(on);
            appendShown(texts[side], view.mid(prefix, text.size() - prefix - suffix));
            texts[side] += QLatin1String(off);
            appendShown(texts[side], view.right(suffix));
        };
        whole(0, left, leftOn, leftOff);
        whole(1, right, rightOn, rightOff);
        return {texts[0], texts[1]};
    }

    if (budget)
        *budget -= pairs;
    DiffEngine engine;
    const QList<DiffHunk> hunks = engine.diffStrings(left, right);
    int next[2] = {0, 0};
    // Copies the text up to a character hunk and then the hunk between the marks.
    auto mark = [&](int side,
                    const QString &text,
                    int first,
                    int last,
                    const char *on,
                    const char *off) {
        const QStringView view(text);
        appendShown(texts[side], view.mid(next[side], first - 1 - next[side]));
        texts[side] += QLatin1String(on);
        appendShown(texts[side], view.mid(first - 1, last - first + 1));
        texts[side] += QLatin1String(off);
        next[side] = last;
    };
    for (const DiffHunk &h : hunks) {
        if (h.kind != DiffHunk::Inserted)
            mark(0, left, h.leftFirst, h.leftLast, leftOn, leftOff);
        if (h.kind != DiffHunk::Deleted)
            mark(1, right, h.rightFirst, h.rightLast, rightOn, rightOff);
    }
    appendShown(texts[0], QStringView(left).mid(next[0]));
    appendShown(texts[1], QStringView(right).mid(next[1]));
    return {texts[0], texts[1]};
}

QString DiffLayout::statusText() const
{
    const int count = int(m_differences.size());
    if (count == 0)
        return QStringLiteral("Files are identical");
    if (count == 1)
        return QStringLiteral("Files have 1 difference");
    return QStringLiteral("Files have %1 differences").arg(count);
}

QColor DiffLayout::kindColour(DifferenceKind kind)
{
    switch (kind) {
    case Deleted:
        return QColor(Qt::blue);
    case Inserted:
        return QColor(Qt::darkGreen);
    default:
        return QColor(Qt::red);
    }
}

QString DiffLayout::kindMessage(DifferenceKind kind)
{
    switch (kind) {
    case Deleted:
        return QStringLiteral("Lines deleted");
    case Inserted:
        return QStringLiteral("Lines inserted");
    default:
        return QStringLiteral("Lines changed");
    }
}
