/*
 * Takes the marked section of a CMake file apart into lists of entries and puts it together again.
 * parse() keeps the text around the section as it stands and sorts the lines inside by the command
 * they belong to; text() writes them back in a fixed order. In between, each character stands for
 * one byte of the file, and the display and stored helpers convert such lines to and from readable
 * text.
 */
#include "explorer/cmakelists.h"

namespace {

// Bytes as 8-bit characters, one each, and back: what is read is written back unchanged.
QString latin(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// A marker as the file's bytes spell it.
QString markerBytes(const QString &marker)
{
    return QString::fromLatin1(marker.toUtf8());
}

// An empty block is left out unless always is set, as text() does for the sources.
void appendBlock(QStringList &lines, const char *opening, const QStringList &entries, bool always)
{
    if (entries.isEmpty() && !always)
        return;
    lines << QLatin1String(opening);
    lines += entries;
    lines << QStringLiteral(")");
}

} // namespace

CMakeListsSection CMakeListsSection::parse(const QByteArray &bytes,
                                           const QString &startMarker,
                                           const QString &endMarker)
{
    CMakeListsSection section;
    QByteArray normalised = bytes;
    // Line ends are unified first, or a closing line would read ")\r" and not match. The head and
    // tail come from this text too, so text() writes plain line feeds.
    normalised.replace("\r\n", "\n");
    const QString text = latin(normalised);

    int sectionStart = 0;
    int sectionEnd = text.size();
    const QString start = markerBytes(startMarker);
    // An empty marker counts as not found, since indexOf would find an empty string at 0.
    const int startAt = start.isEmpty() ? -1 : text.indexOf(start);
    if (startAt >= 0) {
        section.startFound = true;
        sectionStart = startAt + start.size();
        // The head includes the start marker and the tail begins with the end marker, so text()
        // needs neither.
        section.head = text.left(sectionStart).toLatin1();
    }
    // The end is looked for after the start: its text before the start marker (an older
    // comment, say) is no end of the section. An end marker found only before the start is
    // out of order and counts as missing, so that such a file is never rewritten.
    const QString end = markerBytes(endMarker);
    const int endAt = end.isEmpty() ? -1 : text.indexOf(end, sectionStart);
    if (endAt >= 0) {
        section.endFound = true;
        section.tail = text.mid(endAt).toLatin1();
        sectionEnd = endAt;
    }
    const QStringList lines = text.mid(sectionStart, qMax(0, sectionEnd - sectionStart))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Points to the list of the open block, null outside. The opening line is not stored, and only
    // a line of exactly ")" closes a block; an indented one is an entry.
    QStringList *current = nullptr;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("target_sources")))
            current = &section.sources;
        else if (line.startsWith(QLatin1String("target_compile_definitions")))
            current = &section.definitions;
        else if (line.startsWith(QLatin1String("target_compile_options")))
            current = &section.options;
        else if (line.startsWith(QLatin1String("target_include_directories")))
            current = &section.includeDirectories;
        else if (line == QLatin1String(")"))
            current = nullptr;
        else
            (current ? current : &section.otherLines)->append(line);
    }
    return section;
}

// Entries must be in stored form, as toLatin1() cannot keep characters above U+00FF. The line
// breaks added here do not pile up, because parse() drops empty lines.
QByteArray CMakeListsSection::text() const
{
    QStringList lines;
    appendBlock(lines, "target_sources(app PRIVATE", sources, true);
    appendBlock(lines, "target_compile_definitions(app PRIVATE", definitions, false);
    appendBlock(lines, "target_include_directories(app PRIVATE", includeDirectories, false);
    appendBlock(lines, "target_compile_options(app PRIVATE", options, false);
    QByteArray out = head;
    out += '\n';
    out += lines.join(QLatin1Char('\n')).toLatin1();
    out += '\n';
    if (!otherLines.isEmpty())
        out += otherLines.join(QLatin1Char('\n')).toLatin1();
    out += '\n';
    out += tail;
    return out;
}

QStringList cmakeListLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // A blank line with a carriage return becomes empty only after the chop: "a\r\n\r\nb" gives
    // "a", "" and "b", and the middle one goes here.
    lines.removeAll(QString());
    return lines;
}

QString cmakeDisplayText(const QString &line)
{
    return QString::fromUtf8(line.toLatin1());
}

// The reverse of cmakeDisplayText: "é" becomes two characters, one for each of its UTF-8 bytes C3
// and A9.
QString cmakeStoredText(const QString &text)
{
    return QString::fromLatin1(text.toUtf8());
}

QStringList cmakeDisplayLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << cmakeDisplayText(line);
    return out;
}

QStringList cmakeStoredLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << cmakeStoredText(line);
    return out;
}
