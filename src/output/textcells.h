#pragma once

#include <QChar>
#include <QFont>
#include <QHash>

#include <array>

class QFontMetricsF;

// How many display cells each character takes in a text log view's font. A cell is the
// advance of a blank in whole pixels; a character takes as many cells as its real advance
// needs (wide characters two or more, combining marks and zero-width characters none), so
// that text laid out on the cell grid never overlaps and the widest line covers all of it.
// Characters whose advance is exactly one cell are drawn together in runs; the others are
// drawn one by one in the middle of their cells.
class TextCells
{
public:
    // One cell per character until fonts are set.
    TextCells();

    // Measures against the fonts a view paints with (the bold one may be wider); their letter
    // spacing is left out, since a blank advances exactly cellWidth pixels in the spaced fonts.
    // The fonts are measured when a character is first asked about, not here.
    void setFonts(const QFont &regular, const QFont &bold, int cellWidth);
    int cellWidth() const { return m_cellWidth; }

    // The cells of the character at text[position]. A surrogate pair counts as one character
    // whose low half takes no cell of its own.
    int cells(const QChar *text, int length, int position) const
    {
        const char16_t u = text[position].unicode();
        if (u < 128)
            return ascii()[u].cells;
        return entry(text, length, position).cells;
    }
    // Whether the character, drawn within a run of the spaced font, advances exactly its
    // cells: such characters are drawn together, the others one by one.
    bool onGrid(const QChar *text, int length, int position) const
    {
        const char16_t u = text[position].unicode();
        if (u < 128)
            return ascii()[u].onGrid;
        return entry(text, length, position).onGrid;
    }
    // The character's real advance in pixels, for placing it in the middle of its cells.
    qreal advance(const QChar *text, int length, int position) const;

private:
    struct Entry
    {
        quint8 cells = 1;
        bool onGrid = true;
        qreal advance = 0;
    };

    // The printable ASCII characters' entries, measured on the first call after setFonts.
    const std::array<Entry, 128> &ascii() const
    {
        if (!m_asciiMeasured)
            measureAscii();
        return m_ascii;
    }
    void measureAscii() const;
    // What each font's letter spacing adds to every character to fill the cell.
    struct Spacing
    {
        qreal regular;
        qreal bold;
    };
    Spacing spacingOf(const QFontMetricsF &regular, const QFontMetricsF &bold) const;
    Entry measured(qreal regularAdvance, qreal boldAdvance, const Spacing &spacing) const;
    const Entry &entry(const QChar *text, int length, int position) const;
    Entry measure(const QString &character) const;

    int m_cellWidth = 1;
    bool m_measured = false;
    QFont m_regular;
    QFont m_bold;
    mutable bool m_asciiMeasured = true;
    mutable std::array<Entry, 128> m_ascii;
    mutable QHash<uint, Entry> m_cache;
};
