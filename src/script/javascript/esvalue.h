#pragma once

#include <QLatin1String>
#include <QString>

#include <cstring>
#include <new>

struct ESObject;

// A text that scripts build at run time (ESContext::newText). Most of them are short names and
// numbers in Latin-1, which the cell holds itself, one byte a character, so that they need no
// allocation of their own; any other text is a QString kept in the same bytes.
class ESTextCell
{
public:
    // The most characters the cell holds itself.
    static constexpr int shortCapacity = 14;

    ESTextCell() = default;
    ~ESTextCell() { clear(); }
    ESTextCell(const ESTextCell &) = delete;
    ESTextCell &operator=(const ESTextCell &) = delete;

    bool isShort() const { return m_shortLength >= 0; }
    int size() const { return isShort() ? m_shortLength : longText().size(); }
    // The characters of a short text.
    QLatin1String latin1() const { return QLatin1String(m_bytes, m_shortLength); }
    // The text of a long one.
    const QString &longText() const
    {
        return *std::launder(reinterpret_cast<const QString *>(m_bytes));
    }
    QString toString() const { return isShort() ? QString(latin1()) : longText(); }
    void appendTo(QString &text) const
    {
        if (isShort())
            text.append(latin1());
        else
            text.append(longText());
    }
    bool equals(const ESTextCell &other) const
    {
        if (isShort() && other.isShort())
            return latin1() == other.latin1();
        if (isShort())
            return other.longText() == latin1();
        return other.isShort() ? longText() == other.latin1() : longText() == other.longText();
    }
    bool equals(const QString &other) const
    {
        return isShort() ? other == latin1() : longText() == other;
    }

    // Holds the text, in the cell's own bytes when it is short and Latin-1.
    void assign(const QString &text)
    {
        clear();
        const int n = text.size();
        if (n <= shortCapacity) {
            const QChar *c = text.constData();
            int i = 0;
            while (i < n && c[i].unicode() < 0x100) {
                m_bytes[i] = char(c[i].unicode());
                ++i;
            }
            if (i == n) {
                m_shortLength = qint8(n);
                return;
            }
        }
        new (m_bytes) QString(text);
        m_shortLength = -1;
    }
    // Holds n Latin-1 characters; n is at most shortCapacity.
    void assignLatin1(const char *characters, int n)
    {
        clear();
        std::memcpy(m_bytes, characters, size_t(n));
        m_shortLength = qint8(n);
    }
    // Leaves the cell holding the empty text.
    void clear()
    {
        if (!isShort())
            std::launder(reinterpret_cast<QString *>(m_bytes))->~QString();
        m_shortLength = 0;
    }

private:
    alignas(QString) char m_bytes[shortCapacity + 1];
    // The number of characters in m_bytes, or -1 when m_bytes holds a QString.
    qint8 m_shortLength = 0;
};
static_assert(sizeof(ESTextCell) == 16, "a text cell is as small as a value");

// An interned string: property names and the string constants of scripts. Two interned
// strings are the same string exactly when they are the same record, so names compare by
// pointer. Texts that scripts build at run time are not interned (ESContext::newText).
struct ESString
{
    int index = 0;
    QString text;
    // The array index the text spells in canonical decimal form (no sign, no leading zero),
    // from 0 to 2147483646; -1 for any other text.
    qint32 arrayIndex = -1;
};

enum ESValueType {
    ESUndefined = 0,
    ESNull = 1,
    ESBoolean = 2,
    ESNumber = 3,
    ESText = 4,
    ESObjectType = 5,
    // Never a value: marks an element of an array's dense part that does not exist.
    ESHole = 6,
    ESStringType = 7
};

// The value record that every operation of the engine passes around: a type tag and an
// eight-byte payload, copied by value everywhere.
struct ESValue
{
    int type = ESUndefined;
    union
    {
        double number;
        const ESTextCell *text;
        ESObject *object;
        ESString *string;
        quint64 bits;
    };

    ESValue()
        : bits(0)
    {}

    // The makers the interpreter calls for nearly every instruction are inline.
    static ESValue fromNumber(double number)
    {
        ESValue v;
        v.type = ESNumber;
        v.number = number;
        return v;
    }
    // A Boolean is kept as the number 1.0 or 0.0 so that its payload reads as a number.
    static ESValue fromBoolean(bool flag)
    {
        ESValue v;
        v.type = ESBoolean;
        v.number = flag ? 1.0 : 0.0;
        return v;
    }
    static ESValue fromObject(ESObject *object)
    {
        ESValue v;
        v.type = ESObjectType;
        v.object = object;
        return v;
    }
    static ESValue fromString(ESString *string)
    {
        ESValue v;
        v.type = ESStringType;
        v.string = string;
        return v;
    }
    // The text is interned.
    static ESValue fromString(const QString &text);
    // A text that is not interned; the cell must outlive every copy of the value.
    static ESValue fromText(const ESTextCell *text);
    static ESValue null()
    {
        ESValue v;
        v.type = ESNull;
        return v;
    }

    bool isUndefined() const { return type == ESUndefined; }
    bool isNull() const { return type == ESNull; }
    bool isObject() const { return type == ESObjectType; }
    bool isNumber() const { return type == ESNumber; }
    bool isBoolean() const { return type == ESBoolean; }
    // Text and String values are both strings wherever a string is expected.
    bool isString() const { return type == ESStringType || type == ESText; }
    // The characters of a String or Text value; empty for every other type.
    QString stringText() const;
    // The number of characters of a String or Text value; 0 for every other type.
    int stringSize() const;
    // Appends the characters of a String or Text value.
    void appendStringTo(QString &text) const;
};

// The four values that exist once for the whole process.
const ESValue &esUndefinedValue();
const ESValue &esNullValue();
const ESValue &esTrueValue();
const ESValue &esFalseValue();
// The constant true or false value.
const ESValue &booleanValue(bool flag);

// The process-wide intern table. Records are never freed; not synchronised (GUI thread).
ESString *internString(const QString &text);
// The record of left followed by right; the text is only built when it is new.
ESString *internConcatenation(const QString &left, const QString &right);
// The record of the text when it is interned already, else nullptr; interns nothing.
ESString *findInternedString(const QString &text);
// The record with that intern index, or nullptr when there is none.
ESString *stringAt(int index);
// The number of interned strings, and roughly the memory they take.
int internedStringCount();
qint64 internedStringBytes();
// The name of array index i: a table entry for 0 to 1023 (interned when first asked for),
// else the interned decimal text.
ESString *indexName(quint32 i);
// The name of array index i when it is interned already, else nullptr; interns nothing, so
// that looking at the holes of a sparse array makes no names.
ESString *existingIndexName(quint32 i);
// Makes the index-name table; its names are interned as they are asked for.
void initNumberNames();

// The standard names the engine uses directly, interned once.
struct ESStandardNames
{
    ESString *length;
    ESString *prototype;
    ESString *nullName;
    ESString *trueName;
    ESString *falseName;
    ESString *eval;
    ESString *arguments;
    ESString *callee;
    ESString *constructor;
    ESString *index;
};
const ESStandardNames &standardNames();
