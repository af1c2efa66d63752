#include "output/diff/differentlines.h"

#include "output/diff/showntext.h"

namespace {

const QLatin1String runStart("\033[31m");
const QLatin1String runEnd("\033[30m");

} // namespace

bool DifferentLines::compareLine(const QString &left,
                                 const QString &right,
                                 QString &leftText,
                                 QString &rightText)
{
    // Texts are compared as they are, not in an 8-bit form that would make different
    // characters outside Latin-1 look equal.
    if (left == right) {
        leftText = shownText(left);
        rightText = shownText(right);
        return true;
    }
    leftText.clear();
    rightText.clear();
    const int nl = left.size();
    const int nr = right.size();
    int i = 0;
    int j = 0;
    for (;;) {
        while (i < nl && j < nr && left[i] == right[j]) {
            leftText += shownCharacter(left[i++]);
            rightText += shownCharacter(right[j++]);
        }
        if (i == nl && j == nr)
            break;
        leftText += runStart;
        rightText += runStart;
        for (;;) {
            const bool hasLeft = i < nl;
            const bool hasRight = j < nr;
            if (hasLeft && hasRight) {
                if (left[i] == right[j])
                    break;
                leftText += shownCharacter(left[i++]);
                rightText += shownCharacter(right[j++]);
            } else if (hasLeft) {
                leftText += shownCharacter(left[i++]);
            } else if (hasRight) {
                rightText += shownCharacter(right[j++]);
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
