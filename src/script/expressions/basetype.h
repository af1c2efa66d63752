/*
 * Models a written type as a tree. Pointers, arrays and structures own their parts through
 * unique_ptr, so deleting the outermost type frees everything below it. Accessors that return
 * pointers or references only lend them: they are valid no longer than the type they came from.
 */
#pragma once

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class Expression;

// A type written in a cast or sizeof. Types carry only their text; what they mean for the
// target (sizes, layout) is for the parser's hooks to decide.
class BaseType
{
public:
    BaseType() = default;
    virtual ~BaseType();
    // Copying is off because the derived types own their parts, and a copy through the base would
    // lose the derived half.
    BaseType(const BaseType &) = delete;
    BaseType &operator=(const BaseType &) = delete;

    virtual QString name() const = 0;
};

class SimpleType : public BaseType
{
public:
    // The values index the name table in SimpleType::name(); a new one needs its text at the same
    // position there.
    enum Size { Char = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };

    SimpleType(int size, bool isUnsigned)
        : m_size(size)
        , m_unsigned(isUnsigned)
    {}

    QString name() const override;
    int size() const { return m_size; }
    bool isUnsigned() const { return m_unsigned; }

private:
    int m_size;
    bool m_unsigned;
};

class UserType : public BaseType
{
public:
    explicit UserType(const QString &name)
        : m_name(name)
    {}

    QString name() const override { return m_name; }

private:
    QString m_name;
};

class PointerType : public BaseType
{
public:
    // The target must not be null, since name() calls it unchecked; the same holds for the element
    // and size of an array.
    explicit PointerType(std::unique_ptr<BaseType> target);
    ~PointerType() override;

    QString name() const override;
    const BaseType *target() const { return m_target.get(); }

private:
    std::unique_ptr<BaseType> m_target;
};

class ArrayType : public BaseType
{
public:
    ArrayType(std::unique_ptr<BaseType> element, std::unique_ptr<Expression> size);
    ~ArrayType() override;

    QString name() const override;
    const BaseType *element() const { return m_element.get(); }
    Expression *size() const { return m_size.get(); }

private:
    std::unique_ptr<BaseType> m_element;
    std::unique_ptr<Expression> m_size;
};

class StructType : public BaseType
{
public:
    // Field owns its type and so can only be moved, which is why the fields are in a std::vector;
    // QVector needs copyable elements.
    struct Field
    {
        QString name;
        std::unique_ptr<BaseType> type;
        int bitWidth = 0;
    };

    StructType() = default;
    ~StructType() override;

    QString name() const override;
    void addField(const QString &name, std::unique_ptr<BaseType> type, int bitWidth);
    const std::vector<Field> &fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

// Names bit ranges within a value of the given size. Fields have no type of their own, and neither
// their offset and width nor any overlap is checked against the size.
class RegisterType : public BaseType
{
public:
    struct Field
    {
        QString name;
        int bitOffset = 0;
        int bitWidth = 0;
    };

    explicit RegisterType(int size)
        : m_size(size)
    {}

    QString name() const override;
    void addField(const QString &name, int bitOffset, int bitWidth);
    int size() const { return m_size; }
    const QVector<Field> &fields() const { return m_fields; }

private:
    int m_size;
    QVector<Field> m_fields;
};
