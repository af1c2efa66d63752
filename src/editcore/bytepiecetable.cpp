/*
 * Presents a base store plus edits as one run of bytes, held as a list of pieces in document
 * order. The pieces cover 0 to m_size without gaps, none is empty, and m_ends holds the running
 * sum of their lengths. Reads find the first piece with pieceAt() and walk on from there; edits
 * split, shrink or add pieces and must bring m_ends and m_size up to date before the next lookup.
 * Bytes dropped by an edit stay in m_added, since pieces refer to it by position.
 */
#include "editcore/bytepiecetable.h"

#include "editcore/bytestore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

BytePieceTable::BytePieceTable() = default;

BytePieceTable::~BytePieceTable() = default;

void BytePieceTable::reset(std::shared_ptr<const ByteStore> base)
{
    m_base = std::move(base);
    // Assigning a new vector lets go of the old buffer, whereas clear() would keep its capacity.
    m_added = std::vector<char>();
    m_pieces.clear();
    m_ends.clear();
    m_size = 0;
    m_lastPiece = 0;
    if (m_base && m_base->size() > 0) {
        m_size = m_base->size();
        m_pieces.push_back({0, m_size, Base});
        m_ends.push_back(m_size);
    }
}

// The ends rise strictly because no piece is empty, so the piece wanted is the first whose end
// lies above the offset. With ends 4 and 10, offset 3 gives piece 0 and offset 4 gives piece 1.
// m_lastPiece is only a hint, checked against the current pieces before use, so edits may leave it
// stale.
int BytePieceTable::pieceAt(qint64 offset) const
{
    const int count = int(m_pieces.size());
    const int last = m_lastPiece;
    // Views and edits move through the data in small steps: try the last piece and the next.
    if (last < count && offset >= pieceStart(last) && offset < m_ends[size_t(last)])
        return last;
    if (last + 1 < count && offset >= m_ends[size_t(last)] && offset < m_ends[size_t(last) + 1]) {
        m_lastPiece = last + 1;
        return last + 1;
    }
    m_lastPiece = int(std::upper_bound(m_ends.begin(), m_ends.end(), offset) - m_ends.begin());
    return m_lastPiece;
}

// Relies on the end just before from being right already; the ends from there on may be stale or
// not yet exist.
void BytePieceTable::updateEnds(int from)
{
    m_ends.resize(m_pieces.size());
    qint64 end = from > 0 ? m_ends[size_t(from) - 1] : 0;
    for (size_t i = size_t(std::max(from, 0)); i < m_pieces.size(); ++i) {
        end += m_pieces[i].length;
        m_ends[i] = end;
    }
}

// A byte pushed onto m_added next would directly follow this piece's bytes, so lengthening the
// piece by one would take it in.
bool BytePieceTable::growsAtEnd(int index) const
{
    const Piece &p = m_pieces[size_t(index)];
    return p.source == Added && p.start + p.length == qint64(m_added.size());
}

void BytePieceTable::insertPieces(int index, const std::vector<Piece> &pieces)
{
    m_pieces.insert(m_pieces.begin() + index, pieces.begin(), pieces.end());
    updateEnds(index);
}

bool BytePieceTable::byteAt(qint64 offset, uchar *value) const
{
    *value = 0;
    if (offset < 0 || offset >= m_size)
        return false;
    const int index = pieceAt(offset);
    const Piece &p = m_pieces[size_t(index)];
    const qint64 at = p.start + offset - pieceStart(index);
    switch (p.source) {
    case Added:
        *value = uchar(m_added[size_t(at)]);
        return true;
    // The value was set to 0 on entry, which is already the answer.
    case Zeros:
        return true;
    case Base:
        break;
    }
    char byte = 0;
    if (m_base->read(at, &byte, 1) != 1)
        return false;
    *value = uchar(byte);
    return true;
}

qint64 BytePieceTable::read(qint64 offset, char *out, qint64 count) const
{
    if (offset < 0 || offset >= m_size || count <= 0)
        return 0;
    count = std::min(count, m_size - offset);
    qint64 done = 0;
    int index = pieceAt(offset);
    while (done < count) {
        const Piece &p = m_pieces[size_t(index)];
        const qint64 within = offset + done - pieceStart(index);
        const qint64 n = std::min(count - done, p.length - within);
        if (p.source == Added) {
            std::memcpy(out + done, m_added.data() + p.start + within, size_t(n));
        } else if (p.source == Zeros) {
            std::memset(out + done, 0, size_t(n));
        } else {
            // A short read from the store ends the whole read, even if later pieces could be read,
            // so that the bytes in out have no gap.
            const qint64 got = m_base->read(p.start + within, out + done, n);
            if (got < n)
                return done + std::max<qint64>(got, 0);
        }
        done += n;
        // Each round uses up either the piece or the count, so the next round starts at the
        // beginning of the next piece.
        ++index;
    }
    return done;
}

void BytePieceTable::replace(qint64 offset, uchar value)
{
    if (offset < 0 || offset >= m_size)
        return;
    const int index = pieceAt(offset);
    const Piece p = m_pieces[size_t(index)];
    const qint64 within = offset - pieceStart(index);
    if (p.source == Added) {
        // Each added byte belongs to one piece only, so it can change in place.
        m_added[size_t(p.start + within)] = char(value);
        return;
    }
    // The overwritten byte moves from the front of this piece to the end of the one before. The
    // total stays the same, so only the boundary between the two shifts and no later end has to be
    // recomputed.
    if (within == 0 && index > 0 && growsAtEnd(index - 1)) {
        // Typing over bytes one after the other grows the piece before.
        m_added.push_back(char(value));
        ++m_pieces[size_t(index) - 1].length;
        ++m_ends[size_t(index) - 1];
        if (p.length == 1) {
            m_pieces.erase(m_pieces.begin() + index);
            m_ends.erase(m_ends.begin() + index);
        } else {
            ++m_pieces[size_t(index)].start;
            --m_pieces[size_t(index)].length;
        }
        return;
    }
    // Cuts the piece into up to three. Replacing offset 4 of a single 10-byte base piece gives
    // base 0 to 3, one added byte, and base 5 to 9; at either edge of the piece the empty part is
    // left out.
    const qint64 added = qint64(m_added.size());
    m_added.push_back(char(value));
    std::vector<Piece> parts;
    if (within > 0)
        parts.push_back({p.start, within, p.source});
    parts.push_back({added, 1, Added});
    if (within + 1 < p.length)
        parts.push_back({p.start + within + 1, p.length - within - 1, p.source});
    m_pieces.erase(m_pieces.begin() + index);
    insertPieces(index, parts);
}

void BytePieceTable::insert(qint64 offset, uchar value)
{
    if (offset < 0 || offset > m_size)
        return;
    const int count = int(m_pieces.size());
    if (offset == m_size) {
        if (count > 0 && growsAtEnd(count - 1)) {
            ++m_pieces.back().length;
            ++m_ends.back();
        } else {
            // The start is the size of m_added before the push below, which is the index the new
            // byte will get.
            m_pieces.push_back({qint64(m_added.size()), 1, Added});
            m_ends.push_back(m_size + 1);
        }
        m_added.push_back(char(value));
        ++m_size;
        return;
    }
    const int index = pieceAt(offset);
    const Piece p = m_pieces[size_t(index)];
    const qint64 within = offset - pieceStart(index);
    const qint64 added = qint64(m_added.size());
    m_added.push_back(char(value));
    ++m_size;
    if (within == 0 && index > 0 && growsAtEnd(index - 1)) {
        // Typing or pasting at one place grows the piece before.
        ++m_pieces[size_t(index) - 1].length;
        updateEnds(index - 1);
        return;
    }
    if (within == 0) {
        insertPieces(index, {{added, 1, Added}});
        return;
    }
    // Splits the piece around the new byte. insertPieces() starts its sums from this piece's old
    // end, which is too large by now, so the ends are computed again from index afterwards.
    m_pieces[size_t(index)].length = within;
    insertPieces(index + 1, {{added, 1, Added}, {p.start + within, p.length - within, p.source}});
    updateEnds(index);
}

// Shrinks the piece when the byte is at its edge, drops it when that was its only byte, and
// otherwise splits it. The copy p keeps the old start and length for the tail, because the piece
// itself is shortened first and the insertion may move the vector's memory.
void BytePieceTable::remove(qint64 offset)
{
    if (offset < 0 || offset >= m_size)
        return;
    const int index = pieceAt(offset);
    const Piece p = m_pieces[size_t(index)];
    const qint64 within = offset - pieceStart(index);
    Piece &piece = m_pieces[size_t(index)];
    if (p.length == 1) {
        m_pieces.erase(m_pieces.begin() + index);
    } else if (within == 0) {
        ++piece.start;
        --piece.length;
    } else if (within == p.length - 1) {
        --piece.length;
    } else {
        piece.length = within;
        m_pieces.insert(m_pieces.begin() + index + 1,
                        {p.start + within + 1, p.length - within - 1, p.source});
    }
    --m_size;
    updateEnds(index);
}

void BytePieceTable::resize(qint64 size)
{
    size = std::max<qint64>(size, 0);
    if (size > m_size) {
        const qint64 extra = size - m_size;
        if (!m_pieces.empty() && m_pieces.back().source == Zeros) {
            m_pieces.back().length += extra;
            m_ends.back() += extra;
        } else {
            m_pieces.push_back({0, extra, Zeros});
            m_ends.push_back(size);
        }
    } else if (size < m_size) {
        if (size == 0) {
            m_pieces.clear();
        } else {
            // Finds the piece with the last byte to keep, drops those after it and trims it. With
            // ends 4 and 10, a new size of 6 keeps piece 1 with length 2. This has to come before
            // updateEnds(), as it still needs the old ends.
            const int index = pieceAt(size - 1);
            m_pieces.resize(size_t(index) + 1);
            m_pieces.back().length = size - pieceStart(index);
        }
        updateEnds(std::max(int(m_pieces.size()) - 1, 0));
        m_lastPiece = 0;
    }
    m_size = size;
}

qint64 BytePieceTable::indexOf(uchar value, qint64 from) const
{
    from = std::max<qint64>(from, 0);
    if (from >= m_size)
        return -1;
    std::vector<char> buffer;
    int index = pieceAt(from);
    qint64 within = from - pieceStart(index);
    // Only the first piece is entered part way; the later ones are searched from their start.
    for (; index < int(m_pieces.size()); ++index, within = 0) {
        const Piece &p = m_pieces[size_t(index)];
        const qint64 start = pieceStart(index);
        if (p.source == Zeros) {
            if (value == 0)
                return start + within;
            continue;
        }
        if (p.source == Added) {
            const char *begin = m_added.data() + p.start;
            const void *hit = std::memchr(begin + within, value, size_t(p.length - within));
            if (hit)
                return start + (static_cast<const char *>(hit) - begin);
            continue;
        }
        if (buffer.empty())
            buffer.resize(256 * 1024);
        while (within < p.length) {
            const qint64 n = std::min<qint64>(p.length - within, qint64(buffer.size()));
            const qint64 got = m_base->read(p.start + within, buffer.data(), n);
            const void *hit = got > 0 ? std::memchr(buffer.data(), value, size_t(got)) : nullptr;
            if (hit)
                return start + within + (static_cast<const char *>(hit) - buffer.data());
            // This leaves the current piece only; the search goes on with the next one.
            if (got < n)
                break; // the rest cannot be read and matches nothing
            within += n;
        }
    }
    return -1;
}

bool BytePieceTable::writeTo(int fd, QString *error) const
{
    qint64 out = 0;
    // Zeros are not written, only stepped over by advancing out. They read back as 0 because the
    // file was empty, and the ftruncate() below gives the file its full length even when it ends
    // in such a run. A failure leaves what was written so far in the file.
    for (const Piece &p : m_pieces) {
        if (p.source == Added) {
            if (!writeFully(fd, m_added.data() + p.start, p.length, out, error))
                return false;
        } else if (p.source == Base) {
            if (!m_base->copyTo(p.start, p.length, fd, out, error))
                return false;
        }
        out += p.length;
    }
    int result;
    do {
        result = ::ftruncate(fd, off_t(m_size));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
