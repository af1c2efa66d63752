#include "output/textcells.h"

#include <QFontMetricsF>
#include <QString>
#include <QtMath>

namespace {

// Characters that join the one before them: combining marks and format characters such as
// the zero-width joiner.
bool joinsPrevious(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

QFont unspaced(const QFont &font)
{
    QFont plain = font;
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return plain;
}

// What a font's advances depend on, beyond the description that QFont::key() gives.
QString metricsKey(const QFont &font)
{
    return font.key()
           + QStringLiteral(",%1,%2,%3,%4,%5,%6")
                     .arg(font.stretch())
                     .arg(int(font.hintingPreference()))
                     .arg(int(font.styleStrategy()))
                     .arg(int(font.capitalization()))
                     .arg(font.wordSpacing())
                     .arg(int(font.kerning()));
}

} // namespace

TextCells::TextCells()
{
    for (Entry &e : m_ascii) {
        e.cells = 1;
        e.onGrid = true;
    }
}

void TextCells::setFonts(const QFont &regular, const QFont &bold, int cellWidth)
{
    m_cellWidth = qMax(1, cellWidth);
    m_regular = unspaced(regular);
    m_bold = unspaced(bold);
    m_measured = true;
    m_asciiMeasured = false;
    m_cache.clear();
}

void TextCells::measureAscii() const
{
    m_asciiMeasured = true;
    // The log views mostly share their fonts: the table is made once per pair of fonts and
    // cell width.
    static thread_local QHash<QString, std::array<Entry, 128>> asciiTables;
    const QString key = metricsKey(m_regular) + QLatin1Char('\n') + metricsKey(m_bold)
                        + QLatin1Char('\n') + QString::number(m_cellWidth);
    const auto known = asciiTables.constFind(key);
    if (known != asciiTables.constEnd()) {
        m_ascii = known.value();
        return;
    }
    const QFontMetricsF regular(m_regular);
    const QFontMetricsF bold(m_bold);
    const Spacing spacing = spacingOf(regular, bold);
    for (int c = 0; c < 128; ++c) {
        Entry &e = m_ascii[size_t(c)];
        if (c < 0x20 || c == 0x7f) {
            // Control characters show as whatever the font has for them, one cell each.
            e.cells = 1;
            e.onGrid = false;
            e.advance = 0;
        } else {
            // A lone printable ASCII character advances by its glyph's advance: no shaping
            // changes it, and the glyph is measured without laying out a text.
            e = measured(
                    regular.horizontalAdvance(QChar(c)), bold.horizontalAdvance(QChar(c)), spacing);
        }
    }
    asciiTables.insert(key, m_ascii);
}

TextCells::Spacing TextCells::spacingOf(const QFontMetricsF &regular,
                                        const QFontMetricsF &bold) const
{
    // What each font's spacing adds to every character: the rest of the whole-pixel cell.
    return {m_cellWidth - regular.horizontalAdvance(QLatin1Char(' ')),
            m_cellWidth - bold.horizontalAdvance(QLatin1Char(' '))};
}

TextCells::Entry TextCells::measure(const QString &character) const
{
    Entry e;
    const uint codePoint = character.size() == 2 && character.at(0).isHighSurrogate()
                                   ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                   : character.at(0).unicode();
    if (!m_measured)
        return e;
    if (joinsPrevious(codePoint)) {
        e.cells = 0;
        return e;
    }
    const QFontMetricsF regular(m_regular);
    const QFontMetricsF bold(m_bold);
    return measured(regular.horizontalAdvance(character),
                    bold.horizontalAdvance(character),
                    spacingOf(regular, bold));
}

TextCells::Entry
TextCells::measured(qreal regularAdvance, qreal boldAdvance, const Spacing &spacing) const
{
    Entry e;
    e.advance = qMax(regularAdvance, boldAdvance);
    if (e.advance <= 0.01) {
        e.cells = 0;
        return e;
    }
    // A little tolerance, so that rounding in the metrics does not make a cell and a hair
    // into two cells.
    e.cells = quint8(qBound(1, qCeil(e.advance / m_cellWidth - 0.02), 255));
    e.onGrid = e.cells == 1 && qAbs(regularAdvance + spacing.regular - m_cellWidth) < 0.05
               && qAbs(boldAdvance + spacing.bold - m_cellWidth) < 0.05;
    return e;
}

const TextCells::Entry &TextCells::entry(const QChar *text, int length, int position) const
{
    static const Entry lowHalf{0, true, 0};
    const QChar c = text[position];
    if (c.isLowSurrogate() && position > 0 && text[position - 1].isHighSurrogate())
        return lowHalf;
    uint key = c.unicode();
    QString character(c);
    if (c.isHighSurrogate() && position + 1 < length && text[position + 1].isLowSurrogate()) {
        key = QChar::surrogateToUcs4(c, text[position + 1]);
        character += text[position + 1];
    }
    const auto found = m_cache.constFind(key);
    if (found != m_cache.constEnd())
        return *found;
    // Text that runs through much of Unicode must not grow the cache without end.
    if (m_cache.size() >= 65536)
        m_cache.clear();
    return *m_cache.insert(key, measure(character));
}

qreal TextCells::advance(const QChar *text, int length, int position) const
{
    const char16_t u = text[position].unicode();
    if (u < 128)
        return ascii()[u].advance;
    return entry(text, length, position).advance;
}
