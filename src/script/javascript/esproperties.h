#pragma once

#include "script/javascript/esvalue.h"

#include <QtGlobal>

class ESContext;
struct ESObject;

// Property operations. Reads and writes go through the object's class; names compare by
// record identity. An array's elements answer to the names of their indexes.
ESValue getProperty(ESContext *context, ESObject *object, ESString *name);
void putProperty(ESContext *context, ESObject *object, ESString *name, const ESValue &value);
void putNamed(ESContext *context, ESObject *object, ESString *name, const ESValue &value);
// Element i: an array's own element, else the property named by the index.
void putIndex(ESContext *context, ESObject *object, quint32 index, const ESValue &value);
ESValue getIndex(ESContext *context, ESObject *object, quint32 index);

// True when the object or any prototype has an entry with that name.
bool hasProperty(const ESObject *object, const ESString *name);
bool hasOwnProperty(const ESObject *object, const ESString *name);
// True when the object itself has the entry without DontEnum.
bool isEnumerableOwn(const ESObject *object, const ESString *name);
// No entry answers true; a DontDelete entry answers false; otherwise the entry becomes a
// deleted entry that keeps its place and is never reused.
bool deleteOwnProperty(ESObject *object, const ESString *name);
bool deleteIndex(ESObject *object, quint32 index);
// Makes an array's element a hole (nothing for an index past the elements).
void removeElement(ESObject *object, quint32 index);
// True when the value is an object whose prototype chain (not counting itself) holds the
// candidate.
bool isPrototypeOf(const ESObject *candidate, const ESValue &value);

// Whether the object is an array, a Boolean, Date, Number or String object. The natives of
// each class share its class but are functions, not such objects.
bool isArray(const ESContext *context, const ESObject *object);
bool isBooleanObject(const ESContext *context, const ESObject *object);
bool isDate(const ESContext *context, const ESObject *object);
bool isNumberObject(const ESContext *context, const ESObject *object);
bool isStringObject(const ESContext *context, const ESObject *object);

// Argument i, or undefined when i is not below the count.
ESValue argumentAt(int argumentCount, const ESValue *arguments, int i);
