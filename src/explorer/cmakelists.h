#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The section of a CMake lists file that the explorer owns: the text between a start and an
// end marker, held as line lists of the target's sources, definitions, include directories
// and options, with every other line of the section kept in order. The rest of the file (the
// head up to and including the start marker, the tail from the end marker) is kept byte for
// byte. Text is 8-bit: the bytes are kept, whatever their encoding.
struct CMakeListsSection
{
    QByteArray head;
    QByteArray tail;
    QStringList sources;
    QStringList definitions;
    QStringList includeDirectories;
    QStringList options;
    QStringList otherLines;
    bool startFound = false;
    bool endFound = false;

    // Splits the file text. The end marker is looked for after the start marker. A missing
    // marker makes the section reach the start or the end of the file; CRLF line ends read
    // as LF.
    static CMakeListsSection
    parse(const QByteArray &text, const QString &startMarker, const QString &endMarker);
    // The file text: head, the generated blocks (the sources block always, the others when
    // not empty), the other lines, tail.
    QByteArray text() const;
    // Whether writing the text back keeps everything outside the section: both markers were
    // found.
    bool isWritable() const { return startFound && endFound; }
};

// The non-empty lines of a text box's text.
QStringList cmakeListLines(const QString &text);
// The lists hold the file's bytes one character each; what the user reads and types is
// UTF-8 text. These convert between the two.
QString cmakeDisplayText(const QString &line);
QString cmakeStoredText(const QString &text);
QStringList cmakeDisplayLines(const QStringList &lines);
QStringList cmakeStoredLines(const QStringList &lines);
