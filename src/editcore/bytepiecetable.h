#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class ByteStore;

// The bytes of a binary document as a sequence of pieces: runs of the unchanged store it was
// opened from (a file that is never loaded whole), runs of bytes added by edits, and runs of
// zeros by which the data was extended. An edit touches the pieces around it only, so that
// changing one byte of a file of many gigabytes costs what changing one byte of a small one
// does; typing or pasting at one place grows one piece rather than making one per byte.
class BytePieceTable
{
public:
    BytePieceTable();
    ~BytePieceTable();
    BytePieceTable(const BytePieceTable &) = delete;
    BytePieceTable &operator=(const BytePieceTable &) = delete;

    // Starts over with the store's bytes, unchanged; a null store gives empty data.
    void reset(std::shared_ptr<const ByteStore> base);

    qint64 size() const { return m_size; }
    // The byte at an offset below size(); false when it cannot be read (the file it comes from
    // became shorter on disk).
    bool byteAt(qint64 offset, uchar *value) const;
    // Copies up to count bytes from offset into out; answers how many were copied, stopping at
    // the end or before the first byte that cannot be read.
    qint64 read(qint64 offset, char *out, qint64 count) const;

    // offset < size().
    void replace(qint64 offset, uchar value);
    // offset <= size().
    void insert(qint64 offset, uchar value);
    // offset < size().
    void remove(qint64 offset);
    // New bytes are 0; a smaller size drops the bytes beyond it.
    void resize(qint64 size);

    // The first offset at or after from that holds the value, -1 when there is none.
    qint64 indexOf(uchar value, qint64 from) const;

    // Writes the whole data to a new, empty file from offset 0 and sets its length. Runs of
    // zeros added by extending, and the holes of a sparse file the data was opened from, stay
    // holes. False, with a reason, when a byte cannot be read or written.
    bool writeTo(int fd, QString *error) const;

    // The number of pieces, for tests and benchmarks.
    int pieceCount() const { return int(m_pieces.size()); }

private:
    enum Source : quint8 { Base, Added, Zeros };
    struct Piece
    {
        qint64 start; // offset in its source (unused for zeros)
        qint64 length;
        Source source;
    };

    // The piece holding an offset below m_size.
    int pieceAt(qint64 offset) const;
    qint64 pieceStart(int index) const { return index == 0 ? 0 : m_ends[size_t(index) - 1]; }
    // Recomputes the piece ends from index on.
    void updateEnds(int from);
    // Whether the piece ends with the last added byte, so that one more can be appended to it.
    bool growsAtEnd(int index) const;
    void insertPieces(int index, const std::vector<Piece> &pieces);

    std::shared_ptr<const ByteStore> m_base;
    std::vector<char> m_added;
    std::vector<Piece> m_pieces;
    std::vector<qint64> m_ends; // logical offset after each piece
    qint64 m_size = 0;
    mutable int m_lastPiece = 0;
};
