#pragma once

#include "script/expressions/expressionparser.h"

// The parser that knows no target: it evaluates arithmetic on literals and fails on every
// name. It serves the XML preprocessor's conditions and the immediate window's numbers.
class SimpleExpressionParser : public ExpressionParser
{
public:
    SimpleExpressionParser();
    ~SimpleExpressionParser() override;

    // The process-wide parser, made on first use and never deleted.
    static SimpleExpressionParser *instance();

    // These never throw: a failure, or a result of the wrong kind, gives a false ok.
    bool evaluateBoolean(const QString &text, bool *ok);
    qint64 evaluateInteger(const QString &text, bool *ok);
    quint64 evaluateUnsigned(const QString &text, bool *ok);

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
};
