/*
 * Computes MD5 digests and bzip2-style CRC-32 values, converts bytes to and from Base64, and
 * stores or loads 16- and 32-bit integers in a chosen byte order. For MD5, append feeds update,
 * update runs transform on full 64-byte blocks, and the first hexDigest pads the message and fixes
 * the text. The CRC code shares one set of tables, built on first use. For Base64, callers size
 * the output buffer with the matching size function, and decoding takes that size as its count.
 */
#include "foundation/checksums.h"

#include <QtEndian>

#include <array>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// MD5 (RFC 1321)

struct MD5Sum::State
{
    // Message length in bits as a 64-bit number in two halves. The low half also tells how full
    // block is: bits 3 to 8 are the byte count modulo 64.
    quint32 bitsLow = 0;
    quint32 bitsHigh = 0;
    quint32 chain[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    uchar block[64] = {};
    bool final = false;
    char text[33] = {};

    void update(const uchar *data, quint32 length);
    void finish();
    void transform(const uchar *block);
};

namespace {

const quint32 md5Sines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
        0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
        0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
        0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
        0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
        0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
        0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
        0xeb86d391,
};

inline quint32 rotateLeft(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// One step of each of the four rounds; they differ in their mixing function.
#define MD5_STEP(mix, a, b, c, d, word, shift, sine) \
    a = b + rotateLeft(a + mix(b, c, d) + (word) + (sine), shift)
#define MD5_F(b, c, d) (d ^ (b & (c ^ d)))
#define MD5_G(b, c, d) (c ^ (d & (b ^ c)))
#define MD5_H(b, c, d) (b ^ c ^ d)
#define MD5_I(b, c, d) (c ^ (b | ~d))

} // namespace

void MD5Sum::State::transform(const uchar *in)
{
    quint32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = qFromLittleEndian<quint32>(in + 4 * i);
    quint32 a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    // Each step changes only its first argument. Rather than moving values between variables, the
    // next call names them rotated by one place, so four steps update a, d, c and b and the
    // pattern repeats.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 7, md5Sines[0]);
    MD5_STEP(MD5_F, d, a, b, c, x[1], 12, md5Sines[1]);
    MD5_STEP(MD5_F, c, d, a, b, x[2], 17, md5Sines[2]);
    MD5_STEP(MD5_F, b, c, d, a, x[3], 22, md5Sines[3]);
    MD5_STEP(MD5_F, a, b, c, d, x[4], 7, md5Sines[4]);
    MD5_STEP(MD5_F, d, a, b, c, x[5], 12, md5Sines[5]);
    MD5_STEP(MD5_F, c, d, a, b, x[6], 17, md5Sines[6]);
    MD5_STEP(MD5_F, b, c, d, a, x[7], 22, md5Sines[7]);
    MD5_STEP(MD5_F, a, b, c, d, x[8], 7, md5Sines[8]);
    MD5_STEP(MD5_F, d, a, b, c, x[9], 12, md5Sines[9]);
    MD5_STEP(MD5_F, c, d, a, b, x[10], 17, md5Sines[10]);
    MD5_STEP(MD5_F, b, c, d, a, x[11], 22, md5Sines[11]);
    MD5_STEP(MD5_F, a, b, c, d, x[12], 7, md5Sines[12]);
    MD5_STEP(MD5_F, d, a, b, c, x[13], 12, md5Sines[13]);
    MD5_STEP(MD5_F, c, d, a, b, x[14], 17, md5Sines[14]);
    MD5_STEP(MD5_F, b, c, d, a, x[15], 22, md5Sines[15]);
    // The second round takes the words in steps of 5 from word 1, modulo 16: 1, 6, 11, 0. The
    // third goes in steps of 3 from word 5, the fourth in steps of 7 from word 0.
    MD5_STEP(MD5_G, a, b, c, d, x[1], 5, md5Sines[16]);
    MD5_STEP(MD5_G, d, a, b, c, x[6], 9, md5Sines[17]);
    MD5_STEP(MD5_G, c, d, a, b, x[11], 14, md5Sines[18]);
    MD5_STEP(MD5_G, b, c, d, a, x[0], 20, md5Sines[19]);
    MD5_STEP(MD5_G, a, b, c, d, x[5], 5, md5Sines[20]);
    MD5_STEP(MD5_G, d, a, b, c, x[10], 9, md5Sines[21]);
    MD5_STEP(MD5_G, c, d, a, b, x[15], 14, md5Sines[22]);
    MD5_STEP(MD5_G, b, c, d, a, x[4], 20, md5Sines[23]);
    MD5_STEP(MD5_G, a, b, c, d, x[9], 5, md5Sines[24]);
    MD5_STEP(MD5_G, d, a, b, c, x[14], 9, md5Sines[25]);
    MD5_STEP(MD5_G, c, d, a, b, x[3], 14, md5Sines[26]);
    MD5_STEP(MD5_G, b, c, d, a, x[8], 20, md5Sines[27]);
    MD5_STEP(MD5_G, a, b, c, d, x[13], 5, md5Sines[28]);
    MD5_STEP(MD5_G, d, a, b, c, x[2], 9, md5Sines[29]);
    MD5_STEP(MD5_G, c, d, a, b, x[7], 14, md5Sines[30]);
    MD5_STEP(MD5_G, b, c, d, a, x[12], 20, md5Sines[31]);
    MD5_STEP(MD5_H, a, b, c, d, x[5], 4, md5Sines[32]);
    MD5_STEP(MD5_H, d, a, b, c, x[8], 11, md5Sines[33]);
    MD5_STEP(MD5_H, c, d, a, b, x[11], 16, md5Sines[34]);
    MD5_STEP(MD5_H, b, c, d, a, x[14], 23, md5Sines[35]);
    MD5_STEP(MD5_H, a, b, c, d, x[1], 4, md5Sines[36]);
    MD5_STEP(MD5_H, d, a, b, c, x[4], 11, md5Sines[37]);
    MD5_STEP(MD5_H, c, d, a, b, x[7], 16, md5Sines[38]);
    MD5_STEP(MD5_H, b, c, d, a, x[10], 23, md5Sines[39]);
    MD5_STEP(MD5_H, a, b, c, d, x[13], 4, md5Sines[40]);
    MD5_STEP(MD5_H, d, a, b, c, x[0], 11, md5Sines[41]);
    MD5_STEP(MD5_H, c, d, a, b, x[3], 16, md5Sines[42]);
    MD5_STEP(MD5_H, b, c, d, a, x[6], 23, md5Sines[43]);
    MD5_STEP(MD5_H, a, b, c, d, x[9], 4, md5Sines[44]);
    MD5_STEP(MD5_H, d, a, b, c, x[12], 11, md5Sines[45]);
    MD5_STEP(MD5_H, c, d, a, b, x[15], 16, md5Sines[46]);
    MD5_STEP(MD5_H, b, c, d, a, x[2], 23, md5Sines[47]);
    MD5_STEP(MD5_I, a, b, c, d, x[0], 6, md5Sines[48]);
    MD5_STEP(MD5_I, d, a, b, c, x[7], 10, md5Sines[49]);
    MD5_STEP(MD5_I, c, d, a, b, x[14], 15, md5Sines[50]);
    MD5_STEP(MD5_I, b, c, d, a, x[5], 21, md5Sines[51]);
    MD5_STEP(MD5_I, a, b, c, d, x[12], 6, md5Sines[52]);
    MD5_STEP(MD5_I, d, a, b, c, x[3], 10, md5Sines[53]);
    MD5_STEP(MD5_I, c, d, a, b, x[10], 15, md5Sines[54]);
    MD5_STEP(MD5_I, b, c, d, a, x[1], 21, md5Sines[55]);
    MD5_STEP(MD5_I, a, b, c, d, x[8], 6, md5Sines[56]);
    MD5_STEP(MD5_I, d, a, b, c, x[15], 10, md5Sines[57]);
    MD5_STEP(MD5_I, c, d, a, b, x[6], 15, md5Sines[58]);
    MD5_STEP(MD5_I, b, c, d, a, x[13], 21, md5Sines[59]);
    MD5_STEP(MD5_I, a, b, c, d, x[4], 6, md5Sines[60]);
    MD5_STEP(MD5_I, d, a, b, c, x[11], 10, md5Sines[61]);
    MD5_STEP(MD5_I, c, d, a, b, x[2], 15, md5Sines[62]);
    MD5_STEP(MD5_I, b, c, d, a, x[9], 21, md5Sines[63]);
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
}

void MD5Sum::State::update(const uchar *data, quint32 length)
{
    // Taken before the length is added, while bitsLow still describes the bytes waiting in block.
    quint32 used = (bitsLow >> 3) & 63;
    const quint32 oldLow = bitsLow;
    bitsLow += length << 3;
    if (bitsLow < oldLow)
        ++bitsHigh;
    // These are the three bits that length << 3 pushed out. For 0x40000000 bytes the low half
    // gains 0 and the high half 2.
    bitsHigh += length >> 29;

    if (used) {
        const quint32 room = 64 - used;
        // Too little to fill the block is only stored. With 60 bytes waiting and 10 new ones, 4
        // complete the block and 6 go on to the copy at the end.
        if (length < room) {
            std::memcpy(block + used, data, length);
            return;
        }
        std::memcpy(block + used, data, room);
        transform(block);
        data += room;
        length -= room;
    }
    // Whole blocks are digested straight from the caller's buffer.
    for (; length >= 64; data += 64, length -= 64)
        transform(data);
    std::memcpy(block, data, length);
}

void MD5Sum::State::finish()
{
    uchar lengthBytes[8];
    // Saved before padding, because update counts the padding bytes as well.
    qToLittleEndian<quint32>(bitsLow, lengthBytes);
    qToLittleEndian<quint32>(bitsHigh, lengthBytes + 4);

    const quint32 used = (bitsLow >> 3) & 63;
    // Pads to 56 bytes modulo 64, which leaves room for the 8 length bytes. With 3 used it adds
    // 53; with 60 used it adds 60 and runs into a second block. The largest case, 56 used, takes
    // all 64 bytes of padding.
    const quint32 padLength = used < 56 ? 56 - used : 120 - used;
    uchar padding[64] = {0x80};
    update(padding, padLength);
    update(lengthBytes, 8);

    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        const uchar byte = uchar(chain[i / 4] >> (8 * (i % 4)));
        text[2 * i] = digits[byte >> 4];
        text[2 * i + 1] = digits[byte & 15];
    }
    text[32] = 0;
    final = true;
}

MD5Sum::MD5Sum(const void *data, quint32 length)
    : d(new State)
{
    if (length)
        d->update(static_cast<const uchar *>(data), length);
}

MD5Sum::MD5Sum()
    : d(new State)
{}

MD5Sum::~MD5Sum() = default;

void MD5Sum::append(const void *data, qint64 length)
{
    const uchar *bytes = static_cast<const uchar *>(data);
    while (length > 0) {
        // update takes a 32-bit length, so long data goes in pieces of at most 1 GiB; 3 GiB makes
        // three calls. A zero or negative length adds nothing.
        const quint32 piece = quint32(qMin<qint64>(length, 0x40000000));
        d->update(bytes, piece);
        bytes += piece;
        length -= piece;
    }
}

const char *MD5Sum::hexDigest()
{
    // All data has to be appended before the first call, since the text is made once and then
    // kept. The returned pointer refers to memory of this object and ends with it.
    if (!d->final)
        d->finish();
    return d->text;
}

// ---------------------------------------------------------------------------------------------
// CRC-32/BZIP2. Eight bytes per step: table k holds the remainder of a byte followed by k zero
// bytes, so eight independent look-ups replace eight dependent ones. Long data is cut into
// four lanes that are run side by side (their steps do not wait on each other) and joined by
// shifting the earlier lanes' remainders over the later lanes' lengths, which is a product
// with a constant polynomial done by table.

namespace {

const quint32 crcPolynomial = 0x04C11DB7u;
// Bytes per lane. It must be a multiple of 8 for the inner loop of crc32Update, and the shift
// tables are built for this value.
const int crcLane = 2048;
const int crcLanes = 4;

using CrcTable = std::array<quint32, 256>;

struct CrcTables
{
    CrcTable step[8];
    CrcTable shift[crcLanes][4]; // shift[k]: times x^(8 * k * crcLane)
};

// a * b modulo the polynomial, most significant bit first.
quint32 multiplyModulo(quint32 a, quint32 b)
{
    // Works down from the top bit of b: multiply the product so far by x, then XOR in a if the bit
    // is set. An x^32 that falls out is replaced by the polynomial.
    quint32 product = 0;
    for (int bit = 31; bit >= 0; --bit) {
        product = (product & 0x80000000u) ? (product << 1) ^ crcPolynomial : product << 1;
        if (b & (1u << bit))
            product ^= a;
    }
    return product;
}

quint32 powerOfX(qint64 exponent)
{
    // Starts at x^0 and multiplies by x each time; exponent 32 gives crcPolynomial itself. The
    // time grows with the exponent, here at most 49,152 steps.
    quint32 value = 1;
    while (exponent-- > 0)
        value = (value & 0x80000000u) ? (value << 1) ^ crcPolynomial : value << 1;
    return value;
}

void makeShiftTables(CrcTable *tables, quint32 factor)
{
    for (int k = 0; k < 4; ++k)
        for (quint32 i = 0; i < 256; ++i)
            tables[k][i] = multiplyModulo(i << (8 * k), factor);
}

CrcTables makeCrcTables()
{
    CrcTables t{};
    for (quint32 i = 0; i < 256; ++i) {
        // The byte enters at the top, as the bits are handled highest first. Entry 1 becomes
        // crcPolynomial after its eighth shift.
        quint32 c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ crcPolynomial : c << 1;
        t.step[0][i] = c;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i)
            t.step[k][i] = (t.step[k - 1][i] << 8) ^ t.step[0][t.step[k - 1][i] >> 24];
    for (int k = 1; k < crcLanes; ++k)
        makeShiftTables(t.shift[k], powerOfX(8 * qint64(k) * crcLane));
    return t;
}

const CrcTables &crcTables()
{
    static const CrcTables tables = makeCrcTables();
    return tables;
}

// The first four bytes meet the running remainder and are taken apart from one word; the last
// four index their tables straight from memory, which keeps the arithmetic units free for the
// other lanes (a load of a byte costs no more than taking it out of a register).
inline quint32 crcEightBytes(const CrcTables &t, quint32 c, const uchar *data)
{
    // Big-endian loading lines up the first byte with the top byte of the remainder. Seven bytes
    // follow it, hence table 7.
    const quint32 hi = c ^ qFromBigEndian<quint32>(data);
    return t.step[7][hi >> 24] ^ t.step[6][(hi >> 16) & 255] ^ t.step[5][(hi >> 8) & 255]
           ^ t.step[4][hi & 255] ^ t.step[3][data[4]] ^ t.step[2][data[5]] ^ t.step[1][data[6]]
           ^ t.step[0][data[7]];
}

inline quint32 crcShift(const CrcTable *tables, quint32 c)
{
    return tables[0][c & 255] ^ tables[1][(c >> 8) & 255] ^ tables[2][(c >> 16) & 255]
           ^ tables[3][c >> 24];
}

} // namespace

quint32 crc32(const uchar *data, qint32 length)
{
    if (!data || length <= 0)
        return 0;
    // The starting value and the final inversion are applied here, not in crc32Update. A caller
    // that feeds crc32Update in pieces starts with 0xFFFFFFFF, passes each result on and inverts
    // the last.
    return ~crc32Update(0xFFFFFFFFu, data, length);
}

quint32 crc32Update(quint32 running, const uchar *data, qint64 length)
{
    const CrcTables &t = crcTables();
    quint32 c = running;
    while (length >= crcLanes * crcLane) {
        // Only the first lane carries the running remainder; the others start at zero and are
        // joined by XOR, which works because the CRC is linear.
        quint32 c1 = 0, c2 = 0, c3 = 0;
        for (int i = 0; i < crcLane; i += 8) {
            c = crcEightBytes(t, c, data + i);
            c1 = crcEightBytes(t, c1, data + crcLane + i);
            c2 = crcEightBytes(t, c2, data + 2 * crcLane + i);
            c3 = crcEightBytes(t, c3, data + 3 * crcLane + i);
        }
        // The first lane has three lanes after it, 6,144 bytes, so it takes shift[3]; the last has
        // none and goes in as it is.
        c = crcShift(t.shift[3], c) ^ crcShift(t.shift[2], c1) ^ crcShift(t.shift[1], c2) ^ c3;
        data += crcLanes * crcLane;
        length -= crcLanes * crcLane;
    }
    // For 10,003 bytes, one round of lanes takes 8,192, this loop 226 steps of 8, and the last 3
    // bytes go singly.
    for (; length >= 8; data += 8, length -= 8)
        c = crcEightBytes(t, c, data);
    while (length-- > 0)
        c = (c << 8) ^ t.step[0][(c >> 24) ^ *data++];
    return c;
}

// ---------------------------------------------------------------------------------------------
// Base64

namespace {

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

inline quint32 base64Value(char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return quint32(ch - 'A');
    if (ch >= 'a' && ch <= 'z')
        return quint32(ch - 'a' + 26);
    if (ch >= '0' && ch <= '9')
        return quint32(ch - '0' + 52);
    if (ch == '+')
        return 62;
    if (ch == '/')
        return 63;
    return 0;
}

} // namespace

int base64EncodedSize(int length)
{
    // Four characters for each started group of three bytes, plus the terminating zero: 4 bytes
    // need 9.
    return (length + 2) / 3 * 4 + 1;
}

int base64EncodeBuffer(char *out, const uchar *data, int length)
{
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        const quint32 group = quint32(data[i]) << 16 | quint32(data[i + 1]) << 8 | data[i + 2];
        *out++ = base64Alphabet[group >> 18];
        *out++ = base64Alphabet[(group >> 12) & 63];
        *out++ = base64Alphabet[(group >> 6) & 63];
        *out++ = base64Alphabet[group & 63];
    }
    const int rest = length - i;
    if (rest > 0) {
        // Missing bytes count as zero, and the characters that would hold only them become '='.
        // The single byte 0x4D gives TQ==.
        const quint32 group = quint32(data[i]) << 16 | (rest == 2 ? quint32(data[i + 1]) << 8 : 0);
        *out++ = base64Alphabet[group >> 18];
        *out++ = base64Alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? base64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = 0;
    return 1;
}

int base64DecodedSize(const char *text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // Null, empty and unevenly long text give -1, so a caller has to check the result before
    // allocating.
    if (length == 0 || length % 4 != 0)
        return -1;
    int size = int(length / 4 * 3);
    // The last but one character is tested first, because text ending in == also ends in =. TQ==
    // gives 3 - 2 = 1.
    if (text[length - 2] == '=')
        size -= 2;
    else if (text[length - 1] == '=')
        size -= 1;
    return size;
}

int base64DecodeBuffer(uchar *out, const char *text, int count)
{
    if (count <= 0)
        return 0;
    while (count > 0) {
        // Characters that carry nothing for the bytes still wanted are not read: with one byte
        // left, only two are looked at.
        const quint32 group = base64Value(text[0]) << 18 | base64Value(text[1]) << 12
                              | (count > 1 ? base64Value(text[2]) << 6 : 0)
                              | (count > 2 ? base64Value(text[3]) : 0);
        *out++ = uchar(group >> 16);
        if (count > 1)
            *out++ = uchar(group >> 8);
        if (count > 2)
            *out++ = uchar(group);
        count -= 3;
        text += 4;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Byte order

void storeUInt16(uchar *buffer, int offset, quint32 value, int bigEndian)
{
    // Only the low 16 bits are kept: 0x12345 stored big-endian gives the bytes 23 45.
    if (bigEndian)
        qToBigEndian<quint16>(quint16(value), buffer + offset);
    else
        qToLittleEndian<quint16>(quint16(value), buffer + offset);
}

void storeUInt32(uchar *buffer, int offset, quint32 value, int bigEndian)
{
    if (bigEndian)
        qToBigEndian<quint32>(value, buffer + offset);
    else
        qToLittleEndian<quint32>(value, buffer + offset);
}

quint32 loadUInt16(const uchar *buffer, int offset, int bigEndian)
{
    return bigEndian ? qFromBigEndian<quint16>(buffer + offset)
                     : qFromLittleEndian<quint16>(buffer + offset);
}

quint32 loadUInt32(const uchar *buffer, int offset, int bigEndian)
{
    // bigEndian must match the flag used when the value was stored, or the bytes come back
    // reversed.
    return bigEndian ? qFromBigEndian<quint32>(buffer + offset)
                     : qFromLittleEndian<quint32>(buffer + offset);
}
