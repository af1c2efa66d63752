/*
 * Turns raw bytes into decoded lines and lines back into bytes. decode() drives the reading side:
 * the mark found at the start feeds the codec choice, it is skipped only if the chosen codec owns
 * it, and the decoded text is then split and its line ending settled. LineEncoder is the writing
 * side: lines gather in a text buffer, flush() moves them through the codec into a byte buffer,
 * and finish() hands that buffer over. Both sides pass through writingCodec(), so generic UTF-16
 * takes the byte order of its mark either way.
 */
#include "editcore/textfilecoding.h"

#include "editcore/textcodecs.h"

#include <algorithm>
#include <cstring>

namespace {

// IANA MIB numbers, as QTextCodec::mibEnum() reports them. 1015 is UTF-16 with no fixed byte
// order, so it matches both UTF-16 marks.
constexpr int mibUtf8 = 106;
constexpr int mibUtf16BigEndian = 1013;
constexpr int mibUtf16LittleEndian = 1014;
constexpr int mibUtf16 = 1015;

// Whether a codec reads the encoding a mark names, so that the mark is the codec's own and
// not part of the text.
bool markBelongsTo(const QTextCodec *codec, int mark)
{
    const int mib = codec->mibEnum();
    switch (mark) {
    case TextFileCoding::Utf8Mark:
        return mib == mibUtf8;
    case TextFileCoding::Utf16LittleEndianMark:
        return mib == mibUtf16LittleEndian || mib == mibUtf16;
    case TextFileCoding::Utf16BigEndianMark:
        return mib == mibUtf16BigEndian || mib == mibUtf16;
    default:
        return false;
    }
}

bool startsWith(const QByteArray &bytes, const char *prefix, int length)
{
    // The size test comes first, so that std::equal never reads past the end of short input.
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

// Whether UTF-16 units have a high surrogate without its low one or a low one alone.
bool hasUnpairedSurrogate(const char *data, qint64 pairs, bool littleEndian)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    bool expectLow = false;
    for (qint64 i = 0; i < pairs; ++i) {
        const uchar first = bytes[2 * i];
        const uchar second = bytes[2 * i + 1];
        const ushort unit
                = littleEndian ? ushort(first | (second << 8)) : ushort((first << 8) | second);
        const bool high = QChar::isHighSurrogate(unit);
        const bool low = QChar::isLowSurrogate(unit);
        // One comparison finds both errors: a high surrogate not followed by a low one, and a low
        // one with nothing before it. D83D DE00 passes; a second DE00 after it fails, because
        // expectLow is false again.
        if (expectLow != low)
            return true;
        expectLow = high;
    }
    // A pair cut by the end of the sample is not held against it.
    return false;
}

} // namespace

namespace TextFileCoding {

int byteOrderMarkKind(const QByteArray &bytes)
{
    // The three marks differ in their first byte, so at most one test can match.
    if (startsWith(bytes, "\xFE\xFF", 2))
        return Utf16BigEndianMark;
    if (startsWith(bytes, "\xFF\xFE", 2))
        return Utf16LittleEndianMark;
    if (startsWith(bytes, "\xEF\xBB\xBF", 3))
        return Utf8Mark;
    return NoMark;
}

QByteArray byteOrderMarkBytes(int kind)
{
    switch (kind) {
    case Utf8Mark:
        return QByteArray("\xEF\xBB\xBF", 3);
    case Utf16LittleEndianMark:
        return QByteArray("\xFF\xFE", 2);
    case Utf16BigEndianMark:
        return QByteArray("\xFE\xFF", 2);
    default:
        return QByteArray();
    }
}

QString lineEndingText(int kind)
{
    switch (kind) {
    case CrLf:
        return QStringLiteral("\r\n");
    case Cr:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

bool isUtf8(const char *data, qint64 size)
{
    // Unsigned bytes are needed here: with a signed char, no byte would ever compare as 0x80 or
    // above. Empty input skips the loop and counts as UTF-8.
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    qint64 i = 0;
    while (i < size) {
        const uchar lead = bytes[i];
        int following;
        if (lead < 0x80)
            following = 0;
        else if (lead >= 0xC0 && lead <= 0xDF)
            following = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            following = 2;
        else if (lead >= 0xF0 && lead <= 0xF7)
            following = 3;
        else if (lead >= 0xF8 && lead <= 0xFB)
            following = 4;
        else if (lead >= 0xFC && lead <= 0xFD)
            following = 5;
        else
            return false;
        // The last continuation byte must lie inside the data. With size 4 and a three-byte lead
        // at index 2, 2 + 2 is not below 4, so the check fails before anything past the end is
        // read.
        if (i + following >= size)
            return false;
        for (int k = 1; k <= following; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += following + 1;
    }
    return true;
}

bool isAscii(const char *data, qint64 size)
{
    quint64 any = 0;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        // The copy allows data to start at any address, where reading it through a quint64 pointer
        // would need alignment.
        std::memcpy(&word, data + i, 8);
        any |= word;
    }
    for (; i < size; ++i)
        any |= quint64(uchar(data[i]));
    // A high bit set in any byte survives the OR, so one test at the end covers them all. The byte
    // order of the machine does not matter, since the mask is the same for each byte.
    return (any & Q_UINT64_C(0x8080808080808080)) == 0;
}

int utf16ByteOrderWithoutMark(const char *data, qint64 size)
{
    if (size < 2 || size % 2 != 0)
        return NoMark;
    // A sample is enough to tell; the decoding reports anything odd further on.
    const qint64 pairs = std::min<qint64>(size / 2, 512 * 1024);
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    qint64 zeroFirst = 0;
    qint64 zeroSecond = 0;
    for (qint64 i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == 0;
        const bool second = bytes[2 * i + 1] == 0;
        if (first && second)
            return NoMark; // NUL characters: binary data rather than text
        zeroFirst += first;
        zeroSecond += second;
    }
    // Latin text has a zero high byte in most units; the low byte of a character is zero
    // only for a few characters outside Latin, never for the common ones. A text with a
    // few NUL characters has them at both kinds of offset.
    const qint64 needed = std::max<qint64>(1, (pairs + 1) / 2);
    int order = NoMark;
    if (zeroSecond >= needed && zeroFirst == 0)
        order = Utf16LittleEndianMark;
    else if (zeroFirst >= needed && zeroSecond == 0)
        order = Utf16BigEndianMark;
    if (order != NoMark && hasUnpairedSurrogate(data, pairs, order == Utf16LittleEndianMark))
        return NoMark;
    return order;
}

QString chooseCodecName(const QByteArray &bytes, int byteOrderMark, const ReadOptions &options)
{
    const QString defaultName = QStringLiteral("Default");
    // A named codec wins even over a mark; decode() then settles whether that mark is skipped or
    // read as text.
    if (!options.codecName.isEmpty() && options.codecName != defaultName)
        return options.codecName;
    switch (byteOrderMark) {
    case Utf16BigEndianMark:
        return QStringLiteral("UTF-16BE");
    case Utf16LittleEndianMark:
        return QStringLiteral("UTF-16LE");
    case Utf8Mark:
        return QStringLiteral("UTF-8");
    default:
        break;
    }
    // UTF-16 has to be tried before UTF-8: ASCII characters stored as UTF-16, such as 41 00,
    // consist of bytes below 0x80 and would pass isUtf8() too. Plain ASCII and empty input end up
    // as UTF-8 here, not as the default encoding.
    if (options.detectEncoding) {
        const int order = utf16ByteOrderWithoutMark(bytes.constData(), bytes.size());
        if (order == Utf16LittleEndianMark)
            return QStringLiteral("UTF-16LE");
        if (order == Utf16BigEndianMark)
            return QStringLiteral("UTF-16BE");
        if (isUtf8(bytes.constData(), bytes.size()))
            return QStringLiteral("UTF-8");
    }
    if (!options.defaultEncoding.isEmpty() && options.defaultEncoding != defaultName)
        return options.defaultEncoding;
    return defaultName;
}

QString decodeBytes(const QByteArray &bytes, int offset, QTextCodec *codec, int *undecodable)
{
    const char *data = bytes.constData() + offset;
    const int size = bytes.size() - offset;
    // IgnoreHeader keeps the converter from swallowing a mark by itself; only the offset decides
    // what is skipped.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(data, size, &state);
    int bad = state.invalidChars;
    if (state.remainingChars > 0) {
        // The bytes end inside a sequence: it is shown, and counted, like any other.
        text += QChar(QChar::ReplacementCharacter);
        ++bad;
    }
    if (bad == 0 && !TextCodecs::isUnicodeCodec(codec)) {
        // Converters outside Qt's own do not count what they drop or replace; writing the
        // text back tells whether the bytes survive.
        QTextCodec::ConverterState back(QTextCodec::IgnoreHeader);
        const QByteArray again = codec->fromUnicode(text.constData(), text.size(), &back);
        // fromRawData() compares against the input without copying it. The 1 only says that
        // something was lost, not how much.
        if (again != QByteArray::fromRawData(data, size))
            bad = 1;
    }
    if (undecodable)
        *undecodable = bad;
    return text;
}

// kind and inconsistent are carried on from what the caller passes in, and inconsistent is never
// reset, so a fresh split starts with Undetermined and false. "a\r\nb\rc" gives the lines a, b and
// c, kind Cr and inconsistent true.
void splitLines(const QString &text, QStringList &lines, int &kind, bool &inconsistent)
{
    const QChar *characters = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = characters[i].unicode();
        if (c != '\r' && c != '\n')
            continue;
        int seen = Lf;
        const int lineEnd = i;
        if (c == '\r') {
            if (i + 1 < size && characters[i + 1].unicode() == '\n') {
                seen = CrLf;
                // Steps over the line feed so that CR LF counts as one ending; lineEnd was taken
                // before and still points at the CR.
                ++i;
            } else {
                seen = Cr;
            }
        }
        lines.append(QString(characters + start, lineEnd - start));
        // Comparing with the previous ending is enough, since a mixture must change kind
        // somewhere.
        if (kind != Undetermined && kind != seen)
            inconsistent = true;
        kind = seen;
        start = i + 1;
    }
    lines.append(QString(characters + start, size - start));
}

DecodedText decode(const QByteArray &bytes, const ReadOptions &options)
{
    DecodedText result;
    int mark = byteOrderMarkKind(bytes);
    result.codecName = chooseCodecName(bytes, mark, options);
    QTextCodec *codec = TextCodecs::codecOrLocale(result.codecName);
    if (!codec)
        return result;
    int offset = 0;
    if (mark != NoMark) {
        if (markBelongsTo(codec, mark)) {
            offset = byteOrderMarkBytes(mark).size();
            // Must come before decoding: as decodeBytes() ignores headers, generic UTF-16 would
            // not learn its byte order from the mark.
            codec = writingCodec(codec, mark);
        } else {
            // The offset stays 0, so the mark's bytes are decoded with the rest: EF BB BF read as
            // Latin-1 becomes three characters of the first line.
            mark = NoMark;
        }
    }
    result.codec = codec;
    result.byteOrderMark = mark;
    const QString text = decodeBytes(bytes, offset, codec, &result.undecodable);
    int kind = Undetermined;
    splitLines(text, result.lines, kind, result.inconsistentLineEndings);
    result.lineEnding = (kind == Undetermined || result.inconsistentLineEndings)
                                ? options.configuredLineEnding
                                : kind;
    return result;
}

QTextCodec *writingCodec(QTextCodec *codec, int byteOrderMark)
{
    if (!codec || codec->mibEnum() != mibUtf16)
        return codec;
    if (byteOrderMark == Utf16LittleEndianMark)
        return QTextCodec::codecForMib(mibUtf16LittleEndian);
    if (byteOrderMark == Utf16BigEndianMark)
        return QTextCodec::codecForMib(mibUtf16BigEndian);
    return codec;
}

// The mark goes into the byte buffer at once, ahead of any line. The codec must not be null by the
// time there is text to flush.
LineEncoder::LineEncoder(QTextCodec *codec, int byteOrderMark, int lineEnding)
    : m_codec(writingCodec(codec, byteOrderMark))
    , m_lineEnding(lineEndingText(lineEnding))
    , m_bytes(byteOrderMarkBytes(byteOrderMark))
{}

void LineEncoder::addLine(const QString &line)
{
    // The ending is put before each line but the first, which is why none follows the last: "a"
    // and "b" with CrLf leave "a\r\nb" pending.
    if (m_lines++ > 0)
        m_pending += m_lineEnding;
    m_pending += line;
    // Whole lines go to the codec in blocks, so that a surrogate pair is never cut and the
    // converter is set up once per block rather than once per line.
    if (m_pending.size() >= 64 * 1024)
        flush();
}

void LineEncoder::addEncodedLine(const QByteArray &bytes)
{
    // The order matters: the ending joins the pending text, flush() encodes all of that, and only
    // then do the ready bytes follow. Appending them earlier would put them ahead of lines added
    // before.
    addLineWrittenAfter();
    flush();
    m_bytes += bytes;
}

void LineEncoder::addLineWrittenAfter()
{
    if (m_lines++ > 0)
        m_pending += m_lineEnding;
}

void LineEncoder::flush()
{
    if (m_pending.isEmpty())
        return;
    // Each block starts with a new state, and without IgnoreHeader a UTF-16 codec could write a
    // mark at the start of every block.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    m_bytes += m_codec->fromUnicode(m_pending.constData(), m_pending.size(), &state);
    // A high surrogate left alone at the end of a block is held back by the converter as
    // remaining, and is counted as one failure.
    m_unencodable += state.invalidChars + (state.remainingChars > 0 ? 1 : 0);
    m_pending.clear();
}

QByteArray LineEncoder::finish()
{
    flush();
    QByteArray bytes;
    // The swap empties m_bytes but leaves m_lines as it is, so a line added later still gets its
    // ending first and the mark is not written twice.
    bytes.swap(m_bytes);
    return bytes;
}

QByteArray encodeLines(const QStringList &lines,
                       QTextCodec *codec,
                       int byteOrderMark,
                       int lineEnding,
                       int *unencodable)
{
    LineEncoder encoder(codec, byteOrderMark, lineEnding);
    for (const QString &line : lines)
        encoder.addLine(line);
    // finish() has to run before the count is read, because its flush may still add failures.
    QByteArray bytes = encoder.finish();
    if (unencodable)
        *unencodable = encoder.unencodable();
    return bytes;
}

QString untabified(const QString &line, int tabSize)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    // Keeps the modulo below from dividing by zero.
    tabSize = std::max(tabSize, 1);
    QString result;
    result.reserve(line.size() + 8);
    for (const QChar c : line) {
        // result holds no tabs, so its size is the current column. With tab size 4, "ab\tc" has
        // size 2 at the tab and gets 4 - 2 = 2 blanks; a tab already at a stop gets all 4.
        if (c == QLatin1Char('\t'))
            result += QString(tabSize - result.size() % tabSize, QLatin1Char(' '));
        else
            result += c;
    }
    return result;
}

QString withTabbedIndentation(const QString &line, int tabSize)
{
    tabSize = std::max(tabSize, 1);
    int width = 0;
    int end = 0;
    for (; end < line.size(); ++end) {
        const QChar c = line.at(end);
        if (c == QLatin1Char(' '))
            ++width;
        else if (c == QLatin1Char('\t'))
            width += tabSize - width % tabSize;
        else
            break;
    }
    // With tab size 4, two blanks, a tab and three blanks give widths 2, 4 and 7: one tab and
    // three blanks.
    QString indentation(width / tabSize, QLatin1Char('\t'));
    indentation += QString(width % tabSize, QLatin1Char(' '));
    if (indentation == line.leftRef(end))
        return line;
    return indentation + line.midRef(end);
}

} // namespace TextFileCoding
