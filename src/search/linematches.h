#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>

namespace FindInFiles {

// The first match of a line: where it is in the line, and where its line's text is kept
// (LineMatches::text).
struct LineMatch
{
    int line = 0;     // 1-based
    int position = 0; // index of the match in the line's text
    int length = 0;
    int textStart = 0; // where the line's text starts in its LineMatches' texts, in bytes
    int textSize = 0;
};

// The first matches of lines in order, with the texts of their lines (without their line ends)
// kept one after another as UTF-8: two blocks of memory for all the matches of a file, where a
// text for each match cost more than the search when a pattern is on most lines of a tree.
class LineMatches
{
public:
    LineMatches() = default;
    // Keeping at most so many bytes of text: the rows after keep none (an empty text), so that
    // a file of gigabytes whose every line matches does not outgrow what one block of memory
    // can hold.
    explicit LineMatches(int mostTextBytes)
        : m_mostTextBytes(mostTextBytes)
    {}

    int size() const { return m_matches.size(); }
    bool isEmpty() const { return m_matches.isEmpty(); }
    const LineMatch &operator[](int n) const { return m_matches[n]; }
    LineMatch &operator[](int n) { return m_matches[n]; }
    QVector<LineMatch>::const_iterator begin() const { return m_matches.cbegin(); }
    QVector<LineMatch>::const_iterator end() const { return m_matches.cend(); }
    // The text of a match's line.
    QString text(const LineMatch &match) const;
    // The same as UTF-8, in this one's memory (valid while it is kept unchanged).
    QByteArray utf8Text(const LineMatch &match) const
    {
        return QByteArray::fromRawData(m_texts.constData() + match.textStart, match.textSize);
    }
    QString text(int n) const { return text(m_matches[n]); }
    // Where that text starts, match.textSize bytes long (valid while this is kept unchanged).
    const char *utf8Data(const LineMatch &match) const
    {
        return m_texts.constData() + match.textStart;
    }

    // Adds a match and its line's text.
    void append(int line, int position, int length, const QChar *text, int size);
    // Adds a match and its line's text given as UTF-8 (ASCII text is).
    void appendUtf8(int line, int position, int length, const char *text, int size);
    // The matches, in memory that holds just them; this keeps its room for the next, emptied,
    // unless that room has grown large. Given spare matches that nobody else holds (rows
    // passed on and dropped), their memory takes the copy (grown when it is too small), and
    // they are left empty.
    LineMatches takeCompact(LineMatches *spare = nullptr);
    // Whether these hold memory that a later takeCompact could use as spare.
    bool isSpare() const;
    // The bytes of spare memory that a compact copy of these matches would leave unused, or -1
    // when they do not fit in it.
    qint64 unusedSpareBytes(const LineMatches &spare) const;
    // The memory the rows and their texts take, about.
    qint64 byteSize() const
    {
        return qint64(m_matches.capacity()) * qint64(sizeof(LineMatch)) + m_texts.capacity();
    }
    // Room kept by takeCompact for the next file, taken as the rows come in two steps up to
    // about a megabyte of rows and as much text: the rows of a file then do not grow in many
    // steps, each a copy into fresh pages.
    void keepRoom() { m_keepsRoom = true; }

private:
    static constexpr int keptRoom = 1 << 20;
    // Memory is passed on from file to file as spare only up to this size.
    static constexpr int largestSpare = 256 << 10;
    // Room for one more row and so many bytes of text, when room is kept.
    void makeRoom(int textBytes);

    QVector<LineMatch> m_matches;
    QByteArray m_texts;
    int m_mostTextBytes = 1 << 30;
    bool m_keepsRoom = false;
};

} // namespace FindInFiles
