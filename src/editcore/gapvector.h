#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// A sequence kept in one array with a gap of unused slots at the place of the last insertion
// or removal. Indexed access costs the same anywhere; inserting or removing at a place moves
// only the elements between the gap and that place, so a run of edits near each other (a
// paste, typing line breaks, a replace that walks down the document) never moves the rest
// of a long sequence. The slots in the gap hold default values. T must be default
// constructible and movable.
template<typename T>
class GapVector
{
public:
    int size() const { return int(m_slots.size() - gapLength()); }
    bool isEmpty() const { return size() == 0; }

    const T &at(int index) const { return m_slots[slot(index)]; }
    T &operator[](int index) { return m_slots[slot(index)]; }
    T &first() { return (*this)[0]; }

    // Drops every element and the storage.
    void clear()
    {
        std::vector<T>().swap(m_slots);
        m_gapStart = m_gapEnd = 0;
    }

    // Replaces every element by the given ones; the gap is at the end, in what the vector has
    // reserved beyond its size (see spareCapacity()).
    void assign(std::vector<T> &&elements)
    {
        m_slots = std::move(elements);
        m_gapStart = m_gapEnd = m_slots.size();
    }

    // The capacity worth reserving for count elements before assign(): the first edits then
    // grow the gap without moving the elements.
    static std::size_t spareCapacity(std::size_t count) { return count + count / 8 + 16; }

    void append(T &&element) { insertMoved(size(), &element, 1); }
    void append(const T &element)
    {
        T copy = element;
        insertMoved(size(), &copy, 1);
    }

    // Inserts the elements before index (0 .. size()), moving them in.
    void insert(int index, std::vector<T> &&elements)
    {
        insertMoved(index, elements.data(), elements.size());
    }

    // Removes count elements from index on.
    void remove(int index, int count)
    {
        if (count <= 0)
            return;
        moveGap(std::size_t(index));
        for (std::size_t i = m_gapEnd; i < m_gapEnd + std::size_t(count); ++i)
            m_slots[i] = T();
        m_gapEnd += std::size_t(count);
    }

    // Grows to count elements with default values at the end (never shrinks).
    void resize(int count)
    {
        const int missing = count - size();
        if (missing <= 0)
            return;
        std::vector<T> added(static_cast<std::size_t>(missing));
        insert(size(), std::move(added));
    }

private:
    std::size_t gapLength() const { return m_gapEnd - m_gapStart; }
    std::size_t slot(int index) const
    {
        const std::size_t i = std::size_t(index);
        return i < m_gapStart ? i : i + gapLength();
    }

    // Moves the gap so that it starts before element index.
    void moveGap(std::size_t index)
    {
        if (index < m_gapStart) {
            // The elements index .. gap start move behind the gap.
            std::move_backward(m_slots.begin() + index,
                               m_slots.begin() + m_gapStart,
                               m_slots.begin() + m_gapEnd);
            m_gapEnd -= m_gapStart - index;
            m_gapStart = index;
        } else if (index > m_gapStart) {
            const std::size_t distance = index - m_gapStart;
            std::move(m_slots.begin() + m_gapEnd,
                      m_slots.begin() + m_gapEnd + distance,
                      m_slots.begin() + m_gapStart);
            m_gapStart += distance;
            m_gapEnd += distance;
        }
    }

    void insertMoved(int index, T *elements, std::size_t count)
    {
        if (count == 0)
            return;
        if (gapLength() < count)
            grow(count);
        moveGap(std::size_t(index));
        std::move(elements, elements + count, m_slots.begin() + m_gapStart);
        m_gapStart += count;
    }

    // Makes a gap of at least count slots, with room to spare in proportion to the size, so
    // that growing costs a constant share per element. Inside the storage's capacity only the
    // elements behind the gap move (none when the gap is at the end, as after assign()), and
    // the gap grows by at most InPlaceGap slots beyond count: each new slot is written, and a
    // keystroke in a document of millions of lines must not write an eighth of them.
    void grow(std::size_t count)
    {
        const std::size_t length = m_slots.size() - gapLength();
        const std::size_t inPlace
                = std::max<std::size_t>({count, std::min<std::size_t>(length / 8, InPlaceGap), 16});
        if (inPlace > gapLength() && m_slots.capacity() - m_slots.size() >= inPlace - gapLength()) {
            const std::size_t added = inPlace - gapLength();
            m_slots.insert(m_slots.begin() + m_gapEnd, added, T());
            m_gapEnd += added;
            return;
        }
        const std::size_t gap = std::max<std::size_t>({count, length / 8, 16});
        std::vector<T> moved;
        // Capacity for the next growth too; pages never written cost no memory.
        moved.reserve(length + 2 * gap);
        moved.resize(length + gap);
        std::move(m_slots.begin(), m_slots.begin() + m_gapStart, moved.begin());
        std::move(m_slots.begin() + m_gapEnd, m_slots.end(), moved.begin() + m_gapStart + gap);
        m_slots.swap(moved);
        m_gapEnd = m_gapStart + gap;
    }

    static constexpr std::size_t InPlaceGap = 65536;

    std::vector<T> m_slots;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};
