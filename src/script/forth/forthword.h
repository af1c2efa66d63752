#pragma once

#include "script/forth/pcode.h"

// A word of the dictionary: a named node with its flags. The word set derives the words that
// do something; the core only asks whether a word is IMMEDIATE, that is run even while a
// definition is being compiled.
class ForthWord : public pcode
{
public:
    enum Flag { Immediate = 0x02 };

    explicit ForthWord(const QString &name, quint8 flags = 0)
        : pcode(name)
        , m_flags(flags)
    {}

    quint8 flags() const { return m_flags; }
    void setFlags(quint8 flags) { m_flags = flags; }
    bool isImmediate() const { return m_flags & Immediate; }

private:
    quint8 m_flags = 0;
};
