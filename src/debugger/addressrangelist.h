#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

// One range of addresses, end inclusive, of a kind, with an optional name.
struct AddressRange
{
    quint32 start = 0;
    quint32 end = 0;
    int kind = 0;
    QByteArray name; // null for none
};

// Address ranges kept sorted by start. Inserting with merging joins the new range with every
// range of the same kind that overlaps or adjoins it; ranges of other kinds stay apart.
class AddressRangeList
{
public:
    // Adds [start, end] (swapped when end < start), merging when asked; name may be null.
    void insert(quint32 start, quint32 end, int kind, bool merge, const char *name);
    // Kind 0, merging, no name.
    void insert(quint32 start, quint32 end) { insert(start, end, 0, true, nullptr); }
    // The bytes covered (span false), or from the first start to the last end (span true); 0
    // for an empty list.
    quint64 total(bool span) const;
    void clear() { m_ranges.clear(); }

    int count() const { return int(m_ranges.size()); }
    bool isEmpty() const { return m_ranges.empty(); }
    const AddressRange &at(int index) const { return *m_ranges.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<AddressRange>> m_ranges;
};
