/*
 * Evaluates expressions through the inherited evaluate, with tokens from a CStyleLexer and no
 * target behind it. The hooks that would need a symbol, register, type or object throw a
 * ParserException, while those that only ask a yes-or-no question answer false. The three typed
 * entry points wrap evaluate and turn such a throw into a default value and a false ok; a direct
 * caller of evaluate has to catch it.
 */
#include "script/expressions/simpleexpressionparser.h"

#include "script/expressions/cstylelexer.h"

namespace {

// Being noreturn, it lets the hooks below end without a return statement although they have a
// result type.
[[noreturn]] void fail(const QString &message)
{
    throw ParserException(message);
}

} // namespace

SimpleExpressionParser::SimpleExpressionParser()
    : ExpressionParser(new CStyleLexer)
{}

SimpleExpressionParser::~SimpleExpressionParser() = default;

// The local static is initialised once, even when several threads make the first call together.
SimpleExpressionParser *SimpleExpressionParser::instance()
{
    // Deliberately never deleted: callers may still use it while statics are torn down.
    static SimpleExpressionParser *const shared = new SimpleExpressionParser;
    return shared;
}

namespace {

// Evaluates text for an entry point that never throws: ok is set only when accepts() takes the
// value, and any failure gives T().
template<typename T, typename Accept, typename Convert>
T evaluateQuietly(SimpleExpressionParser &parser,
                  const QString &text,
                  bool *ok,
                  Accept accepts,
                  Convert convert)
{
    // Cleared first, so each way out that does not accept the value reports failure. Callers may
    // pass null when they do not care.
    if (ok)
        *ok = false;
    try {
        const ExpressionValue value = parser.evaluate(text);
        if (!accepts(value))
            return T();
        if (ok)
            *ok = true;
        return convert(value);
    } catch (const ParserException &) {
        // This is false or 0, which a valid text can give as well, so only ok tells the two apart.
        return T();
    }
}

} // namespace

// Only a result of kind Bool is taken: an integer is refused with a false ok even when it is not
// zero.
bool SimpleExpressionParser::evaluateBoolean(const QString &text, bool *ok)
{
    return evaluateQuietly<bool>(
            *this,
            text,
            ok,
            [](const ExpressionValue &v) { return v.kind() == ExpressionValue::Bool; },
            [](const ExpressionValue &v) { return v.toUnsigned() != 0; });
}

// A result that isNumeric() refuses gives 0 and a false ok; an accepted one is read as signed.
qint64 SimpleExpressionParser::evaluateInteger(const QString &text, bool *ok)
{
    return evaluateQuietly<qint64>(
            *this,
            text,
            ok,
            [](const ExpressionValue &v) { return v.isNumeric(); },
            [](const ExpressionValue &v) { return v.toInteger(); });
}

// Accepts the same results as evaluateInteger, but can return values above 9223372036854775807,
// which a qint64 cannot hold.
quint64 SimpleExpressionParser::evaluateUnsigned(const QString &text, bool *ok)
{
    return evaluateQuietly<quint64>(
            *this,
            text,
            ok,
            [](const ExpressionValue &v) { return v.isNumeric(); },
            [](const ExpressionValue &v) { return v.toUnsigned(); });
}

// The message shows the name as it is written in C++: the names "a" and "b" give "a::b symbol not
// found".
ExpressionObject *SimpleExpressionParser::lookupScopedSymbol(const QStringList &names)
{
    fail(names.join(QStringLiteral("::")) + QStringLiteral(" symbol not found"));
}

ExpressionObject *SimpleExpressionParser::lookupSymbol(const QString &name)
{
    fail(name + QStringLiteral(" symbol not found"));
}

ExpressionObject *SimpleExpressionParser::lookupRegister(const QString &name)
{
    fail(name + QStringLiteral("unknown register"));
}

// Answers instead of throwing, so merely asking whether a name is a type does not end the
// evaluation as a lookup does.
bool SimpleExpressionParser::isTypeName(const QString &)
{
    return false;
}

bool SimpleExpressionParser::isTypeNamePrefix(const QString &)
{
    return false;
}

ExpressionValue SimpleExpressionParser::cast(const BaseType *, const ExpressionValue &)
{
    fail(QStringLiteral("cannot cast"));
}

// The lookups above throw rather than return an object, so there is none here that could be a
// pointer or an array.
bool SimpleExpressionParser::isPointer(ExpressionObject *)
{
    return false;
}

bool SimpleExpressionParser::isArray(ExpressionObject *)
{
    return false;
}

// From here on the hooks work on objects, types or source lines, which only a target could supply,
// so they fail whatever they are given.
ExpressionValue SimpleExpressionParser::scopedMember(ExpressionObject *, const QStringList &)
{
    fail(QStringLiteral("cannot dereference"));
}

ExpressionValue SimpleExpressionParser::member(ExpressionObject *, const QString &)
{
    fail(QStringLiteral("cannot dereference"));
}

ExpressionValue SimpleExpressionParser::index(ExpressionObject *, qint32)
{
    fail(QStringLiteral("cannot dereference"));
}

ExpressionValue SimpleExpressionParser::pointerAdd(ExpressionObject *, qint64)
{
    fail(QStringLiteral("addressof not implemented"));
}

ExpressionValue SimpleExpressionParser::addressOf(ExpressionObject *)
{
    fail(QStringLiteral("addressof not implemented"));
}

ExpressionValue SimpleExpressionParser::sizeofType(const BaseType *)
{
    fail(QStringLiteral("sizeof(typename) not implemented"));
}

ExpressionValue SimpleExpressionParser::sizeofObject(ExpressionObject *)
{
    fail(QStringLiteral("sizeof expression not implemented"));
}

ExpressionValue SimpleExpressionParser::addressOfLine(const QString &, qint32)
{
    fail(QStringLiteral("addressof not implemented"));
}

// Nothing can be written without a target, so an assignment fails before the value is looked at.
ExpressionValue SimpleExpressionParser::assign(ExpressionObject *, const ExpressionValue &)
{
    fail(QStringLiteral("this symbol not found"));
}

ExpressionValue SimpleExpressionParser::valueOf(ExpressionObject *)
{
    fail(QStringLiteral("this symbol not found"));
}

// The arguments are ignored: a call fails the same way with an empty list.
ExpressionValue SimpleExpressionParser::call(ExpressionObject *, const QList<ExpressionValue> &)
{
    fail(QStringLiteral("function calling not implemented"));
}
