#pragma once

#include <QtGlobal>

#include <memory>

// The MD5 message digest of one buffer, with its usual 32-digit lower-case hexadecimal text.
// One object digests one buffer; the text is made on first request and kept.
class MD5Sum
{
public:
    MD5Sum(const void *data, quint32 length);
    virtual ~MD5Sum();

    MD5Sum(const MD5Sum &) = delete;
    MD5Sum &operator=(const MD5Sum &) = delete;

    // The 32 hexadecimal digits, zero-terminated; valid while the object lives.
    const char *hexDigest();

protected:
    // For digests of data that arrives in pieces, such as whole files of any size.
    MD5Sum();
    void append(const void *data, qint64 length);

private:
    struct State;
    std::unique_ptr<State> d;
};

// CRC-32/BZIP2: polynomial 0x04C11DB7, most significant bit first, initial value and final
// XOR 0xFFFFFFFF, no reflection. A length of 0 or less gives 0.
quint32 crc32(const uchar *data, qint32 length);
// The running form under crc32, for data that arrives in pieces: start with 0xFFFFFFFF and
// invert the last value.
quint32 crc32Update(quint32 running, const uchar *data, qint64 length);

// Base64 with the standard alphabet and "=" padding, no line breaks.
// The encoded size includes the terminating zero.
int base64EncodedSize(int length);
int base64EncodeBuffer(char *out, const uchar *data, int length);
// -1 for an empty text or one whose length is not a multiple of 4.
int base64DecodedSize(const char *text);
// Decodes count bytes; characters outside the alphabet count as 0. Returns 0 for count <= 0.
int base64DecodeBuffer(uchar *out, const char *text, int count);

// Loads and stores at a byte offset; bigEndian 0 means little-endian, anything else big-endian.
void storeUInt16(uchar *buffer, int offset, quint32 value, int bigEndian);
void storeUInt32(uchar *buffer, int offset, quint32 value, int bigEndian);
quint32 loadUInt16(const uchar *buffer, int offset, int bigEndian);
quint32 loadUInt32(const uchar *buffer, int offset, int bigEndian);
