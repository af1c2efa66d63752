#include "esvalue.h"

#include <QHash>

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

struct InternTable
{
    // Hashed: every string a script builds is interned, so a lookup must not cost more
    // than reading the text once.
    QHash<QString, ESString *> byText;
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
    const auto it = table.byText.constFind(text);
    if (it != table.byText.constEnd())
        return it.value();
    auto record = std::make_unique<ESString>();
    record->index = int(table.records.size());
    record->text = text;
    ESString *result = record.get();
    table.records.push_back(std::move(record));
    table.byText.insert(text, result);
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
