#include "editcore/textlinesource.h"

#include "editcore/textcodecs.h"
#include "editcore/textfilecoding.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr qint64 BlockSize = qint64(1) << 20;

// The shape of the runs of lines (see scanTextLines()).
constexpr int RunLines = 64;
constexpr int RunBytes = 8 << 10;
constexpr qint64 LongLine = 4 << 10;

// The length of the part of a block that ends on a UTF-8 sequence boundary: the bytes of a
// sequence cut by the block's end are left for the next block.
qint64 wholeSequences(const char *data, qint64 size)
{
    qint64 end = size;
    for (int back = 0; back < 6 && end > 0; ++back) {
        const uchar c = uchar(data[end - 1]);
        if (c < 0x80)
            return end;
        --end;
        if (c >= 0xC0)
            return end; // a lead byte: its sequence goes on in the next block
    }
    return size; // not UTF-8 at all here: the check fails on it anyway
}

// Reads the store from start in blocks that end on a UTF-8 sequence boundary (unless the
// file ends) and hands each block to the visitor with its offset; false when a read came up
// short.
template<typename Visit>
bool readBlocks(const ByteStore &store, qint64 start, Visit visit)
{
    std::vector<char> buffer(static_cast<std::size_t>(BlockSize));
    qint64 offset = start;
    const qint64 size = store.size();
    while (offset < size) {
        const qint64 wanted = qMin(BlockSize, size - offset);
        const qint64 got = store.read(offset, buffer.data(), wanted);
        if (got < wanted)
            return false;
        const qint64 usable
                = offset + got < size ? qMax<qint64>(1, wholeSequences(buffer.data(), got)) : got;
        if (!visit(buffer.data(), usable, offset))
            return true;
        offset += usable;
    }
    return true;
}

} // namespace

TextLineSource::TextLineSource(std::shared_ptr<const ByteStore> store,
                               Encoding encoding,
                               int lineEnding)
    : m_store(std::move(store))
    , m_encoding(encoding)
    , m_lineEnding(lineEnding)
{}

bool TextLineSource::endsLinesWith(int kind) const
{
    return (kind == TextFileCoding::CrLf || kind == TextFileCoding::Lf)
           && (m_lineEnding == kind || m_lineEnding == TextFileCoding::Undetermined);
}

int TextLineSource::lineEndingLength() const
{
    return m_lineEnding == TextFileCoding::CrLf ? 2 : m_lineEnding == TextFileCoding::Lf ? 1 : 0;
}

QString TextLineSource::decode(qint64 offset, int length) const
{
    QByteArray raw;
    bytes(offset, length, raw);
    return decode(raw.constData(), raw.size());
}

QString TextLineSource::decode(const char *data, int length) const
{
    // With the length: a NUL byte is a character like any other.
    return m_encoding == Utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

bool TextLineSource::bytes(qint64 offset, int length, QByteArray &out) const
{
    out.resize(qMax(length, 0));
    if (length <= 0)
        return true;
    const qint64 got = m_store->read(offset, out.data(), length);
    out.resize(int(qMax<qint64>(got, 0)));
    return got == length;
}

bool TextLineSource::encodingForMib(int mib, Encoding *encoding)
{
    if (mib == 106) {
        *encoding = Utf8;
        return true;
    }
    if (mib == 4) {
        *encoding = Latin1;
        return true;
    }
    return false;
}

TextLineScan
scanTextLines(const ByteStore &store, qint64 start, bool checkUtf8, qint64 lineLimit, bool records)
{
    TextLineScan scan;
    // First the count of lines, the carriage returns and the UTF-8 check, so that the records
    // are made once in storage of the right size.
    qint64 lineFeeds = 0;
    bool carriageReturnBefore = false; // the byte before the block was a carriage return
    bool read = readBlocks(store, start, [&](const char *data, qint64 size, qint64) {
        if (checkUtf8 && scan.utf8 && !TextFileCoding::isAscii(data, size))
            scan.utf8 = TextFileCoding::isUtf8(data, size);
        if (carriageReturnBefore && data[0] != '\n')
            scan.loneCarriageReturn = true;
        for (const char *p = data, *end = data + size;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))));
             ++p)
            ++lineFeeds;
        for (const char *p = data, *end = data + size;
             !scan.loneCarriageReturn
             && (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))));
             ++p) {
            if (p + 1 < end && p[1] != '\n')
                scan.loneCarriageReturn = true;
        }
        carriageReturnBefore = data[size - 1] == '\r';
        return lineFeeds < lineLimit;
    });
    if (carriageReturnBefore)
        scan.loneCarriageReturn = true; // the file ends with one
    if (!read || lineFeeds >= lineLimit) {
        scan.tooManyLines = lineFeeds >= lineLimit;
        scan.complete = false;
        return scan;
    }

    // A run open for more lines: the last one, unless it is closed.
    bool open = false;
    read = visitTextLines(store, start, [&](qint64 offset, qint64 length, bool crLf) {
        if (++scan.lineCount > lineFeeds + 1)
            return;
        const bool last = scan.lineCount == lineFeeds + 1;
        if (!last)
            crLf ? ++scan.crLfEndings : ++scan.lfEndings;
        scan.lineTooLong = scan.lineTooLong || length > TextLineScan::LongestLine;
        if (!records || scan.lineTooLong)
            return;
        const int bytes = int(length) + (last ? 0 : (crLf ? 2 : 1));
        const bool alone = length > LongLine;
        if (!open || alone) {
            scan.lines.push_back({offset, 0, 0});
            open = !alone;
        }
        TextLineRun &run = scan.lines.back();
        run.bytes += bytes;
        ++run.count;
        if (run.count >= RunLines || run.bytes >= RunBytes)
            open = false;
    });
    scan.complete = read && !scan.lineTooLong && scan.lineCount == lineFeeds + 1;
    return scan;
}

bool visitTextLines(const ByteStore &store,
                    qint64 start,
                    const std::function<void(qint64, qint64, bool)> &visit)
{
    qint64 lineStart = start;
    char previous = 0;
    const bool read = readBlocks(store, start, [&](const char *data, qint64 size, qint64 offset) {
        for (const char *p = data, *end = data + size;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))));
             ++p) {
            const bool crLf = p > data ? p[-1] == '\r' : previous == '\r';
            const qint64 at = offset + (p - data);
            visit(lineStart, at - lineStart - (crLf ? 1 : 0), crLf);
            lineStart = at + 1;
        }
        previous = data[size - 1];
        return true;
    });
    visit(lineStart, store.size() - lineStart, false);
    return read;
}

TextLinesRead readTextLines(const std::shared_ptr<const ByteStore> &store,
                            const TextFileCoding::ReadOptions &options,
                            qint64 lineLimit)
{
    using namespace TextFileCoding;
    TextLinesRead result;
    const qint64 size = store->size();
    // The mark and the sample that the UTF-16 detection reads.
    QByteArray sample(int(qMin<qint64>(size, 1 << 20)), Qt::Uninitialized);
    if (store->read(0, sample.data(), sample.size()) != sample.size())
        return result;
    int mark = byteOrderMarkKind(sample.left(3));
    const bool named
            = !options.codecName.isEmpty() && options.codecName != QLatin1String("Default");
    if (!named && mark == NoMark && options.detectEncoding && size % 2 == 0
        && utf16ByteOrderWithoutMark(sample.constData(), sample.size() & ~1) != NoMark) {
        result.status = TextLinesRead::WholeReadNeeded;
        return result;
    }
    TextLineSource::Encoding encoding;
    if (named) {
        QTextCodec *codec = TextCodecs::codecOrLocale(options.codecName);
        if (!codec || !TextLineSource::encodingForMib(codec->mibEnum(), &encoding)) {
            result.status = TextLinesRead::WholeReadNeeded;
            return result;
        }
    }
    if (mark == Utf16BigEndianMark || mark == Utf16LittleEndianMark) {
        result.status = TextLinesRead::WholeReadNeeded;
        return result;
    }
    const qint64 start = mark == Utf8Mark ? 3 : 0;
    TextLineScan scan = scanTextLines(*store, start, true, lineLimit);
    if (!scan.complete) {
        result.status = scan.tooManyLines  ? TextLinesRead::TooManyLines
                        : scan.lineTooLong ? TextLinesRead::LineTooLong
                                           : TextLinesRead::Unreadable;
        return result;
    }
    if (scan.loneCarriageReturn) {
        result.status = TextLinesRead::WholeReadNeeded;
        return result;
    }
    // The choice of TextFileCoding::chooseCodecName, with the UTF-8 check from the scan.
    if (named)
        result.codecName = options.codecName;
    else if (mark == Utf8Mark || (options.detectEncoding && scan.utf8))
        result.codecName = QStringLiteral("UTF-8");
    else if (!options.defaultEncoding.isEmpty()
             && options.defaultEncoding != QLatin1String("Default"))
        result.codecName = options.defaultEncoding;
    else
        result.codecName = QStringLiteral("Default");
    QTextCodec *codec = TextCodecs::codecOrLocale(result.codecName);
    if (!codec || !TextLineSource::encodingForMib(codec->mibEnum(), &encoding)) {
        result.status = TextLinesRead::WholeReadNeeded;
        return result;
    }
    // A UTF-8 mark read with another codec is part of the text.
    if (mark == Utf8Mark && encoding != TextLineSource::Utf8) {
        result.status = TextLinesRead::WholeReadNeeded;
        return result;
    }
    result.byteOrderMark = mark;
    result.undecodable = encoding == TextLineSource::Utf8 && !scan.utf8 ? 1 : 0;
    result.inconsistentLineEndings = scan.crLfEndings > 0 && scan.lfEndings > 0;
    if (result.inconsistentLineEndings || scan.crLfEndings + scan.lfEndings == 0)
        result.lineEnding = options.configuredLineEnding;
    else
        result.lineEnding = scan.crLfEndings > 0 ? CrLf : Lf;
    const int sourceEnding = scan.crLfEndings > 0 && scan.lfEndings > 0 ? -1
                             : scan.crLfEndings > 0                     ? int(CrLf)
                             : scan.lfEndings > 0                       ? int(Lf)
                                                                        : int(Undetermined);
    result.source = std::make_shared<TextLineSource>(store, encoding, sourceEnding);
    result.lines = std::move(scan.lines);
    result.status = TextLinesRead::Read;
    return result;
}
