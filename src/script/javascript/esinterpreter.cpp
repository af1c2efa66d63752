// The byte-code interpreter of ESContext: a stack machine whose top value lives in the
// accumulator register, with the operators, comparisons and object operations it needs.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativearray.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativeglobal.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esopcodes.h"
#include "script/javascript/esproperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <unordered_set>

namespace {

// Reads operand i of the instruction at ip: 16 bits, high byte first, counted from the byte after
// the opcode. The bytes 0x01 0x2C give 300. The result lies between 0 and 65535, and an
// instruction takes 3 bytes with one operand and 5 with two.
inline int operandAt(const quint8 *ip, int i)
{
    return (ip[1 + 2 * i] << 8) | ip[2 + 2 * i];
}

// The names are interned once and handed out as pointers, since sameTypeEqual compares two strings
// of type ESStringType by address. A null value counts as an object, and an object counts as a
// function when it has a call record.
ESString *typeOf(const ESValue &value)
{
    static ESString *const undefinedName = internString(QStringLiteral("undefined"));
    static ESString *const objectName = internString(QStringLiteral("object"));
    static ESString *const booleanName = internString(QStringLiteral("boolean"));
    static ESString *const numberName = internString(QStringLiteral("number"));
    static ESString *const stringName = internString(QStringLiteral("string"));
    static ESString *const functionName = internString(QStringLiteral("function"));
    switch (value.type) {
    case ESUndefined:
        return undefinedName;
    case ESNull:
        return objectName;
    case ESBoolean:
        return booleanName;
    case ESNumber:
        return numberName;
    case ESStringType:
    case ESText:
        return stringName;
    case ESObjectType:
        return value.object && value.object->callRecord ? functionName : objectName;
    default:
        return undefinedName;
    }
}

// The floating remainder with the sign of the dividend, as fmod gives it, computed in
// integers where both operands are integral and exactly representable.
inline double floatRemainder(double dividend, double divisor)
{
    // 32-bit division is several times quicker than 64-bit division.
    if (std::fabs(dividend) <= 2147483647.0 && std::fabs(divisor) <= 2147483647.0) {
        // The bounds were tested first because converting a double out of range is undefined. They
        // also leave out -2147483648, whose remainder by -1 would overflow.
        const qint32 a = qint32(dividend);
        const qint32 b = qint32(divisor);
        // Converting back exposes a fraction: 5.5 becomes 5 and fails the test. A zero divisor is
        // refused here too and ends in fmod, which gives NaN.
        if (double(a) == dividend && double(b) == divisor && b != 0) {
            const qint32 r = a % b;
            // Integers have no negative zero, so the sign of the dividend is put back: -4 % 2 is
            // -0, while -7 % 3 is -1 as computed.
            return r == 0 && std::signbit(dividend) ? -0.0 : double(r);
        }
    }
    // Below 9.0e15 a double still holds whole numbers exactly, the limit being 2^53, about
    // 9.007e15, so the 64-bit remainder loses nothing.
    if (std::fabs(dividend) < 9.0e15 && std::fabs(divisor) < 9.0e15) {
        const qint64 a = qint64(dividend);
        const qint64 b = qint64(divisor);
        if (double(a) == dividend && double(b) == divisor && b != 0) {
            const qint64 r = a % b;
            return r == 0 && std::signbit(dividend) ? -0.0 : double(r);
        }
    }
    return std::fmod(dividend, divisor);
}

// The property name of a number or string key without any conversion that could run script
// code; nullptr for other keys. Taken by value, so that the caller's copy can stay in
// registers.
ESString *quickName(ESValue key)
{
    if (key.type == ESStringType)
        return key.string;
    // The range is tested before the cast, and NaN fails it. 7 gives the name of index 7; -1 and
    // 1.5 give nullptr, as their names need the general conversion.
    if (key.type == ESNumber && key.number >= 0 && key.number <= 4294967295.0
        && key.number == std::trunc(key.number))
        return indexName(quint32(key.number));
    return nullptr;
}

// The text of one side of a concatenation. A whole number (the common 'item' + i) is written
// into a buffer of its own rather than made into a text first, and a string is read where it
// is.
class TextPiece
{
public:
    TextPiece(ESContext *context, const ESValue &value)
    {
        const double n = value.number;
        // Whole numbers below 1e15 have at most 15 digits, so a sign and the digits fit m_digits.
        // NaN, infinities and fractions fail the test and go through toString. Negative zero comes
        // out as 0, since it is not less than 0.
        if (value.type == ESNumber && n == std::trunc(n) && std::fabs(n) < 1e15) {
            quint64 magnitude = quint64(std::fabs(n));
            char reversed[20];
            int count = 0;
            // The digits come out lowest first, 120 as 0, 2, 1, and are copied in reverse below.
            do {
                reversed[count++] = char('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
            m_digitCount = 0;
            if (n < 0)
                m_digits[m_digitCount++] = '-';
            while (count > 0)
                m_digits[m_digitCount++] = reversed[--count];
        } else if (value.type == ESText && value.text->isShort()) {
            // Cell and string are borrowed, not copied: a piece must not outlive the value it was
            // made from.
            m_cell = value.text;
        } else if (value.type == ESStringType) {
            m_string = &value.string->text;
        } else {
            // m_string points to this object's own m_text, which is why a piece must not be
            // copied: the copy would point at the text of the first.
            m_text = toString(context, value);
            m_string = &m_text;
        }
    }
    TextPiece(const TextPiece &) = delete;
    TextPiece &operator=(const TextPiece &) = delete;

    int size() const
    {
        if (m_digitCount >= 0)
            return m_digitCount;
        return m_cell ? m_cell->size() : m_string->size();
    }
    void appendTo(QString &text) const
    {
        if (m_digitCount >= 0)
            text.append(QLatin1String(m_digits, m_digitCount));
        else if (m_cell)
            m_cell->appendTo(text);
        else
            text.append(*m_string);
    }
    // Writes the piece as Latin-1 bytes, or returns false when a character is beyond it.
    bool writeLatin1(char *out) const
    {
        // The caller has made sure that size() bytes fit into out. On false, the characters before
        // the offending one have already been written, so the contents of out are to be dropped.
        if (m_digitCount >= 0) {
            std::memcpy(out, m_digits, size_t(m_digitCount));
            return true;
        }
        if (m_cell) {
            const QLatin1String text = m_cell->latin1();
            std::memcpy(out, text.data(), size_t(text.size()));
            return true;
        }
        const int n = m_string->size();
        const QChar *c = m_string->constData();
        for (int i = 0; i < n; ++i) {
            if (c[i].unicode() >= 0x100)
                return false;
            out[i] = char(c[i].unicode());
        }
        return true;
    }

private:
    // One source is in use at a time, asked for in this order: digits when m_digitCount is not
    // negative, then m_cell, then m_string, which points to a foreign text or to m_text.
    QString m_text;
    const ESTextCell *m_cell = nullptr;
    const QString *m_string = nullptr;
    char m_digits[24];
    int m_digitCount = -1;
};

// Whether the key is a number that indexes an array element.
inline bool elementIndex(const ESValue &key, quint32 *index)
{
    if (key.type != ESNumber || !(key.number >= 0 && key.number <= 2147483646.0))
        return false;
    *index = quint32(key.number);
    // A fraction fails here, 2.5 against 2, after the index has been written; its contents count
    // only when the result is true.
    return double(*index) == key.number;
}

// SUB, MUL, DIV or MOD of two numbers.
double arithmeticResult(int opcode, double l, double r)
{
    // Expects the plain opcode: a compound form is one higher and would land in the default branch
    // as a remainder. memberCompound subtracts the 1 first.
    switch (opcode) {
    case OpSub:
        return l - r;
    case OpMul:
        return l * r;
    case OpDiv:
        return l / r;
    default:
        return floatRemainder(l, r);
    }
}

// A bitwise operator or shift on the 32-bit integers of two values, left converted first.
double bitwiseResult(ESContext *context, int opcode, const ESValue &left, const ESValue &right)
{
    // Two statements, because converting an object may run script code and the order is visible to
    // the script.
    const qint32 l = toInt32(context, left);
    const qint32 r = toInt32(context, right);
    // Five bits of the count are used, as shifting by 32 or more is undefined in C++: 1 << 33
    // shifts by 1 and gives 2.
    const int shift = r & 31;
    switch (opcode) {
    case OpBitAnd:
        return l & r;
    case OpBitOr:
        return l | r;
    case OpBitXor:
        return l ^ r;
    case OpShl:
        // Shifted as unsigned so that a bit may move into the sign: 1 << 31 gives -2147483648.
        return qint32(quint32(l) << shift);
    case OpShr:
        return l >> shift;
    default:
        // The unsigned shift fills with zeros and the result stays unsigned: -1 >>> 0 gives
        // 4294967295, where -1 >> 0 stays -1.
        return quint32(l) >> shift;
    }
}

// A String, or a Text value; the two count as one type wherever types are compared.
inline int comparableType(int type)
{
    return type == ESText ? ESStringType : type;
}

// Requires types that comparableType maps to the same one; with others the wrong payload would be
// read. The callers, equals and the identity operators, test that first.
bool sameTypeEqual(const ESValue &left, const ESValue &right)
{
    switch (left.type) {
    case ESUndefined:
    case ESNull:
        return true;
    case ESBoolean:
    case ESNumber:
        return left.number == right.number; // false when either is NaN
    case ESStringType:
        // Relies on interning: two strings are the same text exactly when they are the same
        // object. As soon as a Text is involved, the characters are compared.
        if (right.type == ESStringType)
            return left.string == right.string;
        return right.text->equals(left.string->text);
    case ESText:
        if (right.type == ESText)
            return left.text->equals(*right.text);
        return left.text->equals(right.string->text);
    case ESObjectType:
        return left.object == right.object;
    default:
        return false;
    }
}

// Copies the type and the payload of a value. The four bytes between them carry nothing, and a
// copy of the whole record would make the interpreter keep them in a register of their own and
// merge them back at every copy of its accumulator.
inline void assign(ESValue &to, const ESValue &from)
{
    to.type = from.type;
    to.bits = from.bits;
}

} // namespace

// Registers a running level for the current line and unregisters it however it ends.
struct RunScope
{
    // Puts this level at the head of the list of running levels, starting at the first instruction
    // and with no try handlers. currentLine and step reach the level through m_run.
    RunScope(ESContext *context, const ESCode *code)
        : context(context)
        , state{code, code->code.data(), context->m_run, {}}
    {
        context->m_run = &state;
    }
    ~RunScope()
    {
        // An error already recorded the line of the instruction that raised it. The line of a
        // return is read only once no code runs: an inner level's return leaves it to the
        // outer levels, whose line is worked out from their own instruction while they run.
        if (finished && !state.outer)
            context->syncLine();
        // Runs on errors too, so m_run does not keep a pointer to a level that is gone. syncLine
        // comes first because it reads this level through m_run.
        context->m_run = state.outer;
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

    ESContext *context;
    ESContext::RunState state;
    // Set where the code returns, as against an error leaving it.
    bool finished = false;
};

// With code running, the line comes from the innermost level: the table is indexed by the byte
// offset of the recorded instruction. run() records that instruction at chosen points, so the
// answer is as recent as the last one. Without running code, or with an offset beyond the table,
// the stored line is given.
int ESContext::currentLine() const
{
    if (!m_run)
        return m_currentLine;
    const ESCode *code = m_run->code;
    const size_t offset = size_t(m_run->ip - code->code.data());
    return offset < code->lines.size() ? code->lines[offset] : m_currentLine;
}

void ESContext::syncLine()
{
    m_currentLine = currentLine();
}

// typeid gives the dynamic type, which during the base constructor is still ESContext; asked
// there, the answer would be false for a derived host as well.
bool ESContext::pollsKeepRunning() const
{
    // The base answers true every time; only hosts that replace it need asking.
    return typeid(*this) != typeid(ESContext);
}

// A scope chain is a list of link objects: value holds the object whose names are searched, and
// prototype leads to the next link outwards. The first link is the one asked here.
ESObject *ESContext::activationObject()
{
    if (!m_scopeChain || !m_scopeChain->value.isObject() || !m_scopeChain->value.object)
        throw ESFatalError(QStringLiteral("no activation object"));
    return m_scopeChain->value.object;
}

// Finds a variable kept in the activation object by position instead of name. Arguments come first
// and locals follow, so callers add m_argumentCount for a local. The reference holds until the
// properties vector grows.
ESSlot &ESContext::activationSlot(int index)
{
    ESObject *activation = activationObject();
    if (index < 0 || size_t(index) >= activation->properties.size())
        throw ESFatalError(QStringLiteral("activation entry out of range"));
    return activation->properties[size_t(index)];
}

// Finds a global variable by its position among the properties of the global object, so positions
// must not shift while code refers to them. The cast in the test turns a negative index into a
// huge one, which is refused.
ESValue &ESContext::globalSlot(int index)
{
    std::vector<ESSlot> &properties = m_globalObject->properties;
    if (size_t(index) >= properties.size())
        throw ESFatalError(QStringLiteral("global entry out of range"));
    return properties[size_t(index)].value;
}

// Callers pass nullptr for a callee that is not an object, so this one check covers both that case
// and an object without a call record.
void ESContext::call(ESObject *callee, ESObject *thisObject, int argumentCount)
{
    if (!callee || !callee->callRecord)
        throwError(m_typeErrorClass.get(), QStringLiteral("not a function object"));
    invoke(callee, thisObject, argumentCount);
}

ESObject *ESContext::newArgumentsObject()
{
    ESObject *arguments = newObjectWith(m_objectPrototype, m_objectClass.get());
    // The smaller count wins: with 1 argument passed and an m_argumentCount of 3, the object has
    // one entry and length 1, and the unfilled places do not appear.
    const int count = std::min(m_passedCount, m_argumentCount);
    arguments->properties.reserve(size_t(count) + 2);
    for (int i = 0; i < count; ++i)
        arguments->appendProperty(indexName(quint32(i)), 0, m_argumentBase[i]);
    arguments->appendProperty(standardNames().length, DontEnum, ESValue::fromNumber(count));
    arguments->appendProperty(standardNames().callee,
                              DontEnum,
                              m_function ? ESValue::fromObject(m_function) : ESValue());
    return arguments;
}

// Replaces the object in the accumulator with a list object: the names under 0, 1, 2 and so on,
// plus the members index and length that OpNext reads. The names are gathered once, so a property
// added during the loop is not visited.
void ESContext::enumerate()
{
    if (!m_accumulator.isObject())
        toObject(m_accumulator);
    std::vector<ESString *> names;
    // Remembers names by address, so that one found on an object nearer the start is not listed
    // again for its prototypes.
    std::unordered_set<const ESString *> seen;
    for (const ESObject *o = m_accumulator.object; o; o = o->prototype) {
        // An array's elements come first, in index order.
        for (size_t i = 0; i < o->elements.size(); ++i) {
            if (o->elements[i].type == ESHole)
                continue;
            ESString *name = indexName(quint32(i));
            if (seen.insert(name).second)
                names.push_back(name);
        }
        for (const ESSlot &slot : o->properties) {
            if (!slot.name || (slot.attributes & DontEnum) || !seen.insert(slot.name).second)
                continue;
            names.push_back(slot.name);
        }
    }
    ESObject *list = newObjectWith(m_objectPrototype, m_objectClass.get());
    list->properties.reserve(names.size() + 2);
    for (size_t j = 0; j < names.size(); ++j)
        putIndex(this, list, quint32(j), ESValue::fromString(names[j]));
    putProperty(this, list, standardNames().index, ESValue::fromNumber(0));
    putProperty(this, list, standardNames().length, ESValue::fromNumber(double(names.size())));
    m_accumulator = ESValue::fromObject(list);
}

// Leaves the sum in the accumulator and may change both operands. leftFirst sets which side is
// reduced to a primitive first, which a script can observe: memberCompound asks for the left,
// OpAdd for the right.
void ESContext::addValues(ESValue &left, ESValue &right, bool leftFirst)
{
    if (leftFirst) {
        toPrimitive(left, ESHintNone);
        toPrimitive(right, ESHintNone);
    } else {
        toPrimitive(right, ESHintNone);
        toPrimitive(left, ESHintNone);
    }
    if (left.type == ESText && left.text->extendable()) {
        // s += piece: the longer text shares the left one's buffer, extended in place.
        const TextPiece r(this, right);
        reserveText(qint64(left.text->size()) + r.size());
        ESTextCell *longer = takeTextCell(r.size());
        auto *shorter = const_cast<ESTextCell *>(left.text);
        QString &characters = shorter->extendableCharacters();
        // Remembers where the characters lie, to tell after the append whether the buffer was
        // reallocated.
        const QChar *before = characters.constData();
        r.appendTo(characters);
        // A buffer that moved to grow is new memory; the old one is gone.
        if (characters.constData() != before)
            m_textBytesSinceCollection += qint64(characters.capacity()) * qint64(sizeof(QChar));
        longer->assignExtended(*shorter);
        m_accumulator = ESValue::fromText(longer);
        return;
    }
    // One string is enough to make this a concatenation: 'a' + 1 is a1, whereas 1 + true adds up
    // to 2.
    if (left.isString() || right.isString()) {
        const TextPiece l(this, left);
        const TextPiece r(this, right);
        const int leftSize = l.size();
        const int size = leftSize + r.size();
        // A short result in Latin-1 goes straight into its cell.
        char latin1[ESTextCell::shortCapacity];
        // If the left piece fits in Latin-1 but the right does not, latin1 holds half a result and
        // is dropped; the general way below starts afresh.
        if (size <= ESTextCell::shortCapacity && l.writeLatin1(latin1)
            && r.writeLatin1(latin1 + leftSize)) {
            m_accumulator = newLatin1Text(latin1, size);
            return;
        }
        reserveText(qint64(size));
        QString text;
        text.reserve(l.size() + r.size());
        l.appendTo(text);
        r.appendTo(text);
        m_accumulator = newText(text);
    } else {
        m_accumulator = ESValue::fromNumber(numberValue(this, left) + numberValue(this, right));
    }
}

// Compares for LT and LE. undefinedResult is set for LT with a NaN, whose result the caller may
// turn into undefined; LE with a NaN is plainly false.
bool ESContext::lessThan(ESValue &left, ESValue &right, bool orEqual, bool *undefinedResult)
{
    *undefinedResult = false;
    // The right side is converted before the left, an order that script code run by the
    // conversions can observe.
    toPrimitive(right, ESHintNumber);
    toPrimitive(left, ESHintNumber);
    if (left.isString() && right.isString()) {
        const QString l = left.stringText();
        const QString r = right.stringText();
        // Two strings compare by character code, so '10' is less than '9'; as numbers it would be
        // the other way round. LE is worked out as not greater.
        return orEqual ? !(r < l) : l < r;
    }
    const double l = numberValue(this, left);
    const double r = numberValue(this, right);
    if (std::isnan(l) || std::isnan(r)) {
        *undefinedResult = !orEqual;
        return false;
    }
    return orEqual ? l <= r : l < r;
}

// Each round converts one side and compares again, until the types agree or no rule applies. For
// true == '1', true becomes 1, then '1' becomes 1, and the numbers are equal. The operands are
// taken by value, so the conversions stay in here.
bool ESContext::equals(ESValue left, ESValue right)
{
    for (;;) {
        const int lt = comparableType(left.type);
        const int rt = comparableType(right.type);
        if (lt == rt)
            return sameTypeEqual(left, right);
        // Null and undefined equal each other but nothing of another type: null == 0 finds no rule
        // below and gives false.
        if ((lt == ESUndefined && rt == ESNull) || (lt == ESNull && rt == ESUndefined))
            return true;
        if (lt == ESNumber && rt == ESStringType) {
            toNumber(this, right);
        } else if (lt == ESStringType && rt == ESNumber) {
            toNumber(this, left);
        } else if (lt == ESBoolean) {
            toNumber(this, left);
        } else if (rt == ESBoolean) {
            toNumber(this, right);
        } else if (lt == ESObjectType && (rt == ESNumber || rt == ESStringType)) {
            toPrimitive(left, ESHintNone);
        } else if (rt == ESObjectType && (lt == ESNumber || lt == ESStringType)) {
            toPrimitive(right, ESHintNone);
        } else {
            return false;
        }
    }
}

// ++ and -- on a member: the object is on the stack, the key in the accumulator.
void ESContext::memberStep(int opcode)
{
    ESValue object;
    popInto(object);
    if (!object.isObject())
        toObject(object);
    // The key is converted once and the name used for reading and writing, so a key object's
    // script code runs a single time.
    ESString *name = toPropertyName(m_accumulator);
    // The old value is made a number even for the postfix form: on a member holding '5', m++
    // yields 5 and stores 6.
    const double old = numberValue(this, getProperty(this, object.object, name));
    const bool increment = opcode == OpPreIncX || opcode == OpPostIncX;
    const double updated = increment ? old + 1 : old - 1;
    putProperty(this, object.object, name, ESValue::fromNumber(updated));
    const bool prefix = opcode == OpPreIncX || opcode == OpPreDecX;
    m_accumulator = ESValue::fromNumber(prefix ? updated : old);
}

// A compound assignment to a member: the value below the object on the stack, the key in
// the accumulator; the accumulator receives the new value.
void ESContext::memberCompound(int opcode)
{
    // The object lies on top of the value, so it comes off first; the value follows once the old
    // member has been read.
    ESValue object;
    popInto(object);
    if (!object.isObject())
        toObject(object);
    ESString *name = toPropertyName(m_accumulator);
    ESValue old = getProperty(this, object.object, name);
    ESValue value;
    popInto(value);
    // The compound opcode is the plain one plus 1. ADD goes its own way because it may
    // concatenate, and addValues leaves the result in the accumulator by itself.
    if (opcode == OpAdd + 1) {
        addValues(old, value, true);
        putProperty(this, object.object, name, m_accumulator);
        return;
    }
    const int op = opcode - 1;
    const bool bitwise = op == OpBitAnd || op == OpBitOr || op == OpBitXor || op == OpShl
                         || op == OpShr || op == OpUshr;
    const double result
            = bitwise ? bitwiseResult(this, op, old, value)
                      : arithmeticResult(op, numberValue(this, old), numberValue(this, value));
    m_accumulator = ESValue::fromNumber(result);
    putProperty(this, object.object, name, m_accumulator);
}

// Translates the code of a function into a short list of steps that steps() can run on plain
// numbers without the interpreter's stack. m_stepCount stays -1 through the early returns, and a
// count is stored at the very end, so a partly decoded list can be told from a complete one.
void ESContext::RepeatedCall::decodeArithmetic()
{
    m_stepCount = -1;
    m_oneStep = false;
    // A host that is asked before every instruction sees each of them run.
    if (m_context->m_pollsKeepRunning || m_count > maxArithmeticArguments)
        return;
    const std::vector<quint8> &bytes = m_code->code;
    const std::vector<double> &numbers = m_code->numbers;
    // Each instruction becomes a step; a jump keeps its target's offset until every step's
    // offset is known. Jumps go forward only.
    int offsets[maxSteps];
    int count = 0;
    for (size_t at = 0; at < bytes.size(); ++count) {
        if (count == maxSteps)
            return;
        // baseOpcode undoes the fusing: a fused form counts as its first instruction, and the
        // others it stands for are decoded from the bytes that follow.
        const int opcode = baseOpcode(bytes[at]);
        Step step{Add, 0, 0.0};
        size_t size = 1;
        switch (opcode) {
        case OpGetA:
        case OpNum:
        case OpJF:
        case OpJT:
        case OpJ: {
            if (at + 3 > bytes.size())
                return;
            const int operand = operandAt(&bytes[at], 0);
            size = 3;
            if (opcode == OpGetA) {
                // steps() uses this index on its arguments array without testing it again.
                if (operand >= m_count)
                    return;
                step = {PushArgument, operand, 0.0};
            } else if (opcode == OpNum) {
                if (size_t(operand) >= numbers.size())
                    return;
                step = {PushConstant, 0, numbers[size_t(operand)]};
            } else {
                // Refusing a target at or before the jump itself rules out loops, which is what
                // makes steps() end.
                if (size_t(operand) <= at)
                    return;
                step = {opcode == OpJF   ? JumpIfFalse
                        : opcode == OpJT ? JumpIfTrue
                                         : Jump,
                        operand,
                        0.0};
            }
            break;
        }
        case OpNum0:
        case OpNum1:
        case OpNum2:
        case OpNum3:
        case OpNum4:
        case OpNumM1:
            // OpNum0 to OpNum4 are consecutive, so the difference of the opcodes is the constant:
            // OpNum3 pushes 3.
            step = {PushConstant, 0, opcode == OpNumM1 ? -1.0 : double(opcode - OpNum0)};
            break;
        case OpAdd:
        case OpSub:
        case OpMul:
        case OpDiv:
        case OpMod:
        case OpNeg:
        case OpLt:
        case OpLe:
        case OpEq:
        case OpNe:
        case OpRet:
        case OpRetU: {
            static const struct
            {
                int opcode;
                Operation operation;
            } simple[] = {{OpAdd, Add},
                          {OpSub, Subtract},
                          {OpMul, Multiply},
                          {OpDiv, Divide},
                          {OpMod, Remainder},
                          {OpNeg, Negate},
                          {OpLt, Less},
                          {OpLe, LessOrEqual},
                          {OpEq, Equal},
                          {OpNe, NotEqual},
                          {OpRet, Return},
                          {OpRetU, ReturnUndefined}};
            for (const auto &entry : simple) {
                if (entry.opcode == opcode)
                    step.operation = entry.operation;
            }
            break;
        }
        // Whatever else the code does, such as a call or a member access, leaves it to the
        // interpreter.
        default:
            return;
        }
        offsets[count] = int(at);
        m_steps[count] = step;
        at += size;
    }
    const auto jumps = [](int operation) {
        return operation == JumpIfFalse || operation == JumpIfTrue || operation == Jump;
    };
    for (int i = 0; i < count; ++i) {
        Step &step = m_steps[i];
        if (!jumps(step.operation))
            continue;
        // Turns the byte offset into a step number. With offsets 0, 3, 6, 7 a target of 6 becomes
        // step 2, while 5 lies inside an instruction, finds 6 instead and is refused.
        const int *found = std::lower_bound(offsets + i + 1, offsets + count, step.operand);
        if (found == offsets + count || *found != step.operand)
            return;
        step.operand = int(found - offsets);
    }
    // The number of values the code has pushed and not used at each step, the same on every
    // way there (-1 where none leads); the first push keeps the caller's accumulator, which
    // no step may read. The deepest the stack goes is what the interpreter needs room for.
    int depths[maxSteps];
    std::fill(depths, depths + count, -1);
    depths[0] = 0;
    // Notes the depth with which a step is entered. A step past the end is refused, and so is one
    // that two ways reach with different depths, since steps() could then not rely on what lies
    // where.
    const auto reach = [&](int step, int depth) {
        if (step >= count || (depths[step] >= 0 && depths[step] != depth))
            return false;
        depths[step] = depth;
        return true;
    };
    int deepest = 0;
    // One pass is enough: jumps lead forward, so the depth of a step is settled before the pass
    // gets to it.
    for (int i = 0; i < count; ++i) {
        const int depth = depths[i];
        if (depth < 0)
            continue;
        const Step &step = m_steps[i];
        int needs = 2;
        int after = depth - 1;
        switch (step.operation) {
        case PushArgument:
        case PushConstant:
            needs = 0;
            after = depth + 1;
            break;
        case Negate:
            needs = 1;
            after = depth;
            break;
        case JumpIfFalse:
        case JumpIfTrue:
            // The condition is used up on both ways: the target gets depth - 1 here, and the next
            // step the same through after.
            needs = 1;
            if (depth < 1 || !reach(step.operand, depth - 1))
                return;
            break;
        // Nothing runs on from a jump into the next step, so that step gets a depth only if
        // another way leads there.
        case Jump:
            if (!reach(step.operand, depth))
                return;
            continue;
        case Return:
            if (depth < 1)
                return;
            continue;
        case ReturnUndefined:
            // It pushes the accumulator first.
            deepest = std::max(deepest, depth + 1);
            continue;
        default:
            break;
        }
        // Also refuses code whose last step could run on past the end, as reach() fails for that
        // step number.
        if (depth < needs || after > maxDepth || !reach(i + 1, after))
            return;
        deepest = std::max(deepest, after);
    }
    // Where the interpreter would find no room for a value on some way through the code, the
    // calls go through it.
    const ESContext *const c = m_context;
    if (qint64(m_stackTop) + 1 + m_argumentCount + m_localCount + deepest > c->m_stackCapacity)
        return;
    // One operation on two arguments or constants, or the negation of one, and its return.
    const auto operand = [&](int i, int place) {
        // A place of -1 in m_oneOperands says that the constant at the same place is meant;
        // otherwise it is an argument number.
        if (m_steps[i].operation == PushArgument) {
            m_oneOperands[place] = m_steps[i].operand;
            return true;
        }
        m_oneOperands[place] = -1;
        m_oneConstants[place] = m_steps[i].number;
        return m_steps[i].operation == PushConstant;
    };
    // A negation has one operand; it is stored at both places, so that both hold valid entries.
    if (count >= 3 && m_steps[1].operation == Negate && m_steps[2].operation == Return) {
        m_oneStep = operand(0, 0) && operand(0, 1);
        m_oneOperation = Negate;
    } else if (count >= 4 && m_steps[2].operation <= Remainder && m_steps[3].operation == Return) {
        // The test relies on the enumeration keeping the arithmetic operations up to Remainder and
        // the rest after it. GETA 0, GETA 1, SUB, RET becomes one subtraction with the operands 0
        // and 1.
        m_oneStep = operand(0, 0) && operand(1, 1);
        m_oneOperation = m_steps[2].operation;
    }
    m_stepCount = count;
}

// Runs the decoded steps on the arguments. On false the result is untouched and nothing outside
// has changed, so the same call can still be run by the interpreter. The checks made in
// decodeArithmetic are relied on: depth, step numbers and argument numbers are not tested again.
bool ESContext::RepeatedCall::steps(const ESValue *arguments, ESValue &result) const
{
    // Numbers, and the true, false and undefined of comparisons, each as the interpreter
    // makes them (an undefined value's payload is 0).
    struct
    {
        int type;
        double number;
    } values[maxDepth];
    int depth = 0;
    for (const Step *step = m_steps;;) {
        switch (step->operation) {
        case PushArgument: {
            const ESValue &argument = arguments[step->operand];
            // Other types need conversions that may run script code or give a text, which the
            // steps do not know.
            if (argument.type != ESNumber)
                return false;
            values[depth].type = ESNumber;
            values[depth++].number = argument.number;
            ++step;
            continue;
        }
        case PushConstant:
            values[depth].type = ESNumber;
            values[depth++].number = step->number;
            ++step;
            continue;
        case Negate:
            if (values[depth - 1].type != ESNumber)
                return false;
            values[depth - 1].number = -values[depth - 1].number;
            ++step;
            continue;
        case JumpIfFalse:
        case JumpIfTrue: {
            // As the interpreter takes a number, true or false, or undefined (a comparison
            // with NaN) for a condition.
            const auto &condition = values[--depth];
            const bool holds = condition.type == ESNumber
                                       ? !(condition.number == 0 || std::isnan(condition.number))
                                       : condition.type == ESBoolean && condition.number != 0;
            // Jumps when the condition matches the kind of jump: a false condition takes
            // JumpIfFalse, as false == false, and passes JumpIfTrue by.
            step = holds == (step->operation == JumpIfTrue) ? m_steps + step->operand : step + 1;
            continue;
        }
        case Jump:
            step = m_steps + step->operand;
            continue;
        case Return:
            result.type = values[depth - 1].type;
            result.number = values[depth - 1].number;
            return true;
        case ReturnUndefined:
            result = ESValue();
            return true;
        default:
            break;
        }
        // The rest take two values. The left place receives the result and the depth drops by one:
        // for 5 - 3 at depth 2, the 2 ends up in place 0 with depth 1.
        auto &left = values[depth - 2];
        const auto &right = values[depth - 1];
        if (left.type != ESNumber || right.type != ESNumber)
            return false;
        const double l = left.number;
        const double r = right.number;
        const auto truth = [&](bool holds) {
            left.type = ESBoolean;
            left.number = holds ? 1.0 : 0.0;
        };
        switch (step->operation) {
        case Less:
            // A NaN makes Less undefined but LessOrEqual false, as in lessThan.
            if (std::isnan(l) || std::isnan(r)) {
                left.type = ESUndefined;
                left.number = 0.0;
            } else {
                truth(l < r);
            }
            break;
        case LessOrEqual:
            truth(l <= r);
            break;
        case Equal:
            truth(l == r);
            break;
        case NotEqual:
            truth(l != r);
            break;
        default:
            left.number = numberResult(step->operation, l, r);
            break;
        }
        --depth;
        ++step;
    }
}

// Makes floatRemainder, which is local to this source, available to the class, so that both ways
// of running a function agree on % down to the sign of zero.
double ESContext::RepeatedCall::remainder(double l, double r)
{
    return floatRemainder(l, r);
}

// Whatever the listing has written to standard output is flushed before the error is raised, so
// that it appears even if the error ends the program.
void ESContext::unexecutable(const ESCode *code, const quint8 *ip)
{
    ESCompiler::listInstruction(this, code, int(ip - code->code.data()));
    std::fflush(stdout);
    throwError(m_typeErrorClass.get(), QStringLiteral("??"));
}

// One instruction with the registers in the context's fields; the next instruction, or
// nullptr when the code returns.
const quint8 *ESContext::step(const ESCode *code, const quint8 *ip)
{
    // run() has brought the fields up to date and recorded ip before coming here, and reads the
    // fields back afterwards. Moving the local ip does not change the line reported for an error,
    // which comes from the recorded instruction.
    const quint8 *const start = code->code.data();
    const size_t length = code->code.size();
    const double *const numbers = code->numbers.data();
    ESString *const *const symbols = code->symbols.data();
    // The accumulator is the top value of the stack: an instruction that adds a value pushes the
    // old one first, and one that uses a value up refills it by popInto.
    ESValue &a = m_accumulator;

// A jump backwards or to the instruction itself goes through safePoint, so a loop closed here
// passes it on each turn. The cast makes a negative target fail the range test too.
#define ES_JUMP(target) \
    do { \
        const int to = (target); \
        if (size_t(to) >= length) \
            throw ESFatalError(QStringLiteral("jump out of the code")); \
        if (start + to <= ip) \
            safePoint(); \
        ip = start + to; \
    } while (0)

    switch (*ip) {
    case OpNum:
        pushAccumulator();
        a = ESValue::fromNumber(numbers[operandAt(ip, 0)]);
        ip += 3;
        break;
    case OpNum0:
    case OpNum1:
    case OpNum2:
    case OpNum3:
    case OpNum4:
        pushAccumulator();
        a = ESValue::fromNumber(*ip - OpNum0);
        ++ip;
        break;
    case OpNumM1:
        pushAccumulator();
        a = ESValue::fromNumber(-1);
        ++ip;
        break;
    case OpNull:
        pushAccumulator();
        a = ESValue::null();
        ++ip;
        break;
    case OpTrue:
    case OpFalse:
        pushAccumulator();
        a = booleanValue(*ip == OpTrue);
        ++ip;
        break;
    case OpUndefined:
        pushAccumulator();
        a = ESValue();
        ++ip;
        break;
    case OpThis:
        pushAccumulator();
        a = ESValue::fromObject(m_thisObject);
        ++ip;
        break;
    case OpStr:
        pushAccumulator();
        a = ESValue::fromString(symbols[operandAt(ip, 0)]);
        ip += 3;
        break;
    case OpNew:
    case OpNewA: {
        // The constructor is in the accumulator and its arguments are the top count places of the
        // stack, the last one uppermost.
        const int count = *ip == OpNewA ? operandAt(ip, 0) : 0;
        if (!a.isObject() || !a.object || !a.object->constructRecord)
            throwError(m_typeErrorClass.get(),
                       QStringLiteral("new must be given a constructor object"));
        if (count > m_stackTop)
            throw ESFatalError(QStringLiteral("stack underflow"));
        // The stack top is lowered after the call, so the arguments stay part of the live stack
        // while the constructor runs.
        ESObject *object = construct(a.object, count, m_stack.get() + (m_stackTop - count));
        a = ESValue::fromObject(object);
        m_stackTop -= count;
        ip += *ip == OpNewA ? 3 : 1;
        break;
    }
    case OpDrop:
        popInto(a);
        ++ip;
        break;
    case OpDup:
        pushAccumulator();
        ++ip;
        break;
    case OpVoid:
        a = ESValue();
        ++ip;
        break;
    case OpTypeof:
        a = ESValue::fromString(typeOf(a));
        ++ip;
        break;
    case OpEnum:
        enumerate();
        ++ip;
        break;
    case OpNext: {
        if (!a.isObject() || !a.object) {
            syncLine();
            throw ESFatalError(QStringLiteral("tos isn't a property object"));
        }
        ESObject *list = a.object;
        // The list made by enumerate is in the accumulator. While names are left, the next one
        // replaces it and the jump is taken; at the end the value below comes back and execution
        // continues behind the instruction. With a length of 2, the indexes 0 and 1 give names and
        // 2 ends the loop.
        const double i = numberValue(this, getProperty(this, list, standardNames().index));
        const double n = numberValue(this, getProperty(this, list, standardNames().length));
        // The enumeration object is reachable by its hidden name; an index a script set
        // out of range ends the loop.
        if (i >= 0 && i < n && i < 4294967295.0) {
            putProperty(this, list, standardNames().index, ESValue::fromNumber(i + 1));
            a = getProperty(this, list, indexName(quint32(i)));
            ES_JUMP(operandAt(ip, 0));
        } else {
            popInto(a);
            ip += 3;
        }
        break;
    }
    case OpClosure: {
        const ESCode *source = codeObject(operandAt(ip, 0));
        if (!source)
            throw ESFatalError(QStringLiteral("no code for closure"));
        pushAccumulator();
        ESObject *function = newObjectWith(m_functionPrototype, m_functionClass.get());
        auto record = std::make_unique<ESFunctionRecord>();
        record->code = std::make_unique<ESCode>(*source);
        record->parameterCount = source->argumentCount;
        record->localCount = source->localCount;
        // Keeps the scope chain of the moment the closure is made, with the variables of the
        // functions around it.
        record->closureScope = m_scopeChain;
        function->setCallRecord(std::move(record), true);
        putProperty(
                this, function, standardNames().length, ESValue::fromNumber(source->argumentCount));
        // A new prototype object per closure, tied to the function in both directions through
        // prototype and constructor.
        ESObject *prototype = newObjectWith(m_objectPrototype, m_objectClass.get());
        putProperty(this, function, standardNames().prototype, ESValue::fromObject(prototype));
        putProperty(this, prototype, standardNames().constructor, ESValue::fromObject(function));
        a = ESValue::fromObject(function);
        ip += 3;
        break;
    }
    case OpMkArray: {
        const int count = operandAt(ip, 0);
        // The last element is still in the accumulator; pushing it makes the elements lie side by
        // side. For [1, 2, 3] the stack holds 1 and 2, the accumulator 3. With a count of 0 the
        // push saves the previous value, and nothing is taken.
        pushAccumulator();
        if (count > m_stackTop)
            throw ESFatalError(QStringLiteral("stack underflow"));
        m_stackTop -= count;
        a = ESValue::fromObject(newArray(count, m_stack.get() + m_stackTop));
        ip += 3;
        break;
    }
    case OpNewObj:
        pushAccumulator();
        a = ESValue::fromObject(newObjectWith(m_objectPrototype, m_objectClass.get()));
        ++ip;
        break;
    case OpWith: {
        if (!a.isObject())
            toObject(a);
        // Puts the object at the front of the scope chain through a link of its own, which leaves
        // the object itself unchanged. OpEndWith takes the link off again.
        ESObject *link = newObject();
        link->prototype = m_scopeChain;
        link->value = a;
        m_scopeChain = link;
        popInto(a);
        ++ip;
        break;
    }
    case OpEndWith:
        if (m_scopeChain)
            m_scopeChain = m_scopeChain->prototype;
        ++ip;
        break;
    case OpInitF: {
        // The value is in the accumulator and the object below it. The object goes back into the
        // accumulator, so that further members can be added to it.
        ESValue object;
        popInto(object);
        if (object.isObject() && object.object)
            putProperty(this, object.object, symbols[operandAt(ip, 0)], a);
        a = object;
        ip += 3;
        break;
    }
    case OpCallW: {
        const int count = operandAt(ip, 1);
        // Pushes the last argument, or with no arguments the value to keep, so that the arguments
        // lie together on the stack.
        pushAccumulator();
        ESObject *found = nullptr;
        // found receives the object in which the name was met, and that object becomes this for
        // the call.
        a = lookupName(symbols[operandAt(ip, 0)], &found);
        ip += 5;
        call(a.isObject() ? a.object : nullptr, found, count);
        break;
    }
    case OpCallF: {
        const int count = operandAt(ip, 1);
        if (!a.isObject())
            toObject(a);
        // The object is in the accumulator and the arguments are on the stack already, so no push
        // is needed. It becomes this.
        ESObject *object = a.object;
        const ESValue callee = getProperty(this, object, symbols[operandAt(ip, 0)]);
        ip += 5;
        call(callee.isObject() ? callee.object : nullptr, object, count);
        break;
    }
    case OpCallG:
    case OpCallA:
    case OpCallAM:
    case OpCallL:
    case OpCallLM: {
        const int k = operandAt(ip, 0);
        const int count = operandAt(ip, 1);
        ESValue callee;
        switch (*ip) {
        case OpCallG:
            callee = globalSlot(k);
            break;
        case OpCallA:
            callee = m_argumentBase[k];
            break;
        case OpCallL:
            // The frame holds the arguments first and the locals behind them: with 2 arguments,
            // local 0 is entry 2.
            callee = m_argumentBase[m_argumentCount + k];
            break;
        case OpCallAM:
            callee = activationSlot(k).value;
            break;
        default:
            callee = activationSlot(m_argumentCount + k).value;
            break;
        }
        pushAccumulator();
        a = ESValue::fromObject(m_globalObject);
        ip += 5;
        call(callee.isObject() ? callee.object : nullptr, m_globalObject, count);
        break;
    }
    case OpCallX: {
        const int count = operandAt(ip, 0);
        // The key is in the accumulator, with the object below it and the arguments below that.
        ESString *key = toPropertyName(a);
        popInto(a);
        if (!a.isObject())
            toObject(a);
        ESObject *object = a.object;
        const ESValue callee = getProperty(this, object, key);
        ip += 3;
        call(callee.isObject() ? callee.object : nullptr, object, count);
        break;
    }
    case OpCallV: {
        const int count = operandAt(ip, 0);
        ip += 3;
        call(a.isObject() ? a.object : nullptr, m_globalObject, count);
        break;
    }
    case OpGetW:
        pushAccumulator();
        a = lookupName(symbols[operandAt(ip, 0)]);
        ip += 3;
        break;
    case OpGetF: {
        if (!a.isObject())
            toObject(a);
        ESObject *object = a.object;
        a = getProperty(this, object, symbols[operandAt(ip, 0)]);
        ip += 3;
        break;
    }
    // A fused form on the slow path runs its first instruction; the rest follow as written.
    case OpGetG:
    case OpGetGNumJLT:
        pushAccumulator();
        a = globalSlot(operandAt(ip, 0));
        ip += 3;
        break;
    case OpGetA:
    case OpGetAAdd:
        pushAccumulator();
        a = m_argumentBase[operandAt(ip, 0)];
        ip += 3;
        break;
    case OpGetL:
    case OpGetLAdd:
    case OpGetLNumJLT:
    case OpGetLGetLJLT:
    case OpGetLGetLAddPutL:
        pushAccumulator();
        a = m_argumentBase[m_argumentCount + operandAt(ip, 0)];
        ip += 3;
        break;
    case OpGetAM:
        pushAccumulator();
        a = activationSlot(operandAt(ip, 0)).value;
        ip += 3;
        break;
    case OpGetLM:
        pushAccumulator();
        a = activationSlot(m_argumentCount + operandAt(ip, 0)).value;
        ip += 3;
        break;
    case OpGetX: {
        ESValue object;
        popInto(object);
        if (!object.isObject())
            toObject(object);
        // An array's element is read by its number, without a name for it.
        quint32 index;
        // Keys that are negative, fractional or not numbers make elementIndex fail and are looked
        // up by name, in arrays as well.
        if (isArray(this, object.object) && elementIndex(a, &index))
            a = getIndex(this, object.object, index);
        else
            a = getProperty(this, object.object, toPropertyName(a));
        ++ip;
        break;
    }
    case OpPutW:
        // Storing uses the value up: the accumulator is refilled from the stack. Code that still
        // needs the value has to duplicate it before.
        assignName(symbols[operandAt(ip, 0)], a);
        popInto(a);
        ip += 3;
        break;
    case OpPutF: {
        ESValue value;
        popInto(value);
        if (!a.isObject())
            toObject(a);
        putProperty(this, a.object, symbols[operandAt(ip, 0)], value);
        popInto(a);
        ip += 3;
        break;
    }
    case OpPutG:
        globalSlot(operandAt(ip, 0)) = a;
        popInto(a);
        ip += 3;
        break;
    case OpPutA:
        m_argumentBase[operandAt(ip, 0)] = a;
        popInto(a);
        ip += 3;
        break;
    case OpPutL:
        m_argumentBase[m_argumentCount + operandAt(ip, 0)] = a;
        popInto(a);
        ip += 3;
        break;
    case OpPutAM:
        activationSlot(operandAt(ip, 0)).value = a;
        popInto(a);
        ip += 3;
        break;
    case OpPutLM:
        activationSlot(m_argumentCount + operandAt(ip, 0)).value = a;
        popInto(a);
        ip += 3;
        break;
    case OpPutX: {
        ESValue object;
        ESValue value;
        // From the top: the key in the accumulator, then the object, then the value, hence the
        // order of the two pops.
        popInto(object);
        popInto(value);
        if (!object.isObject())
            toObject(object);
        quint32 index;
        if (isArray(this, object.object) && elementIndex(a, &index))
            ESNativeArray::putElement(this, object.object, index, value);
        else
            putProperty(this, object.object, toPropertyName(a), value);
        popInto(a);
        ++ip;
        break;
    }
    case OpAdd: {
        ESValue left;
        popInto(left);
        if (left.type == ESNumber && a.type == ESNumber) {
            a.number = left.number + a.number;
        } else {
            // a refers to the accumulator, into which addValues writes its result; the copy keeps
            // the right operand apart from it.
            ESValue right = a;
            addValues(left, right, false);
        }
        ++ip;
        break;
    }
    case OpSub:
    case OpMul:
    case OpDiv:
    case OpMod: {
        ESValue left;
        popInto(left);
        // Converted in a statement of its own, so that the left operand's conversion comes before
        // the right one's.
        const double l = numberValue(this, left);
        const double result = arithmeticResult(*ip, l, numberValue(this, a));
        a = ESValue::fromNumber(result);
        ++ip;
        break;
    }
    case OpBitAnd:
    case OpBitOr:
    case OpBitXor:
    case OpShl:
    case OpShr:
    case OpUshr: {
        ESValue left;
        popInto(left);
        const double result = bitwiseResult(this, *ip, left, a);
        a = ESValue::fromNumber(result);
        ++ip;
        break;
    }
    case OpAdd + 1:
    case OpSub + 1:
    case OpMul + 1:
    case OpDiv + 1:
    case OpMod + 1:
    case OpBitAnd + 1:
    case OpBitOr + 1:
    case OpBitXor + 1:
    case OpShl + 1:
    case OpShr + 1:
    case OpUshr + 1:
        memberCompound(*ip);
        ++ip;
        break;
    case OpIncG:
    case OpIncA:
    case OpIncL:
    case OpIncM:
    case OpIncLM:
    case OpDecG:
    case OpDecA:
    case OpDecL:
    case OpDecAM:
    case OpDecLM: {
        const int op = *ip;
        const int k = operandAt(ip, 0);
        // Relies on the increments being numbered up to OpIncLM and the decrements above it.
        const bool increment = op <= OpIncLM;
        const auto slot = [&]() -> ESValue & {
            switch (op) {
            case OpIncG:
            case OpDecG:
                return globalSlot(k);
            case OpIncA:
            case OpDecA:
                return m_argumentBase[k];
            case OpIncL:
            case OpDecL:
                return m_argumentBase[m_argumentCount + k];
            case OpIncM:
            case OpDecAM:
                return activationSlot(k).value;
            default:
                return activationSlot(m_argumentCount + k).value;
            }
        };
        ESValue &variable = slot();
        if (variable.type == ESNumber) {
            variable.number += increment ? 1 : -1;
        } else {
            // Converting may run script code that moves the entry; find it again.
            ESValue value = variable;
            toNumber(this, value);
            value.number += increment ? 1 : -1;
            slot() = value;
        }
        ip += 3;
        break;
    }
    case OpPreIncX:
    case OpPostIncX:
    case OpPreDecX:
    case OpPostDecX:
        memberStep(*ip);
        ++ip;
        break;
    case OpDeleteW: {
        pushAccumulator();
        ESString *name = symbols[operandAt(ip, 0)];
        bool deleted = false;
        // Deals with the innermost object that has the name, and stops there even when it may not
        // be deleted. A name found nowhere gives false.
        for (ESObject *link = m_scopeChain; link; link = link->prototype) {
            ESObject *scoped = link->value.isObject() ? link->value.object : nullptr;
            ESSlot *slot = scoped ? scoped->findOwn(name) : nullptr;
            if (!slot)
                continue;
            // The slot is emptied instead of removed, so the slots after it keep the positions
            // that globalSlot and activationSlot use.
            if (!(slot->attributes & DontDelete)) {
                *slot = ESSlot();
                deleted = true;
            }
            break;
        }
        a = booleanValue(deleted);
        ip += 3;
        break;
    }
    case OpDeleteX: {
        ESValue object;
        popInto(object);
        if (!object.isObject())
            toObject(object);
        a = booleanValue(deleteOwnProperty(object.object, toPropertyName(a)));
        ++ip;
        break;
    }
    case OpLt:
    case OpLe:
    case OpLtJF:
    case OpLeJF: {
        ESValue left;
        popInto(left);
        // On this path a fused form is treated as the bare comparison; the JF behind it runs next
        // as an instruction of its own, as ip moves on by 1.
        const bool orEqual = baseOpcode(*ip) == OpLe;
        if (left.type == ESNumber && a.type == ESNumber) {
            const double l = left.number;
            const double r = a.number;
            // 1 < NaN gives undefined and 1 <= NaN gives false; both count as false in a
            // condition.
            if (std::isnan(l) || std::isnan(r))
                a = orEqual ? esFalseValue() : ESValue();
            else
                a = booleanValue(orEqual ? l <= r : l < r);
        } else {
            ESValue right = a;
            bool undefinedResult = false;
            const bool result = lessThan(left, right, orEqual, &undefinedResult);
            a = undefinedResult ? ESValue() : booleanValue(result);
        }
        ++ip;
        break;
    }
    case OpJLT: {
        ESValue left;
        popInto(left);
        bool result;
        if (left.type == ESNumber && a.type == ESNumber) {
            result = left.number < a.number;
        } else {
            ESValue right = a;
            bool undefinedResult = false;
            result = lessThan(left, right, false, &undefinedResult);
        }
        // Both operands are gone now, and the accumulator is back to the value below them, whether
        // or not the jump is taken. With a NaN result is false, so it is not.
        popInto(a);
        if (result)
            ES_JUMP(operandAt(ip, 0));
        else
            ip += 3;
        break;
    }
    case OpEq:
    case OpNe: {
        ESValue left;
        popInto(left);
        bool result;
        if (left.type == ESNumber && a.type == ESNumber)
            result = left.number == a.number;
        else
            result = equals(left, a);
        a = booleanValue(*ip == OpEq ? result : !result);
        ++ip;
        break;
    }
    case OpIdentity:
    case OpIdentity + 1: {
        ESValue left;
        popInto(left);
        // Nothing is converted: 1 === '1' is false, whereas a String and a Text with the same
        // characters are identical.
        const bool result
                = comparableType(left.type) == comparableType(a.type) && sameTypeEqual(left, a);
        a = booleanValue(*ip == OpIdentity ? result : !result);
        ++ip;
        break;
    }
    case OpLogNot:
        a = booleanValue(!toBoolean(this, a));
        ++ip;
        break;
    case OpBitNot:
        a = ESValue::fromNumber(~toInt32(this, a));
        ++ip;
        break;
    case OpPos:
        if (a.type != ESNumber)
            toNumber(this, a);
        ++ip;
        break;
    case OpNeg:
        if (a.type != ESNumber)
            toNumber(this, a);
        a.number = -a.number;
        ++ip;
        break;
    case OpLogAnd:
        // A false left operand is itself the result and stays in the accumulator over the jump: 0
        // && f() gives 0 without calling f. A true one is dropped to make way for the right
        // operand.
        if (toBoolean(this, a)) {
            popInto(a);
            ip += 3;
        } else {
            ES_JUMP(operandAt(ip, 0));
        }
        break;
    case OpLogOr:
        // The mirror image of OpLogAnd: a true left operand is kept and jumped with, a false one
        // is dropped.
        if (toBoolean(this, a)) {
            ES_JUMP(operandAt(ip, 0));
        } else {
            popInto(a);
            ip += 3;
        }
        break;
    case OpJ:
        ES_JUMP(operandAt(ip, 0));
        break;
    case OpJT:
    case OpJF: {
        // A boolean needs no call; other types go through toBoolean. The condition is used up
        // before the jump, on both ways.
        const bool condition = a.type == ESBoolean ? a.number != 0 : toBoolean(this, a);
        popInto(a);
        if (condition == (*ip == OpJT))
            ES_JUMP(operandAt(ip, 0));
        else
            ip += 3;
        break;
    }
    case OpJTDrop:
        // When the condition is true, the value below it is dropped too; otherwise that value
        // stays, back in the accumulator, for the instruction that follows.
        if (toBoolean(this, a)) {
            popInto(a);
            popInto(a);
            ES_JUMP(operandAt(ip, 0));
        } else {
            popInto(a);
            ip += 3;
        }
        break;
    case OpRet:
        return nullptr;
    case OpRetU:
        pushAccumulator();
        a = ESValue();
        return nullptr;
    case OpThrow:
        // The line is stored before the throw, because the level it is read from is gone once the
        // error has left it.
        syncLine();
        throw ESException(a);
    case OpArguments:
        pushAccumulator();
        a = ESValue::fromObject(newArgumentsObject());
        ++ip;
        break;
    case OpTry:
        // Notes what the finally block needs to start after an error: its offset, and the stack
        // top and scope chain of this moment, since the error may come from deeper in either.
        m_run->tryHandlers.push_back(TryHandler{operandAt(ip, 0), m_stackTop, m_scopeChain});
        ip += 3;
        break;
    case OpEndTry:
        // Takes the innermost handler off, so that later errors in this code do not enter its
        // finally block.
        if (!m_run->tryHandlers.empty())
            m_run->tryHandlers.pop_back();
        ++ip;
        break;
    case OpFinally: {
        // Below the return offset: the accumulator, and no error.
        const int back = int(ip + 3 - start);
        pushAccumulator();
        // Leaves three things for OpEndFinally: the old accumulator and an undefined error on the
        // stack, and the offset of the next instruction in the accumulator. The catch clause in
        // run() builds the same layout with -1 as the offset.
        a = ESValue();
        pushAccumulator();
        a = ESValue::fromNumber(back);
        ES_JUMP(operandAt(ip, 0));
        break;
    }
    case OpEndFinally: {
        const ESValue back = a;
        ESValue error;
        popInto(error);
        popInto(a);
        // The offset has been an ordinary script value meanwhile, so it must prove to be a whole
        // number below the code's length; NaN fails the comparison with its own integral part.
        if (!back.isNumber() || back.number != std::trunc(back.number)
            || back.number >= double(length))
            throw ESFatalError(QStringLiteral("finally without its entry"));
        // Entered for a script error: it goes on its way out.
        if (back.number < 0)
            throw ESException(error);
        ES_JUMP(int(back.number));
        break;
    }
    default:
        // INC, DEC and codes no generator emits.
        unexecutable(code, ip);
    }
    return ip;
#undef ES_JUMP
}

// Runs the code until it returns, the host stops it or an error leaves it, with the result of a
// return in m_accumulator. The handlers below deal with frequent cases on numbers and known slots;
// they jump to op_slow before changing anything when a case is not theirs, so that step() finds
// the operands as they were.
void ESContext::run(const ESCode *code)
{
    RunScope scope(this, code);
    const size_t length = code->code.size();
    // Every code the compiler makes ends with a return, so execution never runs past it;
    // jumps are checked where they are taken.
    if (length == 0 || (code->code.back() != OpRet && code->code.back() != OpRetU))
        throw ESFatalError(QStringLiteral("code without return"));
    const quint8 *const start = code->code.data();
    const double *const numbers = code->numbers.data();
    ESString *const *const symbols = code->symbols.data();
    const bool poll = m_pollsKeepRunning;
    // These pointers are kept for the whole run, also across calls, so the stack and the frame
    // must stay where they are meanwhile.
    ESValue *const stack = m_stack.get();
    const int capacity = m_stackCapacity;
    ESValue *const arguments = m_argumentBase;
    const ESClass *const arrays = m_arrayClass.get();
    const ESString *const lengthName = m_lengthName;
    const int argumentCount = m_argumentCount;
    // The common instructions work on local copies of the accumulator and the stack top;
    // the fields are brought up to date before anything that may read them (calls,
    // conversions of objects, the collector, errors) and read back afterwards. The rest
    // run in step() on the fields.
    ESValue acc;
    int top;
    const quint8 *ip = start;

    // Each instruction jumps straight to the next one's handler (threaded dispatch).
    static void *const handlers[256] = {
            &&op_num,         &&op_small,      &&op_small,
            &&op_small,       &&op_small,      &&op_small,
            &&op_numM1,       &&op_null,       &&op_boolean,
            &&op_boolean,     &&op_undefined,  &&op_this,
            &&op_str,         &&op_slow,       &&op_slow,
            &&op_drop,        &&op_dup,        &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_getG,       &&op_getA,
            &&op_getL,        &&op_slow,       &&op_slow,
            &&op_getX,        &&op_slow,       &&op_slow,
            &&op_putG,        &&op_putA,       &&op_putL,
            &&op_slow,        &&op_slow,       &&op_putX,
            &&op_add,         &&op_slow,       &&op_sub,
            &&op_slow,        &&op_mul,        &&op_slow,
            &&op_div,         &&op_slow,       &&op_mod,
            &&op_slow,        &&op_bitwise,    &&op_slow,
            &&op_bitwise,     &&op_slow,       &&op_bitwise,
            &&op_slow,        &&op_bitwise,    &&op_slow,
            &&op_bitwise,     &&op_slow,       &&op_bitwise,
            &&op_slow,        &&op_slow,       &&op_incG,
            &&op_incA,        &&op_incL,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_decG,
            &&op_decA,        &&op_decL,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_lt,         &&op_le,
            &&op_eq,          &&op_ne,         &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_neg,        &&op_slow,
            &&op_slow,        &&op_jump,       &&op_jt,
            &&op_jf,          &&op_slow,       &&op_jlt,
            &&op_ret,         &&op_retU,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_getLAdd,     &&op_getAAdd,    &&op_getLNumJLT,
            &&op_getLGetLJLT, &&op_getGNumJLT, &&op_getLGetLAddPutL,
            &&op_ltJF,        &&op_ltJF,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,        &&op_slow,       &&op_slow,
            &&op_slow,
    };
    // With a host to ask, each opcode leads to op_poll, which finds the real handler through the
    // first table.
    static void *const polled[256] = {
#define ES_POLL4 &&op_poll, &&op_poll, &&op_poll, &&op_poll
#define ES_POLL32 ES_POLL4, ES_POLL4, ES_POLL4, ES_POLL4, ES_POLL4, ES_POLL4, ES_POLL4, ES_POLL4
            ES_POLL32, ES_POLL32, ES_POLL32, ES_POLL32, ES_POLL32, ES_POLL32, ES_POLL32, ES_POLL32
#undef ES_POLL32
#undef ES_POLL4
    };
    void *const *const dispatch = poll ? polled : handlers;

// This pair moves the registers to the fields and back. Code that reads the fields without an
// ES_SYNC before it would see an old stack top and accumulator.
#define ES_SYNC() (m_stackTop = top, assign(m_accumulator, acc))
#define ES_RELOAD() (top = m_stackTop, assign(acc, m_accumulator))
// A host that replaces keepRunning is asked before every instruction: its dispatch goes
// through op_poll first, so that a run without one tests nothing per instruction.
#define ES_NEXT() goto *dispatch[*ip]
// The instruction is recorded before the error so that the error gets its line. Handlers push
// before they move ip, so it still points to the instruction that failed.
#define ES_PUSH() \
    do { \
        if (top >= capacity) { \
            scope.state.ip = ip; \
            stackTooSmall(); \
        } \
        assign(stack[top++], acc); \
    } while (0)
// A jump visits safePoint only when it does not lead forward and one of the allocation limits is
// reached, which keeps tight loops cheap. The registers are not reloaded after it, so safePoint
// must leave the accumulator and the stack top as they are.
#define ES_JUMP_TO(target) \
    do { \
        const int to = (target); \
        if (size_t(to) >= length) { \
            scope.state.ip = ip; \
            throw ESFatalError(QStringLiteral("jump out of the code")); \
        } \
        if (start + to <= ip \
            && (m_handedOutSinceCollection >= collectionThreshold \
                || m_textBytesSinceCollection + m_storageBytesSinceCollection \
                           >= m_nextByteCheck)) { \
            ES_SYNC(); \
            safePoint(); \
        } \
        ip = start + to; \
        ES_NEXT(); \
    } while (0)
// Tests before anything is popped, since step() expects both operands still in place.
#define ES_NUMBERS_OR_SLOW() \
    do { \
        if (stack[top - 1].type != ESNumber || acc.type != ESNumber) \
            goto op_slow; \
    } while (0)
// The expression uses the names l and r. The type of acc is already ESNumber, so writing the
// number is enough.
#define ES_ARITHMETIC(expression) \
    do { \
        ES_NUMBERS_OR_SLOW(); \
        const double l = stack[--top].number; \
        const double r = acc.number; \
        acc.number = (expression); \
        ++ip; \
        ES_NEXT(); \
    } while (0)
#define ES_COMPARISON(expression) \
    do { \
        ES_NUMBERS_OR_SLOW(); \
        const double l = stack[--top].number; \
        const double r = acc.number; \
        assign(acc, (expression)); \
        ++ip; \
        ES_NEXT(); \
    } while (0)
// Changes the variable where it is and leaves the accumulator alone. Other types need a
// conversion, which step() makes.
#define ES_STEP(variable, delta) \
    do { \
        ESValue &v = (variable); \
        if (v.type != ESNumber) \
            goto op_slow; \
        v.number += (delta); \
        ip += 3; \
        ES_NEXT(); \
    } while (0)

    // A script error raised in a try block with a finally block (TRY) enters that block
    // and resumes the loop there; the block raises the error again at its end.
    for (;;) {
        try {
            // Loads the registers at the start, and again after the catch clause below has changed
            // the fields.
            ES_RELOAD();
            ES_NEXT();

        op_poll:
            scope.state.ip = ip;
            ES_SYNC();
            if (!keepRunning()) {
                // Stopping counts as a return, not as an error: no finally block runs, and
                // m_stoppedByHost tells it from a normal end.
                m_stoppedByHost = true;
                scope.finished = true;
                return;
            }
            ES_RELOAD();
            // A fused form would run the rest of its sequence before the next check: here its
            // first instruction runs alone, in step(), and the others after their own checks.
            if (*ip > OpLast)
                goto op_slow;
            // Through the first table, as dispatch would lead straight back here.
            goto *handlers[*ip];
        op_num:
            ES_PUSH();
            assign(acc, ESValue::fromNumber(numbers[operandAt(ip, 0)]));
            ip += 3;
            ES_NEXT();
        op_small:
            ES_PUSH();
            assign(acc, ESValue::fromNumber(*ip - OpNum0));
            ++ip;
            ES_NEXT();
        op_numM1:
            ES_PUSH();
            assign(acc, ESValue::fromNumber(-1));
            ++ip;
            ES_NEXT();
        op_null:
            ES_PUSH();
            assign(acc, ESValue::null());
            ++ip;
            ES_NEXT();
        op_boolean:
            ES_PUSH();
            assign(acc, ESValue::fromBoolean(*ip == OpTrue));
            ++ip;
            ES_NEXT();
        op_undefined:
            ES_PUSH();
            assign(acc, ESValue());
            ++ip;
            ES_NEXT();
        op_this:
            ES_PUSH();
            assign(acc, ESValue::fromObject(m_thisObject));
            ++ip;
            ES_NEXT();
        op_str:
            ES_PUSH();
            assign(acc, ESValue::fromString(symbols[operandAt(ip, 0)]));
            ip += 3;
            ES_NEXT();
        op_neg:
            if (acc.type != ESNumber)
                goto op_slow;
            acc.number = -acc.number;
            ++ip;
            ES_NEXT();
        op_drop:
            // Relies on the code being balanced, with a value pushed for each one popped, as do
            // the other handlers that pop.
            assign(acc, stack[--top]);
            ++ip;
            ES_NEXT();
        op_dup:
            ES_PUSH();
            ++ip;
            ES_NEXT();
        op_getG:
            ES_PUSH();
            // Unlike the arguments, global entries are not reached through a kept pointer: the
            // vector may move when a property is added.
            assign(acc, globalSlot(operandAt(ip, 0)));
            ip += 3;
            ES_NEXT();
        op_getA:
            ES_PUSH();
            assign(acc, arguments[operandAt(ip, 0)]);
            ip += 3;
            ES_NEXT();
        op_getL:
            ES_PUSH();
            assign(acc, arguments[argumentCount + operandAt(ip, 0)]);
            ip += 3;
            ES_NEXT();
        op_putG:
            assign(globalSlot(operandAt(ip, 0)), acc);
            assign(acc, stack[--top]);
            ip += 3;
            ES_NEXT();
        op_putA:
            assign(arguments[operandAt(ip, 0)], acc);
            assign(acc, stack[--top]);
            ip += 3;
            ES_NEXT();
        op_putL:
            assign(arguments[argumentCount + operandAt(ip, 0)], acc);
            assign(acc, stack[--top]);
            ip += 3;
            ES_NEXT();
        op_add:
            ES_ARITHMETIC(l + r);
        op_sub:
            ES_ARITHMETIC(l - r);
        op_mul:
            ES_ARITHMETIC(l * r);
        op_div:
            ES_ARITHMETIC(l / r);
        op_mod:
            ES_ARITHMETIC(floatRemainder(l, r));
        op_bitwise : {
            ES_NUMBERS_OR_SLOW();
            const ESValue left = stack[--top];
            ESValue right; // a copy, so that acc can stay in registers
            assign(right, acc);
            // With two numbers the conversions run no script code, so the fields need not be
            // brought up to date.
            assign(acc, ESValue::fromNumber(bitwiseResult(this, *ip, left, right)));
            ++ip;
            ES_NEXT();
        }
        op_getX : {
            // An element or member of an object by a number or string key; a host class's
            // getProperty may run script code, so the fields are brought up to date first.
            ESObject *o = stack[top - 1].type == ESObjectType ? stack[top - 1].object : nullptr;
            // An array's element by its number: no name and no class.
            if (o && acc.type == ESNumber && !o->elements.empty()) {
                // NaN and negative keys fail the range test, and 1.5 fails when its index 1 is
                // converted back. A hole is no element, so it is left to the general ways below.
                const double key = acc.number;
                if (key >= 0 && key < double(o->elements.size())) {
                    const size_t index = size_t(key);
                    if (double(index) == key && o->elements[index].type != ESHole) {
                        assign(acc, o->elements[index]);
                        --top;
                        ++ip;
                        ES_NEXT();
                    }
                }
            }
            // Other element reads of arrays take the slow path, which names no index.
            if (o && acc.type == ESNumber && o->objectClass == arrays)
                goto op_slow;
            ESString *name = o ? quickName(acc) : nullptr;
            if (!name)
                goto op_slow;
            // The object's place is given up before the fields are written, so the call sees the
            // stack as it is after the instruction. The stack top is not read back: getProperty
            // has to leave it unchanged.
            --top;
            scope.state.ip = ip;
            ES_SYNC();
            assign(acc, getProperty(this, o, name));
            assign(m_accumulator, acc);
            ++ip;
            ES_NEXT();
        }
        op_putX : {
            // The value lies at top - 2 and the object at top - 1; the key is in acc.
            ESObject *o = stack[top - 1].type == ESObjectType ? stack[top - 1].object : nullptr;
            // An array's element by its number, inside its elements and its length.
            if (o && acc.type == ESNumber && !o->elements.empty() && !o->properties.empty()
                && o->properties.front().name == lengthName
                && o->properties.front().value.type == ESNumber) {
                // Staying below the length as well means that no length has to be raised; a write
                // at or past either end goes through step() or the lookup by name.
                const double key = acc.number;
                if (key >= 0 && key < double(o->elements.size())
                    && key < o->properties.front().value.number) {
                    const size_t index = size_t(key);
                    if (double(index) == key) {
                        o->elements[index] = stack[top - 2];
                        top -= 2;
                        assign(acc, stack[--top]);
                        ++ip;
                        ES_NEXT();
                    }
                }
            }
            if (o && acc.type == ESNumber && o->objectClass == arrays)
                goto op_slow;
            ESString *name = o ? quickName(acc) : nullptr;
            if (!name)
                goto op_slow;
            // Copied because its place is above the new stack top, where script code run by
            // putProperty may write.
            const ESValue value = stack[top - 2];
            top -= 2;
            assign(acc, stack[--top]);
            scope.state.ip = ip;
            ES_SYNC();
            putProperty(this, o, name, value);
            ++ip;
            ES_NEXT();
        }
        // The fused forms: a sequence in one step where its values are numbers, else its
        // first instruction alone. The instructions they stand for follow in the code.
        op_getLAdd : {
            const ESValue &right = arguments[argumentCount + operandAt(ip, 0)];
            if (acc.type != ESNumber || right.type != ESNumber)
                goto op_getL;
            // The push of GETL and the pop of ADD cancel out, so the sum goes straight into acc.
            // The 4 bytes skipped are 3 for the first instruction and 1 for the second.
            acc.number = acc.number + right.number;
            ip += 4;
            ES_NEXT();
        }
        op_getAAdd : {
            const ESValue &right = arguments[operandAt(ip, 0)];
            if (acc.type != ESNumber || right.type != ESNumber)
                goto op_getA;
            acc.number = acc.number + right.number;
            ip += 4;
            ES_NEXT();
        }
        op_getLNumJLT : {
            // The sequence pushes two values on its way; where they would not fit, the
            // instructions run one by one and report it.
            const ESValue &left = arguments[argumentCount + operandAt(ip, 0)];
            // The sequence is 9 bytes: three instructions of 3 each, with the later operands read
            // at ip + 3 and ip + 6.
            if (left.type != ESNumber || top + 2 > capacity || size_t(ip - start) + 9 > length)
                goto op_getL;
            // A NaN on the left compares false and runs on. Neither way changes acc or the stack,
            // since JLT would take off again what the sequence pushes.
            if (left.number < numbers[operandAt(ip + 3, 0)])
                ES_JUMP_TO(operandAt(ip + 6, 0));
            ip += 9;
            ES_NEXT();
        }
        op_getLGetLJLT : {
            const ESValue &left = arguments[argumentCount + operandAt(ip, 0)];
            const ESValue &right = arguments[argumentCount + operandAt(ip + 3, 0)];
            if (left.type != ESNumber || right.type != ESNumber || top + 2 > capacity
                || size_t(ip - start) + 9 > length)
                goto op_getL;
            if (left.number < right.number)
                ES_JUMP_TO(operandAt(ip + 6, 0));
            ip += 9;
            ES_NEXT();
        }
        op_getLGetLAddPutL : {
            const ESValue &left = arguments[argumentCount + operandAt(ip, 0)];
            const ESValue &right = arguments[argumentCount + operandAt(ip + 3, 0)];
            if (left.type != ESNumber || right.type != ESNumber || top + 2 > capacity
                || size_t(ip - start) + 10 > length)
                goto op_getL;
            // The bytes are GETL 3, GETL 3, ADD 1 and PUTL 3, which puts the target's operand at
            // ip + 7. The target may be one of the two sources, as the sum is complete before it
            // is stored.
            arguments[argumentCount + operandAt(ip + 7, 0)]
                    = ESValue::fromNumber(left.number + right.number);
            ip += 10;
            ES_NEXT();
        }
        op_getGNumJLT : {
            // Goes to step() when the sequence does not fit in the code, and to the plain GETG
            // when the global is no number or the stack is too full.
            if (size_t(ip - start) + 9 > length)
                goto op_slow;
            const ESValue &left = globalSlot(operandAt(ip, 0));
            if (left.type != ESNumber || top + 2 > capacity)
                goto op_getG;
            if (left.number < numbers[operandAt(ip + 3, 0)])
                ES_JUMP_TO(operandAt(ip + 6, 0));
            ip += 9;
            ES_NEXT();
        }
        op_incG:
            ES_STEP(globalSlot(operandAt(ip, 0)), 1);
        op_incA:
            ES_STEP(arguments[operandAt(ip, 0)], 1);
        op_incL:
            ES_STEP(arguments[argumentCount + operandAt(ip, 0)], 1);
        op_decG:
            ES_STEP(globalSlot(operandAt(ip, 0)), -1);
        op_decA:
            ES_STEP(arguments[operandAt(ip, 0)], -1);
        op_decL:
            ES_STEP(arguments[argumentCount + operandAt(ip, 0)], -1);
        op_lt:
            // LT alone has the undefined outcome; in the three comparisons below a NaN gives
            // false, false and true.
            ES_COMPARISON(std::isnan(l) || std::isnan(r) ? ESValue() : ESValue::fromBoolean(l < r));
        op_le:
            ES_COMPARISON(ESValue::fromBoolean(l <= r));
        op_eq:
            ES_COMPARISON(ESValue::fromBoolean(l == r));
        op_ne:
            ES_COMPARISON(ESValue::fromBoolean(l != r));
        op_jlt : {
            ES_NUMBERS_OR_SLOW();
            const bool less = stack[top - 1].number < acc.number;
            --top;
            assign(acc, stack[--top]);
            if (less)
                ES_JUMP_TO(operandAt(ip, 0));
            ip += 3;
            ES_NEXT();
        }
        op_ltJF : {
            // LT or LE on two numbers and the JF after it; a NaN makes either false.
            ES_NUMBERS_OR_SLOW();
            // LT and LE are 1 byte and JF 3, hence 4; JF's operand is read from ip + 1.
            if (size_t(ip - start) + 4 > length)
                goto op_slow;
            const double l = stack[top - 1].number;
            const double r = acc.number;
            const bool condition = *ip == OpLtJF ? l < r : l <= r;
            // Drops the left operand and moves the value below it into acc in one go, as the
            // comparison and JF would one after the other.
            top -= 2;
            assign(acc, stack[top]);
            if (!condition)
                ES_JUMP_TO(operandAt(ip + 1, 0));
            ip += 4;
            ES_NEXT();
        }
        op_jump:
            ES_JUMP_TO(operandAt(ip, 0));
        op_jt:
        op_jf : {
            // LT may have left undefined, and a condition can be a value of another type; step()
            // turns those into a truth value.
            if (acc.type != ESBoolean)
                goto op_slow;
            const bool condition = acc.number != 0;
            assign(acc, stack[--top]);
            if (condition == (*ip == OpJT))
                ES_JUMP_TO(operandAt(ip, 0));
            ip += 3;
            ES_NEXT();
        }
        op_ret:
            // The result leaves through m_accumulator, so the registers are written back first.
            ES_SYNC();
            scope.finished = true;
            return;
        op_retU:
            ES_PUSH();
            assign(acc, ESValue());
            ES_SYNC();
            scope.finished = true;
            return;
        op_slow:
            // Only here and before what may fail in the handlers above is the instruction recorded
            // for the current line.
            scope.state.ip = ip;
            ES_SYNC();
            ip = step(code, ip);
            ES_RELOAD();
            if (!ip) {
                scope.finished = true;
                return;
            }
            ES_NEXT();
        } catch (const ESException &exception) {
            // ESFatalError passes by this clause: an engine fault runs no finally block.
            std::vector<TryHandler> &tryHandlers = scope.state.tryHandlers;
            if (!exception.runsFinally() || tryHandlers.empty())
                throw;
            // Copied and taken off before the block runs, so an error raised inside the block goes
            // to the next handler outwards instead of entering the same block again.
            const TryHandler handler = tryHandlers.back();
            tryHandlers.pop_back();
            // Drops what the failed code had left on the stack and leaves any with scope it had
            // entered.
            m_stackTop = handler.stackTop;
            m_scopeChain = handler.scopeChain;
            // What OpFinally saves: an accumulator, here none, and the error.
            push(ESValue());
            // The order must match OpEndFinally, which pops the error first and the saved
            // accumulator after it.
            push(exception.value());
            // A negative offset is the sign for OpEndFinally to raise the error again instead of
            // jumping back.
            m_accumulator = ESValue::fromNumber(-1);
            ip = start + handler.finallyOffset;
            scope.state.ip = ip;
        }
    }

#undef ES_STEP
#undef ES_COMPARISON
#undef ES_ARITHMETIC
#undef ES_NUMBERS_OR_SLOW
#undef ES_JUMP_TO
#undef ES_PUSH
#undef ES_NEXT
#undef ES_RELOAD
#undef ES_SYNC
}
