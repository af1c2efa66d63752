#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextCodec>

// How the code editor turns a file's bytes into lines of text and back: the byte-order mark,
// the choice of the text codec (named by the caller, given by the mark, detected, or the
// default-encoding option), decoding with a count of the bytes that did not decode, the line
// splitting that learns the file's line-ending kind, and the encoding of lines with the
// codec, mark and line ending. No widget and no file access: the editor reads and writes the
// files (editors/codeedit_file.cpp); this is what it does with the bytes.
namespace TextFileCoding {

// The byte-order-mark kinds.
enum ByteOrderMark {
    NoMark = 0,
    Utf8Mark = 1,              // EF BB BF
    Utf16LittleEndianMark = 2, // FF FE
    Utf16BigEndianMark = 3     // FE FF
};
// The line-ending kinds.
enum LineEnding { CrLf = 0, Lf = 1, Cr = 2, Undetermined = 3 };

// The mark at the start of the bytes: FE FF, then FF FE, then EF BB BF are tested, in that
// order.
int byteOrderMarkKind(const QByteArray &bytes);
// The bytes of a mark kind; none for NoMark and unknown kinds.
QByteArray byteOrderMarkBytes(int kind);
// The line ending of a kind as text; a line feed for unknown kinds.
QString lineEndingText(int kind);

// Whether the bytes read as UTF-8 by the editor's detection rule: below 0x80 one character
// (DEL included), lead bytes 0xC0-0xDF, 0xE0-0xEF, 0xF0-0xF7, 0xF8-0xFB and 0xFC-0xFD take 1
// to 5 continuation bytes 0x80-0xBF, any other lead byte fails, and a sequence that would run
// past the end fails. Overlong forms are not checked (decoding reports them).
bool isUtf8(const char *data, qint64 size);
// Whether every byte is below 0x80 (read eight at a time).
bool isAscii(const char *data, qint64 size);
// UTF-16 without a mark, told by its zero bytes: a text of mostly Latin characters has a zero
// in every other byte. Utf16LittleEndianMark or Utf16BigEndianMark for the byte order found,
// NoMark when the bytes do not look like UTF-16.
int utf16ByteOrderWithoutMark(const char *data, qint64 size);

// What a read needs to know besides the bytes.
struct ReadOptions
{
    // The codec the caller named; empty or "Default" lets the read choose.
    QString codecName;
    // The detection switch: UTF-16 without a mark and UTF-8 are recognised.
    bool detectEncoding = true;
    // The default-encoding option: a codec name or "Default" (the locale's codec).
    QString defaultEncoding = QStringLiteral("Default");
    // The configured line ending, for files without line endings or with mixed ones.
    int configuredLineEnding = Lf;
};

// What a read found.
struct DecodedText
{
    // The editor's codec name after the choice ("Default" when the locale's codec was used).
    QString codecName;
    // The codec that decoded the text; null when there was none at all (then nothing else
    // here is set).
    QTextCodec *codec = nullptr;
    int byteOrderMark = NoMark;
    // The kind of the file's line endings; the configured one when it had none or mixed ones.
    int lineEnding = Undetermined;
    bool inconsistentLineEndings = false;
    // The text split at its line endings; a text that ends with a line ending has an empty
    // last line, an empty text one empty line.
    QStringList lines;
    // Sequences the codec could not decode (shown as U+FFFD): writing the text back with
    // the codec would not give the bytes that were read.
    int undecodable = 0;
};

// The codec choice of a read: with a codec named by the caller that name; otherwise the
// mark's encoding, then (with detection) UTF-16 without a mark or UTF-8, then the
// default-encoding option; "Default" when none applies.
QString chooseCodecName(const QByteArray &bytes, int byteOrderMark, const ReadOptions &options);
// Reads the bytes as a text file: the mark, the codec, decoding and line splitting. A mark
// that does not belong to the codec named by the caller stays part of the text (and is
// written back as text), so that a round trip never doubles it.
DecodedText decode(const QByteArray &bytes, const ReadOptions &options);
// Decodes the bytes from an offset with a codec, counting in undecodable the sequences that
// did not decode (a sequence cut off by the end of the bytes included).
QString decodeBytes(const QByteArray &bytes, int offset, QTextCodec *codec, int *undecodable);
// Splits a text at CR LF, CR and LF. kind receives the kind of the last line ending (it is
// left alone when there is none); inconsistent is set when two kinds were seen.
void splitLines(const QString &text, QStringList &lines, int &kind, bool &inconsistent);

// The codec that writes a text with a mark: generic UTF-16 takes the byte order of its mark,
// so that the mark and the text agree.
QTextCodec *writingCodec(QTextCodec *codec, int byteOrderMark);

// Encodes a document line by line: the mark as raw bytes, each line encoded with the codec,
// and the line ending (encoded with the same codec) between two lines, none after the last.
// The codec never writes a mark of its own. Characters the codec cannot encode are counted.
class LineEncoder
{
public:
    LineEncoder(QTextCodec *codec, int byteOrderMark, int lineEnding);

    void addLine(const QString &line);
    // Adds a line already encoded with the codec (an untouched line's bytes from its file).
    void addEncodedLine(const QByteArray &bytes);
    // Counts a line (or a run of lines with their endings between them) that the caller
    // writes itself right after the bytes finish() gives now: the line ending before it is
    // added to those bytes.
    void addLineWrittenAfter();
    // The bytes so far; the encoder may be used again after it.
    QByteArray finish();
    int lines() const { return m_lines; }
    // About how many bytes finish() would give now (characters not yet encoded count one).
    int bufferedSize() const { return m_bytes.size() + m_pending.size(); }
    int unencodable() const { return m_unencodable; }

private:
    void flush();

    QTextCodec *m_codec;
    QString m_lineEnding;
    QString m_pending;
    QByteArray m_bytes;
    int m_lines = 0;
    int m_unencodable = 0;
};

// Every line of a list through a LineEncoder.
QByteArray encodeLines(const QStringList &lines,
                       QTextCodec *codec,
                       int byteOrderMark,
                       int lineEnding,
                       int *unencodable = nullptr);

// Tab conversions that saving applies by its option. untabified: every tab becomes the blanks
// up to the next tab stop. Leading indentation: the leading run of blanks and tabs rewritten
// with tabs where a whole tab stop is covered, blanks for the rest; the rest of the line is
// left as it is (strings and comments keep their white space).
QString untabified(const QString &line, int tabSize);
QString withTabbedIndentation(const QString &line, int tabSize);

} // namespace TextFileCoding
