/*
 * Moves archive bytes between a standard-library file and the caller's buffers, either unchanged
 * or through zlib or bzip2. The compressed classes check lengths and, on input, track the position
 * in their common base, then hand the work to readData or writeData of the codec class. An input
 * stream goes backwards by ending its codec, returning to where the data began and restarting.
 * Each codec destructor ends its codec before the base destructor closes the file, because
 * finishing an output stream still writes. Compressed streams report failure by throwing, the
 * plain stream by its return value.
 */
#include "foundation/archive/packagearchiveiofile.h"
#include "foundation/archive/packagearchivecompressedinputfile.h"
#include "foundation/archive/packagearchivecompressedoutputfile.h"

#include "foundation/hexception.h"

#include <bzlib.h>

#include <algorithm>

namespace {

enum { ChunkSize = 16384 };

[[noreturn]] void fail(const char *text)
{
    throw HException(text);
}

} // namespace

// --- plain stream ---

PackageArchiveIOFile::PackageArchiveIOFile(FILE *file)
    : m_file(file)
{}

PackageArchiveIOFile::~PackageArchiveIOFile()
{
    if (m_file)
        std::fclose(m_file);
}

qint32 PackageArchiveIOFile::read(char *buffer, qint32 length)
{
    if (length <= 0)
        return 0;
    // A short count, at the end of the file or on an error, becomes 0, though the file position
    // has moved and the buffer may be partly filled.
    return std::fread(buffer, 1, size_t(length), m_file) == size_t(length) ? length : 0;
}

qint32 PackageArchiveIOFile::write(const char *data, qint32 length)
{
    if (length <= 0)
        return 0;
    return std::fwrite(data, 1, size_t(length), m_file) == size_t(length) ? length : 0;
}

quint32 PackageArchiveIOFile::seek(quint32 position)
{
    return fseeko(m_file, off_t(position), SEEK_SET) == 0 ? 0 : quint32(-1);
}

// --- compressed input ---

PackageArchiveCompressedInputFile::PackageArchiveCompressedInputFile(FILE *file)
    : PackageArchiveIOFile(file)
{
    // The compressed data may start behind a header, so going back needs this offset rather than
    // 0. It must be taken before the first read, because the codecs read ahead in the file.
    const off_t origin = ftello(file);
    m_origin = origin < 0 ? 0 : qint64(origin);
}

qint32 PackageArchiveCompressedInputFile::read(char *buffer, qint32 length)
{
    if (length < 1)
        return 0;
    const qint32 got = readData(buffer, length);
    m_position += quint32(got);
    return got;
}

quint32 PackageArchiveCompressedInputFile::seek(quint32 target)
{
    // Going from 100 back to 40 restarts at 0 and decompresses 40 bytes again; a target equal to
    // the position does nothing.
    if (target < m_position) {
        end();
        if (fseeko(m_file, off_t(m_origin), SEEK_SET) != 0)
            fail("error reading stream");
        m_position = 0;
        restart();
    }
    char scratch[ChunkSize];
    // read throws at the end of the data, so the loop cannot spin. A skip of 40,000 bytes takes
    // passes of 16,384, 16,384 and 7,232.
    while (m_position < target)
        read(scratch, qint32(std::min<quint32>(target - m_position, ChunkSize)));
    return m_position;
}

PackageArchiveCompressedGzInputFile::PackageArchiveCompressedGzInputFile(FILE *file)
    : PackageArchiveCompressedInputFile(file)
{
    // A throw here leaves the base to close the file.
    restart();
}

PackageArchiveCompressedGzInputFile::~PackageArchiveCompressedGzInputFile()
{
    end();
}

void PackageArchiveCompressedGzInputFile::restart()
{
    // Clearing the structure also sets avail_in to 0, which drops input buffered from the old file
    // position, and selects zlib's default allocators.
    m_stream = z_stream();
    if (inflateInit(&m_stream) != Z_OK)
        fail("cannot initialise inflate");
    m_initialised = true;
}

void PackageArchiveCompressedGzInputFile::end()
{
    if (m_initialised)
        inflateEnd(&m_stream);
    m_initialised = false;
}

qint32 PackageArchiveCompressedGzInputFile::readData(char *buffer, qint32 length)
{
    if (length <= 0)
        return 0;
    m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
    m_stream.avail_out = uInt(length);
    while (m_stream.avail_out > 0) {
        bool fileEnded = false;
        if (m_stream.avail_in == 0) {
            // More is read only when inflate has used up the last chunk; a leftover stays in
            // m_input for the next call. A read error also gives 0 and is treated as the end of
            // the file.
            const size_t got = std::fread(m_input, 1, BufferSize, m_file);
            if (got == 0) {
                fileEnded = true;
            } else {
                m_stream.next_in = m_input;
                m_stream.avail_in = uInt(got);
            }
        }
        const uInt freeBefore = m_stream.avail_out;
        // Even with the file at its end, inflate may still hold output of input it consumed
        // before; only a call that cannot move on means the data ran out.
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (fileEnded && (result == Z_BUF_ERROR || m_stream.avail_out == freeBefore))
            fail("error reading stream");
        if (result != Z_OK && result != Z_STREAM_END)
            fail("error reading from compressed stream");
        // The end of the stream is accepted only when it falls exactly on the last byte asked for;
        // a request for 10 bytes with 6 left throws.
        if (result == Z_STREAM_END && m_stream.avail_out > 0)
            fail("error reading stream");
    }
    return length;
}

PackageArchiveCompressedBzInputFile::PackageArchiveCompressedBzInputFile(FILE *file)
    : PackageArchiveCompressedInputFile(file)
{
    restart();
}

PackageArchiveCompressedBzInputFile::~PackageArchiveCompressedBzInputFile()
{
    try {
        end();
    } catch (const HException &) {
        // Destruction never throws; the stream is gone either way.
    }
}

void PackageArchiveCompressedBzInputFile::restart()
{
    int error = BZ_OK;
    // bzip2 fills a buffer of its own from m_file, so the file position runs ahead of the data
    // delivered. The zeros ask for no messages and the normal, faster decoder.
    m_handle = BZ2_bzReadOpen(&error, m_file, 0, 0, nullptr, 0);
    if (error != BZ_OK || !m_handle) {
        if (m_handle)
            BZ2_bzReadClose(&error, m_handle);
        m_handle = nullptr;
        fail("cannot initialise inflate");
    }
}

void PackageArchiveCompressedBzInputFile::end()
{
    if (!m_handle)
        return;
    int error = BZ_OK;
    BZ2_bzReadClose(&error, m_handle);
    // Cleared before the error check so that a throw cannot lead to a second close of the freed
    // handle.
    m_handle = nullptr;
    if (error != BZ_OK)
        fail("error decompressing stream");
}

qint32 PackageArchiveCompressedBzInputFile::readData(char *buffer, qint32 length)
{
    if (length <= 0)
        return length;
    if (!m_handle)
        fail("error reading from compressed stream");
    int error = BZ_OK;
    const int got = BZ2_bzRead(&error, m_handle, buffer, length);
    // A short count means the data ended early. BZ_STREAM_END with the full count is success: the
    // request ended on the last byte.
    if (got != length || (error != BZ_OK && error != BZ_STREAM_END))
        fail("error reading from compressed stream");
    return length;
}

// --- compressed output ---

PackageArchiveCompressedOutputFile::PackageArchiveCompressedOutputFile(FILE *file, qint32 level)
    : PackageArchiveIOFile(file)
    , m_level(level)
{}

// Called from the codec destructors, where the virtual finish still reaches the codec's own
// version; in the base destructor it would be gone.
void PackageArchiveCompressedOutputFile::finishQuietly()
{
    if (m_finished)
        return;
    try {
        finish();
    } catch (const HException &) {
        // Destruction never throws; writers that need the error finish first.
    }
}

qint32 PackageArchiveCompressedOutputFile::write(const char *data, qint32 length)
{
    if (length < 1)
        return 0;
    return writeData(data, length);
}

PackageArchiveCompressedGzOutputFile::PackageArchiveCompressedGzOutputFile(FILE *file, qint32 level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    restart();
}

PackageArchiveCompressedGzOutputFile::~PackageArchiveCompressedGzOutputFile()
{
    finishQuietly();
    release();
}

void PackageArchiveCompressedGzOutputFile::restart()
{
    release();
    m_stream = z_stream();
    if (deflateInit(&m_stream, m_level) != Z_OK)
        fail("cannot initialise deflate");
    m_initialised = true;
    m_finished = false;
}

void PackageArchiveCompressedGzOutputFile::release()
{
    if (m_initialised)
        deflateEnd(&m_stream);
    m_initialised = false;
}

int PackageArchiveCompressedGzOutputFile::deflateInto(int flush)
{
    unsigned char out[ChunkSize];
    m_stream.next_out = out;
    m_stream.avail_out = ChunkSize;
    const int result = deflate(&m_stream, flush);
    // Z_BUF_ERROR only says that no progress was possible, as when the pass before filled the
    // buffer exactly and nothing is left. finish treats it as an error itself.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        fail("error compressing stream");
    // With 16,000 bytes still free, 384 were produced. Often none are, because deflate holds data
    // back to compress it together.
    const size_t produced = ChunkSize - m_stream.avail_out;
    if (produced && std::fwrite(out, 1, produced, m_file) != produced)
        fail("error writing to compressed stream");
    return result;
}

qint32 PackageArchiveCompressedGzOutputFile::writeData(const char *data, qint32 length)
{
    if (length <= 0)
        return 0;
    if (!m_initialised || m_finished)
        fail("error compressing stream");
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    m_stream.avail_in = uInt(length);
    // A pass that fills the whole output buffer may have more to give.
    do {
        deflateInto(Z_NO_FLUSH);
    } while (m_stream.avail_in > 0 || m_stream.avail_out == 0);
    return length;
}

void PackageArchiveCompressedGzOutputFile::finish()
{
    if (m_finished)
        return;
    // Set before the work, so that after a failure the destructor does not try to finish again;
    // release there still frees the compressor.
    m_finished = true;
    if (!m_initialised)
        fail("error compressing stream");
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    // With a whole free output buffer each pass, finishing always moves on until the end.
    for (;;) {
        const int result = deflateInto(Z_FINISH);
        if (result == Z_STREAM_END)
            break;
        if (result == Z_BUF_ERROR)
            fail("error compressing stream");
    }
    release();
}

PackageArchiveCompressedBzOutputFile::PackageArchiveCompressedBzOutputFile(FILE *file, qint32 level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    restart();
}

PackageArchiveCompressedBzOutputFile::~PackageArchiveCompressedBzOutputFile()
{
    finishQuietly();
    abandon();
}

void PackageArchiveCompressedBzOutputFile::restart()
{
    abandon();
    int error = BZ_OK;
    // The level is the block size, verbosity is 0 and 30 is the library's default work factor. A
    // level outside 1 to 9 is rejected by the library and throws here.
    m_handle = BZ2_bzWriteOpen(&error, m_file, m_level, 0, 30);
    if (error != BZ_OK || !m_handle) {
        m_handle = nullptr;
        fail("cannot initialise deflate");
    }
    m_finished = false;
}

void PackageArchiveCompressedBzOutputFile::abandon()
{
    if (!m_handle)
        return;
    // The library keeps its handle when the file shows an error; clear it so that the
    // abandoning close always frees the handle.
    std::clearerr(m_file);
    int error = BZ_OK;
    BZ2_bzWriteClose(&error, m_handle, 1, nullptr, nullptr);
    m_handle = nullptr;
}

qint32 PackageArchiveCompressedBzOutputFile::writeData(const char *data, qint32 length)
{
    if (length <= 0)
        return 0;
    if (!m_handle || m_finished)
        fail("error writing to compressed stream");
    int error = BZ_OK;
    BZ2_bzWrite(&error, m_handle, const_cast<char *>(data), length);
    if (error != BZ_OK)
        fail("error writing to compressed stream");
    return length;
}

void PackageArchiveCompressedBzOutputFile::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_handle)
        fail("error compressing stream");
    int error = BZ_OK;
    BZ2_bzWriteClose(&error, m_handle, 0, nullptr, nullptr);
    // On an error the handle is kept, so that abandon in the destructor can free it; m_finished
    // already blocks another attempt.
    if (error != BZ_OK)
        fail("error compressing stream");
    m_handle = nullptr;
}
