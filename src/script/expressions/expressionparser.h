#pragma once

#include "script/expressions/expressionvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class BaseType;
class Expression;
class Lexer;

// Parses a debugger expression into a tree and evaluates it. What names, registers, members,
// casts, sizes, assignments and calls mean is answered by the hooks, which a debugger that
// evaluates against a target implements.
class ExpressionParser
{
public:
    // Takes ownership of the lexer.
    explicit ExpressionParser(Lexer *lexer);
    virtual ~ExpressionParser();
    ExpressionParser(const ExpressionParser &) = delete;
    ExpressionParser &operator=(const ExpressionParser &) = delete;

    virtual ExpressionObject *lookupScopedSymbol(const QStringList &names) = 0;
    virtual ExpressionObject *lookupSymbol(const QString &name) = 0;
    virtual ExpressionObject *lookupRegister(const QString &name) = 0;
    virtual bool isTypeName(const QString &text) = 0;
    virtual bool isTypeNamePrefix(const QString &identifier) = 0;
    virtual ExpressionValue cast(const BaseType *type, const ExpressionValue &value) = 0;
    virtual bool isPointer(ExpressionObject *object) = 0;
    virtual bool isArray(ExpressionObject *object) = 0;
    virtual ExpressionValue scopedMember(ExpressionObject *object, const QStringList &names) = 0;
    virtual ExpressionValue member(ExpressionObject *object, const QString &name) = 0;
    virtual ExpressionValue index(ExpressionObject *object, qint32 index) = 0;
    virtual ExpressionValue pointerAdd(ExpressionObject *object, qint64 offset) = 0;
    virtual ExpressionValue addressOf(ExpressionObject *object) = 0;
    virtual ExpressionValue sizeofType(const BaseType *type) = 0;
    virtual ExpressionValue sizeofObject(ExpressionObject *object) = 0;
    virtual ExpressionValue addressOfLine(const QString &fileName, qint32 line) = 0;
    virtual ExpressionValue assign(ExpressionObject *object, const ExpressionValue &value) = 0;
    virtual ExpressionValue valueOf(ExpressionObject *object) = 0;
    virtual ExpressionValue call(ExpressionObject *object, const QList<ExpressionValue> &arguments)
            = 0;

    // Parses and evaluates; *position receives the end of the last token looked at. Throws
    // ParserException.
    ExpressionValue evaluate(const QString &text, int *position = nullptr);
    // The same text as a tree, not evaluated: a condition that is evaluated many times (a
    // breakpoint's) is parsed once. Null for an empty text. The tree uses this parser's hooks
    // and must not outlive it. Throws ParserException.
    std::unique_ptr<Expression> parse(const QString &text, int *position = nullptr);

    Lexer *lexer() const { return m_lexer.get(); }

    // The productions read from the lexer's current token and leave it on the first token
    // after what they consumed.
    std::unique_ptr<Expression> parseBinary(int level);
    std::unique_ptr<Expression> parseUnary();
    std::unique_ptr<Expression> parsePostfix(std::unique_ptr<Expression> node);
    std::unique_ptr<Expression> parseIdentifier(bool scoped);
    std::unique_ptr<BaseType> parseType();
    std::unique_ptr<BaseType> parsePointerSuffix(std::unique_ptr<BaseType> type);
    std::unique_ptr<BaseType> parseStructType();
    std::unique_ptr<BaseType> parseRegisterType();

    // Bounds on nesting, so that no text can exhaust the stack while parsing, evaluating,
    // printing or deleting a tree.
    enum { MaxNesting = 200, MaxTreeDepth = 1000 };

private:
    class NestingGuard;

    std::unique_ptr<Expression> parseAssignment();
    std::unique_ptr<Expression> parseOperators(int level);
    std::unique_ptr<Expression>
    makeBinary(int op, std::unique_ptr<Expression> left, std::unique_ptr<Expression> right);
    std::unique_ptr<Expression> checked(std::unique_ptr<Expression> node);
    std::unique_ptr<BaseType> parseLongTypeName(const QString &first);
    void expect(int kind, const char *message);
    bool isIdentifier(const char *word) const;

    std::unique_ptr<Lexer> m_lexer;
    int m_nesting = 0;
};
