/*
 * Converts between bytes and QString as UTF-8, but carries bytes that are not valid UTF-8 through
 * instead of losing them. Decoding turns each such byte into a lone low surrogate, and encoding
 * turns that surrogate back into the same byte, so a decoded name encodes to its original bytes.
 * This relies on sequenceLength refusing encoded surrogates, as valid input then cannot produce an
 * escape. install() puts the codec in place as the locale's.
 */
#include "platform/filenamecodec.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

namespace {

// Byte 0xe9 becomes U+DCE9. Bytes below 0x80 are always valid, so escapes run from U+DC80 to
// U+DCFF.
constexpr ushort escapeBase = 0xdc00;

// The length of the valid UTF-8 sequence starting at data[0] (up to available bytes): the
// sequence's length when whole and valid, 0 when the bytes at hand cannot start one, and -1
// when they are a valid beginning that the next bytes may finish.
int sequenceLength(const uchar *data, int available)
{
    const uchar lead = data[0];
    int length = 0;
    // The limits of the second byte only, narrowed for some leads below; later bytes may be 0x80
    // to 0xbf.
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 could only start overlong forms of ASCII, so they are refused. Accepting an
    // overlong form would lose the original bytes, since encoding writes the shortest one.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0 a smaller second byte would be overlong; after 0xf4 a larger one would pass
        // U+10FFFF.
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // Reached only when the bytes so far are valid: E2 82 alone gives -1, while E2 41 gives 0.
        if (i >= available)
            return -1;
        const uchar c = data[i];
        const uchar min = i == 1 ? low : 0x80;
        const uchar max = i == 1 ? high : 0xbf;
        if (c < min || c > max)
            return 0;
    }
    return length;
}

// Expects a length that sequenceLength approved. E2 82 AC: the lead masked with 0x0f gives 2, then
// 0x82, then 0x20AC.
uint decodeSequence(const uchar *data, int length)
{
    if (length == 1)
        return data[0];
    uint value = data[0] & (0xff >> (length + 1));
    for (int i = 1; i < length; ++i)
        value = (value << 6) | (data[i] & 0x3f);
    return value;
}

// The reverse of decodeSequence: 0xE9 gives C3 A9. Callers keep lone surrogates away from it.
void appendUtf8(QByteArray &out, uint code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

class ByteKeepingUtf8Codec : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 (keeping bytes)"); }
    // Differs from the number install() looks for, so a second install() finds nothing to replace.
    int mibEnum() const override { return -106; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override
    {
        // Bytes of an unfinished sequence wait in the state for the next call.
        QByteArray bytes;
        if (state && state->remainingChars > 0) {
            // The waiting bytes are packed lowest first: E2 82 is kept as 0x82E2. At most three
            // can wait, which fits one state word.
            for (int i = 0; i < state->remainingChars; ++i)
                bytes += char((state->state_data[0] >> (8 * i)) & 0xff);
            state->remainingChars = 0;
            // Must be cleared, because new leftovers are combined into it with OR.
            state->state_data[0] = 0;
        }
        bytes.append(in, length);
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        const int size = bytes.size();
        QString text;
        // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
        text.reserve(size);
        int i = 0;
        while (i < size) {
            const int sequence = sequenceLength(data + i, size - i);
            if (sequence > 0) {
                const uint code = decodeSequence(data + i, sequence);
                if (QChar::requiresSurrogates(code)) {
                    text += QChar(QChar::highSurrogate(code));
                    text += QChar(QChar::lowSurrogate(code));
                } else {
                    text += QChar(ushort(code));
                }
                i += sequence;
            } else if (sequence < 0 && state) {
                for (int k = 0; i + k < size; ++k)
                    state->state_data[0] |= int(data[i + k]) << (8 * k);
                state->remainingChars = size - i;
                break;
            } else {
                // Only one byte is escaped before trying again, so in E2 41 the 'A' survives. An
                // unfinished sequence without a state also ends here, as no later call could
                // complete it.
                text += QChar(ushort(escapeBase + data[i]));
                ++i;
            }
        }
        return text;
    }

    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override
    {
        QByteArray out;
        // A single unit takes at most three bytes, and a surrogate pair takes four for its two
        // units.
        out.reserve(length * 3);
        QChar pending;
        if (state && state->remainingChars > 0) {
            // Here the state holds one high surrogate that ended the previous call, not bytes as
            // in decoding.
            pending = QChar(ushort(state->state_data[0]));
            state->remainingChars = 0;
            state->state_data[0] = 0;
        }
        const auto replace = [&] {
            out += '?';
            if (state)
                ++state->invalidChars;
        };
        // Index -1 stands for that surrogate, so it can pair with in[0] by the same code as the
        // others.
        for (int i = -1; i < length; ++i) {
            const QChar c = i < 0 ? pending : in[i];
            // A null means nothing was pending; a null character in the input itself is still
            // encoded.
            if (i < 0 && c.isNull())
                continue;
            if (c.isHighSurrogate()) {
                if (i + 1 < length && in[i + 1].isLowSurrogate()) {
                    appendUtf8(out, QChar::surrogateToUcs4(c, in[i + 1]));
                    ++i;
                } else if (i + 1 == length && state) {
                    // Its other half may open the next call. Without a state it is replaced at
                    // once.
                    state->state_data[0] = c.unicode();
                    state->remainingChars = 1;
                } else {
                    replace();
                }
            } else if (c.isLowSurrogate()) {
                // U+DCE9 gives back byte 0xe9. Other lone low surrogates stand for no byte and
                // become '?'.
                if (c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xff)
                    out += char(c.unicode() - escapeBase);
                else
                    replace();
            } else {
                appendUtf8(out, c.unicode());
            }
        }
        return out;
    }
};

} // namespace

namespace FileNameCodec {

QTextCodec *codec()
{
    // Qt's codec list takes it over and deletes it at exit.
    static QTextCodec *const instance = new ByteKeepingUtf8Codec;
    return instance;
}

void install()
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    // A locale that uses another encoding keeps its own codec.
    if (locale && locale->mibEnum() == 106)
        QTextCodec::setCodecForLocale(codec());
}

} // namespace FileNameCodec
