#pragma once

#include "script/javascript/esnode.h"
#include "script/javascript/esvalue.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class ESContext;
struct ESCode;
struct ESObject;

// The compiler of one compilation: lexer, parser and code generator. One is made for each
// program text or Function constructor call and destroyed afterwards. Every failure is a
// SyntaxError raised through the context with the compiler's line; engine faults are
// ESFatalErrors whose message starts with "compiler error: ".
class ESCompiler
{
public:
    explicit ESCompiler(ESContext *context);
    ~ESCompiler();
    ESCompiler(const ESCompiler &) = delete;
    ESCompiler &operator=(const ESCompiler &) = delete;

    // Lexer. Number literals go to the current code's pool, so scanning alone needs one.
    void setCurrentCode(ESCode *code) { m_code = code; }
    void setSource(const QString &source);
    int nextToken();
    int peekToken();
    void expect(int kind);
    static QString tokenName(int kind);
    // For an identifier or string: the interned symbol's index; for a number: the index of
    // its value in the current code's number pool.
    int tokenValue() const { return m_tokenValue; }
    int line() const { return m_line; }
    // Whether a line break came between the previous token and the last one scanned.
    bool newlineBefore() const { return m_newline; }
    [[noreturn]] void syntaxError(const QString &message);

    // Parser.
    std::unique_ptr<ESNode> parseStatementList(int endToken);
    std::unique_ptr<ESNode> parseStatement();
    std::unique_ptr<ESNode> parseBlock();
    std::unique_ptr<ESNode> parseExpression();
    std::unique_ptr<ESNode> parseAssignment();
    std::unique_ptr<ESNode> parseLogicalAnd();
    std::unique_ptr<ESNode> parseBinary(int level);
    std::unique_ptr<ESNode> parseUnary();
    std::unique_ptr<ESNode> parseMember();
    std::unique_ptr<ESNode> parsePrimary();
    std::unique_ptr<ESNode> parseArguments();
    std::unique_ptr<ESNode> parseVarList();
    std::unique_ptr<ESNode> parseOptionalExpression();
    std::unique_ptr<ESNode> parseFunction(bool isExpression);
    void endStatement();
    void declareVariable(ESString *symbol, int attributes, bool replace);

    // Whole compilations.
    std::unique_ptr<ESCode> compileProgram(const QString &source);
    // Parses a program into its tree without generating code (for tools and tests).
    std::unique_ptr<ESNode> parseProgram(const QString &source);
    ESObject *compileFunction(const QString &parameters, const QString &body);

    // Generator.
    void genStatement(ESNode *node, bool valueWanted);
    void genExpression(ESNode *node, bool valueWanted);
    static bool hasNoEffect(const ESNode *node);
    static ESString *newHiddenName();
    [[noreturn]] static void compilerError(const QString &text);

    // Marks the common instruction sequences of a complete code for the interpreter's fused
    // forms (see esopcodes.h); the code means and lists as before.
    static void fuseInstructions(ESCode *code);
    // Prints one instruction to the standard output; answers the next offset.
    static int listInstruction(ESContext *context, const ESCode *code, int offset);
    // The same line as text.
    static QString instructionText(ESContext *context, const ESCode *code, int offset, int *next);

    // Bounds of the 16-bit operands.
    static constexpr int maxOperand = 0xFFFF;
    // Syntax trees nest at most this deep.
    static constexpr int maxNesting = 200;

private:
    struct NestingGuard
    {
        explicit NestingGuard(ESCompiler *compiler);
        ~NestingGuard();
        ESCompiler *compiler;
    };

    QChar peekChar() const;
    QChar skipPeekChar();
    int scanToken();
    int scanIdentifier(int start);
    int scanNumber(int start);
    int scanString(QChar quote);
    ushort scanEscape();
    double scanNumberText(int start, int options);
    int scanNumberBody(int start, int *state, int *digitsStart);
    double digitsToNumber(const QString &digits, int radix);
    int addNumber(double value);

    std::unique_ptr<ESNode> node(int kind);
    std::unique_ptr<ESNode>
    node(int kind, std::unique_ptr<ESNode> first, std::unique_ptr<ESNode> second = nullptr);
    std::unique_ptr<ESNode> parseSwitch();
    std::unique_ptr<ESNode> parseFor();
    std::unique_ptr<ESNode> parseTry();
    std::unique_ptr<ESNode> parseParenthesised();
    void declareParameters(const QString &text);
    void failCleanUp();

    // Generator helpers.
    struct Resolved
    {
        int kind;
        int index;
    };
    Resolved resolveName(ESString *symbol);
    void emitByte(int opcode);
    void emit16(int operand);
    void emitOp(int opcode, int operand);
    void emitOp2(int opcode, int operand, int count);
    int symbolOperand(ESString *symbol);
    int here() const;
    int emitJump(int opcode);
    void emitChainedJump(int opcode, int &chainHead);
    void patchChain(int chainHead, int target);
    void patchHere(int chainHead);
    static void resetChains(ESNode *tree);
    void genLoad(ESNode *target);
    void genStore(ESNode *target);
    void genDelete(ESNode *node, bool valueWanted);
    void genCompoundAssign(ESNode *node, bool valueWanted);
    void genIncDec(ESNode *node, bool valueWanted);
    void genBinary(ESNode *node, bool valueWanted);
    void genUnary(ESNode *node, bool valueWanted);
    void genCall(ESNode *node, bool valueWanted);
    void genObjectInit(ESNode *node);
    int genArrayElements(ESNode *last);
    int genArguments(ESNode *first);
    void genCaseTests(ESNode *switchNode);
    void genCaseBodies(ESNode *switchNode);
    void genStatementList(ESNode *list);
    void genFunctionBody(ESNode *function, bool bothPasses);
    void genBreak(ESNode *node, bool isContinue);
    // Emits what leaving the statements on the statement stack needs, innermost first,
    // up to stop (included when it is last) or, for a return, all of them.
    void genLeaving(ESNode *last, ESNode *stop, bool returning);
    void genDrop(bool valueWanted);

    ESContext *m_context;

    // Lexer state.
    QString m_source;
    int m_length = 0;
    int m_position = 0;
    int m_pushedBack = -1;
    int m_tokenValue = 0;
    int m_line = 1;
    bool m_newline = false;

    // Parser state.
    ESNode *m_function = nullptr;
    ESCode *m_code = nullptr;
    std::vector<std::pair<ESNode *, ESCode *>> m_functionStack;
    int m_functionDepth = 0;
    int m_withDepth = 0;
    int m_loopDepth = 0;
    int m_nesting = 0;
    std::vector<ESNode *> m_functionList;
    int m_firstCodeObject = 0;

    // Generator state.
    int m_pass = 1;
    int m_genLine = 0;
    std::vector<ESNode *> m_statementStack;
};
