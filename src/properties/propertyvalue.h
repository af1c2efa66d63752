#pragma once

#include "compat/q3ptrlist.h"
#include "widgets/rememberedvalue.h"

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class PropertyClass;
class Q3ActionGroup;

// One typed value of one property. Every value is text; the typed accessors convert through
// value() and setValue() with the class's type, default and enumerations, so they serve
// every kind of value.
class PropertyValue : public RememberedValue
{
public:
    explicit PropertyValue(const PropertyClass *propertyClass);
    ~PropertyValue() override;

    PropertyValue(const PropertyValue &) = delete;
    PropertyValue &operator=(const PropertyValue &) = delete;

    // A scratch copy for editing (the caller deletes it), null when the kind has no copy, or
    // the value itself (never deleted by the caller).
    virtual PropertyValue *clone() const = 0;
    virtual bool isReadOnly() const { return m_readOnly; }
    // Whether the value comes from somewhere other than the object being edited.
    virtual bool isInherited() const { return true; }
    virtual QString description() const;
    virtual void setValue(const QString &text) = 0;
    // The text without the class default applied.
    virtual QString value() const = 0;

    const PropertyClass *propertyClass() const { return m_propertyClass; }
    bool isOwnedByList() const { return m_ownedByList; }
    // The value, or the class default when the value is empty.
    QString effectiveText() const;
    // The class's enumerations ("No", "Yes" for a Boolean class without any).
    QStringList enumerations() const;

    bool toBool() const override;
    int toInt() const;
    QStringList toStringList(bool keepEmpty = false) const;
    QFont toFont(const QFont &fallback) const;
    // From the value alone, no default: "x,y,width,height", else the null rectangle.
    QRect toRect() const;
    QString toString() const { return value(); }

    // Stores an integer by the class type: an enumeration text, a hexadecimal or decimal text.
    void setValue(int number);
    void setBool(bool on) override;
    void setStringList(const QStringList &list);
    // Stores "x,y,width,height", the form toRect reads.
    void setRect(const QRect &rect);

    // Edits the value in the modal dialog that fits its class: result gets the edited text
    // (also after a cancel) and accepted whether the user accepted. The value itself is never
    // changed; the caller stores the result on acceptance. The dialogs live in a layer above
    // this one (PropertyServices::EditorDialogs); without them nothing is edited.
    void runEditor(QString &result, bool &accepted) const;

    // The radio group of actions made for the value, once made; deleted with the value.
    QObject *actionGroupObject() const { return m_actionGroup.get(); }
    void setActionGroupObject(std::unique_ptr<QObject> group);
    // The value's exclusive group of toggle actions, one per enumeration text, made on first
    // use; null for a class that is neither Boolean nor an enumeration. Choosing an entry
    // stores its text. The group belongs to the value.
    Q3ActionGroup *actionGroup();
    // Switches on the entry of the action group whose text is the text (a changed value).
    void checkActionGroupEntry(const QString &text);

protected:
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setOwnedByList(bool owned) { m_ownedByList = owned; }

private:
    bool m_readOnly = false;
    bool m_ownedByList = false;
    const PropertyClass *m_propertyClass;
    std::unique_ptr<QObject> m_actionGroup;
};

// A value that only holds its text: the plain rows of property lists.
class SimplePropertyValue : public PropertyValue
{
public:
    SimplePropertyValue(const PropertyClass *propertyClass, const QString &text);

    using PropertyValue::setValue;
    PropertyValue *clone() const override;
    void setValue(const QString &text) override;
    QString value() const override;

private:
    QString m_text;
};

// The breakpoint that a breakpoint property row edits. The debugger windows implement it: they
// write the text into the breakpoint's field of that class, and ignore a class they do not
// know.
class BreakpointPropertyOwner
{
public:
    virtual ~BreakpointPropertyOwner() = default;
    virtual void setBreakpointProperty(const PropertyClass *propertyClass, const QString &text) = 0;
};

// A property of a breakpoint: keeps its text and writes every new text into the breakpoint.
class BreakpointPropertyValue : public PropertyValue
{
public:
    // The owner is not owned and must outlive the value.
    BreakpointPropertyValue(BreakpointPropertyOwner *owner,
                            const PropertyClass *propertyClass,
                            const QString &text,
                            bool readOnly);

    using PropertyValue::setValue;
    // Null: the editors work on the value itself.
    PropertyValue *clone() const override { return nullptr; }
    void setValue(const QString &text) override;
    QString value() const override { return m_text; }

private:
    BreakpointPropertyOwner *m_owner;
    QString m_text;
};

// The values a property dialog or list view holds. It deletes the values made for it (owned
// by list) and never the others, such as the environment options.
class PropertyValueList : public Q3PtrList<PropertyValue>
{
public:
    PropertyValueList() = default;
    ~PropertyValueList() override;

    PropertyValueList(const PropertyValueList &) = delete;
    PropertyValueList &operator=(const PropertyValueList &) = delete;

    // Appends unless a value of the same class object is in the list; true when appended.
    // A value not appended stays the caller's.
    bool appendUnique(PropertyValue *value);

protected:
    // Orders by class name, case-sensitively.
    int compareItems(Q3PtrCollection::Item a, Q3PtrCollection::Item b) override;
};

// The stored text of a hexadecimal integer: "0x" and the digits, padded with zeros to the
// number of hexadecimal digits of maximum.
QString formatHexValue(int value, unsigned maximum);
