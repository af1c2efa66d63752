/*
 * Implements typed access to property values that are stored purely as text. Reads start from
 * value(), replaced by the class default when empty (except for rectangles), and are converted by
 * the class's type and enumerations. Typed writes build a text and hand it to the virtual
 * setValue(const QString &), where each subclass decides what storing means. An action group, made
 * on demand, offers the enumeration texts as toggles. PropertyValueList holds such values and on
 * destruction deletes those flagged as owned by the list.
 */
#include "properties/propertyvalue.h"

#include "compat/q3action.h"
#include "foundation/service.h"
#include "properties/environmentaction.h"
#include "properties/propertyclass.h"
#include "properties/propertyservices.h"
#include "properties/propertytrace.h"
#include "properties/stringlistcoding.h"
#include "widgets/kitservices.h"

// The class may be null: the value then acts as a String without default or enumerations. The
// read-only flag is copied once, so a later change on the class does not reach it.
PropertyValue::PropertyValue(const PropertyClass *propertyClass)
    : m_readOnly(propertyClass && propertyClass->isReadOnly())
    , m_propertyClass(propertyClass)
{}

PropertyValue::~PropertyValue() = default;

QString PropertyValue::description() const
{
    return m_propertyClass ? m_propertyClass->description() : QString();
}

QString PropertyValue::effectiveText() const
{
    const QString text = value();
    if (text.isEmpty() && m_propertyClass)
        return m_propertyClass->defaultValue();
    return text;
}

QStringList PropertyValue::enumerations() const
{
    return m_propertyClass ? m_propertyClass->enumerations() : QStringList();
}

bool PropertyValue::toBool() const
{
    const QString text = effectiveText();
    // Position decides before wording, so a class may name its two states freely. With "No" and
    // "Yes", "Yes" is at 1 and gives true; "TRUE" is at -1 and falls through to the word test,
    // which also gives true.
    const int index = enumerations().indexOf(text);
    if (index == 0)
        return false;
    if (index == 1)
        return true;
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes")
           || lower == QLatin1String("1");
}

int PropertyValue::toInt() const
{
    const QString text = effectiveText();
    const int type = m_propertyClass ? m_propertyClass->type() : PropertyClass::String;
    // These types read as the position of the text; a text outside the enumerations (-1) becomes
    // 0, the first entry.
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration)
        return qMax(0, enumerations().indexOf(text));
    // Base 0 reads "0x" as hexadecimal and a leading zero as octal; failures give 0.
    return text.toInt(nullptr, 0);
}

QStringList PropertyValue::toStringList(bool keepEmpty) const
{
    return decodeStringList(effectiveText(), keepEmpty);
}

QFont PropertyValue::toFont(const QFont &fallback) const
{
    const QString text = effectiveText();
    // The fallback serves only when both the value and the class default are empty.
    if (text.isEmpty())
        return fallback;
    QFont font;
    font.fromString(text);
    return font;
}

QRect PropertyValue::toRect() const
{
    return KitServices::LayoutValue::rectFromText(value());
}

void PropertyValue::setValue(int number)
{
    const int type = m_propertyClass ? m_propertyClass->type() : PropertyClass::String;
    switch (type) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration: {
        const QStringList items = enumerations();
        // Stores the text at that position, so 1 on a Boolean class without its own enumerations
        // stores "Yes".
        if (number >= 0 && number < items.size()) {
            setValue(items.at(number));
            return;
        }
        propertyWarning(QStringLiteral("PropertyValue::setValue(int): Setting an enumeration to a "
                                       "value which isn't in its enumerates"));
        // The class cannot be null here, since a value without one counts as a String and takes
        // the default branch.
        propertyWarning(
                QStringLiteral("--- setting %1 to %2").arg(m_propertyClass->name()).arg(number));
        // Emptying the value makes later reads fall back to the class default instead of keeping
        // the old entry.
        setValue(QString());
        return;
    }
    case PropertyClass::HexInteger:
        // The class maximum sets only the padding, not a limit: with a maximum of 255, 10 is
        // stored as "0x0a".
        setValue(formatHexValue(number, unsigned(m_propertyClass->maximum())));
        return;
    case PropertyClass::Integer:
    case PropertyClass::RangedInteger:
        setValue(QString::number(number));
        return;
    default:
        // Other types keep their present text; nothing is stored.
        propertyWarning(
                QStringLiteral("PropertyValue::setValue(int): Setting a non-integer property"));
        return;
    }
}

void PropertyValue::setBool(bool on)
{
    // Only a warning: the store below still goes ahead and follows the real type, so an Integer
    // class gets "1" or "0".
    if (!m_propertyClass || m_propertyClass->type() != PropertyClass::Boolean)
        propertyWarning(
                QStringLiteral("PropertyValue::setValue(int): Setting a non-Boolean property"));
    setValue(on ? 1 : 0);
}

void PropertyValue::setStringList(const QStringList &list)
{
    setValue(encodeStringList(list));
}

void PropertyValue::setRect(const QRect &rect)
{
    setValue(KitServices::LayoutValue::textFromRect(rect));
}

void PropertyValue::setActionGroupObject(std::unique_ptr<QObject> group)
{
    m_actionGroup = std::move(group);
}

Q3ActionGroup *PropertyValue::actionGroup()
{
    // Also returns a group handed over through setActionGroupObject, or null when that object is
    // not a Q3ActionGroup. Enumerations that change after the group is made do not alter it.
    if (m_actionGroup)
        return qobject_cast<Q3ActionGroup *>(m_actionGroup.get());
    const int type = m_propertyClass ? m_propertyClass->type() : PropertyClass::String;
    if (type != PropertyClass::Boolean && type != PropertyClass::Enumeration)
        return nullptr;
    // Owned by the value rather than by the application object: its actions point back at
    // the value and must not outlive it.
    auto group = std::make_unique<Q3ActionGroup>(nullptr, nullptr, true);
    group->setUsesDropDown(false);
    const QString current = effectiveText();
    for (const QString &text : enumerations()) {
        auto *action = new EnvironmentAction(group.get(), this, text);
        group->add(action);
        // The Q3Action setter: showing the current text must not store it again.
        if (text == current)
            action->Q3Action::setOn(true);
    }
    // The plain pointer is taken before the move, which leaves the local owner empty.
    Q3ActionGroup *made = group.get();
    m_actionGroup = std::move(group);
    return made;
}

void PropertyValue::checkActionGroupEntry(const QString &text)
{
    // Makes no group of its own: until one exists there is nothing to switch on.
    auto *group = qobject_cast<Q3ActionGroup *>(m_actionGroup.get());
    if (!group)
        return;
    for (Q3Action *action : group->actions()) {
        if (action->text() == text) {
            action->setOn(true);
            return;
        }
    }
}

SimplePropertyValue::SimplePropertyValue(const PropertyClass *propertyClass, const QString &text)
    : PropertyValue(propertyClass)
{
    // Both flags are set for copies from clone() too, so a copy placed in a PropertyValueList is
    // deleted by that list.
    setReadOnly(true);
    setOwnedByList(true);
    // Through the virtual setter, as a subclass that stores elsewhere expects.
    SimplePropertyValue::setValue(text);
}

PropertyValue *SimplePropertyValue::clone() const
{
    return new SimplePropertyValue(propertyClass(), m_text);
}

void SimplePropertyValue::setValue(const QString &text)
{
    m_text = text;
}

QString SimplePropertyValue::value() const
{
    return m_text;
}

// The text goes straight into the member, not through setValue, so building a row does not write
// to the breakpoint.
BreakpointPropertyValue::BreakpointPropertyValue(BreakpointPropertyOwner *owner,
                                                 const PropertyClass *propertyClass,
                                                 const QString &text,
                                                 bool readOnly)
    : PropertyValue(propertyClass)
    , m_owner(owner)
    , m_text(text)
{
    setReadOnly(readOnly);
    setOwnedByList(true);
}

void BreakpointPropertyValue::setValue(const QString &text)
{
    // Stored before the owner is told, so an owner that reads value() during the call sees the new
    // text.
    m_text = text;
    if (m_owner)
        m_owner->setBreakpointProperty(propertyClass(), text);
}

PropertyValueList::~PropertyValueList()
{
    // The pointers are copied out and the list emptied first, so it holds no deleted values while
    // the loop runs.
    const QList<PropertyValue *> values = toList();
    clear();
    for (PropertyValue *value : values) {
        if (value && value->isOwnedByList())
            delete value;
    }
}

bool PropertyValueList::appendUnique(PropertyValue *value)
{
    // A value without a class is refused because the class pointer is the key for uniqueness. Two
    // class objects with the same name count as different.
    if (!value || !value->propertyClass()) {
        propertyError(QStringLiteral("Bad property value in PropertyValueList::appendUnique"));
        return false;
    }
    for (const PropertyValue *held : toList()) {
        if (held && held->propertyClass() == value->propertyClass())
            return false;
    }
    append(value);
    return true;
}

int PropertyValueList::compareItems(Q3PtrCollection::Item a, Q3PtrCollection::Item b)
{
    const auto *first = static_cast<PropertyValue *>(a);
    const auto *second = static_cast<PropertyValue *>(b);
    // A null value or class compares as an empty name, which sorts before the named ones.
    const QString firstName
            = first && first->propertyClass() ? first->propertyClass()->name() : QString();
    const QString secondName
            = second && second->propertyClass() ? second->propertyClass()->name() : QString();
    return QString::compare(firstName, secondName, Qt::CaseSensitive);
}

QString formatHexValue(int value, unsigned maximum)
{
    int width = 1;
    // Adds a digit for each power of 16 that maximum reaches: 0xfff passes 0x10 and 0x100, giving
    // width 3. The width stays between 1 and 8, and a larger value is written in full, not cut.
    for (quint64 limit = 0x10; width < 8 && maximum >= limit; limit <<= 4)
        ++width;
    return QStringLiteral("0x")
           + QStringLiteral("%1").arg(unsigned(value), width, 16, QLatin1Char('0'));
}

void PropertyValue::runEditor(QString &result, bool &accepted) const
{
    // Reset first, so that with the default service, which does nothing, the caller sees an empty
    // text and no acceptance rather than its old contents.
    result.clear();
    accepted = false;
    Service<PropertyServices::EditorDialogs>::get().run(this, result, accepted);
}
