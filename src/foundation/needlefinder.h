#pragma once

#include <QByteArray>

// Finds a text in bytes. Two bytes of the needle, the rarest in source text at two different
// places (FindPattern::byteRarity), are compared sixteen starts at a time, and only the starts
// where both are right are compared whole: on text that seldom holds the needle this runs at
// memory speed, where memmem first looks for a whole-needle prefix at every place. A needle of
// one byte is memchr's. Where the two bytes keep turning up without the rest (a text made of
// the needle's bytes), the rest goes to memmem, whose time stays linear.
class NeedleFinder
{
public:
    explicit NeedleFinder(const QByteArray &needle);

    const QByteArray &needle() const { return m_needle; }
    // The first place in from .. end where the needle starts whole; null when there is none
    // (and for an empty needle).
    const char *find(const char *from, const char *end) const;

private:
    const char *inTheRest(const char *from, const char *end) const;

    QByteArray m_needle;
    // The two places of the needle compared first.
    int m_first = 0;
    int m_second = -1;
};
