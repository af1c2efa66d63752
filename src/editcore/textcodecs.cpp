#include "editcore/textcodecs.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>
#include <QVector>

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace {

const char *const codecTable[] = {
        "UTF-8~~Common",       "ISO-8859-1~~ISO",     "ISO-8859-2~~ISO",      "ISO-8859-3~~ISO",
        "ISO-8859-4~~ISO",     "ISO-8859-5~~ISO",     "ISO-8859-6~~ISO",      "ISO-8859-7~~ISO",
        "ISO-8859-8~~ISO",     "ISO-8859-9~~ISO",     "ISO-8859-10~~ISO",     "ISO-8859-13~~ISO",
        "ISO-8859-14~~ISO",    "ISO-8859-15~~ISO",    "ISO-8859-16~~ISO",     "CP 850~~Code Pages",
        "CP 866~~Code Pages",  "CP 874~~Code Pages",  "CP 1250~~Code Pages",  "CP 1251~~Code Pages",
        "CP 1252~~Code Pages", "CP 1253~~Code Pages", "CP 1254~~Code Pages",  "CP 1255~~Code Pages",
        "CP 1256~~Code Pages", "CP 1257~~Code Pages", "CP 1258~~Code Pages",  "BIG-5~~Eastern",
        "BIG5-HKSCS~~Eastern", "EUC-JP~~Eastern",     "EUC-KR~~Eastern",      "GB2312~~Eastern",
        "GBK~~Eastern",        "GB18030~~Eastern",    "ISO-2022-JP~~Eastern", "Shift-JIS~~Eastern",
        "TSCII~~Eastern",      "KOI8-R~~Eastern",     "KOI8-U~~Eastern",      "TIS-620~~Eastern",
        "UTF-16~~Others",      "Apple Roman~~Others", "HP-Roman8~~Others"};

// A codec over glibc's iconv, for encodings whose Qt converter loses bytes: Qt's own TSCII
// converter drops and reorders characters, ICU's HP-Roman8 cannot read 0xA0, and ICU's
// ISO-2022-JP writer never switches back to ASCII at the end of a text. Each call
// converts its buffer whole; bytes of an unfinished sequence at the end wait in the
// converter state for the next call when there is one (as Qt's own codecs do), else they
// count as invalid.
class IconvTextCodec : public QTextCodec
{
public:
    IconvTextCodec(const char *qtName, const char *iconvName, int mib)
        : m_name(qtName)
        , m_iconvName(iconvName)
        , m_mib(mib)
        // Descriptors held for the codec's life keep glibc's conversion modules loaded:
        // without them every conversion loads and unloads the module again.
        , m_keepLoaded{iconv_open(unicodeName(), iconvName), iconv_open(iconvName, unicodeName())}
    {}
    ~IconvTextCodec() override
    {
        for (iconv_t descriptor : m_keepLoaded) {
            if (descriptor != iconv_t(-1))
                iconv_close(descriptor);
        }
    }
    IconvTextCodec(const IconvTextCodec &) = delete;
    IconvTextCodec &operator=(const IconvTextCodec &) = delete;

    QByteArray name() const override { return m_name; }
    int mibEnum() const override { return m_mib; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QByteArray
    convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    // glibc's own form of characters (UCS-4 in the machine's byte order): a conversion to or
    // from it is one step, with no buffer of glibc's own between two steps. glibc's TSCII
    // converter loses a character whenever an output buffer fills in the middle of a byte
    // that stands for several characters, and the buffer between two steps does fill.
    static const char *unicodeName() { return "WCHAR_T"; }

    QByteArray m_name;
    const char *m_iconvName;
    int m_mib;
    iconv_t m_keepLoaded[2];
};

// Bytes of an unfinished sequence kept between calls: their count in state_data[0], the
// bytes themselves in state_data[1] and [2].
constexpr int maxPendingBytes = 8;

QByteArray takePending(QTextCodec::ConverterState *state)
{
    if (!state || state->remainingChars <= 0)
        return QByteArray();
    const int count = std::min(int(state->state_data[0]), maxPendingBytes);
    QByteArray bytes(reinterpret_cast<const char *>(&state->state_data[1]), count);
    state->remainingChars = 0;
    state->state_data[0] = 0;
    return bytes;
}

void keepPending(QTextCodec::ConverterState *state, const char *bytes, int count)
{
    state->state_data[0] = uint(count);
    std::memcpy(&state->state_data[1], bytes, size_t(count));
    state->remainingChars = count;
}

static_assert(sizeof(wchar_t) == sizeof(uint), "iconv's WCHAR_T is UCS-4");

constexpr int iso2022JpMib = -1003;

// Input is converted in chunks, each with room for the most output a chunk can give, so
// that the converter never runs out of output space (see unicodeName).
constexpr size_t chunkBytes = 16 * 1024;
// A TSCII byte gives up to four characters and may release one held back before it; a
// character gives at most five bytes (an ISO-2022-JP escape and a double-byte code). Both
// fit in 32 bytes.
constexpr size_t outputPerInputByte = 32;

QString IconvTextCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    QByteArray input = takePending(state);
    input.append(in, length);
    const bool invalidToNull = state && (state->flags & ConvertInvalidToNull);
    const QChar replacement = invalidToNull ? QChar(0) : QChar(QChar::ReplacementCharacter);
    QString result;
    iconv_t cd = iconv_open(unicodeName(), m_iconvName);
    if (cd == iconv_t(-1)) {
        if (state)
            state->invalidChars += input.size();
        return QString(input.size(), replacement);
    }
    char *source = input.data();
    size_t left = size_t(input.size());
    // No later chunk is larger than the first.
    QByteArray output(int(std::min(left, chunkBytes) * outputPerInputByte + 64), Qt::Uninitialized);
    // Each pass converts up to a chunk, or (with source null) flushes what the converter
    // holds back; what came out is appended at once.
    for (;;) {
        const size_t take = std::min(left, chunkBytes);
        size_t sourceLeft = take;
        char *target = output.data();
        size_t targetLeft = size_t(output.size());
        const size_t done = source ? iconv(cd, &source, &sourceLeft, &target, &targetLeft)
                                   : iconv(cd, nullptr, nullptr, &target, &targetLeft);
        const int error = errno;
        result.append(QString::fromUcs4(reinterpret_cast<const uint *>(output.constData()),
                                        int((size_t(output.size()) - targetLeft) / 4)));
        if (!source)
            break; // flushed (or the flush failed: nothing more can come out)
        const size_t consumed = take - sourceLeft;
        left -= consumed;
        if (done != size_t(-1) || error == E2BIG) {
            if (left == 0)
                source = nullptr; // one more call flushes what the converter holds back
            continue;
        }
        if (error == EILSEQ || (consumed == 0 && left > take)) {
            result.append(replacement);
            if (state)
                ++state->invalidChars;
            ++source;
            if (--left == 0)
                source = nullptr;
        } else if (left > sourceLeft) {
            continue; // the chunk ends inside a sequence that the next chunk completes
        } else {      // EINVAL: the data ends inside a sequence
            if (state && int(left) <= maxPendingBytes) {
                keepPending(state, source, int(left));
            } else {
                result.append(replacement);
                if (state)
                    state->invalidChars += int(left);
            }
            left = 0;
            source = nullptr;
        }
    }
    iconv_close(cd);
    return result;
}

QByteArray
IconvTextCodec::convertFromUnicode(const QChar *in, int length, ConverterState *state) const
{
    const bool invalidToNull = state && (state->flags & ConvertInvalidToNull);
    const char replacement = invalidToNull ? '\0' : '?';
    QByteArray result;
    iconv_t cd = iconv_open(m_iconvName, unicodeName());
    if (cd == iconv_t(-1)) {
        if (state)
            state->invalidChars += length;
        return QByteArray(length, replacement);
    }
    // A lone surrogate becomes a code point of its own, which no encoding here has.
    QVector<uint> characters = QString::fromRawData(in, length).toUcs4();
    if (m_mib == iso2022JpMib) {
        // ESC starts the encoding's own switches: one written as a character may read back
        // as a switch (or as an unfinished one), so it counts as a character the encoding
        // lacks. U+FFFF is one that iconv refuses.
        std::replace(characters.begin(), characters.end(), uint(0x1B), uint(0xFFFF));
    }
    char *source = reinterpret_cast<char *>(characters.data());
    size_t left = size_t(characters.size()) * 4;
    QByteArray output(int(std::min(left, chunkBytes) * outputPerInputByte + 64), Qt::Uninitialized);
    if (left == 0)
        source = nullptr;
    for (;;) {
        const size_t take = std::min(left, chunkBytes);
        size_t sourceLeft = take;
        char *target = output.data();
        size_t targetLeft = size_t(output.size());
        const size_t done = source ? iconv(cd, &source, &sourceLeft, &target, &targetLeft)
                                   : iconv(cd, nullptr, nullptr, &target, &targetLeft);
        const int error = errno;
        result.append(output.constData(), int(size_t(output.size()) - targetLeft));
        if (!source)
            break;
        left -= take - sourceLeft;
        if (done != size_t(-1) || error == E2BIG) {
            if (left == 0)
                source = nullptr;
            continue;
        }
        // A character the encoding lacks: one replacement for it.
        result.append(replacement);
        if (state)
            ++state->invalidChars;
        source += std::min<size_t>(4, left);
        left -= std::min<size_t>(4, left);
        if (left == 0)
            source = nullptr;
    }
    iconv_close(cd);
    return result;
}

QTextCodec *iconvCodec(const QString &name)
{
    const char *const names[] = {"TSCII", "HP-Roman8", "ISO-2022-JP"};
    const auto asked = std::find_if(std::begin(names), std::end(names), [&name](const char *own) {
        return name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0;
    });
    if (asked == std::end(names))
        return nullptr;
    // Made together, once, the first time one of them is asked for: their converters load the
    // C library's conversion modules, which a file in any other coding does not need. Qt owns
    // codecs once they are made and deletes them at exit.
    static QTextCodec *const codecs[] = {
            new IconvTextCodec("TSCII", "TSCII", -1001),
            new IconvTextCodec("HP-ROMAN8", "HP-ROMAN8", -1002),
            new IconvTextCodec("ISO-2022-JP", "ISO-2022-JP", iso2022JpMib),
    };
    return codecs[asked - std::begin(names)];
}

} // namespace

namespace TextCodecs {

QStringList textCodecNames(bool withDefault, bool withGroups)
{
    QStringList names;
    if (withDefault)
        names << QStringLiteral("Default~~Common");
    for (const char *entry : codecTable)
        names << QString::fromLatin1(entry);
    if (!withGroups) {
        for (QString &name : names)
            name.truncate(name.indexOf(QLatin1String("~~")));
    }
    return names;
}

QTextCodec *codecForName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("Default"))
        return nullptr;
    if (QTextCodec *codec = iconvCodec(name))
        return codec;
    return QTextCodec::codecForName(name.toLatin1());
}

QTextCodec *codecOrLocale(const QString &name)
{
    QTextCodec *codec = codecForName(name);
    return codec ? codec : QTextCodec::codecForLocale();
}

bool isUnicodeCodec(const QTextCodec *codec)
{
    if (!codec)
        return false;
    const int mib = codec->mibEnum();
    return mib == 106 || mib == 1013 || mib == 1014 || mib == 1015;
}

} // namespace TextCodecs
