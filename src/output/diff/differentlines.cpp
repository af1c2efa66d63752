#include "output/diff/differentlines.h"

#include "output/ansitext.h"

namespace {

const QLatin1String runStart("\033[31m");
const QLatin1String runEnd("\033[30m");

// Copies the escape sequences that start at position to the display text; the position
// after them.
int copySequences(const QString &text, int position, QString &shown)
{
    while (position < text.size() && text.at(position) == QChar(AnsiText::Escape)) {
        const AnsiText::Sequence sequence
                = AnsiText::sequenceAt(text.constData(), text.size(), position);
        if (sequence.length == 0)
            break;
        shown += QStringView(text).mid(position, sequence.length);
        position += sequence.length;
    }
    return position;
}

} // namespace

bool DifferentLines::compareLine(const QString &left,
                                 const QString &right,
                                 QString &leftText,
                                 QString &rightText)
{
    // Texts are compared as they are, not in an 8-bit form that would make different
    // characters outside Latin-1 look equal.
    if (left == right) {
        leftText = left;
        rightText = right;
        return true;
    }
    leftText.clear();
    rightText.clear();
    const int nl = left.size();
    const int nr = right.size();
    int i = 0;
    int j = 0;
    // The texts' own escape sequences (the shading of dump lines, say) are copied whole and
    // take no part in the comparison, so that no mark ever splits one.
    const auto skipSequences = [&] {
        i = copySequences(left, i, leftText);
        j = copySequences(right, j, rightText);
    };
    for (;;) {
        for (skipSequences(); i < nl && j < nr && left[i] == right[j]; skipSequences()) {
            leftText += left[i++];
            rightText += right[j++];
        }
        if (i == nl && j == nr)
            break;
        leftText += runStart;
        rightText += runStart;
        for (;; skipSequences()) {
            const bool hasLeft = i < nl;
            const bool hasRight = j < nr;
            if (hasLeft && hasRight) {
                if (left[i] == right[j])
                    break;
                leftText += left[i++];
                rightText += right[j++];
            } else if (hasLeft) {
                leftText += left[i++];
            } else if (hasRight) {
                rightText += right[j++];
            } else {
                break;
            }
        }
        leftText += runEnd;
        rightText += runEnd;
    }
    return false;
}

void DifferentLines::append(const QStringList &left,
                            const QStringList &right,
                            QStringList &leftTexts,
                            QStringList &rightTexts)
{
    const int count = qMax(left.size(), right.size());
    for (int n = 0; n < count; ++n) {
        QString leftText;
        QString rightText;
        if (!compareLine(n < left.size() ? left[n] : QString(),
                         n < right.size() ? right[n] : QString(),
                         leftText,
                         rightText))
            m_lines.push_back(m_pairCount);
        leftTexts.append(leftText);
        rightTexts.append(rightText);
        ++m_pairCount;
    }
    m_current = m_lines.size();
}

int DifferentLines::locateCurrent() const
{
    return m_current < m_lines.size() ? m_lines[m_current] : -1;
}

int DifferentLines::locateNext()
{
    // none -> first -> ... -> last -> none
    m_current = m_current >= m_lines.size() ? 0 : m_current + 1;
    return locateCurrent();
}

int DifferentLines::locatePrevious()
{
    // first -> none -> last -> ... -> first
    if (m_current == 0)
        m_current = m_lines.size();
    else
        --m_current;
    return locateCurrent();
}
