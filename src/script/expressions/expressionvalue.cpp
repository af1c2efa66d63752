/*
 * Holds one tagged value of a debugger expression and does the arithmetic, comparison, conversion
 * and printing on it. The kind in m_kind decides how the rest is read: m_bits carries a bool, an
 * integer, the bit pattern of a double or a string's address, while an object is reached through a
 * counted m_ref. The public operators hand their right operand to shared workers, which first
 * resolve objects into plain values and then let the left operand's kind choose the rules and the
 * result type. Integers are computed on all 64 bits and narrowed to their byte or bit size when
 * read. Unsupported kinds and zero divisors leave through ParserException::raise, so a caller must
 * expect an exception.
 */
#include "script/expressions/expressionvalue.h"

#include "script/expressions/cnumbers.h"
#include "script/expressions/expressionparser.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const char unsupportedBinary[] = "unsupported binary numeric operation";
const char unsupportedComparison[] = "unsupported comparison operation";
const char divideByZero[] = "divide by zero";
const char unsupportedUnary[] = "unsupported unary num operation";

// Copying the bytes is the defined way to see a double's representation; reading it through a cast
// pointer would break the aliasing rules.
quint64 doubleBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Narrows first, then takes the pattern, so 1.0 gives 0x3f800000. The range is tested by hand
// because converting a double that float cannot represent is undefined in C++.
quint32 floatBits(double value)
{
    // Beyond the float range the target float is an infinity.
    float f;
    if (std::isnan(value))
        f = std::numeric_limits<float>::quiet_NaN();
    else if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        f = value < 0 ? -std::numeric_limits<float>::infinity()
                      : std::numeric_limits<float>::infinity();
    else
        f = float(value);
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Truncation toward zero that saturates instead of leaving the integer range undefined.
qint64 truncateToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^63, which a double holds exactly, while the largest qint64, 2^63 - 1, is not
    // representable. Hence >= here, and a strict < below, where -2^63 itself still fits.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// Reads the low width bits as a two's complement number. For 0xff and width 8, sign is 0x80: 0xff
// ^ 0x80 is 0x7f, and subtracting 0x80 gives -1; 0x7f becomes 0xff and then 127 again. The width
// must be 1 to 63, since a shift by 64 is undefined; toInteger() checks this before calling.
qint64 signExtend(quint64 bits, int width)
{
    const quint64 sign = quint64(1) << (width - 1);
    const quint64 mask = (quint64(1) << width) - 1;
    bits &= mask;
    return qint64((bits ^ sign) - sign);
}

} // namespace

ExpressionValue::ExpressionValue()
    : m_bits(0)
{}

// A copy of an object value shares the ref and raises its count, so both values reach the same
// object and each one's release() gives back one count.
ExpressionValue::ExpressionValue(const ExpressionValue &other)
    : m_kind(other.m_kind)
    , m_bits(other.m_bits)
    , m_byteSize(other.m_byteSize)
    , m_bitSize(other.m_bitSize)
    , m_text(other.m_text)
{
    if (m_kind == Object) {
        m_ref = other.m_ref;
        ++m_ref->count;
    }
}

ExpressionValue &ExpressionValue::operator=(const ExpressionValue &other)
{
    if (this == &other)
        return *this;
    // Two values on the same ref, self-assignment included, are already equal in what they refer
    // to. Going on would let release() reset this value to None, which in a self-assignment is
    // also the source still to be read.
    if (other.m_kind == Object && m_kind == Object && other.m_ref == m_ref)
        return *this;
    // The new reference is counted before the old one is dropped, so the source's ref cannot reach
    // zero in between.
    if (other.m_kind == Object)
        ++other.m_ref->count;
    release();
    m_kind = other.m_kind;
    if (m_kind == Object)
        m_ref = other.m_ref;
    else
        m_bits = other.m_bits;
    m_byteSize = other.m_byteSize;
    m_bitSize = other.m_bitSize;
    m_text = other.m_text;
    return *this;
}

ExpressionValue::~ExpressionValue()
{
    release();
}

// Gives up the share in the ref and turns the value into None, which makes a second call harmless.
// Other kinds are left untouched. The last holder deletes the ref record, not the object it
// pointed to. Code that overwrites m_kind or m_bits in place must call this first, or the count is
// never given back.
void ExpressionValue::release()
{
    if (m_kind == Object) {
        if (--m_ref->count == 0) {
            m_ref->object = nullptr;
            delete m_ref;
        }
        m_kind = None;
        m_bits = 0;
    }
}

// Stores exactly 0 or 1 and a byte size of 0; readers still look at the low byte alone.
ExpressionValue ExpressionValue::fromBool(bool value)
{
    ExpressionValue v;
    v.m_kind = Bool;
    v.m_bits = value ? 1 : 0;
    v.m_byteSize = 0;
    return v;
}

ExpressionValue ExpressionValue::fromSigned(qint64 value, int byteSize, int bitSize)
{
    ExpressionValue v;
    v.m_kind = Signed;
    v.m_bits = quint64(value);
    v.m_byteSize = byteSize;
    v.m_bitSize = bitSize;
    return v;
}

ExpressionValue ExpressionValue::fromUnsigned(quint64 value, int byteSize, int bitSize)
{
    ExpressionValue v;
    v.m_kind = Unsigned;
    v.m_bits = value;
    v.m_byteSize = byteSize;
    v.m_bitSize = bitSize;
    return v;
}

// The full double pattern is kept even when byteSize is 4; narrowing to a float happens in
// toUnsigned(), when the raw pattern is asked for.
ExpressionValue ExpressionValue::fromDouble(double value, int byteSize)
{
    ExpressionValue v;
    v.m_kind = Double;
    v.m_bits = doubleBits(value);
    v.m_byteSize = byteSize;
    return v;
}

// The address goes into m_bits, so operator== tells apart equal texts read from different places,
// while compare() looks at the text alone.
ExpressionValue ExpressionValue::fromString(const QString &text, int byteSize, quint64 address)
{
    ExpressionValue v;
    v.m_kind = String;
    v.m_bits = address;
    v.m_byteSize = byteSize;
    v.m_text = text;
    return v;
}

ExpressionValue ExpressionValue::fromObject(ExpressionObject *object)
{
    ExpressionValue v;
    v.m_kind = Object;
    v.m_ref = new ExpressionObjectRef;
    v.m_ref->object = object;
    v.m_byteSize = 0;
    return v;
}

// Parses text into the kind of model and then takes over its sizes, so an edited value keeps the
// width of the one it replaces. A bool is true for exactly "true" and false for other text. A
// model of kind None yields None.
ExpressionValue ExpressionValue::fromText(const ExpressionValue &model, const QString &text)
{
    ExpressionValue v;
    const QByteArray ascii = text.toLatin1();
    switch (model.m_kind) {
    case Bool:
        v = fromBool(text == QLatin1String("true"));
        break;
    case Signed:
        v = fromSigned(parseCInteger(ascii));
        break;
    case Unsigned:
        v = fromUnsigned(parseCUnsigned(ascii));
        break;
    case String:
        v = fromString(text);
        break;
    case Double:
        v = fromDouble(CNumbers::parseCDouble(ascii));
        break;
    case Object:
        v = fromObject(model.object());
        break;
    default:
        return v;
    }
    v.m_byteSize = model.m_byteSize;
    v.m_bitSize = model.m_bitSize;
    // The new value points at the model's own object, so setFromText() acts on the object that
    // model refers to as well.
    if (v.m_kind == Object && v.object())
        v.object()->setFromText(text);
    return v;
}

ExpressionObject *ExpressionValue::object() const
{
    return m_kind == Object ? m_ref->object : nullptr;
}

bool ExpressionValue::isNumeric() const
{
    return m_kind == Signed || m_kind == Unsigned || m_kind == Double;
}

// A strict identity test, unlike equal(): nothing is resolved or converted, and kinds must match.
// Signed 1 of four bytes differs from Signed 1 of eight. Two object values without an object are
// unequal, two None values are equal, and a double NaN differs from itself.
bool ExpressionValue::operator==(const ExpressionValue &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Bool:
        return (m_bits & 0xff) == (other.m_bits & 0xff);
    case Signed:
    case Unsigned:
        return m_byteSize == other.m_byteSize && m_bits == other.m_bits;
    case String:
        return m_text == other.m_text && m_bits == other.m_bits;
    case Object:
        return object() && other.object() && object()->equals(other.object());
    case Double:
        return m_byteSize == other.m_byteSize && doubleValue() == other.doubleValue();
    default:
        return true;
    }
}

// Replaces an object value by what the object currently evaluates to, or by None if there is no
// object. It goes one step only, which is why the workers still allow for an Object kind
// afterwards.
void ExpressionValue::resolve()
{
    if (m_kind != Object)
        return;
    const ExpressionObject *target = object();
    *this = target ? target->value() : ExpressionValue();
}

// Does not resolve, so an object counts as false here, as do strings and None; callers that want
// the object's value must call resolve() first. NaN is true, because it differs from 0.0.
bool ExpressionValue::isTrue() const
{
    switch (m_kind) {
    case Bool:
        return (m_bits & 0xff) != 0;
    case Signed:
    case Unsigned:
        return m_bits != 0;
    case Double:
        return doubleValue() != 0.0;
    default:
        return false;
    }
}

double ExpressionValue::doubleValue() const
{
    double d;
    std::memcpy(&d, &m_bits, sizeof d);
    return d;
}

qint64 ExpressionValue::toInteger() const
{
    switch (m_kind) {
    case Bool:
        return qint64(m_bits & 0xff);
    case Signed:
    case Unsigned:
        // A bit size takes precedence over the byte size. Bits 0xff in a Signed of one byte read
        // as -1; a size of 0 or 8 bytes without a bit size uses all 64 bits as they are.
        if (m_bitSize > 0 && m_bitSize < 64)
            return signExtend(m_bits, m_bitSize);
        if (m_bitSize == 0 && (m_byteSize == 1 || m_byteSize == 2 || m_byteSize == 4))
            return signExtend(m_bits, m_byteSize * 8);
        return qint64(m_bits);
    case Double:
        return truncateToInteger(doubleValue());
    default:
        return 0;
    }
}

quint64 ExpressionValue::toUnsigned() const
{
    switch (m_kind) {
    case Bool:
        return m_bits & 0xff;
    case Signed:
    case Unsigned:
        // Drops whatever lies above the byte size, such as the copies of the sign: -1 in one byte
        // gives 255.
        if (m_byteSize == 1 || m_byteSize == 2 || m_byteSize == 4)
            return m_bits & ((quint64(1) << (m_byteSize * 8)) - 1);
        return m_bits;
    case Double:
        // A double yields its bit pattern here, not its number, in contrast to toInteger().
        // toString() relies on this to show floating values in hex, octal or binary.
        if (m_byteSize == 4)
            return floatBits(doubleValue());
        if (m_byteSize == 8)
            return m_bits;
        return 0;
    default:
        return 0;
    }
}

double ExpressionValue::toDouble() const
{
    switch (m_kind) {
    case Bool:
        return (m_bits & 0xff) ? 1.0 : 0.0;
    case Signed:
        return double(toInteger());
    case Unsigned:
        return double(toUnsigned());
    case Double:
        return doubleValue();
    default:
        return 0.0;
    }
}

// Converts in place, reading all 64 bits of an integer; the byte size stays as it was. release()
// has to come before m_bits is written, so that an object's count is given back first.
void ExpressionValue::promoteToDouble()
{
    double value = 0.0;
    if (m_kind == Bool)
        value = (m_bits & 0xff) ? 1.0 : 0.0;
    else if (m_kind == Signed)
        value = double(qint64(m_bits));
    else if (m_kind == Unsigned)
        value = double(m_bits);
    else if (m_kind == Double)
        return;
    // Strings, none and unresolved objects carry no number and become 0.0.
    release();
    m_kind = Double;
    m_bits = doubleBits(value);
    m_bitSize = 0;
}

// Worker behind the arithmetic, bitwise and logical operators. Both operands are changed by
// resolving, which is why the callers pass their own copy of right. Both are already evaluated, so
// the logical operators do not short-circuit here.
ExpressionValue ExpressionValue::arithmetic(Arith op, ExpressionValue &right)
{
    right.resolve();
    // The divisor is judged before the left operand is resolved or promoted, so a zero or
    // non-numeric divisor raises whatever the left side is.
    if (op == Arith::Divide) {
        switch (right.m_kind) {
        case Bool:
        case Signed:
        case Unsigned:
            if ((right.m_kind == Bool ? right.m_bits & 0xff : right.m_bits) == 0)
                ParserException::raise(divideByZero);
            break;
        case Double:
            if (right.doubleValue() == 0.0)
                ParserException::raise(divideByZero);
            break;
        default:
            ParserException::raise(unsupportedBinary);
        }
    }
    resolve();
    // Remainder and the bitwise and logical operators do not promote. With a Signed left operand,
    // 7 % 2.5 therefore truncates the divisor to 2 and gives 1, while 7 / 2.5 is computed as a
    // double.
    const bool promotes = op == Arith::Multiply || op == Arith::Subtract || op == Arith::Add
                          || op == Arith::Divide;
    if (promotes && right.m_kind == Double && m_kind != Double)
        promoteToDouble();

    switch (m_kind) {
    case Bool: {
        const quint64 l = m_bits & 0xff;
        // A string's bits hold where it was read, no number.
        quint64 r = right.m_kind == Object || right.m_kind == String ? 0 : (right.m_bits & 0xff);
        // The logical operators ask whether the right operand is true as a whole: a low byte
        // of zero must not make 0x100 or 0.5 count as false.
        if (op == Arith::LogicalAnd || op == Arith::LogicalOr)
            r = right.isTrue() ? 1 : 0;
        bool result = false;
        // Each result collapses to a bool: adding acts as "or", multiplying as "and", subtracting
        // as "differs". Division is done on the numbers first: true / 2 is 1 / 2 = 0 and gives
        // false, while true % 2 is 1 and gives true.
        switch (op) {
        case Arith::Multiply:
            result = l * r != 0;
            break;
        case Arith::Subtract:
            result = l != r;
            break;
        case Arith::Add:
            result = l + r != 0;
            break;
        case Arith::Divide:
        case Arith::Remainder:
            // Catches what the first test lets through: every remainder, and a divisor whose low
            // byte is zero, such as 256.
            if (r == 0)
                ParserException::raise(divideByZero);
            result = (op == Arith::Divide ? l / r : l % r) != 0;
            break;
        case Arith::BitAnd:
            result = (l & r) != 0;
            break;
        case Arith::BitOr:
            result = (l | r) != 0;
            break;
        case Arith::BitXor:
            result = l != r;
            break;
        case Arith::LogicalAnd:
            result = l != 0 && r != 0;
            break;
        case Arith::LogicalOr:
            result = l != 0 || r != 0;
            break;
        }
        return fromBool(result);
    }
    case Signed:
    case Unsigned: {
        const bool isSigned = m_kind == Signed;
        const quint64 l = m_bits;
        // The right operand is read in the left one's signedness. The work is then done in
        // quint64, where overflow wraps instead of being undefined. The result takes the left byte
        // size but is not cut to it: 127 + 1 in a signed byte stores 128, which toInteger() reads
        // back as -128.
        const quint64 r = isSigned ? quint64(right.toInteger()) : right.toUnsigned();
        quint64 result = 0;
        switch (op) {
        case Arith::Multiply:
            result = l * r;
            break;
        case Arith::Subtract:
            result = l - r;
            break;
        case Arith::Add:
            result = l + r;
            break;
        case Arith::Divide:
        case Arith::Remainder:
            // Needed besides the early test, because a remainder skips that one and because a
            // divisor can become zero when narrowed: 5 % 0.5 truncates to 5 % 0 and raises.
            if (r == 0)
                ParserException::raise(divideByZero);
            if (isSigned) {
                const qint64 sl = qint64(l);
                const qint64 sr = qint64(r);
                // The one quotient that overflows wraps, as two's complement hardware would
                // if it did not trap.
                if (sl == std::numeric_limits<qint64>::min() && sr == -1)
                    result = op == Arith::Divide ? l : 0;
                else
                    result = quint64(op == Arith::Divide ? sl / sr : sl % sr);
            } else {
                result = op == Arith::Divide ? l / r : l % r;
            }
            break;
        case Arith::BitAnd:
            result = l & r;
            break;
        case Arith::BitOr:
            result = l | r;
            break;
        case Arith::BitXor:
            result = l ^ r;
            break;
        case Arith::LogicalAnd:
            result = (l != 0 && r != 0) ? 1 : 0;
            break;
        case Arith::LogicalOr:
            result = (l != 0 || r != 0) ? 1 : 0;
            break;
        }
        return isSigned ? fromSigned(qint64(result), m_byteSize) : fromUnsigned(result, m_byteSize);
    }
    case Double: {
        const double l = doubleValue();
        const double r = right.toDouble();
        switch (op) {
        case Arith::Multiply:
            return fromDouble(l * r, m_byteSize);
        case Arith::Subtract:
            return fromDouble(l - r, m_byteSize);
        case Arith::Add:
            return fromDouble(l + r, m_byteSize);
        case Arith::Divide:
            if (r == 0.0)
                ParserException::raise(divideByZero);
            return fromDouble(l / r, m_byteSize);
        // Remainder, bitwise and logical operators have no meaning for a double on the left and
        // raise.
        default:
            ParserException::raise(unsupportedBinary);
        }
    }
    default:
        ParserException::raise(unsupportedBinary);
    }
}

ExpressionValue ExpressionValue::multiply(ExpressionValue right)
{
    return arithmetic(Arith::Multiply, right);
}

ExpressionValue ExpressionValue::subtract(ExpressionValue right)
{
    return arithmetic(Arith::Subtract, right);
}

// Pointer arithmetic has to be tried while the left side is still an object, because arithmetic()
// would resolve it to a plain value and lose what it points to. The right side is resolved first
// so that an integer variable works as an offset too. Without a parser, or for other objects, this
// is ordinary addition.
ExpressionValue ExpressionValue::add(ExpressionValue right, ExpressionParser *parser)
{
    right.resolve();
    if (m_kind == Object && parser && (right.m_kind == Signed || right.m_kind == Unsigned)) {
        ExpressionObject *target = object();
        if (parser->isPointer(target) || parser->isArray(target))
            return parser->pointerAdd(target, right.toInteger());
    }
    return arithmetic(Arith::Add, right);
}

ExpressionValue ExpressionValue::divide(ExpressionValue right)
{
    return arithmetic(Arith::Divide, right);
}

ExpressionValue ExpressionValue::remainder(ExpressionValue right)
{
    return arithmetic(Arith::Remainder, right);
}

ExpressionValue ExpressionValue::bitAnd(ExpressionValue right)
{
    return arithmetic(Arith::BitAnd, right);
}

ExpressionValue ExpressionValue::bitOr(ExpressionValue right)
{
    return arithmetic(Arith::BitOr, right);
}

ExpressionValue ExpressionValue::bitXor(ExpressionValue right)
{
    return arithmetic(Arith::BitXor, right);
}

ExpressionValue ExpressionValue::logicalAnd(ExpressionValue right)
{
    return arithmetic(Arith::LogicalAnd, right);
}

ExpressionValue ExpressionValue::logicalOr(ExpressionValue right)
{
    return arithmetic(Arith::LogicalOr, right);
}

// Returns a negative number, zero or a positive number for left below, equal to or above right,
// with right converted to the left operand's kind. The six comparison operators only test that
// sign. Values are compared rather than subtracted, since a difference could overflow.
int ExpressionValue::compare(Compare op, ExpressionValue &right)
{
    right.resolve();
    resolve();
    switch (m_kind) {
    case Bool: {
        const quint64 l = m_bits & 0xff;
        const quint64 r
                = right.m_kind == Object || right.m_kind == String ? 0 : (right.m_bits & 0xff);
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    case Signed: {
        const qint64 l = qint64(m_bits);
        const qint64 r = right.toInteger();
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    case Unsigned: {
        const quint64 r = right.toUnsigned();
        return m_bits < r ? -1 : (m_bits > r ? 1 : 0);
    }
    case String: {
        // A right operand that is not a string counts as an empty one. For Equal the result says
        // just same or different, not which text sorts first.
        const QString r = right.m_kind == String ? right.m_text : QString();
        if (op == Compare::Equal)
            return m_text == r ? 0 : 1;
        return QString::compare(m_text, r, Qt::CaseSensitive);
    }
    default:
        // Reached for a double, None or a still unresolved object on the left. Nothing is returned
        // after raise(), here and elsewhere, so it must always leave by throwing.
        ParserException::raise(unsupportedComparison);
    }
}

ExpressionValue ExpressionValue::equal(ExpressionValue right)
{
    return fromBool(compare(Compare::Equal, right) == 0);
}

ExpressionValue ExpressionValue::notEqual(ExpressionValue right)
{
    return fromBool(compare(Compare::Equal, right) != 0);
}

ExpressionValue ExpressionValue::less(ExpressionValue right)
{
    return fromBool(compare(Compare::Less, right) < 0);
}

ExpressionValue ExpressionValue::lessOrEqual(ExpressionValue right)
{
    return fromBool(compare(Compare::Less, right) <= 0);
}

ExpressionValue ExpressionValue::greater(ExpressionValue right)
{
    return fromBool(compare(Compare::Less, right) > 0);
}

ExpressionValue ExpressionValue::greaterOrEqual(ExpressionValue right)
{
    return fromBool(compare(Compare::Less, right) >= 0);
}

// The count must be Signed once resolved; a bool or an unsigned count raises.
ExpressionValue ExpressionValue::shift(bool left, ExpressionValue &right)
{
    right.resolve();
    resolve();
    if (right.m_kind != Signed)
        ParserException::raise("integer shift value expected");
    if (m_kind == Signed) {
        // Masking keeps the count within 0 to 63, as shifting a 64-bit value by more is undefined:
        // 65 shifts by 1 and -1 by 63. Left shifts work on the unsigned bits, right shifts of a
        // Signed value carry the sign down, so -8 >> 1 is -4.
        const unsigned count = unsigned(right.toInteger()) & 63u;
        const qint64 result = left ? qint64(m_bits << count) : (qint64(m_bits) >> count);
        return fromSigned(result, m_byteSize);
    }
    if (m_kind == Unsigned) {
        const unsigned count = unsigned(right.toUnsigned() & 63u);
        return fromUnsigned(left ? m_bits << count : m_bits >> count, m_byteSize);
    }
    ParserException::raise("can only shift numeric values");
}

ExpressionValue ExpressionValue::shiftLeft(ExpressionValue right)
{
    return shift(true, right);
}

ExpressionValue ExpressionValue::shiftRight(ExpressionValue right)
{
    return shift(false, right);
}

// Integers are negated as 0 - m_bits in unsigned arithmetic, so the smallest qint64 wraps to
// itself instead of overflowing. A bool becomes a number: true gives Signed -1.
ExpressionValue ExpressionValue::negate()
{
    resolve();
    switch (m_kind) {
    case Bool:
        return fromSigned(-qint64(m_bits & 0xff), m_byteSize);
    case Signed:
        return fromSigned(qint64(0 - m_bits), m_byteSize);
    case Unsigned:
        return fromUnsigned(0 - m_bits, m_byteSize);
    case Double:
        return fromDouble(-doubleValue(), m_byteSize);
    default:
        ParserException::raise(unsupportedUnary);
    }
}

// Flips all 64 bits and leaves the narrowing to the readers: 0x0f in an unsigned byte reads back
// as 0xf0 through toUnsigned().
ExpressionValue ExpressionValue::bitNot()
{
    resolve();
    if (m_kind == Signed)
        return fromSigned(qint64(~m_bits), m_byteSize);
    if (m_kind == Unsigned)
        return fromUnsigned(~m_bits, m_byteSize);
    ParserException::raise(unsupportedUnary);
}

// Uses the same zero tests as isTrue(), but resolves objects first and raises for strings and
// None, where isTrue() answers false.
ExpressionValue ExpressionValue::logicalNot()
{
    resolve();
    switch (m_kind) {
    case Bool:
        return fromBool((m_bits & 0xff) == 0);
    case Signed:
    case Unsigned:
        return fromBool(m_bits == 0);
    case Double:
        return fromBool(doubleValue() == 0.0);
    default:
        ParserException::raise(unsupportedUnary);
    }
}

// Bool, string, object and None have a fixed text and ignore the options. For numbers asChar wins
// over the radix, and a radix outside 2 to 36 falls back to 10.
QString
ExpressionValue::toString(int radix, bool asUnsigned, bool asChar, const QString &format) const
{
    switch (m_kind) {
    case Bool:
        return (m_bits & 0xff) ? QStringLiteral("true") : QStringLiteral("false");
    case String:
        return m_text;
    case Object:
        return object() ? object()->text(0) : QString();
    case None:
        return QString();
    default:
        break;
    }
    if (asChar) {
        const ushort c = ushort(m_bits & 0xffff);
        if (c >= 32 && c <= 126)
            return QString(QChar(c));
        return QStringLiteral("\\u") + QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0'));
    }
    if (radix < 2 || radix > 36)
        radix = 10;
    // Signed decimals go through the sign-extending read. With asUnsigned they fall through to
    // toUnsigned(), so -1 in four bytes prints as 4294967295.
    if (m_kind == Signed && radix == 10 && !asUnsigned)
        return formatSigned(toInteger(), 10);
    if (m_kind == Double && radix == 10)
        return formatDouble(doubleValue(), format.isEmpty() ? QStringLiteral("%g") : format);

    QString digits = formatUnsigned(toUnsigned(), radix);
    // Makes digits exactly width long, padding with zeros or cutting from the left. The cut
    // matters for bit fields, since toUnsigned() masks by byte size: -1 in a 3-bit field of a
    // four-byte integer yields 32 ones, and the last three remain as 0b111. A width of 0, from an
    // unknown size, leaves the digits alone.
    auto fitTo = [&digits](int width) {
        // Integer widths stop at 64 digits; a larger byte size from a hook pads no further.
        width = qMin(width, 64);
        if (width <= 0)
            return;
        if (digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        else
            digits = digits.right(width);
    };
    switch (radix) {
    case 16:
        // One hex digit covers four bits, rounded up for bit fields: 5 bits need (5 + 3) / 4 = 2
        // digits.
        fitTo(m_bitSize != 0 ? (m_bitSize + 3) / 4 : 2 * m_byteSize);
        return QStringLiteral("0x") + digits;
    case 8: {
        // The widths are the bits divided by three, rounded up: 8 bits need 3 digits, 64 need 22.
        // Shorter numbers are padded and nothing is cut; the prefix adds one more zero, so 8 in
        // one byte prints as 0010.
        const int width = m_byteSize == 1   ? 3
                          : m_byteSize == 2 ? 6
                          : m_byteSize == 4 ? 11
                          : m_byteSize == 8 ? 22
                                            : 0;
        if (digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        return QLatin1Char('0') + digits;
    }
    case 2:
        fitTo(m_bitSize != 0 ? m_bitSize : 8 * m_byteSize);
        return QStringLiteral("0b") + digits;
    default:
        return digits;
    }
}
