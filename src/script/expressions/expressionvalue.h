#pragma once

#include "script/expressions/expressionobject.h"
#include "script/expressions/parserexception.h"

#include <QString>
#include <QtGlobal>

class ExpressionParser;

// The value of the debugger expression language: what expressions evaluate to, what the
// parser's hooks return, and what the variable views keep and format per row. Integers keep
// their full 64-bit result; byteSize and bitSize say how to read it.
class ExpressionValue
{
public:
    enum Kind { Bool = 0, Signed = 1, Unsigned = 2, String = 3, Object = 4, Double = 5, None = 6 };

    ExpressionValue();
    ExpressionValue(const ExpressionValue &other);
    ExpressionValue &operator=(const ExpressionValue &other);
    ~ExpressionValue();

    static ExpressionValue fromBool(bool value);
    static ExpressionValue fromSigned(qint64 value, int byteSize = 8, int bitSize = 0);
    static ExpressionValue fromUnsigned(quint64 value, int byteSize = 8, int bitSize = 0);
    static ExpressionValue fromDouble(double value, int byteSize = 8);
    // byteSize: the size of what the text stands for in a target (a character pointer shown
    // as its string), 0 for a plain text; address: where the text was read in the target (the
    // pointer's value, the array's address), 0 for a plain text.
    static ExpressionValue fromString(const QString &text, int byteSize = 0, quint64 address = 0);
    // A value on a new handle; the object stays owned by the caller.
    static ExpressionValue fromObject(ExpressionObject *object);
    // A value of the model's kind and sizes read from text; for an object model this writes
    // the text into the target.
    static ExpressionValue fromText(const ExpressionValue &model, const QString &text);

    int kind() const { return m_kind; }
    int byteSize() const { return m_byteSize; }
    int bitSize() const { return m_bitSize; }
    QString text() const { return m_text; }
    // Where a text was read in the target (see fromString); 0 for any other value.
    quint64 textAddress() const { return m_kind == String ? m_bits : 0; }
    ExpressionObject *object() const;
    bool isNumeric() const;
    bool operator==(const ExpressionValue &other) const;
    bool operator!=(const ExpressionValue &other) const { return !(*this == other); }

    void resolve();

    qint64 toInteger() const;
    quint64 toUnsigned() const;
    double toDouble() const;

    ExpressionValue multiply(ExpressionValue right);
    ExpressionValue subtract(ExpressionValue right);
    ExpressionValue add(ExpressionValue right, ExpressionParser *parser);
    ExpressionValue divide(ExpressionValue right);
    ExpressionValue remainder(ExpressionValue right);
    ExpressionValue bitAnd(ExpressionValue right);
    ExpressionValue bitOr(ExpressionValue right);
    ExpressionValue bitXor(ExpressionValue right);
    ExpressionValue logicalAnd(ExpressionValue right);
    ExpressionValue logicalOr(ExpressionValue right);
    ExpressionValue shiftLeft(ExpressionValue right);
    ExpressionValue shiftRight(ExpressionValue right);

    ExpressionValue equal(ExpressionValue right);
    ExpressionValue notEqual(ExpressionValue right);
    ExpressionValue less(ExpressionValue right);
    ExpressionValue lessOrEqual(ExpressionValue right);
    ExpressionValue greater(ExpressionValue right);
    ExpressionValue greaterOrEqual(ExpressionValue right);

    ExpressionValue negate();
    ExpressionValue bitNot();
    ExpressionValue logicalNot();

    QString toString(int radix,
                     bool asUnsigned = false,
                     bool asChar = false,
                     const QString &format = QString()) const;

private:
    enum class Arith {
        Multiply,
        Subtract,
        Add,
        Divide,
        Remainder,
        BitAnd,
        BitOr,
        BitXor,
        LogicalAnd,
        LogicalOr
    };
    enum class Compare { Equal, Less };

    ExpressionValue arithmetic(Arith op, ExpressionValue &right);
    int compare(Compare op, ExpressionValue &right);
    ExpressionValue shift(bool left, ExpressionValue &right);
    void promoteToDouble();
    void release();
    double doubleValue() const;
    bool isTrue() const;

    qint32 m_kind = None;
    union
    {
        quint64 m_bits;
        ExpressionObjectRef *m_ref;
    };
    qint32 m_byteSize = 2;
    qint32 m_bitSize = 0;
    QString m_text;
};
