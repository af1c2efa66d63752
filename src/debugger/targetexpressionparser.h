#pragma once

#include "debugger/targetmodel.h"
#include "script/expressions/expressionparser.h"

#include <memory>
#include <vector>

class TargetObject;

// The expression language evaluated against a target: names, members, elements, pointers,
// casts and registers ("@r0") become objects in the target's memory and registers, so that
// assignments ("x++", "s.f=~s.f") write the target.
class TargetExpressionParser : public ExpressionParser
{
public:
    TargetExpressionParser(TargetModel *model, const DebugContext &context);
    ~TargetExpressionParser() override;

    // Evaluates text to a plain value (objects read); throws ParserException and
    // MemoryAccessException.
    ExpressionValue evaluateValue(const QString &text);
    // Evaluates text to the object it names: its address and type; throws ParserException
    // when the text names no object in memory.
    void evaluateObject(const QString &text, quint64 &address, TargetTypePtr &type);
    // Writes value into the object named by text.
    void assignTo(const QString &text, const ExpressionValue &value);

    TargetModel *model() const { return m_model; }
    TargetTypePtr typeOf(const BaseType *type);
    ExpressionValue readValue(quint64 address, const TargetTypePtr &type);

    ExpressionObject *lookupScopedSymbol(const QStringList &names) override;
    ExpressionObject *lookupSymbol(const QString &name) override;
    ExpressionObject *lookupRegister(const QString &name) override;
    bool isTypeName(const QString &text) override;
    bool isTypeNamePrefix(const QString &identifier) override;
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override;
    bool isPointer(ExpressionObject *object) override;
    bool isArray(ExpressionObject *object) override;
    ExpressionValue scopedMember(ExpressionObject *object, const QStringList &names) override;
    ExpressionValue member(ExpressionObject *object, const QString &name) override;
    ExpressionValue index(ExpressionObject *object, qint32 index) override;
    ExpressionValue pointerAdd(ExpressionObject *object, qint64 offset) override;
    ExpressionValue addressOf(ExpressionObject *object) override;
    ExpressionValue sizeofType(const BaseType *type) override;
    ExpressionValue sizeofObject(ExpressionObject *object) override;
    ExpressionValue addressOfLine(const QString &fileName, qint32 line) override;
    ExpressionValue assign(ExpressionObject *object, const ExpressionValue &value) override;
    ExpressionValue valueOf(ExpressionObject *object) override;
    ExpressionValue call(ExpressionObject *object,
                         const QList<ExpressionValue> &arguments) override;

private:
    TargetObject *target(ExpressionObject *object, const char *message);
    TargetObject *memoryObject(quint64 address, const TargetTypePtr &type);
    TargetObject *pointerValue(quint64 value, const TargetTypePtr &pointerType);

    TargetModel *m_model;
    DebugContext m_context;
    // The objects of the evaluation under way; values only refer to them.
    std::vector<std::unique_ptr<TargetObject>> m_objects;
};
