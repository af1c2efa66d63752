#pragma once

#include <QString>

// One find or find-in-files request, as the find windows fill it and pass it on by value.
struct FindParameters
{
    // Option bits.
    enum Flag {
        RegularExpression = 0x1,
        WholeWords = 0x2,
        MatchCase = 0x4,
        Backwards = 0x8,
        ReportStatus = 0x10,
        WrapAround = 0x20,
        StartAtPosition = 0x40,
        IncludeDependencies = 0x80,
        Greedy = 0x100
    };

    int flags = 0;
    // Where a find in files searches.
    int context = 0;
    QString findText;
    // May hold the capture references "\0" to "\9".
    QString replaceText;
    // File-name patterns for find in files, such as "*.*".
    QString fileTypes;
    QString folder;
};
