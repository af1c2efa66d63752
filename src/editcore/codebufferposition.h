#pragma once

#include <QMetaType>

// A place in a code editor's document: a 0-based line and a 0-based column. The column is a
// character index into the line's text unless the holder says it is a visual column (display
// cells, a tab advancing to the next tab stop). A negative line or column means no position.
// Positions are ordered by line, then column.
struct CodeBufferPosition
{
    int line = -1;
    int column = -1;

    constexpr CodeBufferPosition() = default;
    constexpr CodeBufferPosition(int line, int column)
        : line(line)
        , column(column)
    {}

    // Both numbers are 0 or more.
    constexpr bool isSet() const { return line >= 0 && column >= 0; }

    friend constexpr bool operator==(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return a.line == b.line && a.column == b.column;
    }
    friend constexpr bool operator!=(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return !(a == b);
    }
    friend constexpr bool operator<(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
    friend constexpr bool operator<=(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return !(b < a);
    }
    friend constexpr bool operator>(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return b < a;
    }
    friend constexpr bool operator>=(const CodeBufferPosition &a, const CodeBufferPosition &b)
    {
        return !(a < b);
    }
};

// A range of a document given by two positions in either order (an anchor and a moving end).
// begin() is the earlier and end() the later; for equal positions begin() answers the second
// and end() the first.
struct CodeEditSelection
{
    CodeBufferPosition first;
    CodeBufferPosition second;

    constexpr CodeEditSelection() = default;
    constexpr CodeEditSelection(const CodeBufferPosition &first, const CodeBufferPosition &second)
        : first(first)
        , second(second)
    {}

    constexpr const CodeBufferPosition &begin() const { return first < second ? first : second; }
    constexpr const CodeBufferPosition &end() const { return first < second ? second : first; }
};

Q_DECLARE_TYPEINFO(CodeBufferPosition, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(CodeBufferPosition)
Q_DECLARE_METATYPE(CodeEditSelection)
