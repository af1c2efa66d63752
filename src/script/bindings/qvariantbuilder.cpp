/*
 * Collects a debugger value walk into nested QVariants. A begin call pushes a named container on
 * the m_open stack, and an end call pops the innermost one and stores it into the one beneath.
 * Scalars go straight into the innermost container or, with none open, to the top level. Begin and
 * end calls must therefore nest properly; the cookies are null and carry nothing. result() may be
 * asked in the middle of a walk as well as after it.
 */
#include "script/bindings/qvariantbuilder.h"

#include "script/expressions/expressionvalue.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// The match is exact: "unsigned char" is not taken as a character type, so an array of it is
// answered with Array and not with String.
bool isCharType(const QString &type)
{
    return type == QLatin1String("char") || type == QLatin1String("const char");
}

} // namespace

QVariantBuilder::QVariantBuilder() = default;

QVariantBuilder::~QVariantBuilder() = default;

void QVariantBuilder::setContext(const DebugContext &) {}

VariableDisplayMode QVariantBuilder::pointerDisplayMode(const QString &,
                                                        const QString &pointeeType,
                                                        quint32 pointer,
                                                        int &)
{
    // A null pointer keeps the default display even for char, so no text is asked for at address
    // 0.
    return pointer != 0 && isCharType(pointeeType) ? VariableDisplayMode::String
                                                   : VariableDisplayMode::Default;
}

VariableDisplayMode
QVariantBuilder::arrayDisplayMode(const QString &, const QString &elementType, unsigned &)
{
    return isCharType(elementType) ? VariableDisplayMode::String : VariableDisplayMode::Array;
}

QVariant QVariantBuilder::toVariant(const ExpressionValue &value)
{
    switch (value.kind()) {
    case ExpressionValue::Bool:
        return QVariant(value.toInteger() != 0);
    case ExpressionValue::Signed:
        // The casts pick the QVariant constructor, so scripts get a 64-bit integer whatever
        // integer type the value class returns.
        return QVariant(qint64(value.toInteger()));
    case ExpressionValue::Unsigned:
        return QVariant(quint64(value.toUnsigned()));
    case ExpressionValue::String:
        return QVariant(value.text());
    case ExpressionValue::Double:
        return QVariant(value.toDouble());
    default:
        // addValue() stores the invalid QVariant too, so an array element of another kind keeps
        // its place and the later ones keep their index.
        return QVariant();
    }
}

void QVariantBuilder::addValue(const QString &name,
                               const QString &,
                               const ExpressionValue &value,
                               const QString &,
                               const QString &)
{
    store(name, toVariant(value));
}

void *QVariantBuilder::beginStructure(const QString &name,
                                      const QString &,
                                      const ExpressionValue &,
                                      const QString &,
                                      const QString &,
                                      int)
{
    open(name, QVariantMap());
    return nullptr;
}

void QVariantBuilder::endStructure(void *)
{
    close();
}

void *QVariantBuilder::beginArray(const QString &name,
                                  const QString &,
                                  const ExpressionValue &,
                                  const QString &,
                                  const QString &,
                                  int)
{
    open(name, QVariantList());
    return nullptr;
}

void QVariantBuilder::endArray(void *)
{
    close();
}

void QVariantBuilder::clear() {}

XMLElement *QVariantBuilder::displayTemplate(const QString &)
{
    return nullptr;
}

bool QVariantBuilder::showMemberFunctions()
{
    return false;
}

void QVariantBuilder::open(const QString &name, QVariant container)
{
    Entry entry;
    entry.name = name;
    entry.value = std::move(container);
    m_open.push_back(std::move(entry));
}

// A container is stored into its parent when it is closed, with everything reported into it.
void QVariantBuilder::close()
{
    if (m_open.empty())
        return;
    // Taken off the stack before store(), which writes to the innermost open container; otherwise
    // the container would be stored into itself.
    Entry closed = std::move(m_open.back());
    m_open.pop_back();
    store(closed.name, closed.value);
}

// QVariant gives out its container by value, so it is taken out, changed and put back. A list
// drops the name; in a map a second value of the same name replaces the first.
void QVariantBuilder::storeInto(Entry &container, const QString &name, const QVariant &value)
{
    if (container.value.type() == QVariant::List) {
        QVariantList list = container.value.toList();
        list.append(value);
        container.value = list;
    } else {
        QVariantMap map = container.value.toMap();
        map.insert(name, value);
        container.value = map;
    }
    ++container.childCount;
}

void QVariantBuilder::store(const QString &name, const QVariant &value)
{
    if (!m_open.empty()) {
        storeInto(m_open.back(), name, value);
        return;
    }
    if (!m_hasRoot) {
        m_root.name = name;
        m_root.value = value;
        m_hasRoot = true;
        return;
    }
    // A second value at the top level: the top level becomes a map of both by name.
    if (!m_rootIsCollection) {
        // With a = 1 and then b = 2 the root goes from 1 to {a: 1, b: 2}. The flag is needed
        // because a lone structure is a map too: without it the next top-level value would land
        // among that structure's members.
        QVariantMap map;
        map.insert(m_root.name, m_root.value);
        m_root.value = map;
        m_root.childCount = 1;
        m_rootIsCollection = true;
    }
    storeInto(m_root, name, value);
}

QVariant QVariantBuilder::result() const
{
    if (m_open.empty())
        return m_root.value;
    // An unfinished walk: close a copy of the open containers.
    QVariantBuilder copy(*this);
    // Closing runs from the inside out: with structure s and in it array v holding 1 still open, v
    // goes into s and s to the top level, giving {v: [1]}. The builder itself is untouched, so the
    // walk can go on.
    while (!copy.m_open.empty())
        copy.close();
    return copy.m_root.value;
}
