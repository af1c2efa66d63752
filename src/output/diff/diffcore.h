#pragma once

#include <cstdint>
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

// The two sides of a comparison as the comparison sees them: how many lines each has, each
// line's 16-bit folded hash and whether two lines are equal. The texts themselves stay with
// the caller, in whatever form it keeps them (UTF-16 strings, the bytes of a file).
class DiffLines
{
public:
    virtual ~DiffLines();
    // The lines of side 0 (left) or 1 (right).
    virtual int count(int side) const = 0;
    // The hash of line 1..count(side): the value of DiffCore::fold, never 0.
    virtual int hash(int side, int line) const = 0;
    // Whether two lines, each of either side, are equal in the comparison's sense.
    virtual bool same(int sideA, int lineA, int sideB, int lineB) const = 0;
};

// Compares two sequences of lines with the longest-common-subsequence method of Hunt and
// McIlroy: lines become 16-bit hashes, the common prefix and suffix are set aside, equal
// hashes form classes, the longest chain of matches is found with k-candidates, and matches
// whose texts differ (hash collisions) are dropped before the hunks are made.
//
// The candidate search has a budget. Sides made of a few distinct lines repeated thousands
// of times (braces, blank lines) give it work that grows with the product of their lengths;
// past the budget the matches come from the shortest edit script of Myers' method instead,
// searched in linear space from both ends, with a bound on the cost of each search beyond
// which the furthest-reaching path splits the problem. The result is a correct edit script in
// every case, minimal or close to it.
//
// Uses nothing but the standard library, so that a command-line tool can compare files
// without loading more than it needs.
class DiffCore
{
public:
    // The fold of a 32-bit hash sum into the value the comparison uses: the halves added,
    // then the low half read as a signed 16-bit number added to the high half. 0 is reserved
    // inside the comparison, so a line that folds to 0 joins the lines that fold to 1.
    static int fold(std::uint32_t sum);

    // 0: hunks from the first line on; 'e': from the last line back.
    void setOutputOrder(char order) { m_outputOrder = order; }
    // The work the candidate search may do, in steps over class members, before the edit
    // script search takes over; 0 for the default, which grows with the sides' lengths.
    void setCandidateBudget(std::int64_t budget) { m_budget = budget; }
    // Whether the last comparison's candidate search ran out of its budget.
    bool usedEditScriptSearch() const { return m_usedEditScriptSearch; }

    // The differences between the two sides.
    std::vector<DiffHunk> compare(const DiffLines &lines);

private:
    struct Candidate
    {
        int left;
        int right;
        int previous;
    };

    void prepare(int side);
    void prune();
    void sort(int side);
    void equivalenceClasses();
    // False when the budget ran out.
    bool stone(int &k);
    int search(int k, int y) const;
    void unravel(int k);
    void editScript();
    void check();
    void output();
    void change(int a, int b, int c, int d);

    const DiffLines *m_lines = nullptr;
    char m_outputOrder = 0;
    std::int64_t m_budget = 0;
    bool m_usedEditScriptSearch = false;

    // Working state of one comparison; arrays are 1-based as the method is written.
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
    std::vector<DiffHunk> m_hunks;
};
