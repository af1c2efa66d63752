#pragma once

#include "script/javascript/esvalue.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class ESClass;
struct ESCode;
struct ESObject;

// Attribute bits of a property entry.
enum ESAttribute {
    ReadOnly = 1,   // a put to the existing entry is ignored without error
    DontEnum = 2,   // skipped by for-in enumeration
    DontDelete = 4, // delete leaves the entry and answers false
    Parameter = 8   // in a function's variable table: a formal parameter
};

// One property entry. An entry without a name is a deleted one: it keeps its place and no
// name ever matches it.
struct ESSlot
{
    ESString *name = nullptr;
    int attributes = 0;
    ESValue value;
};

// The record behind a callable object. A script function owns its own copy of its code;
// natives have none.
struct ESFunctionRecord
{
    ESFunctionRecord();
    ~ESFunctionRecord();
    ESFunctionRecord(const ESFunctionRecord &) = delete;
    ESFunctionRecord &operator=(const ESFunctionRecord &) = delete;

    int parameterCount = 0;
    int localCount = 0;
    std::unique_ptr<ESCode> code;
    ESObject *closureScope = nullptr;
};

// The elements of an array: values in one block grown with realloc, so that a large array
// grows in place or by moving its pages rather than by copying them into new ones.
class ESElements
{
public:
    ESElements() = default;
    ~ESElements() { std::free(m_data); }
    ESElements(const ESElements &) = delete;
    ESElements &operator=(const ESElements &) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    ESValue &operator[](size_t i) { return m_data[i]; }
    const ESValue &operator[](size_t i) const { return m_data[i]; }
    ESValue &back() { return m_data[m_size - 1]; }
    const ESValue *begin() const { return m_data; }
    const ESValue *end() const { return m_data + m_size; }

    void push_back(const ESValue &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void pop_back() { --m_size; }
    // Grows to count, the new places filled; or shrinks.
    void resize(size_t count, const ESValue &fill)
    {
        if (count > m_capacity)
            grow(count);
        for (size_t i = m_size; i < count; ++i)
            m_data[i] = fill;
        m_size = count;
    }
    // Frees the block.
    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    // The room doubles, as ESContext::noteElementGrowth counts it.
    void grow(size_t needed)
    {
        static_assert(std::is_trivially_copyable<ESValue>::value, "elements move as bytes");
        const size_t capacity = std::max({needed, m_capacity * 2, size_t(8)});
        void *data = std::realloc(static_cast<void *>(m_data), capacity * sizeof(ESValue));
        if (!data)
            throw std::bad_alloc();
        m_data = static_cast<ESValue *>(data);
        m_capacity = capacity;
    }

    ESValue *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// An object of a context's pool: property entries in insertion order, a prototype link and
// the class that implements its operations. A scope link is an object without a class whose
// prototype is the next link and whose value is the scoped object.
struct ESObject
{
    ESObject() = default;
    ~ESObject();
    ESObject(const ESObject &) = delete;
    ESObject &operator=(const ESObject &) = delete;

    ESObject *prototype = nullptr;
    ESValue value;
    ESFunctionRecord *callRecord = nullptr;
    ESFunctionRecord *constructRecord = nullptr;
    ESClass *objectClass = nullptr;
    std::vector<ESSlot> properties;
    // The elements of an array from index 0 up, kept apart from its named entries; an
    // element never stored, or deleted, is a hole (type ESHole). An index past them, in a
    // sparse array, is a named entry; an index below their end never is. Only arrays have
    // elements.
    ESElements elements;
    int nativeId = -1;
    ESObject *poolNext = nullptr;
    ESObject *allNext = nullptr;
    bool marked = false;
    // The named entries may hold indexes past the elements (a sparse array).
    bool namedIndexes = false;

    // The element at index i, or nullptr for a hole or an index past the elements.
    ESValue *element(quint32 i)
    {
        return i < elements.size() && elements[i].type != ESHole ? &elements[i] : nullptr;
    }

    // The own entry with that name, or nullptr. Objects with many entries keep an index of
    // their entries by name, brought up to date here, so that large arrays and the global
    // object are not scanned entry by entry.
    ESSlot *findOwn(const ESString *name);
    const ESSlot *findOwn(const ESString *name) const;
    // Takes the record as the call record (and as the construct record when asked).
    void setCallRecord(std::unique_ptr<ESFunctionRecord> record, bool alsoConstruct = false);
    // Appends an entry; a full array grows by 50 entries (by half its size once it holds
    // more than 100), not by doubling.
    ESSlot &appendProperty(ESString *name, int attributes, const ESValue &value);
    // Frees the construct record (when it is not the call record) and the call record.
    void releaseRecords();
    // Back to the state of a fresh pool object; the pool links are kept.
    void reset();
    // The room of the name index.
    qint64 nameIndexBytes() const { return qint64(m_nameIndex.capacity() * sizeof(IndexEntry)); }

private:
    // Entry positions by name for the first indexedCount entries; a position whose entry
    // no longer has the name (a deleted entry) is stale and found again when the entries
    // after it are indexed.
    struct IndexEntry
    {
        const ESString *name;
        quint32 position;
    };
    // Open addressing with linear probing; the size is a power of two, at most half full.
    mutable std::vector<IndexEntry> m_nameIndex;
    mutable size_t m_indexedNames = 0;
    mutable size_t m_indexedCount = 0;
    void indexEntry(const ESString *name, quint32 position) const;
};
