#pragma once

#include <QByteArray>

// Finds a text in bytes. Two bytes of the needle, the rarest in source text at two different
// places (FindPattern::byteRarity), are compared sixteen starts at a time, and only the starts
// where both are right are compared whole: on text that seldom holds the needle this runs at
// memory speed, where memmem first looks for a whole-needle prefix at every place. A needle of
// one byte is memchr's. Where the two bytes keep turning up without the rest (a text made of
// the needle's bytes), the rest goes to memmem, whose time stays linear.
//
// A finder that ignores case takes an ASCII letter of the needle in either case (and no other
// byte for it); every other byte stands for itself.
class NeedleFinder
{
public:
    explicit NeedleFinder(const QByteArray &needle, bool ignoreCase = false);

    const QByteArray &needle() const { return m_needle; }
    bool ignoresCase() const { return m_ignoreCase; }
    // The first place in from .. end where the needle starts whole; null when there is none
    // (and for an empty needle).
    const char *find(const char *from, const char *end) const;
    // The last such place.
    const char *findLast(const char *from, const char *end) const;

private:
    // Whether the two bytes compared first are right for a match at start.
    bool candidateAt(const char *start) const;
    // The same for the sixteen starts from start on, a bit each.
    unsigned candidatesFrom(const char *start) const;
    bool matchesAt(const char *start) const;
    const char *inTheRest(const char *from, const char *end, bool last) const;

    // Lower-cased when case is ignored.
    QByteArray m_needle;
    bool m_ignoreCase = false;
    // The two places of the needle compared first, and the bits set in the bytes there before
    // they are compared (0x20 for a letter when case is ignored).
    int m_first = 0;
    int m_second = -1;
    char m_firstFold = 0;
    char m_secondFold = 0;
};
