#pragma once

#include <QString>

#include <bitset>
#include <memory>
#include <vector>

// A regular expression made only of single-character atoms (characters, escapes, \s, \d and
// character classes) with ?, * or + after them, matched without allocating. It is made only
// when matching greedily without backtracking finds what a backtracking engine finds, so the
// lexer can use it in place of the general engine for nearly all of its rules.
class SimplePattern
{
public:
    // Null when the pattern uses anything else, or needs backtracking.
    static std::shared_ptr<const SimplePattern> compile(const QString &pattern);

    // The length of the match starting exactly at position, 0 for none.
    int matchLength(const QString &text, int position) const;
    // Whether a match can start with the character (ASCII) or with any non-ASCII character.
    bool mayStartWith(ushort c) const;
    bool mayStartNonAscii() const;

private:
    struct Atom
    {
        std::bitset<128> ascii;
        bool nonAscii = false; // every character above ASCII matches (negated classes)
        int min = 1;
        int max = 1; // -1 for no limit

        // Unchecked bit access: c is below 128 here.
        bool matches(ushort c) const { return c < 128 ? ascii[c] : nonAscii; }
    };

    static bool parseAtom(const QString &pattern, int *i, Atom *atom);
    bool matchesGreedily() const;

    std::vector<Atom> m_atoms;
    Atom m_start;
};
