/*
 * Turns a small subset of regular expressions into a list of atoms and matches that list in one
 * forward pass. compile() parses the pattern atom by atom, refuses it unless the greedy check
 * passes, and last gathers the characters a match can begin with. Matching changes no member, so
 * one compiled pattern can be shared. A null result is the normal answer for a pattern outside the
 * subset, not an error.
 */
#include "script/expressions/simplepattern.h"

namespace {

void addWhiteSpace(std::bitset<128> *set)
{
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        set->set(size_t(c));
}

void addDigits(std::bitset<128> *set)
{
    for (char c = '0'; c <= '9'; ++c)
        set->set(size_t(c));
}

bool isAsciiPunctuation(ushort c)
{
    // Letters and digits are left out so that an escape such as \w or \b fails to parse instead of
    // standing for the plain letter.
    return c > 32 && c < 127 && !QChar(c).isLetterOrNumber();
}

// One character of a class or an escape; false for anything outside the subset.
bool parseEscape(ushort c, std::bitset<128> *set)
{
    if (c == 's')
        addWhiteSpace(set);
    else if (c == 'd')
        addDigits(set);
    else if (isAsciiPunctuation(c))
        set->set(c);
    else
        return false;
    return true;
}

} // namespace

bool SimplePattern::parseAtom(const QString &pattern, int *i, Atom *atom)
{
    const int n = pattern.size();
    const ushort c = pattern.at(*i).unicode();
    if (c >= 128)
        return false;
    if (c == '[') {
        int j = *i + 1;
        bool negated = false;
        if (j < n && pattern.at(j) == QLatin1Char('^')) {
            negated = true;
            ++j;
        }
        bool empty = true;
        // The first round runs with empty still true, so a ] in first place is refused: both []
        // and [^] make the pattern fail.
        for (;; empty = false) {
            if (j >= n)
                return false;
            const ushort d = pattern.at(j).unicode();
            if (d == ']' && !empty)
                break;
            if (d >= 128 || d == '[' || d == ']')
                return false;
            if (d == '\\') {
                if (j + 1 >= n || !parseEscape(pattern.at(j + 1).unicode(), &atom->ascii))
                    return false;
                j += 2;
            } else if (j + 2 < n && pattern.at(j + 1) == QLatin1Char('-')
                       && pattern.at(j + 2) != QLatin1Char(']')) {
                // A range needs something other than ] after the hyphen, so [a-] takes the a and
                // the hyphen literally. For [0-9] ten bits are set and j moves on by 3; [9-0] is
                // refused.
                const ushort last = pattern.at(j + 2).unicode();
                if (last >= 128 || last == '\\' || last < d)
                    return false;
                for (ushort e = d; e <= last; ++e)
                    atom->ascii.set(e);
                j += 3;
            } else {
                atom->ascii.set(d);
                ++j;
            }
        }
        if (negated) {
            // Flipping has to wait until all members are collected. It covers the 128 ASCII bits,
            // line breaks included; characters above them have no bit and need the flag.
            atom->ascii.flip();
            atom->nonAscii = true;
        }
        *i = j + 1;
    } else if (c == '\\') {
        if (*i + 1 >= n || !parseEscape(pattern.at(*i + 1).unicode(), &atom->ascii))
            return false;
        *i += 2;
    } else if (QByteArray("^$.|()*+?{}").contains(char(c))) {
        return false;
    } else {
        atom->ascii.set(c);
        ++*i;
    }
    if (*i < n) {
        const ushort q = pattern.at(*i).unicode();
        if (q == '?' || q == '*' || q == '+') {
            atom->min = q == '+' ? 1 : 0;
            atom->max = q == '?' ? 1 : -1;
            ++*i;
            // Lazy and possessive forms, and counted repeats, are left to the full engine.
            if (*i < n && QByteArray("?+{").contains(char(pattern.at(*i).unicode())))
                return false;
        } else if (q == '{') {
            return false;
        }
    }
    return true;
}

// Greedy matching is exact when whatever a repeated atom could give back could not be taken by
// the atoms that follow it up to the next one that must match.
bool SimplePattern::matchesGreedily() const
{
    // For a*b?c both b and c are compared with a, since b may be absent. a*a is refused: the first
    // atom would take every a and leave none for the second.
    for (size_t i = 0; i < m_atoms.size(); ++i) {
        const Atom &variable = m_atoms[i];
        if (variable.min == variable.max)
            continue;
        size_t mandatory = i + 1;
        while (mandatory < m_atoms.size() && m_atoms[mandatory].min == 0)
            ++mandatory;
        // With only optional atoms left nothing later can fail, so no character has to be given
        // back.
        if (mandatory == m_atoms.size())
            continue;
        for (size_t k = i + 1; k <= mandatory; ++k) {
            if ((variable.ascii & m_atoms[k].ascii).any()
                || (variable.nonAscii && m_atoms[k].nonAscii))
                return false;
        }
    }
    return true;
}

std::shared_ptr<const SimplePattern> SimplePattern::compile(const QString &pattern)
{
    auto simple = std::make_shared<SimplePattern>();
    for (int i = 0; i < pattern.size();) {
        Atom atom;
        if (!parseAtom(pattern, &i, &atom))
            return nullptr;
        simple->m_atoms.push_back(atom);
    }
    if (simple->m_atoms.empty() || !simple->matchesGreedily())
        return nullptr;
    // Optional atoms may be skipped, so the start set is the union up to and including the first
    // required atom: for -?\d+ it holds the hyphen and the ten digits.
    for (const Atom &atom : simple->m_atoms) {
        simple->m_start.ascii |= atom.ascii;
        simple->m_start.nonAscii = simple->m_start.nonAscii || atom.nonAscii;
        if (atom.min > 0)
            break;
    }
    return simple;
}

int SimplePattern::matchLength(const QString &text, int position) const
{
    const QChar *data = text.constData();
    const int size = text.size();
    int p = position;
    for (const Atom &atom : m_atoms) {
        int count = 0;
        while ((atom.max < 0 || count < atom.max) && p < size && atom.matches(data[p].unicode())) {
            ++p;
            ++count;
        }
        // Giving up at once is enough, because compile() refused the patterns in which a shorter
        // earlier repeat could help.
        if (count < atom.min)
            return 0;
    }
    return p - position;
}

bool SimplePattern::mayStartWith(ushort c) const
{
    // The range test comes first because test() throws for an index of 128 or more.
    return c < 128 && m_start.ascii.test(c);
}

bool SimplePattern::mayStartNonAscii() const
{
    return m_start.nonAscii;
}
