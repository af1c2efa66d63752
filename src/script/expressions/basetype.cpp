/*
 * Puts together the text of each kind of type. Compound types ask the types they own for their
 * names and add their own part behind, so the text grows from the inside out: a pointer to a
 * pointer to unsigned int reads "unsigned int**".
 */
#include "script/expressions/basetype.h"

#include "script/expressions/expression.h"

BaseType::~BaseType() = default;

QString SimpleType::name() const
{
    static const char *const names[] = {"char", "short", "int", "long", "long long"};
    // The size is the index into the table; one outside it reads as "int", so size 7 with the
    // unsigned flag gives "unsigned int".
    const QString base = (m_size >= Char && m_size <= LongLong) ? QString::fromLatin1(names[m_size])
                                                                : QStringLiteral("int");
    return m_unsigned ? QStringLiteral("unsigned ") + base : base;
}

PointerType::PointerType(std::unique_ptr<BaseType> target)
    : m_target(std::move(target))
{}

PointerType::~PointerType() = default;

QString PointerType::name() const
{
    return m_target->name() + QLatin1Char('*');
}

ArrayType::ArrayType(std::unique_ptr<BaseType> element, std::unique_ptr<Expression> size)
    : m_element(std::move(element))
    , m_size(std::move(size))
{}

// Defined here, where Expression is a complete type, because unique_ptr needs that to delete the
// size.
ArrayType::~ArrayType() = default;

QString ArrayType::name() const
{
    return m_element->name() + QLatin1Char('[') + m_size->toString() + QLatin1Char(']');
}

StructType::~StructType() = default;

QString StructType::name() const
{
    QString text;
    for (const Field &field : m_fields) {
        text += field.type->name() + QLatin1Char(' ') + field.name;
        // Width 0 stands for an ordinary member: "int a;" against "int a:3;".
        if (field.bitWidth != 0)
            text += QLatin1Char(':') + QString::number(field.bitWidth);
        text += QLatin1Char(';');
    }
    return text;
}

void StructType::addField(const QString &name, std::unique_ptr<BaseType> type, int bitWidth)
{
    m_fields.push_back(Field{name, std::move(type), bitWidth});
}

QString RegisterType::name() const
{
    // Size first, then name, offset and width of each field: size 32 with field lo at 0, 8 wide,
    // gives "32 lo 0 8".
    QString text = QString::number(m_size);
    for (const Field &field : m_fields) {
        text += QLatin1Char(' ') + field.name + QLatin1Char(' ') + QString::number(field.bitOffset)
                + QLatin1Char(' ') + QString::number(field.bitWidth);
    }
    return text;
}

void RegisterType::addField(const QString &name, int bitOffset, int bitWidth)
{
    m_fields.append(Field{name, bitOffset, bitWidth});
}
