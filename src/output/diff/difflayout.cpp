#include "output/diff/difflayout.h"

#include "output/diff/diffengine.h"

#include <algorithm>

namespace {

enum Colour { Black = 30, Red = 31, Green = 32, Blue = 34 };

} // namespace

void DiffLayout::addLines(int side, const QStringList &lines, int first, int last, int colour)
{
    for (int n = first; n <= last; ++n)
        m_rows[side].push_back({n, colour, lines.at(n - 1)});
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
                const auto texts = changedPair(left.at(j - 1), right.at(i - 1));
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

std::pair<QString, QString> DiffLayout::changedPair(const QString &left, const QString &right)
{
    DiffEngine engine;
    const QList<DiffHunk> hunks = engine.diffStrings(left, right);
    QString texts[2];
    int next[2] = {0, 0};
    // Copies the text up to a character hunk and then the hunk between the marks.
    auto mark = [&](int side,
                    const QString &text,
                    int first,
                    int last,
                    const char *on,
                    const char *off) {
        texts[side] += text.midRef(next[side], first - 1 - next[side]);
        texts[side] += QLatin1String(on);
        texts[side] += text.midRef(first - 1, last - first + 1);
        texts[side] += QLatin1String(off);
        next[side] = last;
    };
    for (const DiffHunk &h : hunks) {
        if (h.kind != DiffHunk::Inserted)
            mark(0, left, h.leftFirst, h.leftLast, "\033[31m", "\033[30m");
        if (h.kind != DiffHunk::Deleted)
            mark(1, right, h.rightFirst, h.rightLast, "\033[31m\033[45m", "\033[30m\033[47m");
    }
    texts[0] += left.midRef(next[0]);
    texts[1] += right.midRef(next[1]);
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
