#pragma once

#include "editcore/bytestore.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// A run of consecutive lines of a source, as the code editor's document keeps the lines it
// has not been asked for: where the first line's bytes start, the bytes of all the lines with
// their line endings, and the count of lines.
struct TextLineRun
{
    qint64 origin = 0;
    int bytes = 0;
    int count = 0;
};

// The bytes of a text file that the code editor reads a line at a time: the lines it has not
// yet shown or changed stay in the file and are decoded when first asked for. Only encodings
// in which a line feed byte is always a line feed and each line decodes alone qualify: UTF-8
// and ISO 8859-1. A store never changes, but its file can shrink on disk; bytes that can no
// longer be read are missing from the text and make bytes() fail.
class TextLineSource
{
public:
    enum Encoding { Utf8, Latin1 };

    // lineEnding: the ending between every two of its lines, when the maker knows it (see
    // lineEnding()).
    TextLineSource(std::shared_ptr<const ByteStore> store, Encoding encoding, int lineEnding = -1);

    Encoding encoding() const { return m_encoding; }
    // The line ending every line but the last ends with (TextFileCoding::CrLf or Lf),
    // TextFileCoding::Undetermined for a source of one line, -1 when its lines end differently
    // or nobody said. A run of its lines then lies in it as a text of those lines would be
    // written with that ending.
    int lineEnding() const { return m_lineEnding; }
    // Whether the lines lie in the source as they would be written with the ending kind.
    bool endsLinesWith(int kind) const;
    // The bytes of the source's line ending (0 when it has none or they differ).
    int lineEndingLength() const;
    // The codec's MIB number (106 for UTF-8, 4 for ISO 8859-1).
    int mibEnum() const { return m_encoding == Utf8 ? 106 : 4; }
    const ByteStore &store() const { return *m_store; }

    // The text of length bytes from offset.
    QString decode(qint64 offset, int length) const;
    // The text of bytes already read from the store.
    QString decode(const char *data, int length) const;
    // The bytes themselves; false when not all of them could be read.
    bool bytes(qint64 offset, int length, QByteArray &out) const;

    // The encoding that reads a codec's text a line at a time, by MIB number; false for the
    // others (UTF-16 and UTF-32, stateful and multi-byte legacy codecs).
    static bool encodingForMib(int mib, Encoding *encoding);

private:
    std::shared_ptr<const ByteStore> m_store;
    Encoding m_encoding;
    int m_lineEnding;
};

// What a scan of a store found: its lines as runs (see scanTextLines()), the line endings seen
// and whether the bytes read as UTF-8.
struct TextLineScan
{
    std::vector<TextLineRun> lines;
    qint64 lineCount = 0;
    qint64 crLfEndings = 0;
    qint64 lfEndings = 0;
    // A carriage return not followed by a line feed: the file has CR line endings or stray
    // carriage returns inside lines, which a per-line read keeps as they are.
    bool loneCarriageReturn = false;
    // Every line reads as UTF-8 by TextFileCoding::isUtf8.
    bool utf8 = true;
    // Whether every byte could be read (false: the file shrank, or a read failed).
    bool complete = true;
    // The scan stopped at the line limit.
    bool tooManyLines = false;
    // A line is longer than LongestLine bytes (a line is held whole once shown).
    bool lineTooLong = false;
    static constexpr qint64 LongestLine = qint64(128) << 20;
};

// Splits the store's bytes from start at line feeds, as the code editor's lines: a carriage
// return before a line feed belongs to the line ending. A final line feed is followed by an
// empty last line, as with TextFileCoding::splitLines. The store is read in large blocks and
// each line's text is left unread; with checkUtf8 the lines are also checked to read as UTF-8.
// The lines go in runs of up to 64 lines that end once they hold 8 KiB; a line longer than
// 4 KiB is a run of its own, so that finding a run's lines reads a few KiB at most beyond the
// line asked for. lineLimit bounds the count of lines (a line edited costs a record): past it
// the scan stops and answers complete = false. Without records only the counts are made.
TextLineScan scanTextLines(const ByteStore &store,
                           qint64 start,
                           bool checkUtf8,
                           qint64 lineLimit,
                           bool records = true);
// Hands each line from start to visit, in order: where it starts, its length without its line
// ending, and whether a carriage return came before its line feed. False when a read came up
// short.
bool visitTextLines(const ByteStore &store,
                    qint64 start,
                    const std::function<void(qint64, qint64, bool)> &visit);

// A text file read a line at a time, as the code editor opens a large file: the codec chosen
// as TextFileCoding::chooseCodecName() does (UTF-8 detection checks every byte, UTF-16
// detection a sample), the byte-order mark, the line-ending kind and a record for each line.
struct TextLinesRead
{
    enum Status {
        Read,            // the lines below are the file's
        WholeReadNeeded, // the encoding or lone carriage returns need the whole text decoded
        TooManyLines,    // the records of its lines would not fit in lineLimit
        LineTooLong,     // a line is longer than TextLineScan::LongestLine
        Unreadable       // a read failed or came up short (the file shrank)
    };
    Status status = Unreadable;
    QString codecName;
    int byteOrderMark = 0;
    int lineEnding = 0;
    bool inconsistentLineEndings = false;
    // Sequences that do not read as UTF-8 in a UTF-8 file (1 when there are any: the exact
    // count would take decoding the whole file).
    int undecodable = 0;
    std::shared_ptr<const TextLineSource> source;
    std::vector<TextLineRun> lines;
};

namespace TextFileCoding {
struct ReadOptions;
}

TextLinesRead readTextLines(const std::shared_ptr<const ByteStore> &store,
                            const TextFileCoding::ReadOptions &options,
                            qint64 lineLimit);
