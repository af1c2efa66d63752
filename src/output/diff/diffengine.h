#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// One difference between two line lists; lines count from 1 on each side. An insertion
// stands after left line leftFirst (0: before the first) and a deletion after right line
// rightFirst, as in the normal output of a line diff ("3a4,5", "7,8d6", "2c2").
struct DiffHunk
{
    enum Kind { Inserted = 0, Deleted = 1, Changed = 2 };

    int leftFirst = 0;
    int leftLast = 0;
    int rightFirst = 0;
    int rightLast = 0;
    int kind = Inserted;

    bool operator==(const DiffHunk &other) const
    {
        return leftFirst == other.leftFirst && leftLast == other.leftLast
               && rightFirst == other.rightFirst && rightLast == other.rightLast
               && kind == other.kind;
    }
};

// Compares two sequences of lines with the longest-common-subsequence method of Hunt and
// McIlroy: lines become 16-bit hashes, the common prefix and suffix are set aside, equal
// hashes form classes, the longest chain of matches is found with k-candidates, and matches
// whose texts differ (hash collisions) are dropped before the hunks are made.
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
    struct Candidate
    {
        int left;
        int right;
        int previous;
    };

    QList<DiffHunk> run();
    void prepare(int side);
    void prune();
    void sort(int side);
    void equivalenceClasses();
    int stone();
    int search(int k, int y) const;
    void unravel(int k);
    void check();
    void output();
    void change(int a, int b, int c, int d);
    bool sameText(int left, int right) const;

    char m_outputOrder = 0;
    int m_whitespaceMode = ExactWhitespace;

    // Working state of one comparison; arrays are 1-based as the method is written.
    std::vector<QStringView> m_lines[2];
    std::vector<int> m_values[2];
    int m_lineCount[2] = {0, 0};
    int m_strippedCount[2] = {0, 0};
    int m_prefixLength = 0;
    int m_suffixLength = 0;
    std::vector<int> m_sortedValues[2];
    std::vector<int> m_sortedSerials[2];
    std::vector<int> m_classes;
    std::vector<int> m_members;
    std::vector<int> m_classEnds;
    std::vector<int> m_chainHeads;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_matches;
    QList<DiffHunk> m_hunks;
};
