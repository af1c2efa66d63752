#pragma once

#include <QChar>
#include <QString>

class TextCells;

// Reading text that carries terminal escape sequences, as compilers, version control and
// other tools write it when colour is forced. Every text log view measures, paints, copies
// and maps mouse positions through these, so that all of them agree on where a sequence
// starts and ends.
//
// Recognised sequences take no display columns and are never shown:
// - control sequences: ESC "[", parameter bytes (digits, ';', ':', '<' to '?'), intermediate
//   bytes (blank to '/') and one final byte ('@' to '~');
// - control strings: ESC followed by ']', 'P', 'X', '^' or '_', up to BEL or ESC "\";
// - other escape sequences: ESC, intermediate bytes and one final byte ('0' to '~'), such as
//   the character set selection ESC "(" "B" that terminals' reset strings begin with.
// A sequence cut off by the end of the text reaches to the end (the rest may still arrive).
// An ESC that starts none of these is an ordinary character.
namespace AnsiText {

constexpr char16_t Escape = 0x1b;

// Attribute byte: bits 0-2 foreground index, bits 3-5 background index, 0x40 bold,
// 0x80 underline.
constexpr quint8 ForegroundMask = 0x07;
constexpr quint8 BackgroundMask = 0x38;
constexpr quint8 Bold = 0x40;
constexpr quint8 Underline = 0x80;
constexpr quint8 Reset = 0x38; // foreground 0 on background 7

inline int foreground(quint8 attributes)
{
    return attributes & ForegroundMask;
}
inline int background(quint8 attributes)
{
    return (attributes & BackgroundMask) >> 3;
}

struct Sequence
{
    int length = 0;                // 0: no sequence starts here
    bool complete = false;         // false when the end of the text cut it off
    bool graphicRendition = false; // a complete ESC "[" ... "m" without private markers
    int parameterStart = 0;        // for graphic renditions: the parameter text
    int parameterLength = 0;
};

// The sequence that starts at position (where the text holds ESC).
Sequence sequenceAt(const QChar *text, int length, int position);
// The attributes after applying the parameters of a graphic rendition sequence.
quint8 applyGraphicRendition(const QChar *parameters, int length, quint8 attributes);

// Where a walk over a text stands: the character index, the display column and the
// attributes in force there.
struct Scan
{
    int position = 0;
    int column = 0;
    quint8 attributes = Reset;
};

// Walks from scan.position to the end of the text: tabs advance to the next multiple of
// tabWidth, sequences take no columns, every other character the cells of its font (one
// each without a table), and graphic renditions change the attributes. Stops at the end or
// at the start of a sequence that the end cuts off, so that the walk can go on from there
// once more text has arrived.
void walk(
        const QChar *text, int length, int tabWidth, Scan &scan, const TextCells *cells = nullptr);
// The display width of the first length characters.
int displayWidth(const QString &text, int length, int tabWidth, const TextCells *cells = nullptr);
// The attributes in force before the character at position.
quint8 attributesAt(const QString &text, int position, quint8 startAttributes);
// The index of the character whose cells hold display column (the nearer edge of a
// character wider than one cell), clamped to the text; never inside a character that takes
// more than one code unit or has marks joined to it.
int indexAtColumn(const QString &text, int column, int tabWidth, const TextCells *cells = nullptr);
// The index of the last character before position that belongs to no complete sequence, or
// -1; what a backspace takes away.
int previousCharacter(const QString &text, int position);
// The text without its sequences.
QString stripped(const QString &text);

} // namespace AnsiText
