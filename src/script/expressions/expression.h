/*
 * Declares the node classes of the expression tree that ExpressionParser builds from the leaves
 * up. The root is then used through the base class: bindIdentifier() may replace names by numbers,
 * evaluate() computes the value and toString() shows the structure. Leaves hold a constant or a
 * name, inner nodes own their operands through unique_ptr, so deleting the root deletes the tree.
 * Two macros produce the operator classes that differ only in their name and their evaluate().
 */
#pragma once

#include "script/expressions/expressionvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Only declared here. Classes that own a BaseType therefore have their destructors in the source
// file, where the type is complete.
class BaseType;
class ExpressionParser;

// A node of a parsed debugger expression. Nodes know nothing about the debugged program:
// symbols, members, casts, sizes, assignments and calls go to the hooks of the parser that
// made the tree, which must outlive it. Each node owns its children.
class Expression
{
public:
    // The default depth of 1 is that of a leaf; a node with children passes one more than its
    // tallest child.
    explicit Expression(ExpressionParser *parser, int depth = 1);
    // Virtual because nodes are deleted through pointers to this base class.
    virtual ~Expression();
    // Nodes own their children and are handled through base pointers, so duplication goes through
    // clone() instead.
    Expression(const Expression &) = delete;
    Expression &operator=(const Expression &) = delete;

    // Not const and not free of side effects: assignments and calls act each time the tree is
    // evaluated. Errors are raised as exceptions.
    virtual ExpressionValue evaluate() = 0;
    virtual QString toString() const = 0;
    // Gives the plain identifiers with this name a fixed value in place of a symbol lookup. Inner
    // nodes pass the call on to their operands.
    virtual void bindIdentifier(const QByteArray &name, quint32 value);
    // Returns an independent copy of the subtree, or raises if the class does not support it.
    virtual std::unique_ptr<Expression> clone() const;

    ExpressionParser *parser() const { return m_parser; }
    // Height of the tree below and including this node; the parser bounds it so that
    // evaluating, printing and deleting never recurse without limit.
    int depth() const { return m_depth; }

protected:
    // A null child counts as 0, so a node above nothing gets depth 1.
    static int depthOf(const Expression *child) { return child ? child->depth() : 0; }

private:
    // Borrowed, and used during evaluation to reach the hooks.
    ExpressionParser *m_parser;
    // Fixed at construction, which is enough because children are not exchanged afterwards.
    int m_depth;
};

class ConstantExpression : public Expression
{
public:
    ConstantExpression(ExpressionParser *parser, const ExpressionValue &value);

    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> clone() const override;
    const ExpressionValue &value() const { return m_value; }

private:
    ExpressionValue m_value;
};

// Holds an integer as a signed value of 8 bytes, also when it was written in hexadecimal or
// binary.
class IntegerConstantExpression : public ConstantExpression
{
public:
    IntegerConstantExpression(ExpressionParser *parser, qint64 value);
};

class FloatConstantExpression : public ConstantExpression
{
public:
    FloatConstantExpression(ExpressionParser *parser, double value);
};

// Takes the text without its quotes; the parser has already removed them.
class StringConstantExpression : public ConstantExpression
{
public:
    StringConstantExpression(ExpressionParser *parser, const QString &text);
};

// A single unqualified name: a variable to look up, or the member name on the right of a
// DotExpression, which reads name() and does not evaluate the node.
class IdentifierExpression : public Expression
{
public:
    IdentifierExpression(ExpressionParser *parser, const QString &name);

    ExpressionValue evaluate() override;
    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;
    std::unique_ptr<Expression> clone() const override;
    QString name() const { return m_name; }

private:
    QString m_name;
    // Zero means unbound.
    quint64 m_boundValue = 0;
};

// A name with '::' in it, or a single name after a leading '::'. The list holds the parts from
// left to right without the separators, so a::b is kept as "a" and "b".
class ScopedIdentifierExpression : public Expression
{
public:
    ScopedIdentifierExpression(ExpressionParser *parser, const QStringList &names);

    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> clone() const override;
    QStringList names() const { return m_names; }

private:
    QStringList m_names;
};

class RegisterExpression : public Expression
{
public:
    RegisterExpression(ExpressionParser *parser, const QString &name);

    ExpressionValue evaluate() override;
    QString toString() const override;

private:
    // Without the '@' of the source text.
    QString m_name;
};

class UnaryExpression : public Expression
{
public:
    UnaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    ~UnaryExpression() override;

    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;

protected:
    // Used for printing only.
    virtual QString className() const = 0;
    std::unique_ptr<Expression> m_operand;
};

// The name is used twice, as the class and, turned into a string, as the text that toString()
// prints. Renaming a class therefore changes the printed form.
#define AMBREL_UNARY_EXPRESSION(Name) \
    class Name : public UnaryExpression \
    { \
    public: \
        using UnaryExpression::UnaryExpression; \
        ExpressionValue evaluate() override; \
\
    protected: \
        QString className() const override { return QStringLiteral(#Name); } \
    };

AMBREL_UNARY_EXPRESSION(LogicalNotExpression)
AMBREL_UNARY_EXPRESSION(BitNotExpression)
AMBREL_UNARY_EXPRESSION(NegateExpression)
#undef AMBREL_UNARY_EXPRESSION

class BinaryExpression : public Expression
{
public:
    // Both operands must be given; the methods use them without a null test.
    BinaryExpression(ExpressionParser *parser,
                     std::unique_ptr<Expression> left,
                     std::unique_ptr<Expression> right);
    ~BinaryExpression() override;

    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;
    // Both accessors lend the child; the node keeps owning it.
    Expression *left() const { return m_left.get(); }
    Expression *right() const { return m_right.get(); }

protected:
    // The class name, or the operator for the few nodes that print as one.
    virtual QString operatorText() const = 0;
    std::unique_ptr<Expression> m_left;
    std::unique_ptr<Expression> m_right;
};

// A new operator needs an entry in the list below, a definition of evaluate() in the source file
// and a case in ExpressionParser::makeBinary().
#define AMBREL_BINARY_EXPRESSION(Name) \
    class Name : public BinaryExpression \
    { \
    public: \
        using BinaryExpression::BinaryExpression; \
        ExpressionValue evaluate() override; \
\
    protected: \
        QString operatorText() const override { return QStringLiteral(#Name); } \
    };

AMBREL_BINARY_EXPRESSION(MultiplyExpression)
AMBREL_BINARY_EXPRESSION(DivideExpression)
AMBREL_BINARY_EXPRESSION(ModExpression)
AMBREL_BINARY_EXPRESSION(MinusExpression)
AMBREL_BINARY_EXPRESSION(LshiftExpression)
AMBREL_BINARY_EXPRESSION(RshiftExpression)
AMBREL_BINARY_EXPRESSION(LtExpression)
AMBREL_BINARY_EXPRESSION(LeExpression)
AMBREL_BINARY_EXPRESSION(GtExpression)
AMBREL_BINARY_EXPRESSION(GeExpression)
AMBREL_BINARY_EXPRESSION(EqExpression)
AMBREL_BINARY_EXPRESSION(NeExpression)
AMBREL_BINARY_EXPRESSION(BitAndExpression)
AMBREL_BINARY_EXPRESSION(BitXorExpression)
AMBREL_BINARY_EXPRESSION(BitOrExpression)
AMBREL_BINARY_EXPRESSION(LogicalAndExpression)
AMBREL_BINARY_EXPRESSION(LogicalOrExpression)
#undef AMBREL_BINARY_EXPRESSION

class PlusExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;

protected:
    QString operatorText() const override { return QStringLiteral("+"); }
};

// Also the result of compound assignments and of ++ and --: the parser rewrites a += b as a = a +
// b, so evaluate() knows the plain form alone.
class AssignExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;

protected:
    QString operatorText() const override { return QStringLiteral("="); }
};

class DotExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    // Lets members be compound targets, as in a.b += 1.
    std::unique_ptr<Expression> clone() const override;

protected:
    QString operatorText() const override { return QStringLiteral("."); }
};

// An element access, with the object on the left and the index on the right. The parser also uses
// it for *p, as index 0.
class LeftSquareBracketExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> clone() const override;

protected:
    // Required by the base class, but toString() is overridden and does not ask for it.
    QString operatorText() const override { return QString(); }
};

class AddressofExpression : public Expression
{
public:
    AddressofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    ~AddressofExpression() override;

    ExpressionValue evaluate() override;
    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;

private:
    std::unique_ptr<Expression> m_operand;
};

// Converts the operand to a type through the cast() hook. The node owns both the type and the
// operand.
class CastExpression : public Expression
{
public:
    CastExpression(ExpressionParser *parser,
                   std::unique_ptr<BaseType> type,
                   std::unique_ptr<Expression> operand);
    ~CastExpression() override;

    ExpressionValue evaluate() override;
    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;
    const BaseType *type() const { return m_type.get(); }

private:
    std::unique_ptr<BaseType> m_type;
    std::unique_ptr<Expression> m_operand;
};

class CallExpression : public Expression
{
public:
    CallExpression(ExpressionParser *parser,
                   std::unique_ptr<Expression> callee,
                   std::vector<std::unique_ptr<Expression>> arguments);
    ~CallExpression() override;

    ExpressionValue evaluate() override;
    QString toString() const override;

private:
    // Hides the function of the same name in the base class and extends it to the arguments.
    static int depthOf(const Expression *callee,
                       const std::vector<std::unique_ptr<Expression>> &arguments);

    std::unique_ptr<Expression> m_callee;
    std::vector<std::unique_ptr<Expression>> m_arguments;
};

// Has two forms, sizeof of an expression and sizeof of a type; the constructor used decides which
// of the two pointers is set.
class SizeofExpression : public Expression
{
public:
    SizeofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    SizeofExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type);
    ~SizeofExpression() override;

    ExpressionValue evaluate() override;
    QString toString() const override;
    void bindIdentifier(const QByteArray &name, quint32 value) override;

private:
    std::unique_ptr<Expression> m_operand;
    std::unique_ptr<BaseType> m_type;
};

// The address of a source line, written addressof("file", line) in the expression language.
class AddressofLineExpression : public Expression
{
public:
    AddressofLineExpression(ExpressionParser *parser, const QString &fileName, int line);

    ExpressionValue evaluate() override;
    QString toString() const override;

private:
    QString m_fileName;
    int m_line;
};
