/*
 * Checks the zlib and bzip2 streams of the package archive by writing sample data through them,
 * reading it back, and exchanging streams with Python and the bzip2 tool in both directions. Tests
 * that cover both formats take the algorithm as an int column and get the matching object from
 * makeOutput or makeInput, so one body serves both. The files live in one temporary directory, and
 * a test must have its output finished before it opens the same file for reading. Where a prefix
 * precedes the compressed bytes, the input is opened behind it, and that offset is the origin a
 * backward seek returns to.
 */
#include "archivetesthelpers.h"
#include "testregistry.h"

#include "foundation/archive/packagearchivecompressedinputfile.h"
#include "foundation/archive/packagearchivecompressedoutputfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Handled as int because the test tables have int columns. The two factories compare with Zlib
// alone, so any other value yields a bzip2 stream.
enum Algorithm { Zlib = 0, Bzip2 = 1 };

// Four uncompressed bytes that push the compressed data to offset 4. An input that rewound to
// offset 0 instead would hand "HDR!" to the decompressor and fail.
const QByteArray Prefix = "HDR!";

// The level is the compression level for zlib but the block size for bzip2, where the stream
// header records it as a digit.
std::unique_ptr<PackageArchiveCompressedOutputFile> makeOutput(int algorithm, FILE *file, int level)
{
    if (algorithm == Zlib)
        return std::make_unique<PackageArchiveCompressedGzOutputFile>(file, level);
    return std::make_unique<PackageArchiveCompressedBzOutputFile>(file, level);
}

std::unique_ptr<PackageArchiveCompressedInputFile> makeInput(int algorithm, FILE *file)
{
    if (algorithm == Zlib)
        return std::make_unique<PackageArchiveCompressedGzInputFile>(file);
    return std::make_unique<PackageArchiveCompressedBzInputFile>(file);
}

// Opens the file positioned after the prefix, where the compressed data starts.
FILE *openAfterPrefix(const QString &path, int prefixSize)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    // A file that cannot be opened is returned as null without seeking.
    // zeroLengthReadTouchesNothing relies on this to show that its file does not exist yet.
    if (file)
        std::fseek(file, prefixSize, SEEK_SET);
    return file;
}

} // namespace

class TestStreams : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void writeCompressed(const QString &name, int algorithm, const QByteArray &data, int level = 6);
    QByteArray readAll(const QString &name, int algorithm, int length);

    // One directory serves all tests, so a file stays there after its test. Tests use different
    // names, and the rows of one test overwrite the same file.
    QTemporaryDir m_dir;

private slots:
    void roundTripAndSeek_data();
    void roundTripAndSeek();
    void ourOutputReadByOtherTools_data();
    void ourOutputReadByOtherTools();
    void otherToolsOutputReadByOurs_data();
    void otherToolsOutputReadByOurs();
    void emptyZlibOutputIsValidStream();
    void damagedInput_data();
    void damagedInput();
    void bzip2BlockSizeOutOfRange_data();
    void bzip2BlockSizeOutOfRange();
    void zeroLengthReadTouchesNothing();
    void finishRunsOnce_data();
    void finishRunsOnce();
    void plainStreamReadsWholeOrNothing();
};

// QVERIFY and QCOMPARE return from this helper alone when they fail. The calling test carries on,
// although it is already marked as failed.
void TestStreams::writeCompressed(const QString &name,
                                  int algorithm,
                                  const QByteArray &data,
                                  int level)
{
    FILE *file = std::fopen(QFile::encodeName(path(name)).constData(), "wb");
    QVERIFY(file);
    std::fwrite(Prefix.constData(), 1, size_t(Prefix.size()), file);
    // There is no fclose here: the output is destroyed on return, and callers open the file again
    // at once, so its bytes must be on disk by then.
    auto output = makeOutput(algorithm, file, level);
    // Uneven pieces, so that the compressor sees several writes.
    const int first = data.size() / 3;
    QCOMPARE(output->write(data.constData(), first), first > 0 ? first : 0);
    // Takes whatever the division left over. For 100000 bytes the writes are 33333 and 66667; for
    // 1 byte they are 0 and 1, so an empty first write has to be harmless too.
    QCOMPARE(output->write(data.constData() + first, data.size() - first), data.size() - first);
    output->finish();
}

QByteArray TestStreams::readAll(const QString &name, int algorithm, int length)
{
    // Starts at offset 0, so this suits files stored without the prefix, such as those of
    // finishRunsOnce.
    auto input = makeInput(algorithm, openAfterPrefix(path(name), 0));
    QByteArray data(length, '\0');
    // The count is not checked. Bytes that were not delivered stay zero in the buffer and show up
    // in the caller's comparison.
    input->read(data.data(), length);
    return data;
}

void TestStreams::roundTripAndSeek_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("pastEndError");
    // Size 0 gives an empty stream, and size 1 makes both the half and the quarter 0. The odd
    // 300001 splits unevenly, with half 150000 and quarter 75000.
    for (int size : {0, 1, 16384, 100000, 300001}) {
        // The two formats report a read past the end with different messages, so the expected text
        // is part of the row.
        QTest::addRow("zlib %d", size) << int(Zlib) << size << QByteArray("error reading stream");
        QTest::addRow("bzip2 %d", size)
                << int(Bzip2) << size << QByteArray("error reading from compressed stream");
    }
}

void TestStreams::roundTripAndSeek()
{
    QFETCH(int, algorithm);
    QFETCH(int, size);
    QFETCH(QByteArray, pastEndError);
    const QByteArray data = sampleData(size);
    writeCompressed(QStringLiteral("round.bin"), algorithm, data);

    auto input = makeInput(algorithm, openAfterPrefix(path("round.bin"), Prefix.size()));
    QByteArray got(size, '\0');
    const int half = size / 2;
    QCOMPARE(input->read(got.data(), half), half);
    // Positions count decompressed bytes from the start of the data; neither the prefix nor the
    // compressed size enters into them.
    QCOMPARE(input->position(), quint32(half));
    QCOMPARE(got.left(half), data.left(half));

    // Backward: decompression starts again at the origin behind the prefix.
    const int quarter = size / 4;
    QCOMPARE(input->seek(quint32(quarter)), quint32(quarter));
    // Covers everything from the quarter to the end, so the read crosses the point where the first
    // one stopped. With 300001 bytes it is 225001 long.
    QByteArray piece(size - quarter, '\0');
    QCOMPARE(input->read(piece.data(), piece.size()), piece.size());
    QCOMPARE(piece, data.mid(quarter));

    // Seeking to where the stream stands reads nothing; to 0 restarts.
    QCOMPARE(input->seek(quint32(size)), quint32(size));
    QCOMPARE(input->seek(0), 0u);
    QCOMPARE(input->read(got.data(), size), size);
    QCOMPARE(got, data);

    char extra = 0;
    // All data has been consumed by now, so a single further byte must raise an exception and not
    // come back as a short count.
    COMPARE_HEXCEPTION(input->read(&extra, 1), pastEndError);
}

void TestStreams::ourOutputReadByOtherTools_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("size");
    QTest::newRow("zlib level 1") << int(Zlib) << 1 << 70000;
    QTest::newRow("zlib level 9") << int(Zlib) << 9 << 250000;
    QTest::newRow("bzip2 block 1") << int(Bzip2) << 1 << 250000;
    QTest::newRow("bzip2 block 9") << int(Bzip2) << 9 << 70000;
}

void TestStreams::ourOutputReadByOtherTools()
{
    QFETCH(int, algorithm);
    QFETCH(int, level);
    QFETCH(int, size);
    const QByteArray data = sampleData(size, 7);
    writeCompressed(QStringLiteral("ours.bin"), algorithm, data, level);
    // The outside decoders expect a bare stream, so the four prefix bytes are cut off first.
    const QByteArray stream = readBytes(path("ours.bin")).mid(Prefix.size());
    QByteArray decoded;
    if (algorithm == Zlib) {
        decoded = runPython(QStringLiteral("import sys, zlib; sys.stdout.buffer.write("
                                           "zlib.decompress(sys.stdin.buffer.read()))"),
                            {},
                            stream);
    } else {
        // A bzip2 stream opens with "BZh" and the block size as a digit, so level 9 must give
        // "BZh9". This proves that the level reached the compressor, which decoding alone would
        // not show.
        QCOMPARE(stream.left(4), QByteArray("BZh") + char('0' + level));
        decoded = runTool(QStringLiteral("bzip2"), {QStringLiteral("-dc")}, stream);
    }
    // Comparing the sizes first reports both numbers when data is lost; the check after it only
    // tells that the contents differ.
    QCOMPARE(decoded.size(), data.size());
    QVERIFY(decoded == data);
}

void TestStreams::otherToolsOutputReadByOurs_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QString python = QStringLiteral("/usr/bin/python3");
    QTest::newRow("python zlib") << int(Zlib) << python
                                 << QStringList{"-c",
                                                "import sys, zlib; sys.stdout.buffer.write("
                                                "zlib.compress(sys.stdin.buffer.read(), 9))"};
    // Block size 2 differs from the 1 and 9 of the command line rows, so the reader has to take
    // the size from the stream header.
    QTest::newRow("python bz2") << int(Bzip2) << python
                                << QStringList{"-c",
                                               "import sys, bz2; sys.stdout.buffer.write("
                                               "bz2.compress(sys.stdin.buffer.read(), 2))"};
    QTest::newRow("bzip2 -1") << int(Bzip2) << QStringLiteral("bzip2") << QStringList{"-1c"};
    QTest::newRow("bzip2 -9") << int(Bzip2) << QStringLiteral("bzip2") << QStringList{"-9c"};
}

void TestStreams::otherToolsOutputReadByOurs()
{
    QFETCH(int, algorithm);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QByteArray data = sampleData(200000, 3);
    // The foreign stream gets the same prefix as our own files, so that seeking back is tested
    // with an origin other than 0.
    QVERIFY(writeBytes(path("theirs.bin"), Prefix + runTool(program, arguments, data)));

    auto input = makeInput(algorithm, openAfterPrefix(path("theirs.bin"), Prefix.size()));
    // Forward in pieces, then back to the middle.
    QByteArray got(data.size(), '\0');
    QCOMPARE(input->read(got.data(), 123457), 123457);
    // The second read must continue exactly where the first stopped: 123457 bytes and then the
    // other 76543 of 200000.
    QCOMPARE(input->read(got.data() + 123457, data.size() - 123457), data.size() - 123457);
    QVERIFY(got == data);
    // The stream stands at the end here, so this goes backward and has to decompress again and
    // skip the first 1000 bytes.
    QCOMPARE(input->seek(1000), 1000u);
    QByteArray tail(data.size() - 1000, '\0');
    QCOMPARE(input->read(tail.data(), tail.size()), tail.size());
    QVERIFY(tail == data.mid(1000));
}

void TestStreams::emptyZlibOutputIsValidStream()
{
    writeCompressed(QStringLiteral("empty.bin"), Zlib, QByteArray());
    const QByteArray stream = readBytes(path("empty.bin")).mid(Prefix.size());
    // The smallest zlib stream: a 2-byte header, 2 bytes for an empty final block and the 4-byte
    // Adler-32 checksum. Without any write, finish still has to produce all of it.
    QCOMPARE(stream.size(), 8);
    QCOMPARE(runPython(QStringLiteral("import sys, zlib; print(len(zlib.decompress("
                                      "sys.stdin.buffer.read())))"),
                       {},
                       stream),
             QByteArray("0\n"));
}

void TestStreams::damagedInput_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("readLength");
    QTest::addColumn<QByteArray>("error");

    const QByteArray data = sampleData(50000, 5);
    // The four bytes removed are the big-endian length that Qt adds; what remains is a plain zlib
    // stream.
    const QByteArray zlibData = qCompress(data).mid(4); // qCompress puts a size in front
    const QByteArray bzipData = runTool(QStringLiteral("bzip2"), {QStringLiteral("-c")}, data);

    QTest::newRow("zlib: no bytes at all")
            << int(Zlib) << QByteArray() << 1 << QByteArray("error reading stream");
    // The read wants 50001 bytes but the stream holds 50000. The 100 bytes behind it must neither
    // fill the gap nor be taken for more compressed data.
    QTest::newRow("zlib: ends before the read is filled, bytes follow")
            << int(Zlib) << zlibData + QByteArray(100, 'x') << data.size() + 1
            << QByteArray("error reading stream");
    QTest::newRow("zlib: cut in the middle") << int(Zlib) << zlibData.left(zlibData.size() / 2)
                                             << data.size() << QByteArray("error reading stream");
    // The message differs from the rows above because the data is wrong, not short: the low four
    // bits of 't' (0x74) are 4, while a zlib header needs 8 there.
    QTest::newRow("zlib: not zlib data")
            << int(Zlib) << QByteArray("this is not a zlib stream at all") << 10
            << QByteArray("error reading from compressed stream");
    QTest::newRow("bzip2: no bytes at all") << int(Bzip2) << QByteArray() << 1
                                            << QByteArray("error reading from compressed stream");
    QTest::newRow("bzip2: ends before the read is filled")
            << int(Bzip2) << bzipData << data.size() + 1
            << QByteArray("error reading from compressed stream");
    QTest::newRow("bzip2: cut in the middle")
            << int(Bzip2) << bzipData.left(bzipData.size() / 2) << data.size()
            << QByteArray("error reading from compressed stream");
    QByteArray flipped = bzipData;
    // Offsets 0 to 3 hold "BZh" and the level, and the six magic bytes follow at 4 to 9. Offset 5
    // is therefore the second of them, changed from 0x41 to 0x14.
    flipped[5] = char(flipped[5] ^ 0x55); // inside the first block's magic
    QTest::newRow("bzip2: damaged block") << int(Bzip2) << flipped << data.size()
                                          << QByteArray("error reading from compressed stream");
}

void TestStreams::damagedInput()
{
    QFETCH(int, algorithm);
    QFETCH(QByteArray, stored);
    QFETCH(int, readLength);
    QFETCH(QByteArray, error);
    QVERIFY(writeBytes(path("damaged.bin"), stored));
    auto input = makeInput(algorithm, openAfterPrefix(path("damaged.bin"), 0));
    QByteArray buffer(readLength, '\0');
    COMPARE_HEXCEPTION(input->read(buffer.data(), readLength), error);
}

void TestStreams::bzip2BlockSizeOutOfRange_data()
{
    // The values sit directly outside the range 1 to 9 that bzip2 accepts as block size.
    QTest::addColumn<int>("level");
    QTest::newRow("0") << 0;
    QTest::newRow("10") << 10;
}

void TestStreams::bzip2BlockSizeOutOfRange()
{
    QFETCH(int, level);
    // Must be counted before the file is opened, since the test expects the same number after the
    // failure. As the constructor throws, no destructor runs, and the constructor itself has to
    // release the file.
    const int before = openDescriptorCount();
    FILE *file = std::fopen(QFile::encodeName(path("level.bin")).constData(), "wb");
    QVERIFY(file);
    COMPARE_HEXCEPTION(PackageArchiveCompressedBzOutputFile(file, level),
                       "cannot initialise deflate");
    // The failed stream closed the file it was given.
    QCOMPARE(openDescriptorCount(), before);
}

void TestStreams::zeroLengthReadTouchesNothing()
{
    FILE *file = openAfterPrefix(path("nothing.bin"), 0);
    QVERIFY(!file); // no such file yet: make an empty one
    QVERIFY(writeBytes(path("nothing.bin"), QByteArray()));
    file = openAfterPrefix(path("nothing.bin"), 0);
    QVERIFY(file);
    PackageArchiveCompressedGzInputFile input(file);
    char byte = 0;
    QCOMPARE(input.read(&byte, 0), 0);
    // A negative length counts as nothing to read, so it gives 0 and no exception.
    QCOMPARE(input.read(&byte, -5), 0);
    QCOMPARE(input.position(), 0u);
    // Looks at the same FILE the stream uses: had it fetched any input ahead of time, the empty
    // file would now have its end-of-file flag set.
    QCOMPARE(std::ftell(file), 0L);
    QVERIFY(!std::feof(file));
}

void TestStreams::finishRunsOnce_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::newRow("zlib") << int(Zlib);
    QTest::newRow("bzip2") << int(Bzip2);
}

void TestStreams::finishRunsOnce()
{
    QFETCH(int, algorithm);
    const QByteArray data = sampleData(30000, 9);
    FILE *file = std::fopen(QFile::encodeName(path("once.bin")).constData(), "wb");
    QVERIFY(file);
    {
        auto output = makeOutput(algorithm, file, 5);
        QCOMPARE(output->write(data.constData(), data.size()), data.size());
        output->finish();
        output->finish();
        // Pushes out what stdio still buffers; otherwise the size on disk could be too small, and
        // the growth at closing would look like a second finish.
        std::fflush(file);
        const qint64 finished = QFileInfo(path("once.bin")).size();
        // Runs the destructor, which must notice the earlier finish. A second stream end written
        // here would make the file longer than the size just taken.
        output.reset();
        QCOMPARE(QFileInfo(path("once.bin")).size(), finished);
    }
    QCOMPARE(readAll(QStringLiteral("once.bin"), algorithm, data.size()), data);

    // Without an explicit finish the destructor finishes.
    file = std::fopen(QFile::encodeName(path("implicit.bin")).constData(), "wb");
    {
        auto output = makeOutput(algorithm, file, 5);
        output->write(data.constData(), data.size());
    }
    // The inner scope has destroyed the output by now. Without that the end of the stream would
    // still be missing from the file.
    QCOMPARE(readAll(QStringLiteral("implicit.bin"), algorithm, data.size()), data);
}

void TestStreams::plainStreamReadsWholeOrNothing()
{
    QVERIFY(writeBytes(path("plain.bin"), "0123456789"));
    PackageArchiveIOFile plain(openAfterPrefix(path("plain.bin"), 0));
    char buffer[16] = {};
    // Success is reported as 0 here, not as the new position that the compressed inputs return
    // from seek.
    QCOMPARE(plain.seek(4), 0u);
    QCOMPARE(plain.read(buffer, 4), 4);
    QCOMPARE(QByteArray(buffer, 4), QByteArray("4567"));
    // Eight of the ten bytes are consumed, so a request for three cannot be met and yields 0
    // instead of the two that remain.
    QCOMPARE(plain.read(buffer, 3), 0); // only two bytes are left
    QCOMPARE(plain.read(buffer, 0), 0);
}

QTEST_GUILESS_MAIN(TestStreams)
#include "tst_streams.moc"
