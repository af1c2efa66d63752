#include "esvalue.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

ESValue ESValue::fromString(const QString &text)
{
    return fromString(internString(text));
}

ESValue ESValue::fromText(const QString *text)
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
        return *text;
    return QString();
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

// The key of the intern table. Every string a script builds is interned, so the hash reads
// at most about 32 characters spread over the text, whatever its length; equal hashes are
// told apart by comparing the texts.
struct InternKey
{
    QString text;
    bool operator==(const InternKey &other) const { return text == other.text; }
};

uint qHash(const InternKey &key, uint seed)
{
    const ushort *characters = key.text.utf16();
    const int length = key.text.size();
    uint hash = seed ^ uint(length);
    const int stride = (length >> 5) + 1;
    for (int i = length; i >= stride; i -= stride)
        hash ^= (hash << 5) + (hash >> 2) + characters[i - 1];
    return hash;
}

struct InternTable
{
    QHash<InternKey, ESString *> byText;
    std::vector<std::unique_ptr<ESString>> records;
};

InternTable &internTable()
{
    static InternTable table;
    return table;
}

constexpr quint32 indexNameCount = 1024;

ESString *const *indexNameTable()
{
    static const auto table = [] {
        auto names = std::make_unique<ESString *[]>(indexNameCount);
        for (quint32 i = 0; i < indexNameCount; ++i)
            names[i] = internString(QString::number(i));
        return names;
    }();
    return table.get();
}

} // namespace

ESString *internString(const QString &text)
{
    InternTable &table = internTable();
    const auto it = table.byText.constFind(InternKey{text});
    if (it != table.byText.constEnd())
        return it.value();
    auto record = std::make_unique<ESString>();
    record->index = int(table.records.size());
    record->text = text;
    ESString *result = record.get();
    table.records.push_back(std::move(record));
    table.byText.insert(InternKey{text}, result);
    return result;
}

ESString *stringAt(int index)
{
    const InternTable &table = internTable();
    if (index < 0 || size_t(index) >= table.records.size())
        return nullptr;
    return table.records[size_t(index)].get();
}

int internedStringCount()
{
    return int(internTable().records.size());
}

void initNumberNames()
{
    indexNameTable();
}

ESString *indexName(quint32 i)
{
    if (i < indexNameCount)
        return indexNameTable()[i];
    // Larger indexes of big arrays are kept as they are first asked for, so that element
    // access does not format and intern the number each time.
    constexpr quint32 cachedIndexNames = 1u << 20;
    if (i < cachedIndexNames) {
        static std::vector<ESString *> cache;
        if (cache.size() <= i)
            cache.resize(
                    std::min<size_t>(cachedIndexNames, std::max<size_t>(i + 1, cache.size() * 2)));
        if (!cache[i])
            cache[i] = internString(QString::number(i));
        return cache[i];
    }
    return internString(QString::number(i));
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
