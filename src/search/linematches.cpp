#include "search/linematches.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <utility>

namespace FindInFiles {

QString LineMatches::text(const LineMatch &match) const
{
    return QString::fromUtf8(utf8Text(match));
}

void LineMatches::append(int line, int position, int length, const QChar *text, int size)
{
    if (m_keepsRoom)
        makeRoom(size);
    const int start = m_texts.size();
    // A UTF-16 code unit takes up to three bytes of UTF-8.
    if (start > m_mostTextBytes - 3 * size) {
        appendUtf8(line, position, length, nullptr, 0);
        return;
    }
    // Most lines are ASCII, which is its own UTF-8: narrowed eight characters at a time.
    m_texts.resize(start + size);
    char *to = m_texts.data() + start;
    const auto *from = reinterpret_cast<const ushort *>(text);
    int ascii = 0;
#ifdef __SSE2__
    const __m128i notAscii = _mm_set1_epi16(short(0xff80));
    for (; ascii + 8 <= size; ascii += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + ascii));
        const __m128i high = _mm_and_si128(units, notAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xffff)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to + ascii), _mm_packus_epi16(units, units));
    }
#endif
    for (; ascii < size && from[ascii] < 0x80; ++ascii)
        to[ascii] = char(from[ascii]);
    if (ascii < size) {
        m_texts.resize(start);
        m_texts.append(QString::fromRawData(text, size).toUtf8());
    }
    m_matches.append(LineMatch{line, position, length, start, m_texts.size() - start});
}

void LineMatches::appendUtf8(int line, int position, int length, const char *text, int size)
{
    if (m_keepsRoom)
        makeRoom(size);
    const int start = m_texts.size();
    if (start > m_mostTextBytes - size)
        size = 0;
    m_texts.append(text, size);
    m_matches.append(LineMatch{line, position, length, start, size});
}

void LineMatches::makeRoom(int textBytes)
{
    // Room that the C library's heap serves first, then the whole kept room at once: larger,
    // it is a block of its own, whose pages cost nothing until written.
    constexpr int firstRoom = 120 << 10;
    constexpr int firstRows = firstRoom / int(sizeof(LineMatch));
    constexpr int keptRows = keptRoom / int(sizeof(LineMatch));
    if (m_matches.size() == m_matches.capacity() && m_matches.capacity() < keptRows)
        m_matches.reserve(m_matches.capacity() < firstRows ? firstRows : keptRows);
    if (m_texts.size() + textBytes > m_texts.capacity() && m_texts.capacity() < keptRoom)
        m_texts.reserve(m_texts.capacity() < firstRoom ? firstRoom : keptRoom);
}

bool LineMatches::isSpare() const
{
    return m_matches.isDetached() && m_texts.isDetached() && m_matches.capacity() > 0
           && m_matches.capacity() * int(sizeof(LineMatch)) <= largestSpare
           && m_texts.capacity() <= largestSpare;
}

qint64 LineMatches::unusedSpareBytes(const LineMatches &spare) const
{
    const qint64 rowRoom = qint64(spare.m_matches.capacity() - m_matches.size());
    const qint64 textRoom = qint64(spare.m_texts.capacity()) - m_texts.size();
    if (rowRoom < 0 || textRoom < 0)
        return -1;
    return rowRoom * qint64(sizeof(LineMatch)) + textRoom;
}

LineMatches LineMatches::takeCompact(LineMatches *spare)
{
    LineMatches compact;
    if (m_matches.isEmpty())
        return compact;
    const int rows = m_matches.size();
    const int textBytes = m_texts.size();
    // Memory of rows passed on and dropped: taking it is a copy into pages already in use,
    // where fresh blocks for each file cost the heap's growing and shrinking (the thread that
    // frees them gives pages back that the next file faults in again). Grown, it gets a
    // quarter more than needed, so that later files' rows fit. Rows past the kept room are
    // handed over as they are, below.
    const bool withinKeptRoom = m_matches.capacity() * int(sizeof(LineMatch)) <= keptRoom
                                && m_texts.capacity() <= keptRoom;
    if (spare && spare->isSpare() && withinKeptRoom) {
        compact.m_matches = std::move(spare->m_matches);
        compact.m_texts = std::move(spare->m_texts);
        *spare = LineMatches();
        if (compact.m_matches.capacity() < rows) {
            compact.m_matches.clear();
            compact.m_matches.reserve(rows + rows / 4);
        }
        if (compact.m_texts.capacity() < textBytes) {
            compact.m_texts.clear();
            compact.m_texts.reserve(textBytes + textBytes / 4);
        }
        compact.m_matches.resize(rows);
        std::memcpy(
                compact.m_matches.data(), m_matches.constData(), size_t(rows) * sizeof(LineMatch));
        compact.m_texts.resize(textBytes);
        std::memcpy(compact.m_texts.data(), m_texts.constData(), size_t(textBytes));
        m_matches.clear();
        // Reserved, the room stays when the size goes down to nothing.
        m_texts.reserve(m_texts.capacity());
        m_texts.resize(0);
        return compact;
    }
    // More than the kept room is handed over as it is rather than copied, which would hold
    // both at once.
    if (m_matches.capacity() * int(sizeof(LineMatch)) > keptRoom) {
        compact.m_matches = std::move(m_matches);
        m_matches = QVector<LineMatch>();
    } else {
        compact.m_matches = QVector<LineMatch>(m_matches.cbegin(), m_matches.cend());
        m_matches.clear();
    }
    if (m_texts.capacity() > keptRoom) {
        compact.m_texts = std::move(m_texts);
        m_texts = QByteArray();
    } else {
        compact.m_texts = QByteArray(m_texts.constData(), m_texts.size());
        // Reserved, the room stays when the size goes down to nothing.
        m_texts.reserve(m_texts.capacity());
        m_texts.resize(0);
    }
    return compact;
}

} // namespace FindInFiles
