#pragma once

#include "output/diff/diffcore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// Compares lists of lines, and texts character by character, with DiffCore: lines that
// differ only in white space can count as equal (mode 1 as "diff -b" compares them, mode 2
// ignoring white space altogether).
class DiffEngine
{
public:
    enum WhitespaceMode {
        ExactWhitespace = 0,
        IgnoreWhitespaceAmount = 1, // leading whitespace still counts
        IgnoreAllWhitespace = 2,    // but the simplified texts must be equal
    };

    // 0: hunks from the first line on; 'e': from the last line back.
    void setOutputOrder(char order) { m_outputOrder = order; }
    char outputOrder() const { return m_outputOrder; }
    void setWhitespaceMode(int mode) { m_whitespaceMode = mode; }
    int whitespaceMode() const { return m_whitespaceMode; }
    // The work the candidate search may do before the edit script search takes over (see
    // DiffCore); 0 for the default.
    void setCandidateBudget(std::int64_t budget) { m_candidateBudget = budget; }
    // Whether the last comparison ran out of the candidate budget.
    bool usedEditScriptSearch() const { return m_usedEditScriptSearch; }

    // The differences between two line lists; none for equal lists.
    QList<DiffHunk> diffLists(const QStringList &left, const QStringList &right);
    // The same over lines the caller keeps alive, such as views into the whole text of a
    // file, so that a large file needs no string per line.
    QList<DiffHunk> diffLines(const std::vector<QStringView> &left,
                              const std::vector<QStringView> &right);
    // The differences between two texts taken as lists of UTF-16 code units: hunk line
    // numbers are character positions counted from 1.
    QList<DiffHunk> diffStrings(const QString &left, const QString &right);

    // The 16-bit folded hash of a line in a whitespace mode, never 0 (0 marks "no class"
    // inside the comparison).
    static int lineHash(QStringView line, int whitespaceMode);

private:
    QList<DiffHunk> run(const std::vector<QStringView> &left,
                        const std::vector<QStringView> &right);

    char m_outputOrder = 0;
    int m_whitespaceMode = ExactWhitespace;
    std::int64_t m_candidateBudget = 0;
    bool m_usedEditScriptSearch = false;
};
