/*
 * Checks MD5, CRC-32, base64 and the byte order helpers against known values and against the
 * md5sum, bzip2 and base64 programs. Known answers come from tables; the comparisons with programs
 * pipe seeded pseudo-random data through the tool with ToolData::pipeThrough and compare its
 * output with ours. The helpers md5Of and encode wrap the pointer-based functions so that the
 * tests can compare byte arrays. Apart from those helpers the tests share no state, so they can
 * run in any order.
 */
#include "foundation/checksums.h"
#include "testregistry.h"

#include <QTest>

#include "tooldata.h"

namespace {

// Copies the digest text into a byte array before the MD5Sum that supplied it is destroyed.
QByteArray md5Of(const QByteArray &data)
{
    MD5Sum sum(data.constData(), quint32(data.size()));
    return QByteArray(sum.hexDigest());
}

// Encodes into a buffer of exactly the computed size, filled with 0xAA so that a zero at the end
// can only come from the encoder. "foo" needs 5 bytes: four characters and the terminator, which
// is cut off again.
QByteArray encode(const QByteArray &data)
{
    QByteArray out(base64EncodedSize(data.size()), '\xAA');
    base64EncodeBuffer(out.data(), reinterpret_cast<const uchar *>(data.constData()), data.size());
    // The encoder writes its terminating zero into the last byte of the computed size.
    if (out.at(out.size() - 1) != '\0')
        return "<no terminator>";
    out.chop(1);
    return out;
}

} // namespace

class tst_Checksums : public QObject
{
    Q_OBJECT

private slots:
    void md5OfKnownMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("message digest")
                << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                                  << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
        // At 62 bytes the message fills most of one block but leaves no room for the padding and
        // the length, so a second block is needed.
        QTest::newRow("alphanumeric")
                << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
        QTest::newRow("eighty digits") << QByteArray("1234567890").repeated(8)
                                       << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
    }
    void md5OfKnownMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(md5Of(message), digest);
    }

    // Sizes around the padding boundaries of the 64-byte block, against md5sum.
    void md5AgreesWithMd5sum_data()
    {
        QTest::addColumn<int>("size");
        // Padding adds at least one byte and an 8-byte length. 55 bytes just fit in one block (55
        // + 1 + 8 = 64), 56 need a second one, and 119 and 120 repeat this one block later.
        for (int size : {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000000})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void md5AgreesWithMd5sum()
    {
        QFETCH(int, size);
        const QByteArray data = ToolData::randomBytes(size, quint32(size));
        // md5sum prints the digest followed by a file name, so only the first 32 characters count.
        // If the tool cannot be started the output is empty, and the size check below fails before
        // the digests are compared.
        const QByteArray expected
                = ToolData::pipeThrough(QStringLiteral("md5sum"), {}, data).left(32);
        QCOMPARE(expected.size(), 32);
        QCOMPARE(md5Of(data), expected);
    }

    // Asking for the digest again must give the same text and must not disturb what the earlier
    // pointer refers to. QCOMPARE compares the text of two char pointers, not the addresses.
    void md5DigestTextIsKept()
    {
        MD5Sum sum("abc", 3);
        const char *first = sum.hexDigest();
        QCOMPARE(QByteArray(sum.hexDigest()), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(sum.hexDigest(), first);
    }

    // The first value is the published check value of CRC-32/BZIP2. With no input the initial
    // all-ones value is just inverted, which gives 0, and then even a null pointer is accepted.
    void crcOfCheckInputAndNothing()
    {
        QCOMPARE(crc32(reinterpret_cast<const uchar *>("123456789"), 9), 0xFC891918u);
        QCOMPARE(crc32(reinterpret_cast<const uchar *>("x"), 0), 0u);
        QCOMPARE(crc32(nullptr, 0), 0u);
    }

    // The block CRC that the bzip2 program records for a single-block stream (big-endian, at
    // byte 10, after "BZh9" and the block magic) is CRC-32/BZIP2 of the input.
    void crcAgreesWithBzip2BlockCrc_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The sizes lie around multiples of eight, and the largest stays well below bzip2's
        // 900,000-byte block, so there is one block and one CRC. Size 0 is left out because an
        // empty stream has no block.
        for (int size : {1, 7, 8, 9, 15, 16, 17, 1000, 300001})
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(size)))
                    << ToolData::randomBytes(size, quint32(size) * 7);
        // bzip2 shortens long runs before compressing, but the block CRC is taken over the
        // original bytes.
        QTest::newRow("long runs") << QByteArray(5000, 'a') + QByteArray(3000, '\0');
    }
    void crcAgreesWithBzip2BlockCrc()
    {
        QFETCH(QByteArray, data);
        const QByteArray stream
                = ToolData::pipeThrough(QStringLiteral("bzip2"), {QStringLiteral("-c")}, data);
        QVERIFY(stream.startsWith("BZh9"));
        QCOMPARE(stream.mid(4, 6), QByteArray::fromHex("314159265359"));
        // The last argument selects the byte order; 1 reads the most significant byte first.
        const quint32 recorded
                = loadUInt32(reinterpret_cast<const uchar *>(stream.constData()), 10, 1);
        QCOMPARE(crc32(reinterpret_cast<const uchar *>(data.constData()), data.size()), recorded);
    }

    // crc32Update works on the raw running value: the caller starts with all ones and inverts at
    // the end, as crc32 does for the whole. The pieces are 13 + 500 + 488 = 1001 bytes.
    void crcUpdateInPiecesEqualsWhole()
    {
        const QByteArray data = ToolData::randomBytes(1001, 3);
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        quint32 running = 0xFFFFFFFFu;
        running = crc32Update(running, bytes, 13);
        running = crc32Update(running, bytes + 13, 500);
        running = crc32Update(running, bytes + 513, 488);
        QCOMPARE(~running, crc32(bytes, data.size()));
    }

    void base64OfKnownTexts_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        // These bytes give the 6-bit values 63, 63, 59 and 61, so the slash at the end of the
        // alphabet is covered.
        QTest::newRow("high bytes") << QByteArray("\xff\xfe\xfd", 3) << QByteArray("//79");
    }
    void base64OfKnownTexts()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, encoded);
        // The encoded size counts the terminating zero: "f" becomes "Zg==" and needs 5 bytes.
        QCOMPARE(base64EncodedSize(plain.size()), encoded.size() + 1);
        QCOMPARE(encode(plain), encoded);
        // Empty text encodes to nothing but has no valid decoded size, so there is no buffer to
        // decode into.
        if (encoded.isEmpty()) {
            QCOMPARE(base64DecodedSize(""), -1);
            return;
        }
        const int size = base64DecodedSize(encoded.constData());
        QCOMPARE(size, plain.size());
        // One byte more than needed; its 0x55 must survive the decoding.
        QByteArray decoded(size + 1, '\x55');
        QCOMPARE(base64DecodeBuffer(
                         reinterpret_cast<uchar *>(decoded.data()), encoded.constData(), size),
                 1);
        QCOMPARE(decoded.at(size), '\x55'); // nothing written past the count
        decoded.chop(1);
        QCOMPARE(decoded, plain);
    }

    void base64AgreesWithTheBase64Tool()
    {
        for (int size : {1, 2, 3, 100, 4097}) {
            const QByteArray data = ToolData::randomBytes(size, quint32(size) + 11);
            // By default the tool breaks its output into lines; -w0 keeps it in one piece, as our
            // encoder does.
            const QByteArray expected = ToolData::pipeThrough(
                    QStringLiteral("base64"), {QStringLiteral("-w0")}, data);
            QCOMPARE(encode(data), expected);
            QByteArray decoded(base64DecodedSize(expected.constData()), Qt::Uninitialized);
            base64DecodeBuffer(reinterpret_cast<uchar *>(decoded.data()),
                               expected.constData(),
                               decoded.size());
            QCOMPARE(decoded, data);
        }
    }

    void base64DecodedSizes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << QByteArray("") << -1;
        // The length must be a multiple of four. For valid text the size is three bytes per four
        // characters less the pads, so "QQ==" gives 3 - 2 = 1.
        QTest::newRow("five characters") << QByteArray("QUJDR") << -1;
        QTest::newRow("two pads") << QByteArray("QQ==") << 1;
        QTest::newRow("one pad") << QByteArray("QUI=") << 2;
        QTest::newRow("no pad") << QByteArray("QUJD") << 3;
        QTest::newRow("eight") << QByteArray("QUJDREVG") << 6;
    }
    void base64DecodedSizes()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, size);
        QCOMPARE(base64DecodedSize(text.constData()), size);
    }

    // A count of zero or less returns 0 and leaves the output alone; a positive count returns 1
    // even when the text is not base64.
    void base64DecodingNeverFails()
    {
        uchar out[3] = {1, 2, 3};
        QCOMPARE(base64DecodeBuffer(out, "QUJD", 0), 0);
        QCOMPARE(base64DecodeBuffer(out, "QUJD", -2), 0);
        QCOMPARE(out[0], uchar(1));
        // Characters outside the alphabet count as 0.
        QCOMPARE(base64DecodeBuffer(out, "!!!!", 3), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 3), QByteArray(3, '\0'));
        // Q has the value 16, binary 010000, and the next character counts as 0, so the first byte
        // is 01000000, or 0x40.
        QCOMPARE(base64DecodeBuffer(out, "Q***", 3), 1);
        QCOMPARE(out[0], uchar(0x40));
    }

    // The second argument is a byte offset and need not be aligned. Order 0 is little-endian,
    // while 1 and 7 both give big-endian. The 0xEE filling shows that neighbouring bytes are not
    // touched.
    void storesAndLoadsInBothByteOrders()
    {
        uchar buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        storeUInt32(buffer, 2, 0x71F5C6B1u, 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 8),
                 QByteArray::fromHex("eeee71f5c6b1eeee"));
        QCOMPARE(loadUInt32(buffer, 2, 1), 0x71F5C6B1u);
        QCOMPARE(loadUInt32(buffer, 2, 0), 0xB1C6F571u);
        storeUInt32(buffer, 2, 0x71F5C6B1u, 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 8),
                 QByteArray::fromHex("eeeeb1c6f571eeee"));

        // Offsets 1 and 2 become 34 12, while the C6 at offset 3, left from the store before, must
        // stay.
        storeUInt16(buffer, 1, 0xABCD1234u, 0); // only the low 16 bits are written
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 4), QByteArray::fromHex("ee3412c6"));
        QCOMPARE(loadUInt16(buffer, 1, 0), 0x1234u);
        storeUInt16(buffer, 1, 0x1234u, 7);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 4), QByteArray::fromHex("ee1234c6"));
        QCOMPARE(loadUInt16(buffer, 1, 1), 0x1234u);
        buffer[6] = 0xFF;
        buffer[7] = 0xFE;
        QCOMPARE(loadUInt16(buffer, 6, 0), 0xFEFFu); // zero-extended
    }
};

QTEST_GUILESS_MAIN(tst_Checksums)
#include "tst_checksums.moc"
