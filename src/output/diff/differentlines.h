#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The position-by-position comparison behind the line-by-line compare view: line n of the
// left list against line n of the right, the differing runs of characters marked red, and
// the walk over the differing pairs that the view's next and previous commands make.
class DifferentLines
{
public:
    // Compares the lists pair by pair (a shorter list contributes empty texts) and appends
    // the display texts of each side to leftTexts and rightTexts.
    void append(const QStringList &left,
                const QStringList &right,
                QStringList &leftTexts,
                QStringList &rightTexts);

    // The display texts of one pair; false when the texts differ. Characters are compared
    // by position: differing runs are wrapped in "\033[31m" ... "\033[30m" on both sides.
    // Escape sequences of the texts are copied and not compared, so a run never splits one.
    static bool
    compareLine(const QString &left, const QString &right, QString &leftText, QString &rightText);

    // Moves to the next, the previous or stays on the current differing pair and returns
    // its line index, or -1 for none ("none" counts as one more position in the walk).
    int locateNext();
    int locatePrevious();
    int locateCurrent() const;

    int pairCount() const { return m_pairCount; }
    const std::vector<int> &lines() const { return m_lines; }

private:
    int m_pairCount = 0;
    std::vector<int> m_lines;
    size_t m_current = 0; // m_lines.size() for none
};
