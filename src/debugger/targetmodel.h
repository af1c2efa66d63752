#pragma once

#include "script/bindings/variablelistbuilder.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>

struct TargetType;
using TargetTypePtr = std::shared_ptr<const TargetType>;

// A C type of the target as the expression evaluator and the value walk need it: size and
// layout, nothing of its declaration.
struct TargetType
{
    enum Kind { Integer, Float, Pointer, Array, Struct, Function, Void };
    struct Member
    {
        QString name;
        int offset = 0;
        TargetTypePtr type;
    };

    Kind kind = Integer;
    QString name;
    int size = 0;
    bool isUnsigned = false;
    TargetTypePtr target; // the pointee or the element
    int count = 0;        // array elements
    QVector<Member> members;

    bool isCharacter() const
    {
        return kind == Integer && size == 1 && name.contains(QLatin1String("char"));
    }
    static TargetTypePtr integer(const QString &name, int size, bool isUnsigned);
    static TargetTypePtr pointerTo(const TargetTypePtr &target, int pointerSize);
    static TargetTypePtr arrayOf(const TargetTypePtr &element, int count);
};

// What a target offers the evaluator: symbols with their types, memory and registers. Memory
// failures throw MemoryAccessException; the rest answer false or null for "unknown".
class TargetModel
{
public:
    virtual ~TargetModel() = default;

    virtual bool lookupSymbol(const DebugContext &context,
                              const QString &name,
                              quint64 &address,
                              TargetTypePtr &type)
            = 0;
    // A type named in a cast or sizeof ("struct point", "uint32_t"); null when unknown.
    virtual TargetTypePtr lookupType(const QString &name) = 0;
    virtual void readMemory(quint64 address, int size, char *out) = 0;
    virtual void writeMemory(quint64 address, int size, const char *data) = 0;
    virtual bool readRegister(const QString &name, quint64 &value, int &size) = 0;
    virtual bool writeRegister(const QString &name, quint64 value) = 0;
    virtual int pointerSize() const { return 4; }
    virtual int longSize() const { return 4; }
};
