/*
 * Evaluates C expressions against the memory, registers and symbols of a debugged target, which
 * are reached through a TargetModel. Symbols, registers and computed pointers become
 * TargetObjects, and member access, indexing and address arithmetic make new objects from old
 * ones; memory is read when an object's value is asked for. m_objects owns them while values refer
 * to them by bare pointer, so evaluateValue, evaluateObject and assignTo empty it first, and a
 * value kept longer has to be resolved before that. Errors found here leave as a ParserException.
 */
#include "debugger/targetexpressionparser.h"

#include "debugger/debuggerbreakpointfailure.h"
#include "debugger/memoryaccessexception.h"
#include "script/expressions/basetype.h"
#include "script/expressions/cstylelexer.h"
#include "script/expressions/expressionobject.h"
#include "script/expressions/parserexception.h"

#include <cstring>

TargetTypePtr TargetType::integer(const QString &name, int size, bool isUnsigned)
{
    auto type = std::make_shared<TargetType>();
    type->kind = Integer;
    type->name = name;
    type->size = size;
    type->isUnsigned = isUnsigned;
    return type;
}

// A null target stands for void: the name becomes "void *", and indexing or arithmetic on such a
// pointer is refused later.
TargetTypePtr TargetType::pointerTo(const TargetTypePtr &target, int pointerSize)
{
    auto type = std::make_shared<TargetType>();
    type->kind = Pointer;
    type->name = (target ? target->name : QStringLiteral("void")) + QStringLiteral(" *");
    type->size = pointerSize;
    type->isUnsigned = true;
    type->target = target;
    return type;
}

TargetTypePtr TargetType::arrayOf(const TargetTypePtr &element, int count)
{
    auto type = std::make_shared<TargetType>();
    type->kind = Array;
    type->name = element->name + QStringLiteral(" [%1]").arg(count);
    type->size = element->size * count;
    type->target = element;
    type->count = count;
    return type;
}

// A target object: a place in memory, a register, or a pointer value that lives only in the
// evaluation (a cast, an address taken, pointer arithmetic).
class TargetObject : public ExpressionObject
{
public:
    enum Place { Memory, Register, Temporary };

    TargetObject(TargetExpressionParser *parser, Place place, const TargetTypePtr &type)
        : parser(parser)
        , place(place)
        , type(type)
    {}

    QString text(int) const override { return name; }
    // A memory object is read from the target on each call, so it shows the present contents; a
    // register or temporary gives the bits stored in it. The object needs its parser alive for the
    // read.
    ExpressionValue value() const override
    {
        switch (place) {
        case Memory:
            return parser->readValue(address, type);
        case Register:
            return ExpressionValue::fromUnsigned(bits, type->size);
        case Temporary:
            break;
        }
        return ExpressionValue::fromUnsigned(bits, type->size);
    }
    // Compares where the object lies and what it is called, not its contents, so nothing is read
    // from the target.
    bool equals(const ExpressionObject *other) const override
    {
        const auto *object = dynamic_cast<const TargetObject *>(other);
        return object && object->place == place && object->address == address
               && object->name == name;
    }
    void setFromText(const QString &) override {}

    TargetExpressionParser *parser;
    Place place;
    TargetTypePtr type;
    quint64 address = 0; // Memory
    quint64 bits = 0;    // Register, Temporary
    QString name;
};

namespace {

// Being noreturn lets functions with a result end in a call of this without a return statement.
[[noreturn]] void targetFail(const QString &message)
{
    throw ParserException(message);
}

quint64 readUnsigned(TargetModel *model, quint64 address, int size)
{
    char buffer[8] = {};
    if (size < 1 || size > 8)
        targetFail(QStringLiteral("unsupported object size"));
    model->readMemory(address, size, buffer);
    quint64 bits = 0;
    // The bytes not copied stay 0, so the result is zero-extended: the bytes 34 12 give 1234 in
    // hexadecimal. This counts on a little-endian host as well.
    std::memcpy(&bits, buffer, size_t(size)); // the targets served here are little-endian
    return bits;
}

} // namespace

TargetExpressionParser::TargetExpressionParser(TargetModel *model, const DebugContext &context)
    : ExpressionParser(new CStyleLexer)
    , m_model(model)
    , m_context(context)
{}

TargetExpressionParser::~TargetExpressionParser() = default;

ExpressionValue TargetExpressionParser::readValue(quint64 address, const TargetTypePtr &type)
{
    switch (type->kind) {
    case TargetType::Integer: {
        const quint64 bits = readUnsigned(m_model, address, type->size);
        if (type->isUnsigned)
            return ExpressionValue::fromUnsigned(bits, type->size);
        const int width = type->size * 8;
        const quint64 sign = quint64(1) << (width - 1);
        // A shift by 64 is undefined, so the full width has its own mask.
        const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
        // Extends the sign: flipping the sign bit and then subtracting it keeps values below it
        // and makes the others negative. For one byte, ff becomes 7f, and 7f - 80 is -1; 7f
        // becomes ff, and ff - 80 is 7f again.
        return ExpressionValue::fromSigned(qint64(((bits & mask) ^ sign) - sign), type->size);
    }
    case TargetType::Float: {
        const quint64 bits = readUnsigned(m_model, address, type->size);
        if (type->size == 4) {
            float f;
            const quint32 low = quint32(bits);
            std::memcpy(&f, &low, sizeof f);
            return ExpressionValue::fromDouble(double(f), 4);
        }
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return ExpressionValue::fromDouble(d, 8);
    }
    case TargetType::Pointer:
        return ExpressionValue::fromUnsigned(readUnsigned(m_model, address, type->size),
                                             type->size);
    case TargetType::Function:
        // A function stands for its address, as in C.
        return ExpressionValue::fromUnsigned(address, 8);
    default:
        return ExpressionValue();
    }
}

ExpressionValue TargetExpressionParser::evaluateValue(const QString &text)
{
    m_objects.clear();
    ExpressionValue value = evaluate(text);
    // Has to come before the clear: value may still refer to an object in m_objects. If evaluate
    // or resolve throws, the objects stay until the next evaluation clears them.
    value.resolve();
    m_objects.clear();
    return value;
}

void TargetExpressionParser::evaluateObject(const QString &text,
                                            quint64 &address,
                                            TargetTypePtr &type)
{
    m_objects.clear();
    const ExpressionValue value = evaluate(text);
    auto *object = dynamic_cast<TargetObject *>(value.object());
    // Registers and computed pointers have no address. The results are copied out, and type is
    // shared, so both outlast the objects.
    if (!object || object->place != TargetObject::Memory)
        targetFail(QStringLiteral("not an lvalue"));
    address = object->address;
    type = object->type;
}

// value must not refer to an object of an earlier evaluation, since the first step destroys those;
// a result of evaluateValue fits. Whether the place can be written is decided in assign.
void TargetExpressionParser::assignTo(const QString &text, const ExpressionValue &value)
{
    m_objects.clear();
    const ExpressionValue place = evaluate(text);
    if (!place.object())
        targetFail(QStringLiteral("not an lvalue"));
    assign(place.object(), value);
    m_objects.clear();
}

TargetObject *TargetExpressionParser::target(ExpressionObject *object, const char *message)
{
    auto *result = dynamic_cast<TargetObject *>(object);
    // The cast also gives null for a null object. The callers use the result unchecked, so raise
    // has to throw.
    if (!result)
        ParserException::raise(message);
    return result;
}

// Makes the object without reading the target, so its address can be taken or its size asked even
// where memory is unreadable. m_objects owns it; as it is held by unique_ptr, the pointer stays
// good while further objects are added.
TargetObject *TargetExpressionParser::memoryObject(quint64 address, const TargetTypePtr &type)
{
    m_objects.push_back(std::make_unique<TargetObject>(this, TargetObject::Memory, type));
    m_objects.back()->address = address;
    return m_objects.back().get();
}

// The value goes into bits and the place is Temporary, so the result can be indexed or
// dereferenced, but assigning to it or taking its address is refused.
TargetObject *TargetExpressionParser::pointerValue(quint64 value, const TargetTypePtr &pointerType)
{
    m_objects.push_back(std::make_unique<TargetObject>(this, TargetObject::Temporary, pointerType));
    m_objects.back()->bits = value;
    return m_objects.back().get();
}

ExpressionObject *TargetExpressionParser::lookupScopedSymbol(const QStringList &names)
{
    return lookupSymbol(names.join(QStringLiteral("::")));
}

ExpressionObject *TargetExpressionParser::lookupSymbol(const QString &name)
{
    quint64 address = 0;
    TargetTypePtr type;
    // A symbol without a type counts as missing, since the later operations use the type
    // unchecked.
    if (!m_model->lookupSymbol(m_context, name, address, type) || !type)
        targetFail(name + QStringLiteral(" symbol not found"));
    TargetObject *object = memoryObject(address, type);
    object->name = name;
    return object;
}

ExpressionObject *TargetExpressionParser::lookupRegister(const QString &name)
{
    quint64 value = 0;
    int size = 0;
    if (!m_model->readRegister(name, value, size))
        targetFail(name + QStringLiteral(" unknown register"));
    // The value is a snapshot from this read; the name is kept because assign writes the register
    // by name.
    m_objects.push_back(std::make_unique<TargetObject>(
            this, TargetObject::Register, TargetType::integer(name, size, true)));
    m_objects.back()->bits = value;
    m_objects.back()->name = name;
    return m_objects.back().get();
}

bool TargetExpressionParser::isTypeName(const QString &text)
{
    return m_model->lookupType(text) != nullptr;
}

bool TargetExpressionParser::isTypeNamePrefix(const QString &identifier)
{
    return identifier == QLatin1String("struct") || identifier == QLatin1String("union")
           || identifier == QLatin1String("enum");
}

TargetTypePtr TargetExpressionParser::typeOf(const BaseType *type)
{
    if (const auto *simple = dynamic_cast<const SimpleType *>(type)) {
        static const char *const names[] = {"char", "short", "int", "long", "long long"};
        const int sizes[] = {1, 2, 4, m_model->longSize(), 8};
        // size() is an index into both tables, not a byte count: 3 is long, which has the size the
        // target gives it.
        const int size = simple->size();
        QString name = QString::fromLatin1(names[size]);
        if (simple->isUnsigned())
            name.prepend(QStringLiteral("unsigned "));
        return TargetType::integer(name, sizes[size], simple->isUnsigned());
    }
    // Recurses once per level, so char ** becomes a pointer to a pointer to char, with the
    // target's pointer size at both levels.
    if (const auto *pointer = dynamic_cast<const PointerType *>(type))
        return TargetType::pointerTo(typeOf(pointer->target()), m_model->pointerSize());
    if (const auto *user = dynamic_cast<const UserType *>(type)) {
        if (TargetTypePtr known = m_model->lookupType(user->name()))
            return known;
    }
    // Also reached with a null type, for which the casts above give null; the message then names
    // no type.
    targetFail(QStringLiteral("unknown type ") + (type ? type->name() : QString()));
}

ExpressionValue TargetExpressionParser::cast(const BaseType *type, const ExpressionValue &value)
{
    const TargetTypePtr to = typeOf(type);
    ExpressionValue plain = value;
    plain.resolve();
    if (!plain.isNumeric())
        targetFail(QStringLiteral("cannot cast"));
    const quint64 bits = plain.kind() == ExpressionValue::Double ? quint64(plain.toInteger())
                                                                 : plain.toUnsigned();
    switch (to->kind) {
    case TargetType::Pointer:
        return ExpressionValue::fromObject(pointerValue(bits, to));
    case TargetType::Integer: {
        // Cuts the value to the size of the type, with no shift by 64 for 8 bytes. Casting 300 to
        // unsigned char gives 44; casting 200 to a signed char gives c8, then 48 - 80, which is
        // -56.
        const quint64 mask = to->size >= 8 ? ~quint64(0) : (quint64(1) << (to->size * 8)) - 1;
        if (to->isUnsigned)
            return ExpressionValue::fromUnsigned(bits & mask, to->size);
        const quint64 sign = quint64(1) << (to->size * 8 - 1);
        return ExpressionValue::fromSigned(qint64(((bits & mask) ^ sign) - sign), to->size);
    }
    default:
        targetFail(QStringLiteral("cannot cast"));
    }
}

bool TargetExpressionParser::isPointer(ExpressionObject *object)
{
    auto *t = dynamic_cast<TargetObject *>(object);
    return t && t->type->kind == TargetType::Pointer;
}

bool TargetExpressionParser::isArray(ExpressionObject *object)
{
    auto *t = dynamic_cast<TargetObject *>(object);
    return t && t->type->kind == TargetType::Array;
}

ExpressionValue TargetExpressionParser::scopedMember(ExpressionObject *object,
                                                     const QStringList &names)
{
    return member(object, names.last());
}

ExpressionValue TargetExpressionParser::member(ExpressionObject *object, const QString &name)
{
    TargetObject *base = target(object, "bad expression type");
    quint64 address = base->address;
    TargetTypePtr type = base->type;
    if (type->kind == TargetType::Pointer && type->target) {
        // "p->f" and "p.f" both reach through a pointer.
        address = base->value().toUnsigned();
        type = type->target;
    } else if (base->place != TargetObject::Memory) {
        targetFail(QStringLiteral("not a structure"));
    }
    if (type->kind != TargetType::Struct)
        targetFail(QStringLiteral("not a structure"));
    // The member's address is computed, not read: a structure at 20000100 with a member at offset
    // 8 gives 20000108.
    for (const TargetType::Member &m : type->members) {
        if (m.name == name) {
            TargetObject *result = memoryObject(address + quint64(m.offset), m.type);
            result->name = base->name + QLatin1Char('.') + name;
            return ExpressionValue::fromObject(result);
        }
    }
    targetFail(QStringLiteral("no member named ") + name);
}

ExpressionValue TargetExpressionParser::index(ExpressionObject *object, qint32 position)
{
    TargetObject *base = target(object, "cannot dereference");
    quint64 start = 0;
    if (base->type->kind == TargetType::Array && base->place == TargetObject::Memory)
        start = base->address;
    else if (base->type->kind == TargetType::Pointer && base->type->target)
        start = base->value().toUnsigned();
    else
        targetFail(QStringLiteral("cannot dereference"));
    const TargetTypePtr element = base->type->target;
    if (!element || element->kind == TargetType::Void || element->size <= 0)
        targetFail(QStringLiteral("cannot dereference"));
    // position is widened before it is multiplied, and a negative one wraps in the unsigned sum:
    // -1 with 4-byte elements gives start - 4.
    return ExpressionValue::fromObject(
            memoryObject(start + quint64(qint64(position) * element->size), element));
}

ExpressionValue TargetExpressionParser::pointerAdd(ExpressionObject *object, qint64 offset)
{
    TargetObject *base = target(object, "cannot dereference");
    const TargetTypePtr element = base->type->target;
    if (!element || element->size <= 0)
        targetFail(QStringLiteral("cannot dereference"));
    // An array decays to a pointer to its first element here; adding 3 to 20000000 with 4-byte
    // elements gives 2000000c.
    const quint64 start
            = base->type->kind == TargetType::Array ? base->address : base->value().toUnsigned();
    return ExpressionValue::fromObject(
            pointerValue(start + quint64(offset * element->size),
                         TargetType::pointerTo(element, m_model->pointerSize())));
}

ExpressionValue TargetExpressionParser::addressOf(ExpressionObject *object)
{
    TargetObject *base = target(object, "cannot take address");
    if (base->place != TargetObject::Memory)
        targetFail(QStringLiteral("cannot take address of a register"));
    // The pointer is to the whole type: the address of an array of three 4-byte elements steps by
    // 12 when 1 is added.
    return ExpressionValue::fromObject(
            pointerValue(base->address, TargetType::pointerTo(base->type, m_model->pointerSize())));
}

ExpressionValue TargetExpressionParser::sizeofType(const BaseType *type)
{
    return ExpressionValue::fromUnsigned(quint64(typeOf(type)->size), 4);
}

ExpressionValue TargetExpressionParser::sizeofObject(ExpressionObject *object)
{
    // Uses the type alone, without reading the target; an array gives its full size, not that of a
    // pointer.
    return ExpressionValue::fromUnsigned(quint64(target(object, "bad expression type")->type->size),
                                         4);
}

ExpressionValue TargetExpressionParser::addressOfLine(const QString &, qint32)
{
    targetFail(QStringLiteral("addressof not implemented"));
}

ExpressionValue TargetExpressionParser::assign(ExpressionObject *object,
                                               const ExpressionValue &value)
{
    TargetObject *place = target(object, "bad expression type");
    ExpressionValue plain = value;
    plain.resolve();
    if (!plain.isNumeric())
        targetFail(QStringLiteral("cannot assign this value"));
    if (place->place == TargetObject::Register) {
        if (!m_model->writeRegister(place->name, plain.toUnsigned()))
            targetFail(QStringLiteral("cannot write register ") + place->name);
        // Keeps the stored bits in step, since value() returns them and does not read the register
        // again.
        place->bits = plain.toUnsigned();
        return place->value();
    }
    if (place->place != TargetObject::Memory)
        targetFail(QStringLiteral("not an lvalue"));
    const TargetType &type = *place->type;
    char bytes[8] = {};
    if (type.kind == TargetType::Float) {
        const double d = plain.toDouble();
        if (type.size == 4) {
            const float f = float(d);
            std::memcpy(bytes, &f, 4);
        } else {
            std::memcpy(bytes, &d, 8);
        }
    } else if (type.kind == TargetType::Integer || type.kind == TargetType::Pointer) {
        const quint64 bits = plain.kind() == ExpressionValue::Double ? quint64(plain.toInteger())
                                                                     : plain.toUnsigned();
        // Copies 8 bytes, low byte first, of which the write below takes type.size: 1234 stored
        // into one byte leaves 34.
        std::memcpy(bytes, &bits, 8);
    } else {
        targetFail(QStringLiteral("cannot assign to a structure or array"));
    }
    if (type.size < 1 || type.size > 8)
        targetFail(QStringLiteral("unsupported object size"));
    m_model->writeMemory(place->address, type.size, bytes);
    // Reads the memory back, so the result is what the target now holds, cut to the type: 300
    // assigned to an unsigned char in plain memory yields 44.
    return place->value();
}

ExpressionValue TargetExpressionParser::valueOf(ExpressionObject *object)
{
    return target(object, "bad expression type")->value();
}

ExpressionValue TargetExpressionParser::call(ExpressionObject *, const QList<ExpressionValue> &)
{
    targetFail(QStringLiteral("function calling not implemented"));
}
