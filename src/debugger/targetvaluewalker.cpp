#include "debugger/targetvaluewalker.h"

#include "debugger/memoryaccessexception.h"
#include "foundation/xml/xmlelement.h"
#include "script/bindings/variablelistbuilder.h"
#include "script/expressions/parserexception.h"

#include <QSet>

namespace {

// Beyond this the walk stops descending: a self-referring structure shown "by value" at every
// level would otherwise never end.
constexpr int maxWalkDepth = 32;
// The longest string and the most elements one row reports.
constexpr int maxStringLength = 4096;
constexpr unsigned maxElements = 100000;
// The most nodes a list display reports: each node is a structure of several rows.
constexpr unsigned maxListNodes = 10000;

} // namespace

TargetValueWalker::TargetValueWalker(TargetModel *model, const DebugContext &context)
    : m_model(model)
    , m_context(context)
    , m_parser(model, context)
{}

QString TargetValueWalker::addressText(quint64 address)
{
    // A 64-bit program's addresses keep their upper half.
    const int digits = address > 0xffffffffu ? 16 : 8;
    return QStringLiteral("0x%1").arg(address, digits, 16, QLatin1Char('0'));
}

bool TargetValueWalker::walk(const QString &name, const QString &key, VariableListBuilder *builder)
{
    if (!builder)
        return false;
    m_builder = builder;
    quint64 address = 0;
    TargetTypePtr type;
    bool isObject = true;
    try {
        m_parser.evaluateObject(key, address, type);
    } catch (const ParserException &) {
        isObject = false;
    }
    if (!isObject) {
        // Not an object in memory (a register, a sum, a constant): report the plain value; a
        // bad expression throws from here to the caller.
        const ExpressionValue value = m_parser.evaluateValue(key);
        builder->setContext(m_context);
        builder->addValue(name, key, value, QString(), QString());
        return true;
    }
    builder->setContext(m_context);
    walkObject(name, key, address, type, 0);
    return true;
}

void TargetValueWalker::walkObject(const QString &name,
                                   const QString &key,
                                   quint64 address,
                                   const TargetTypePtr &type,
                                   int depth)
{
    const QString where = addressText(address);
    switch (type->kind) {
    case TargetType::Struct: {
        void *cookie = m_builder->beginStructure(
                name, key, ExpressionValue(), type->name, where, type->size);
        if (depth < maxWalkDepth) {
            for (const TargetType::Member &m : type->members)
                walkObject(m.name,
                           key + QLatin1Char('.') + m.name,
                           address + quint64(m.offset),
                           m.type,
                           depth + 1);
        }
        m_builder->endStructure(cookie);
        return;
    }
    case TargetType::Array: {
        unsigned count = unsigned(type->count);
        const QString elementType = type->target ? type->target->name : QString();
        const VariableDisplayMode mode = m_builder->arrayDisplayMode(key, elementType, count);
        if (mode == VariableDisplayMode::String && type->target && type->target->size == 1) {
            m_builder->addValue(name,
                                key,
                                textAt(address, qMin(type->count, maxStringLength), type->size),
                                type->name,
                                where);
            return;
        }
        // Shown by default the array comes closed: its elements are reported once the
        // builder asks for them. Its value is its address, its size the whole array's, the
        // same closed or open; a character array's value is its text, read at that address.
        ExpressionValue value = ExpressionValue::fromUnsigned(address, m_model->pointerSize());
        if (type->target && type->target->isCharacter()) {
            try {
                value = textAt(address, qMin(type->count, maxStringLength), type->size);
            } catch (const MemoryAccessException &) {
                // Memory that cannot be read leaves the address.
            }
        }
        walkElements(name,
                     key,
                     value,
                     type->name,
                     address,
                     address,
                     type->target,
                     mode == VariableDisplayMode::Default ? 0u : count,
                     depth,
                     type->size);
        return;
    }
    case TargetType::Pointer:
        walkPointer(name, key, address, type, depth);
        return;
    default:
        m_builder->addValue(name, key, m_parser.readValue(address, type), type->name, where);
    }
}

void TargetValueWalker::walkPointer(const QString &name,
                                    const QString &key,
                                    quint64 address,
                                    const TargetTypePtr &type,
                                    int depth)
{
    const QString where = addressText(address);
    const ExpressionValue value = m_parser.readValue(address, type);
    const quint64 pointer = value.toUnsigned();
    const TargetTypePtr pointee = type->target;
    const QString pointeeName = pointee ? pointee->name : QStringLiteral("void");
    const XMLElement *listTemplate = nullptr;
    if (pointee && pointee->kind == TargetType::Struct)
        listTemplate = m_builder->displayTemplate(key);
    int count = 1;
    const VariableDisplayMode mode
            = m_builder->pointerDisplayMode(key, pointeeName, quint32(pointer), count);
    const bool canFollow = pointee && pointee->kind != TargetType::Void && pointee->size > 0
                           && pointer != 0 && depth < maxWalkDepth;
    if (mode == VariableDisplayMode::String && canFollow && pointee->size == 1) {
        const int limit = count > 1 ? qMin(count, maxStringLength) : maxStringLength;
        // The row stands for the pointer: its size is the pointer's. A pointer to memory that
        // cannot be read (one not yet set, say) is shown as the address it holds.
        ExpressionValue text = value;
        try {
            text = textAt(pointer, limit, type->size);
        } catch (const MemoryAccessException &) {
        }
        m_builder->addValue(name, key, text, type->name, where);
        return;
    }
    if (mode == VariableDisplayMode::Array && canFollow) {
        walkElements(name,
                     key,
                     value,
                     type->name,
                     address,
                     pointer,
                     pointee,
                     unsigned(qMax(count, 0)),
                     depth);
        return;
    }
    if (mode == VariableDisplayMode::Default && canFollow && listTemplate) {
        const QString next = nextFieldOf(*listTemplate);
        const TargetType::Member *link = nullptr;
        for (const TargetType::Member &m : pointee->members)
            link = m.name == next ? &m : link;
        if (link && link->type && link->type->kind == TargetType::Pointer) {
            walkList(name, key, value, type, address, pointer, *link, depth);
            return;
        }
    }
    if (mode == VariableDisplayMode::Value && canFollow) {
        void *cookie = m_builder->beginStructure(name, key, value, type->name, where, type->size);
        if (pointee->kind == TargetType::Struct) {
            for (const TargetType::Member &m : pointee->members)
                walkObject(m.name,
                           key + QStringLiteral("->") + m.name,
                           pointer + quint64(m.offset),
                           m.type,
                           depth + 1);
        } else {
            walkObject(
                    QLatin1Char('*') + name, QLatin1Char('*') + key, pointer, pointee, depth + 1);
        }
        m_builder->endStructure(cookie);
        return;
    }
    m_builder->addValue(name, key, value, type->name, where);
}

void TargetValueWalker::walkElements(const QString &name,
                                     const QString &key,
                                     const ExpressionValue &value,
                                     const QString &typeName,
                                     quint64 address,
                                     quint64 start,
                                     const TargetTypePtr &element,
                                     unsigned count,
                                     int depth,
                                     int reportedSize)
{
    count = qMin(count, maxElements);
    const int size = element ? element->size : 0;
    void *cookie = m_builder->beginArray(name,
                                         key,
                                         value,
                                         typeName,
                                         addressText(address),
                                         reportedSize >= 0 ? reportedSize : int(count) * size);
    if (element && depth < maxWalkDepth) {
        for (unsigned i = 0; i < count; ++i) {
            const QString index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            walkObject(index, key + index, start + quint64(i) * quint64(size), element, depth + 1);
        }
    }
    m_builder->endArray(cookie);
}

QString TargetValueWalker::nextFieldOf(const XMLElement &listTemplate)
{
    // "(*($(T))CURRENT).next": the field is what follows the last ").".
    const QString next = listTemplate.attributeText("Next");
    const int dot = next.lastIndexOf(QLatin1String(")."));
    return dot < 0 ? QString() : next.mid(dot + 2).trimmed();
}

void TargetValueWalker::walkList(const QString &name,
                                 const QString &key,
                                 const ExpressionValue &value,
                                 const TargetTypePtr &type,
                                 quint64 address,
                                 quint64 head,
                                 const TargetType::Member &link,
                                 int depth)
{
    // The nodes are numbered from 0 and keyed by their address, so that a node keeps its row
    // while the list changes around it. Size 0: the node count is the list's own. The walk
    // ends at a null link, at a node already seen (a cycle), at unreadable memory or after
    // maxListNodes nodes.
    const TargetTypePtr node = type->target;
    void *cookie = m_builder->beginArray(name, key, value, type->name, addressText(address), 0);
    QSet<quint64> seen;
    quint64 current = head;
    const QString cast = QStringLiteral("*(%1 *)").arg(node->name);
    for (unsigned index = 0; current && index < maxListNodes && !seen.contains(current); ++index) {
        seen.insert(current);
        walkObject(QString::number(index),
                   cast + QStringLiteral("0x") + QString::number(current, 16),
                   current,
                   node,
                   depth + 1);
        try {
            current = m_parser.readValue(current + quint64(link.offset), link.type).toUnsigned();
        } catch (const MemoryAccessException &) {
            current = 0;
        }
    }
    m_builder->endArray(cookie);
}

ExpressionValue TargetValueWalker::textAt(quint64 address, int limit, int size)
{
    return ExpressionValue::fromString(readString(address, limit), size, address);
}

QString TargetValueWalker::readString(quint64 address, int limit)
{
    QByteArray bytes;
    char c = 0;
    for (int i = 0; i < limit; ++i) {
        m_model->readMemory(address + quint64(i), 1, &c);
        if (!c)
            break;
        bytes.append(c);
    }
    return QString::fromLatin1(bytes);
}
