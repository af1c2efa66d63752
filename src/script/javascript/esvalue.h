#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <cstring>

struct ESObject;

// The characters behind long texts. A text made by appending to a long text shares its buffer
// and extends it in place, when nothing was appended to that text before: each text holds a
// prefix of the buffer, so a script that builds a string a piece at a time (s += piece) copies
// each piece once rather than the whole string each time.
struct ESTextBuffer
{
    QString characters;
    int references = 1;
    // The collection that last counted the buffer's bytes as live.
    quint32 countedIn = 0;
    // A buffer that texts of several contexts read is never extended.
    bool frozen = false;
};

// A text that scripts build at run time (ESContext::newText). Most of them are short names and
// numbers in Latin-1, which the cell holds itself, one byte a character, so that they need no
// allocation of their own; any other text is a prefix of a shared buffer.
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
    int size() const { return isShort() ? m_shortLength : longLength(); }
    // The characters of a short text.
    QLatin1String latin1() const { return QLatin1String(m_bytes, m_shortLength); }
    // The characters of a long one.
    QStringView longView() const
    {
        return QStringView(buffer()->characters.constData(), longLength());
    }
    QString toString() const
    {
        if (isShort())
            return QString(latin1());
        // A text whose buffer nothing extended since shares the buffer's characters.
        if (longLength() == buffer()->characters.size())
            return buffer()->characters;
        return longView().toString();
    }
    void appendTo(QString &text) const
    {
        if (isShort())
            text.append(latin1());
        else
            text.append(longView());
    }
    bool equals(const ESTextCell &other) const
    {
        if (isShort() && other.isShort())
            return latin1() == other.latin1();
        if (isShort())
            return other.longView() == latin1();
        return other.isShort() ? longView() == other.latin1() : longView() == other.longView();
    }
    bool equals(const QString &other) const
    {
        return isShort() ? other == latin1() : longView() == QStringView(other);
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
        auto *characters = new ESTextBuffer;
        characters->characters = text;
        setLong(characters, n);
    }
    // Holds n Latin-1 characters; n is at most shortCapacity.
    void assignLatin1(const char *characters, int n)
    {
        clear();
        std::memcpy(m_bytes, characters, size_t(n));
        m_shortLength = qint8(n);
    }
    // Whether an append may extend this text's buffer in place: the text is long and holds
    // the whole buffer, so no other text was made from it by an append.
    bool extendable() const
    {
        return !isShort() && !buffer()->frozen && longLength() == buffer()->characters.size();
    }
    // Keeps appends from ever extending a long text's buffer.
    void freeze()
    {
        if (!isShort())
            buffer()->frozen = true;
    }
    // The buffer of an extendable text, for the caller to append to before it calls
    // assignExtended() on the cell of the longer text.
    QString &extendableCharacters() { return buffer()->characters; }
    // Holds the whole buffer of `shorter` (which was just extended), sharing it.
    void assignExtended(const ESTextCell &shorter)
    {
        clear();
        ESTextBuffer *shared = shorter.buffer();
        ++shared->references;
        setLong(shared, shared->characters.size());
    }
    // The bytes the text keeps alive that no other text counted in this collection yet.
    qint64 bytesToCount(quint32 collection) const
    {
        if (isShort())
            return 0;
        ESTextBuffer *counted = buffer();
        if (counted->countedIn == collection)
            return 0;
        counted->countedIn = collection;
        return qint64(counted->characters.capacity()) * qint64(sizeof(QChar));
    }
    // Leaves the cell holding the empty text.
    void clear()
    {
        if (!isShort()) {
            ESTextBuffer *released = buffer();
            if (--released->references == 0)
                delete released;
        }
        m_shortLength = 0;
    }

private:
    // A long text keeps its buffer's address and its length in m_bytes.
    ESTextBuffer *buffer() const
    {
        ESTextBuffer *held;
        std::memcpy(&held, m_bytes, sizeof held);
        return held;
    }
    int longLength() const
    {
        int length;
        std::memcpy(&length, m_bytes + sizeof(ESTextBuffer *), sizeof length);
        return length;
    }
    void setLong(ESTextBuffer *held, int length)
    {
        std::memcpy(m_bytes, &held, sizeof held);
        std::memcpy(m_bytes + sizeof held, &length, sizeof length);
        m_shortLength = -1;
    }

    char m_bytes[shortCapacity + 1];
    // The number of characters in m_bytes, or -1 when m_bytes holds a buffer and a length.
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
