#include "script/javascript/esvalue.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

ESValue ESValue::fromString(const QString &text)
{
    return fromString(internString(text));
}

ESValue ESValue::fromText(const ESTextCell *text)
{
    ESValue v;
    v.type = ESText;
    v.text = text;
    return v;
}

QString ESValue::stringText() const
{
    if (type == ESStringType)
        return string->text;
    if (type == ESText)
        return text->toString();
    return QString();
}

int ESValue::stringSize() const
{
    if (type == ESStringType)
        return string->text.size();
    if (type == ESText)
        return text->size();
    return 0;
}

void ESValue::appendStringTo(QString &target) const
{
    if (type == ESStringType)
        target.append(string->text);
    else if (type == ESText)
        text->appendTo(target);
}

const ESValue &esUndefinedValue()
{
    static const ESValue value;
    return value;
}

const ESValue &esNullValue()
{
    static const ESValue value = ESValue::null();
    return value;
}

const ESValue &esTrueValue()
{
    static const ESValue value = ESValue::fromBoolean(true);
    return value;
}

const ESValue &esFalseValue()
{
    static const ESValue value = ESValue::fromBoolean(false);
    return value;
}

const ESValue &booleanValue(bool flag)
{
    return flag ? esTrueValue() : esFalseValue();
}

namespace {

// A name can be any text a script builds, however long, so the hash reads at most about 32
// characters spread over the text; equal hashes are told apart by comparing the texts. The text is
// given in two parts, so that a concatenation that is interned already is found without being
// built.
uint sampledHash(const ushort *left, int leftLength, const ushort *right, int rightLength)
{
    const int length = leftLength + rightLength;
    uint hash = 0x9e3779b9u ^ uint(length);
    const int stride = (length >> 5) + 1;
    for (int i = length; i >= stride; i -= stride) {
        const int at = i - 1;
        const ushort c = at < leftLength ? left[at] : right[at - leftLength];
        hash ^= (hash << 5) + (hash >> 2) + c;
    }
    return hash;
}

bool textIs(const QString &text,
            const ushort *left,
            int leftLength,
            const ushort *right,
            int rightLength)
{
    return text.size() == leftLength + rightLength
           && std::memcmp(text.utf16(), left, size_t(leftLength) * sizeof(ushort)) == 0
           && std::memcmp(text.utf16() + leftLength, right, size_t(rightLength) * sizeof(ushort))
                      == 0;
}

qint32 arrayIndexOfText(const QString &text)
{
    const int size = text.size();
    if (size == 0 || size > 10)
        return -1;
    const QChar *c = text.constData();
    if (c[0] == QLatin1Char('0'))
        return size == 1 ? 0 : -1;
    qint64 value = 0;
    for (int i = 0; i < size; ++i) {
        const ushort u = c[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value <= 2147483646 ? qint32(value) : -1;
}

// Open addressing with linear probing over the records; at most half full.
struct InternTable
{
    struct Slot
    {
        uint hash;
        ESString *record;
    };
    // Room for the names a context's set-up interns (some 250), so that start-up does not
    // rehash; every page of it is touched when it is made.
    std::vector<Slot> buckets = std::vector<Slot>(1024, Slot{0, nullptr});
    // Records by intern index; they live in storage, which never moves them.
    std::vector<ESString *> records;
    std::deque<ESString> storage;
    // What the records take, roughly.
    qint64 bytes = 0;

    size_t position(uint hash) const
    {
        return size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> 40) & (buckets.size() - 1);
    }

    // The record of left followed by right; whole, when given, is that text already built.
    // Without create, nullptr when there is none.
    ESString *
    intern(const QString *whole, const QString &left, const QString &right, bool create = true)
    {
        const ushort *l = left.utf16();
        const ushort *r = right.utf16();
        const int ll = left.size();
        const int rl = right.size();
        const uint hash = sampledHash(l, ll, r, rl);
        const size_t mask = buckets.size() - 1;
        size_t i = position(hash);
        for (;; i = (i + 1) & mask) {
            const Slot &slot = buckets[i];
            if (!slot.record)
                break;
            if (slot.hash == hash && textIs(slot.record->text, l, ll, r, rl))
                return slot.record;
        }
        if (!create)
            return nullptr;
        storage.emplace_back();
        ESString *result = &storage.back();
        result->index = int(records.size());
        result->text = whole ? *whole : left + right;
        result->arrayIndex = arrayIndexOfText(result->text);
        bytes += qint64(sizeof(ESString)) + qint64(result->text.size()) * 2 + 2 * sizeof(Slot);
        records.push_back(result);
        buckets[i] = Slot{hash, result};
        if (records.size() * 2 > buckets.size())
            grow();
        return result;
    }

    void grow()
    {
        std::vector<Slot> old(buckets.size() * 2, Slot{0, nullptr});
        old.swap(buckets);
        const size_t mask = buckets.size() - 1;
        for (const Slot &slot : old) {
            if (!slot.record)
                continue;
            size_t i = position(slot.hash);
            while (buckets[i].record)
                i = (i + 1) & mask;
            buckets[i] = slot;
        }
    }
};

InternTable &internTable()
{
    static InternTable table;
    return table;
}

constexpr quint32 indexNameCount = 1024;

// The names of the first indexes, each interned when it is first asked for: a program that
// only starts up pays for none of them.
ESString **indexNameTable()
{
    static ESString *names[indexNameCount] = {};
    return names;
}

} // namespace

ESString *internString(const QString &text)
{
    static const QString empty;
    return internTable().intern(&text, text, empty);
}

ESString *findInternedString(const QString &text)
{
    static const QString empty;
    return internTable().intern(&text, text, empty, false);
}

ESString *internConcatenation(const QString &left, const QString &right)
{
    return internTable().intern(nullptr, left, right);
}

ESString *stringAt(int index)
{
    const InternTable &table = internTable();
    if (index < 0 || size_t(index) >= table.records.size())
        return nullptr;
    return table.records[size_t(index)];
}

int internedStringCount()
{
    return int(internTable().records.size());
}

qint64 internedStringBytes()
{
    return internTable().bytes;
}

void initNumberNames()
{
    indexNameTable();
}

namespace {

// Larger indexes of big arrays are kept as they are first asked for, so that element access
// does not format and intern the number each time.
constexpr quint32 cachedIndexNames = 1u << 20;

ESString *&cachedIndexName(quint32 i)
{
    static std::vector<ESString *> cache;
    if (cache.size() <= i)
        cache.resize(std::min<size_t>(cachedIndexNames, std::max<size_t>(i + 1, cache.size() * 2)));
    return cache[i];
}

} // namespace

ESString *indexName(quint32 i)
{
    if (i < indexNameCount) {
        ESString *&name = indexNameTable()[i];
        if (!name)
            name = internString(QString::number(i));
        return name;
    }
    if (i < cachedIndexNames) {
        ESString *&name = cachedIndexName(i);
        if (!name)
            name = internString(QString::number(i));
        return name;
    }
    return internString(QString::number(i));
}

ESString *existingIndexName(quint32 i)
{
    if (i < indexNameCount) {
        ESString *&name = indexNameTable()[i];
        if (!name)
            name = findInternedString(QString::number(i));
        return name;
    }
    if (i < cachedIndexNames) {
        ESString *&name = cachedIndexName(i);
        if (!name)
            name = findInternedString(QString::number(i));
        return name;
    }
    return findInternedString(QString::number(i));
}

const ESStandardNames &standardNames()
{
    static const ESStandardNames names{internString(QStringLiteral("length")),
                                       internString(QStringLiteral("prototype")),
                                       internString(QStringLiteral("null")),
                                       internString(QStringLiteral("true")),
                                       internString(QStringLiteral("false")),
                                       internString(QStringLiteral("eval")),
                                       internString(QStringLiteral("arguments")),
                                       internString(QStringLiteral("callee")),
                                       internString(QStringLiteral("constructor")),
                                       internString(QStringLiteral("index"))};
    return names;
}
