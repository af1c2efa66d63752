#pragma once

// Which list column shows each optional column of the symbols window (0: not shown), in the
// window's column order; the rows read it to know what a column shows.
struct SymbolColumns
{
    enum Column { Value, Range, Size, Section, Type, FrameSize, Code, Data, Const, Count };

    int number[Count] = {};

    // The optional column a list column shows, or -1 for the name column and columns the
    // window did not add.
    int optionalColumn(int listColumn) const;
};
