#pragma once

#include <QString>

// The quotation marks and the long dash that texts shown to the user are built with: quoted
// names in status lines and messages, a title and its detail joined by a dash. One switch
// chooses typographic characters or their plain ASCII forms. The composite operations take
// their marks from the single-mark operations, so a subclass that changes a mark changes every
// text composed with it.
class PunctuationProvider
{
public:
    explicit PunctuationProvider(bool typographic = true)
        : m_typographic(typographic)
    {}
    virtual ~PunctuationProvider();

    // The program-wide provider, typographic; other windows quote through it.
    static PunctuationProvider &instance();

    bool isTypographic() const { return m_typographic; }
    void setTypographic(bool typographic) { m_typographic = typographic; }

    virtual QString leftSingleQuote() const;  // U+2018 or "'"
    virtual QString rightSingleQuote() const; // U+2019 or "'"
    virtual QString leftDoubleQuote() const;  // U+201C or "\""
    virtual QString rightDoubleQuote() const; // U+201D or "\""
    // before, the long dash, after.
    virtual QString longDash(const QString &before, const QString &after) const;
    virtual QString longDash() const; // U+2014 or "--"
    virtual QString doubleQuoted(const QString &text) const;
    virtual QString singleQuoted(const QString &text) const;
    // The same as singleQuoted.
    virtual QString quoted(const QString &text) const;

private:
    bool m_typographic;
};
