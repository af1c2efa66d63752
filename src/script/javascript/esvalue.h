#pragma once

#include <QString>

struct ESObject;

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
        const QString *text;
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
    // A text that is not interned; the text must outlive every copy of the value.
    static ESValue fromText(const QString *text);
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
