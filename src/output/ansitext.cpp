/*
 * Finds terminal escape sequences in text, so that text can be measured, coloured, stripped and
 * stepped through without counting them. sequenceAt is the single judge of where a sequence ends,
 * and the measuring, searching and stripping functions ask it directly or through walk. walk keeps
 * its state in the caller's Scan, so text that arrives in pieces can be continued, while
 * displayWidth and attributesAt are single walks from a fresh Scan. Nothing is stored here between
 * calls.
 */
#include "output/ansitext.h"

#include "output/textcells.h"

namespace AnsiText {

namespace {

constexpr char16_t Bell = 0x07;

bool isParameterByte(char16_t c)
{
    return c >= 0x30 && c <= 0x3f;
}
bool isIntermediateByte(char16_t c)
{
    return c >= 0x20 && c <= 0x2f;
}
bool isControlSequenceFinal(char16_t c)
{
    return c >= 0x40 && c <= 0x7e;
}
// Wider than the final byte of a control sequence: ESC "7" is complete with its digit, while a
// digit after ESC "[" is a parameter.
bool isEscapeFinal(char16_t c)
{
    return c >= 0x30 && c <= 0x7e;
}
// These characters are also valid escape finals, so sequenceAt has to test for them first.
// Otherwise ESC "]" would count as a whole sequence of two characters and the string after it
// would be shown.
bool startsControlString(char16_t c)
{
    return c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_';
}

// Expects ESC and "[" at position. For ESC "[1;31m" at 0 the parameters fill indexes 2 to 5 and
// the final byte is at 6, so length is 7, parameterStart 2 and parameterLength 4.
Sequence controlSequence(const QChar *text, int length, int position)
{
    Sequence sequence;
    int n = position + 2;
    bool privateMarker = false;
    while (n < length && isParameterByte(text[n].unicode())) {
        // One character from '<' to '?' among the parameters makes the sequence private, so that a
        // final 'm' is not taken for colours.
        privateMarker = privateMarker || text[n].unicode() >= u'<';
        ++n;
    }
    const int parameterEnd = n;
    while (n < length && isIntermediateByte(text[n].unicode()))
        ++n;
    if (n == length) {
        sequence.length = length - position;
        return sequence;
    }
    if (!isControlSequenceFinal(text[n].unicode())) {
        // A malformed sequence ends before the byte that breaks it, as terminals abandon it.
        sequence.length = n - position;
        sequence.complete = true;
        return sequence;
    }
    sequence.length = n + 1 - position;
    sequence.complete = true;
    // parameterEnd equals n only when no intermediate byte lies before the 'm'; with one it is a
    // different command.
    sequence.graphicRendition = text[n] == u'm' && !privateMarker && parameterEnd == n;
    sequence.parameterStart = position + 2;
    sequence.parameterLength = parameterEnd - position - 2;
    return sequence;
}

Sequence controlString(const QChar *text, int length, int position)
{
    Sequence sequence;
    for (int n = position + 2; n < length; ++n) {
        if (text[n] == Bell) {
            sequence.length = n + 1 - position;
            sequence.complete = true;
            return sequence;
        }
        // An ESC in the last place cannot be judged yet, so the string counts as cut off. An ESC
        // before anything but a backslash is part of the string.
        if (text[n] == Escape && n + 1 < length && text[n + 1] == u'\\') {
            sequence.length = n + 2 - position;
            sequence.complete = true;
            return sequence;
        }
    }
    sequence.length = length - position;
    return sequence;
}

// One parameter's value; values too large for any meaning saturate.
int parameterValue(const QChar *text, int length)
{
    int value = 0;
    // No digits give 0, so an empty parameter means reset. Capping at every step, not at the end,
    // keeps the product within int however many digits come.
    for (int i = 0; i < length; ++i)
        value = qMin(value * 10 + (text[i].unicode() - u'0'), 100000);
    return value;
}

} // namespace

Sequence sequenceAt(const QChar *text, int length, int position)
{
    if (position + 1 >= length) {
        Sequence cut;
        cut.length = length - position;
        return cut;
    }
    const char16_t next = text[position + 1].unicode();
    if (next == u'[')
        return controlSequence(text, length, position);
    if (startsControlString(next))
        return controlString(text, length, position);
    int n = position + 1;
    while (n < length && isIntermediateByte(text[n].unicode()))
        ++n;
    Sequence sequence;
    if (n == length) {
        sequence.length = length - position;
    } else if (isEscapeFinal(text[n].unicode())) {
        sequence.length = n + 1 - position;
        sequence.complete = true;
    }
    // When a character fits nowhere, such as a line break right after ESC, length is still 0 and
    // callers treat the ESC as text.
    return sequence;
}

quint8 applyGraphicRendition(const QChar *parameters, int length, quint8 attributes)
{
    // Split at ';' first; a parameter holding ':' carries its own sub-parameters (the
    // "38:5:196" form) and changes nothing here.
    int values[64];
    bool grouped[64];
    int count = 0;
    int start = 0;
    // The extra pass at i == length closes the last parameter, so empty text yields one value, 0,
    // and resets. Parameters after the 64th are dropped.
    for (int i = 0; i <= length && count < 64; ++i) {
        if (i < length && parameters[i] != u';')
            continue;
        bool colon = false;
        int digits = 0;
        for (int k = start; k < i; ++k) {
            if (parameters[k] == u':')
                colon = true;
            else if (parameters[k].isDigit())
                ++digits;
        }
        grouped[count] = colon || digits != i - start;
        values[count] = grouped[count] ? -1 : parameterValue(parameters + start, i - start);
        ++count;
        start = i + 1;
    }
    // Codes apply from left to right, and unknown ones change nothing. For "38;5;196;1" the jump
    // goes from index 0 over the 5 and the 196 to the 1, which sets bold.
    for (int i = 0; i < count; ++i) {
        if (grouped[i])
            continue;
        const int code = values[i];
        if (code == 0) {
            attributes = Reset;
        } else if (code == 1) {
            attributes |= Bold;
        } else if (code == 22) {
            attributes &= ~Bold;
        } else if (code == 4) {
            attributes |= Underline;
        } else if (code == 24) {
            attributes &= ~Underline;
        } else if (code >= 30 && code <= 37) {
            attributes = (attributes & ~ForegroundMask) | (code - 30);
        } else if (code >= 40 && code <= 47) {
            attributes = (attributes & ~BackgroundMask) | ((code - 40) << 3);
        } else if (code == 39) {
            attributes &= ~ForegroundMask;
        } else if (code == 49) {
            // The default background is index 7 and has to be written, whereas the default
            // foreground is index 0, so clearing is enough for code 39.
            attributes = (attributes & ~BackgroundMask) | (Reset & BackgroundMask);
        } else if (code >= 90 && code <= 97) {
            // The palette's bright half is its bold half.
            attributes = (attributes & ~ForegroundMask) | (code - 90) | Bold;
        } else if (code >= 100 && code <= 107) {
            // The attribute byte has no bright bit for the background, so 104 gives the same index
            // 4 as 44.
            attributes = (attributes & ~BackgroundMask) | ((code - 100) << 3);
        } else if (code == 38 || code == 48) {
            // Extended colours: 5;index or 2;red;green;blue follow. The palette has no room
            // for them, and their numbers must not be read as codes of their own.
            if (i + 1 < count && values[i + 1] == 5)
                i += 2;
            else if (i + 1 < count && values[i + 1] == 2)
                i += 4;
            else
                i += 1;
        }
    }
    return attributes;
}

void walk(const QChar *text, int length, int tabWidth, Scan &scan, const TextCells *cells)
{
    int n = scan.position;
    int column = scan.column;
    quint8 attributes = scan.attributes;
    while (n < length) {
        const char16_t c = text[n].unicode();
        if (c == Escape) {
            const Sequence sequence = sequenceAt(text, length, n);
            if (sequence.length > 0) {
                // Leaves n on the ESC, so the next walk reads the sequence again from its start,
                // with column and attributes as they were before it.
                if (!sequence.complete)
                    break;
                if (sequence.graphicRendition)
                    attributes = applyGraphicRendition(
                            text + sequence.parameterStart, sequence.parameterLength, attributes);
                n += sequence.length;
                continue;
            }
        }
        // With a tab width of 8, column 5 goes to 8 and column 8 to 16. A width of 0 makes the tab
        // an ordinary character.
        if (c == u'\t' && tabWidth > 0)
            column = (column / tabWidth + 1) * tabWidth;
        else
            column += cells ? cells->cells(text, length, n) : 1;
        ++n;
    }
    scan.position = n;
    scan.column = column;
    scan.attributes = attributes;
}

int displayWidth(const QString &text, int length, int tabWidth, const TextCells *cells)
{
    Scan scan;
    walk(text.constData(), qBound(0, length, text.size()), tabWidth, scan, cells);
    return scan.column;
}

// Columns do not matter here, hence the tab width of 0. A sequence that position cuts through has
// not taken effect yet.
quint8 attributesAt(const QString &text, int position, quint8 startAttributes)
{
    Scan scan;
    scan.attributes = startAttributes;
    walk(text.constData(), qBound(0, position, text.size()), 0, scan);
    return scan.attributes;
}

int indexAtColumn(const QString &text, int column, int tabWidth, const TextCells *cells)
{
    const QChar *data = text.constData();
    const int length = text.size();
    const auto cellsAt = [&](int position) {
        return cells ? cells->cells(data, length, position) : 1;
    };
    // The index after the character at position and whatever joins it.
    const auto after = [&](int position) {
        ++position;
        // Characters without cells belong to the one before them. An ESC stops the run so that the
        // main loop can read it as a sequence.
        while (position < length && data[position] != Escape && cellsAt(position) == 0)
            ++position;
        return position;
    };
    int at = 0;
    int n = 0;
    while (n < length) {
        // Tested before sequences are skipped, so the result lies in front of a sequence that
        // starts at the wanted column.
        if (at >= column)
            return n;
        const char16_t c = data[n].unicode();
        if (c == Escape) {
            const Sequence sequence = sequenceAt(data, length, n);
            if (sequence.length > 0) {
                n += sequence.length;
                continue;
            }
        }
        if (c == u'\t' && tabWidth > 0) {
            // For a tab that reaches from column 2 to 8, columns up to 5 give the tab itself, and
            // 6 and 7 give the index after it.
            const int next = (at / tabWidth + 1) * tabWidth;
            // Inside a tab the nearer of its two edges counts.
            if (column < next)
                return column - at <= next - column ? n : n + 1;
            at = next;
            ++n;
        } else {
            const int width = cellsAt(n);
            const int end = after(n);
            if (width > 1 && column < at + width)
                return column - at <= at + width - column ? n : end;
            at += width;
            n = end;
        }
    }
    return length;
}

int previousCharacter(const QString &text, int position)
{
    const QChar *data = text.constData();
    int k = qMin(position, text.size()) - 1;
    while (k >= 0) {
        const char16_t c = data[k].unicode();
        // Look for the start of a sequence that ends at k: walk back over its bytes to an
        // ESC and check forwards that the sequence from there ends exactly here.
        if (c >= 0x30 && c <= 0x7e) {
            int s = k - 1;
            while (s >= 0 && data[s].unicode() >= 0x20 && data[s].unicode() <= 0x3f)
                --s;
            if (s >= 0 && data[s] == u'[')
                --s;
            if (s >= 0 && data[s] == Escape) {
                // With k + 1 as the length, sequenceAt cannot look beyond k. In "a" ESC "[1m" with
                // position 5, k is 4 and s goes back to 1; the sequence of length 4 ends exactly
                // at 5, so the search goes on at index 0.
                const Sequence sequence = sequenceAt(data, k + 1, s);
                if (sequence.complete && s + sequence.length == k + 1) {
                    k = s - 1;
                    continue;
                }
            }
        }
        return k;
    }
    return -1;
}

QString stripped(const QString &text)
{
    if (!text.contains(QChar(Escape)))
        return text;
    QString result;
    result.reserve(text.size());
    const QChar *data = text.constData();
    const int length = text.size();
    for (int n = 0; n < length;) {
        if (data[n] == Escape) {
            // A sequence cut off by the end is dropped as well, while an ESC that starts no
            // sequence is copied.
            const Sequence sequence = sequenceAt(data, length, n);
            if (sequence.length > 0) {
                n += sequence.length;
                continue;
            }
        }
        result += data[n++];
    }
    return result;
}

} // namespace AnsiText
