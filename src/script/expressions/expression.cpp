/*
 * Evaluates, prints, binds and duplicates the nodes of an expression tree. Evaluation starts at
 * the root: a node evaluates its children, then combines the values with an ExpressionValue
 * operation or passes them to a hook of the parser. Names and registers come back as object
 * values, and nodes that cannot work without an object check for one through objectOrFail().
 * Errors leave as exceptions raised through ParserException. Identifiers can be bound between
 * parsing and evaluating; a bound one then yields a constant instead of a symbol lookup.
 */
#include "script/expressions/expression.h"

#include "script/expressions/basetype.h"
#include "script/expressions/expressionparser.h"

#include <algorithm>

namespace {

// Lower-case digits without padding, so 255 becomes "0xff".
QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// Tests the kind before the pointer is taken, so that a constant such as 5 ends in the caller's
// message instead of being used as an object. The pointer is borrowed from the value.
ExpressionObject *objectOrFail(const ExpressionValue &value, const char *message)
{
    if (value.kind() != ExpressionValue::Object)
        ParserException::raise(message);
    return value.object();
}

} // namespace

Expression::Expression(ExpressionParser *parser, int depth)
    : m_parser(parser)
    , m_depth(depth)
{}

Expression::~Expression() = default;

// Does nothing by default, which suits leaves that hold no plain identifier. A node with children
// has to override it and pass the call on, or names below it stay unbound.
void Expression::bindIdentifier(const QByteArray &, quint32) {}

// Duplication is opt-in. The parser clones the target of compound assignments and of ++ and --, so
// a node class without an override, such as a register, cast or call, raises here when used as
// such a target.
std::unique_ptr<Expression> Expression::clone() const
{
    ParserException::raise("cannot duplicate expression");
}

ConstantExpression::ConstantExpression(ExpressionParser *parser, const ExpressionValue &value)
    : Expression(parser)
    , m_value(value)
{}

ExpressionValue ConstantExpression::evaluate()
{
    return m_value;
}

// Prints the value as unsigned hexadecimal whatever way the constant was written: 10 comes out as
// "0xa".
QString ConstantExpression::toString() const
{
    return hex(m_value.toUnsigned());
}

// The integer, float and string classes add nothing but a constructor, so a plain
// ConstantExpression with the same value is a full copy of them too.
std::unique_ptr<Expression> ConstantExpression::clone() const
{
    return std::make_unique<ConstantExpression>(parser(), m_value);
}

IntegerConstantExpression::IntegerConstantExpression(ExpressionParser *parser, qint64 value)
    : ConstantExpression(parser, ExpressionValue::fromSigned(value, 8))
{}

FloatConstantExpression::FloatConstantExpression(ExpressionParser *parser, double value)
    : ConstantExpression(parser, ExpressionValue::fromDouble(value, 8))
{}

StringConstantExpression::StringConstantExpression(ExpressionParser *parser, const QString &text)
    : ConstantExpression(parser, ExpressionValue::fromString(text))
{}

IdentifierExpression::IdentifierExpression(ExpressionParser *parser, const QString &name)
    : Expression(parser)
    , m_name(name)
{}

// A bound value wins over the symbol of the same name. It is four bytes wide because
// bindIdentifier() takes a quint32. Without one the symbol is looked up again at each evaluation,
// so a tree that is kept does not hold on to an old object.
ExpressionValue IdentifierExpression::evaluate()
{
    if (m_boundValue != 0)
        return ExpressionValue::fromUnsigned(m_boundValue, 4);
    return ExpressionValue::fromObject(parser()->lookupSymbol(m_name));
}

QString IdentifierExpression::toString() const
{
    return m_boundValue != 0 ? hex(m_boundValue) : m_name;
}

// Binding replaces the name for evaluation and printing alike: after binding x to 16 the node
// prints as "0x10". Zero is the unbound state, so binding a name to 0 leaves it to the symbol
// lookup.
void IdentifierExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    if (m_name == QString::fromLatin1(name))
        m_boundValue = value;
}

// Copies the name alone. The parser clones while it is still building the tree, before a caller
// can bind anything.
std::unique_ptr<Expression> IdentifierExpression::clone() const
{
    return std::make_unique<IdentifierExpression>(parser(), m_name);
}

ScopedIdentifierExpression::ScopedIdentifierExpression(ExpressionParser *parser,
                                                       const QStringList &names)
    : Expression(parser)
    , m_names(names)
{}

// The whole path goes to one hook call, so resolving a::b step by step is up to the hook. Binding
// does not reach these nodes, even when one part of the path has the bound name.
ExpressionValue ScopedIdentifierExpression::evaluate()
{
    return ExpressionValue::fromObject(parser()->lookupScopedSymbol(m_names));
}

QString ScopedIdentifierExpression::toString() const
{
    return QStringLiteral("Identifier(") + m_names.join(QStringLiteral("::")) + QLatin1Char(')');
}

std::unique_ptr<Expression> ScopedIdentifierExpression::clone() const
{
    return std::make_unique<ScopedIdentifierExpression>(parser(), m_names);
}

RegisterExpression::RegisterExpression(ExpressionParser *parser, const QString &name)
    : Expression(parser)
    , m_name(name)
{}

// The name comes without the leading '@', which the parser cuts off.
ExpressionValue RegisterExpression::evaluate()
{
    return ExpressionValue::fromObject(parser()->lookupRegister(m_name));
}

QString RegisterExpression::toString() const
{
    return QStringLiteral("Identifier(") + m_name + QLatin1Char(')');
}

// The base class is initialised before the members, so the depth is read from operand while it
// still owns the node; the move into m_operand comes after. The other constructors with children
// rely on the same order.
UnaryExpression::UnaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand)
    : Expression(parser, depthOf(operand.get()) + 1)
    , m_operand(std::move(operand))
{}

UnaryExpression::~UnaryExpression() = default;

// Gives the class name with the operand in parentheses: -1 prints as "NegateExpression(0x1)".
QString UnaryExpression::toString() const
{
    return className() + QLatin1Char('(') + m_operand->toString() + QLatin1Char(')');
}

void UnaryExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    m_operand->bindIdentifier(name, value);
}

ExpressionValue LogicalNotExpression::evaluate()
{
    return m_operand->evaluate().logicalNot();
}

ExpressionValue BitNotExpression::evaluate()
{
    return m_operand->evaluate().bitNot();
}

ExpressionValue NegateExpression::evaluate()
{
    return m_operand->evaluate().negate();
}

// The node is one higher than its taller child: with children of depth 1 and 3 it gets depth 4.
BinaryExpression::BinaryExpression(ExpressionParser *parser,
                                   std::unique_ptr<Expression> left,
                                   std::unique_ptr<Expression> right)
    : Expression(parser, std::max(depthOf(left.get()), depthOf(right.get())) + 1)
    , m_left(std::move(left))
    , m_right(std::move(right))
{}

BinaryExpression::~BinaryExpression() = default;

// The parentheses show the grouping the parser chose. 1 + 2 prints as "(0x1+0x2)", while 1 * 2
// prints as "(0x1MultiplyExpression0x2)" because that node's operator text is its class name.
QString BinaryExpression::toString() const
{
    return QLatin1Char('(') + m_left->toString() + operatorText() + m_right->toString()
           + QLatin1Char(')');
}

void BinaryExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    m_left->bindIdentifier(name, value);
    m_right->bindIdentifier(name, value);
}

// The operator nodes evaluate their right operand before the left one.
#define AMBREL_EVALUATE_BINARY(Name, operation) \
    ExpressionValue Name::evaluate() \
    { \
        ExpressionValue right = m_right->evaluate(); \
        ExpressionValue left = m_left->evaluate(); \
        return left.operation(right); \
    }

// The second argument is the ExpressionValue method that is called on the left value with the
// right one as its argument. Addition and the logical operators are written out below, since
// addition passes the parser along and the logical ones may skip an operand.
AMBREL_EVALUATE_BINARY(MultiplyExpression, multiply)
AMBREL_EVALUATE_BINARY(DivideExpression, divide)
AMBREL_EVALUATE_BINARY(ModExpression, remainder)
AMBREL_EVALUATE_BINARY(MinusExpression, subtract)
AMBREL_EVALUATE_BINARY(LshiftExpression, shiftLeft)
AMBREL_EVALUATE_BINARY(RshiftExpression, shiftRight)
AMBREL_EVALUATE_BINARY(LtExpression, less)
AMBREL_EVALUATE_BINARY(LeExpression, lessOrEqual)
AMBREL_EVALUATE_BINARY(GtExpression, greater)
AMBREL_EVALUATE_BINARY(GeExpression, greaterOrEqual)
AMBREL_EVALUATE_BINARY(EqExpression, equal)
AMBREL_EVALUATE_BINARY(NeExpression, notEqual)
AMBREL_EVALUATE_BINARY(BitAndExpression, bitAnd)
AMBREL_EVALUATE_BINARY(BitXorExpression, bitXor)
AMBREL_EVALUATE_BINARY(BitOrExpression, bitOr)
#undef AMBREL_EVALUATE_BINARY

ExpressionValue PlusExpression::evaluate()
{
    // Keeps the order of the other operator nodes, right before left; it matters when an operand
    // contains an assignment or a call.
    ExpressionValue right = m_right->evaluate();
    ExpressionValue left = m_left->evaluate();
    // Unlike the operations in the list above, add() is also given the parser, through which it
    // can reach the hooks.
    return left.add(right, parser());
}

namespace {

// && and || look at the right operand only when the left one leaves the result open, as in
// C: "p && p->x" must not read through a null p. The result kind still follows the left
// operand.
ExpressionValue evaluateLogical(Expression *leftNode, Expression *rightNode, bool isAnd)
{
    ExpressionValue left = leftNode->evaluate();
    // A variable arrives as an Object value, which the kind test below does not accept, so it has
    // to be resolved first.
    left.resolve();
    const bool integral = left.kind() == ExpressionValue::Bool
                          || left.kind() == ExpressionValue::Signed
                          || left.kind() == ExpressionValue::Unsigned;
    // Values of other kinds do not take the shortcut: both operands are evaluated and the full
    // operation runs.
    if (integral) {
        // The operation against a neutral right operand gives the left operand's truth in the
        // result's own kind and size; when that already decides, it is the result.
        ExpressionValue copy = left;
        // The probe works on a copy, so that left is still unchanged if the full operation is
        // needed after all.
        ExpressionValue probe = isAnd ? copy.logicalAnd(ExpressionValue::fromSigned(1))
                                      : copy.logicalOr(ExpressionValue::fromSigned(0));
        const bool leftTrue = probe.toUnsigned() != 0;
        // For 0 && x the probe is 0, so isAnd (true) differs from leftTrue (false) and x is not
        // evaluated. For 5 || x it is false against true, again a result. For 5 && x and 0 || x
        // the two are equal and the right operand has to decide.
        if (isAnd != leftTrue)
            return probe;
    }
    ExpressionValue right = rightNode->evaluate();
    return isAnd ? left.logicalAnd(right) : left.logicalOr(right);
}

} // namespace

ExpressionValue LogicalAndExpression::evaluate()
{
    return evaluateLogical(m_left.get(), m_right.get(), true);
}

ExpressionValue LogicalOrExpression::evaluate()
{
    return evaluateLogical(m_left.get(), m_right.get(), false);
}

// The target is evaluated and checked first, so 1 = f() raises before f is called. The value of
// the node is what the assign() hook returns, which is how the outer assignment in a = b = c gets
// its value.
ExpressionValue AssignExpression::evaluate()
{
    const ExpressionValue target = m_left->evaluate();
    ExpressionObject *object = objectOrFail(target, "bad expression type");
    ExpressionValue value = m_right->evaluate();
    // A right side that names an object is read here, so that assign() receives its contents and
    // not a reference to the object.
    if (value.kind() == ExpressionValue::Object)
        value = parser()->valueOf(value.object());
    return parser()->assign(object, value);
}

// The right child is never evaluated; it only supplies the member name, so a variable of the same
// name plays no part. The parser builds this node for both '.' and '->', with a plain or a scoped
// identifier on the right. A path as in a.B::c goes to scopedMember().
ExpressionValue DotExpression::evaluate()
{
    const ExpressionValue base = m_left->evaluate();
    ExpressionObject *object = objectOrFail(base, "bad expression type");
    if (auto identifier = dynamic_cast<const IdentifierExpression *>(m_right.get()))
        return parser()->member(object, identifier->name());
    if (auto scoped = dynamic_cast<const ScopedIdentifierExpression *>(m_right.get()))
        return parser()->scopedMember(object, scoped->names());
    return ExpressionValue();
}

std::unique_ptr<Expression> DotExpression::clone() const
{
    return std::make_unique<DotExpression>(parser(), m_left->clone(), m_right->clone());
}

// Serves a[i] and also *p, which the parser builds as p[0]. The base has to be an object, and it
// is evaluated before the index.
ExpressionValue LeftSquareBracketExpression::evaluate()
{
    const ExpressionValue base = m_left->evaluate();
    ExpressionObject *object = objectOrFail(base, "bad expression type");
    ExpressionValue index = m_right->evaluate();
    // An index held in a variable is read first, since the conversion below needs a number.
    if (index.kind() == ExpressionValue::Object)
        index = parser()->valueOf(index.object());
    if (index.kind() == ExpressionValue::None)
        ParserException::raise("bad index type");
    // Keeps the low 32 bits and reads them as signed: 0xffffffff becomes -1, and 0x100000001
    // becomes 1.
    return parser()->index(object, qint32(quint32(quint64(index.toInteger()))));
}

QString LeftSquareBracketExpression::toString() const
{
    return m_left->toString() + QLatin1Char('[') + m_right->toString() + QLatin1Char(']');
}

// Copies both subtrees, so it raises if either of them holds a node that cannot be duplicated,
// such as the call in f()[0].
std::unique_ptr<Expression> LeftSquareBracketExpression::clone() const
{
    return std::make_unique<LeftSquareBracketExpression>(
            parser(), m_left->clone(), m_right->clone());
}

AddressofExpression::AddressofExpression(ExpressionParser *parser,
                                         std::unique_ptr<Expression> operand)
    : Expression(parser, depthOf(operand.get()) + 1)
    , m_operand(std::move(operand))
{}

AddressofExpression::~AddressofExpression() = default;

// Needs an object as operand: &5 raises, because a constant has no place in the target.
ExpressionValue AddressofExpression::evaluate()
{
    const ExpressionValue value = m_operand->evaluate();
    return parser()->addressOf(objectOrFail(value, "cannot take address of a constant"));
}

QString AddressofExpression::toString() const
{
    return QLatin1Char('&') + m_operand->toString();
}

void AddressofExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    m_operand->bindIdentifier(name, value);
}

CastExpression::CastExpression(ExpressionParser *parser,
                               std::unique_ptr<BaseType> type,
                               std::unique_ptr<Expression> operand)
    : Expression(parser, depthOf(operand.get()) + 1)
    , m_type(std::move(type))
    , m_operand(std::move(operand))
{}

// Defined here because the header only declares BaseType, and deleting m_type needs the complete
// class.
CastExpression::~CastExpression() = default;

// The hook borrows the type; the node keeps owning it, so the tree can be evaluated again.
ExpressionValue CastExpression::evaluate()
{
    return parser()->cast(m_type.get(), m_operand->evaluate());
}

QString CastExpression::toString() const
{
    return QStringLiteral("((") + m_type->name() + QLatin1Char(')') + m_operand->toString()
           + QLatin1Char(')');
}

void CastExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    m_operand->bindIdentifier(name, value);
}

CallExpression::CallExpression(ExpressionParser *parser,
                               std::unique_ptr<Expression> callee,
                               std::vector<std::unique_ptr<Expression>> arguments)
    : Expression(parser, depthOf(callee.get(), arguments) + 1)
    , m_callee(std::move(callee))
    , m_arguments(std::move(arguments))
{}

CallExpression::~CallExpression() = default;

// For f(a, b + c) the callee and a have depth 1 and b + c has depth 2, so this gives 2 and the
// call node gets 3. Without arguments the callee alone decides.
int CallExpression::depthOf(const Expression *callee,
                            const std::vector<std::unique_ptr<Expression>> &arguments)
{
    int depth = Expression::depthOf(callee);
    for (const auto &argument : arguments)
        depth = std::max(depth, Expression::depthOf(argument.get()));
    return depth;
}

// The callee is checked before the arguments are evaluated, so calling something that is not an
// object raises without their side effects. Arguments are evaluated from left to right.
ExpressionValue CallExpression::evaluate()
{
    const ExpressionValue callee = m_callee->evaluate();
    ExpressionObject *function = objectOrFail(callee, "function expected");
    QList<ExpressionValue> values;
    for (const auto &argument : m_arguments)
        values.append(argument->evaluate());
    return parser()->call(function, values);
}

QString CallExpression::toString() const
{
    QString text = m_callee->toString() + QLatin1Char('(');
    for (const auto &argument : m_arguments)
        text += argument->toString();
    return text + QLatin1Char(')');
}

// This constructor sets m_operand and the next one sets m_type. The other methods tell the two
// forms apart by testing m_operand, so the operand must not be null.
SizeofExpression::SizeofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand)
    : Expression(parser, depthOf(operand.get()) + 1)
    , m_operand(std::move(operand))
{}

SizeofExpression::SizeofExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type)
    : Expression(parser)
    , m_type(std::move(type))
{}

SizeofExpression::~SizeofExpression() = default;

// The type form asks the hook directly. The expression form has to evaluate its operand to get at
// the object, so an assignment inside it takes effect.
ExpressionValue SizeofExpression::evaluate()
{
    if (!m_operand)
        return parser()->sizeofType(m_type.get());
    const ExpressionValue value = m_operand->evaluate();
    return parser()->sizeofObject(objectOrFail(value, "cannot determine sizeof of a constant"));
}

QString SizeofExpression::toString() const
{
    if (m_operand)
        return QStringLiteral("sizeof ") + m_operand->toString();
    return QStringLiteral("sizeof(") + m_type->name() + QLatin1Char(')');
}

void SizeofExpression::bindIdentifier(const QByteArray &name, quint32 value)
{
    if (m_operand)
        m_operand->bindIdentifier(name, value);
}

AddressofLineExpression::AddressofLineExpression(ExpressionParser *parser,
                                                 const QString &fileName,
                                                 int line)
    : Expression(parser)
    , m_fileName(fileName)
    , m_line(line)
{}

// File and line are turned into an address at evaluation, not while parsing, so a tree can be
// built before the position can be resolved.
ExpressionValue AddressofLineExpression::evaluate()
{
    return parser()->addressOfLine(m_fileName, m_line);
}

// Gives back the source form, for example addressof("main.c", 12).
QString AddressofLineExpression::toString() const
{
    return QStringLiteral("addressof(\"") + m_fileName + QStringLiteral("\", ")
           + QString::number(m_line) + QLatin1Char(')');
}
