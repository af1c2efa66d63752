// The parser members of ESCompiler: syntax trees with automatic semicolons, labels,
// hoisted function declarations and the declarations made at parse time.
#include "script/javascript/escompiler.h"

#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esobject.h"
#include "script/javascript/estokens.h"

// Turns script source into a tree of ESNode objects by recursive descent, looking at the coming
// token with peekToken and consuming it with nextToken or expect. Statement methods call
// parseExpression, which descends through ever tighter operators to parsePrimary. Variables are
// declared during parsing: declareVariable writes to the table of m_code, which parseFunction
// switches together with m_function while it reads a function. The recursive paths hold a
// NestingGuard, and all guards share the count in m_nesting. A null node stands for an absent
// part, such as an empty statement or an omitted loop condition.
ESCompiler::NestingGuard::NestingGuard(ESCompiler *compiler)
    : compiler(compiler)
{
    // Recursive descent uses the native stack; refuse input nested deeper than it can take.
    if (++compiler->m_nesting > maxNesting) {
        // Cleared before the error is raised, so the count does not carry over. The guards of the
        // outer calls then find 0 when they are destroyed and leave it there, which is why the
        // destructor tests it first.
        compiler->m_nesting = 0;
        compiler->syntaxError(QStringLiteral("program nested too deeply"));
    }
}

ESCompiler::NestingGuard::~NestingGuard()
{
    if (compiler->m_nesting > 0)
        --compiler->m_nesting;
}

// The line is the one reached when the node is made. An operator node is made after its operands
// are parsed, so for an expression over several lines it can be later than the line of the first
// operand.
std::unique_ptr<ESNode> ESCompiler::node(int kind)
{
    return std::make_unique<ESNode>(kind, m_line);
}

std::unique_ptr<ESNode>
ESCompiler::node(int kind, std::unique_ptr<ESNode> first, std::unique_ptr<ESNode> second)
{
    auto n = node(kind);
    n->children[0] = std::move(first);
    n->children[1] = std::move(second);
    return n;
}

// Only a semicolon is consumed. A closing brace, the end of the source or a line break before the
// next token also ends the statement, and that token is left for the caller. Anything else, as in
// "a b" on one line, fails in expect.
void ESCompiler::endStatement()
{
    const int token = peekToken();
    if (token == ';') {
        nextToken();
        return;
    }
    if (token == '}' || token == TokEnd || m_newline)
        return;
    expect(';');
}

// Collects function declarations in a chain of their own and puts it before the other statements,
// so "f(); function f() {}" assigns f before calling it. Both chains grow to the left: the second
// child is the newest statement and the first child holds the earlier ones. The end token is not
// consumed, and the result is a node even when the list is empty.
std::unique_ptr<ESNode> ESCompiler::parseStatementList(int endToken)
{
    std::unique_ptr<ESNode> hoisted;
    std::unique_ptr<ESNode> statements;
    for (;;) {
        const int token = peekToken();
        if (token == endToken || token == TokEnd)
            break;
        if (token == TokFunction) {
            nextToken();
            auto function = parseFunction(false);
            auto name = node(TokIdentifier);
            name->symbol = function->symbol;
            hoisted = node(59, std::move(hoisted), node('=', std::move(name), std::move(function)));
            continue;
        }
        if (auto statement = parseStatement())
            statements = node(59, std::move(statements), std::move(statement));
    }
    return node(59, std::move(hoisted), std::move(statements));
}

std::unique_ptr<ESNode> ESCompiler::parseBlock()
{
    expect('{');
    auto list = parseStatementList('}');
    expect('}');
    return list;
}

std::unique_ptr<ESNode> ESCompiler::parseParenthesised()
{
    expect('(');
    auto expression = parseExpression();
    expect(')');
    return expression;
}

// Returns null for a lone semicolon, so callers that build lists test the result first, and a loop
// or branch may have a null body.
std::unique_ptr<ESNode> ESCompiler::parseStatement()
{
    NestingGuard guard(this);
    const int token = peekToken();
    switch (token) {
    case ';':
        nextToken();
        return nullptr;
    case '{':
        return parseBlock();
    case TokIdentifier: {
        // A label: the identifier followed on the same line by a colon.
        int p = m_position;
        // Looks ahead in the source without consuming anything. If no colon follows, the
        // identifier is still the next token and the statement is parsed as an expression.
        while (p < m_length) {
            const ushort c = m_source.at(p).unicode();
            if (c != 9 && c != 11 && c != 12 && c != 32)
                break;
            ++p;
        }
        if (p < m_length && m_source.at(p) == QLatin1Char(':')) {
            auto label = node(NodeLabel);
            nextToken();
            label->symbol = stringAt(m_tokenValue);
            nextToken();
            label->children[0] = parseStatement();
            return label;
        }
        break;
    }
    case TokWhile: {
        nextToken();
        auto loop = node(TokWhile);
        loop->children[0] = parseParenthesised();
        loop->children[1] = parseStatement();
        return loop;
    }
    case TokFor:
        return parseFor();
    case TokBreak:
    case TokContinue: {
        nextToken();
        auto jump = node(token);
        // The label is the next identifier, also when it starts a new line.
        if (peekToken() == TokIdentifier) {
            nextToken();
            jump->symbol = stringAt(m_tokenValue);
        }
        endStatement();
        return jump;
    }
    case TokReturn: {
        nextToken();
        if (m_functionDepth == 0)
            syntaxError(tokenName(TokReturn) + QStringLiteral(" not in a function"));
        auto ret = node(TokReturn);
        // The value must begin on the same line: a line break after return ends the statement, and
        // what follows is parsed as the next one.
        const int next = peekToken();
        if (next != ';' && next != '}' && next != TokEnd && !m_newline)
            ret->children[0] = parseExpression();
        endStatement();
        return ret;
    }
    case TokVar: {
        nextToken();
        auto list = parseVarList();
        list->declaration = true;
        endStatement();
        return list;
    }
    case TokIf: {
        nextToken();
        auto branch = node(TokIf);
        branch->children[0] = parseParenthesised();
        branch->children[1] = parseStatement();
        // In "if (a) if (b) x; else y" the inner call sees the else first, so it belongs to the
        // nearest if.
        if (peekToken() == TokElse) {
            nextToken();
            branch->children[2] = parseStatement();
        }
        return branch;
    }
    case TokSwitch:
        return parseSwitch();
    case TokDo: {
        nextToken();
        // The body is the first child and the condition the second, the reverse of a while node.
        // The body has to be a block in braces.
        auto loop = node(TokDo);
        loop->children[0] = parseBlock();
        expect(TokWhile);
        loop->children[1] = parseParenthesised();
        return loop;
    }
    case TokThrow: {
        nextToken();
        auto raise = node(TokThrow);
        raise->children[0] = parseExpression();
        endStatement();
        return raise;
    }
    case TokTry:
        return parseTry();
    case TokWith: {
        nextToken();
        auto with = node(TokWith);
        with->children[0] = parseParenthesised();
        ++m_withDepth;
        with->children[1] = parseStatement();
        --m_withDepth;
        return with;
    }
    default:
        break;
    }
    auto expression = parseExpression();
    endStatement();
    return expression;
}

// Handles both loop forms, which can be told apart only after the first part is read. A for node
// holds the start, condition, step and body in children 0 to 3. A for-in node holds the target,
// the object and the body in 0, 1 and 3, so the body has the same place in both. Stopping before
// "in" works because no expression method takes it as an operator.
std::unique_ptr<ESNode> ESCompiler::parseFor()
{
    nextToken();
    expect('(');
    std::unique_ptr<ESNode> init;
    if (peekToken() == TokVar) {
        nextToken();
        init = parseVarList();
        // parseVarList gives a ',' node only for two or more variables; a single one is an
        // identifier or an '=' node.
        if (peekToken() == TokIn && init->kind == ',')
            syntaxError(QStringLiteral("too many variables in for-in expression"));
    } else {
        init = parseOptionalExpression();
    }
    std::unique_ptr<ESNode> loop;
    if (peekToken() == TokIn) {
        nextToken();
        loop = node(NodeForIn);
        loop->children[0] = std::move(init);
        loop->children[1] = parseExpression();
    } else {
        loop = node(TokFor);
        loop->children[0] = std::move(init);
        expect(';');
        loop->children[1] = parseOptionalExpression();
        expect(';');
        loop->children[2] = parseOptionalExpression();
    }
    expect(')');
    loop->children[3] = parseStatement();
    return loop;
}

// Each case node holds the earlier cases in child 0, its expression in child 1 (null for default)
// and its body in child 2. For "case 1: case 2: x;" the root is case 2 with the body, and its
// first child is case 1 with a null body, so the source order needed for falling through can be
// recovered.
std::unique_ptr<ESNode> ESCompiler::parseSwitch()
{
    nextToken();
    auto choice = node(TokSwitch);
    choice->children[0] = parseParenthesised();
    expect('{');
    std::unique_ptr<ESNode> cases;
    bool haveDefault = false;
    for (int token = peekToken(); token != '}' && token != TokEnd; token = peekToken()) {
        nextToken();
        std::unique_ptr<ESNode> label;
        if (token == TokCase) {
            label = node(TokCase);
            label->children[1] = parseExpression();
        } else if (token == TokDefault) {
            if (haveDefault)
                syntaxError(QStringLiteral("default case already defined"));
            haveDefault = true;
            label = node(TokDefault);
        } else {
            syntaxError(QStringLiteral("expected 'case' or 'default' but found '")
                        + tokenName(token) + QLatin1Char('\''));
        }
        expect(':');
        std::unique_ptr<ESNode> body;
        // The body has no braces of its own and ends at the next label or the closing brace. It is
        // read statement by statement rather than by parseStatementList, so a function in it is
        // not moved to the front.
        for (int next = peekToken();
             next != TokCase && next != TokDefault && next != '}' && next != TokEnd;
             next = peekToken()) {
            if (auto statement = parseStatement())
                body = node(59, std::move(body), std::move(statement));
        }
        label->children[0] = std::move(cases);
        label->children[2] = std::move(body);
        cases = std::move(label);
    }
    expect('}');
    // The cases hang from the third child, last first; the generator finds the default
    // among them.
    choice->children[2] = std::move(cases);
    return choice;
}

std::unique_ptr<ESNode> ESCompiler::parseTry()
{
    nextToken();
    auto tryBlock = parseBlock();
    std::unique_ptr<ESNode> catchBlock;
    std::unique_ptr<ESNode> finallyBlock;
    bool haveCatch = false;
    if (peekToken() == TokCatch) {
        nextToken();
        expect('(');
        expect(TokIdentifier);
        expect(')');
        catchBlock = parseBlock();
        haveCatch = true;
    }
    if (peekToken() == TokFinally) {
        nextToken();
        finallyBlock = parseBlock();
    }
    // parseBlock returns a node even for an empty block, so a null finallyBlock means that the
    // clause is absent, not that it is empty.
    if (!haveCatch && !finallyBlock)
        syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
    auto statement = node(!finallyBlock ? NodeTryCatch
                          : haveCatch   ? NodeTryCatchFinally
                                        : NodeTryFinally);
    statement->children[0] = std::move(tryBlock);
    statement->children[1] = std::move(catchBlock);
    statement->children[2] = std::move(finallyBlock);
    return statement;
}

// Serves the parts of a for statement, where ';' or ')' right away means the part was left out.
// The token stays for the caller's expect.
std::unique_ptr<ESNode> ESCompiler::parseOptionalExpression()
{
    const int token = peekToken();
    if (token == ';' || token == ')')
        return nullptr;
    return parseExpression();
}

std::unique_ptr<ESNode> ESCompiler::parseVarList()
{
    // The list is right-recursive in shape; it is built from the end to keep the parser flat.
    std::vector<std::unique_ptr<ESNode>> declarations;
    for (;;) {
        expect(TokIdentifier);
        ESString *symbol = stringAt(m_tokenValue);
        // Declared while parsing, before the initial value is read. A repeated var keeps the
        // existing slot because replace is false.
        declareVariable(symbol, DontDelete | DontEnum, false);
        auto name = node(TokIdentifier);
        name->symbol = symbol;
        if (peekToken() == '=') {
            nextToken();
            // parseAssignment rather than parseExpression, since a comma here begins the next
            // variable.
            auto value = parseAssignment();
            name = node('=', std::move(name), std::move(value));
        }
        declarations.push_back(std::move(name));
        if (peekToken() != ',')
            break;
        nextToken();
    }
    std::unique_ptr<ESNode> list = std::move(declarations.back());
    // For a, b and c the list starts as c; i is then 1, giving (b, c), and 0, giving (a, (b, c)).
    // With one declaration the loop does not run and the declaration itself is the result.
    for (size_t i = declarations.size() - 1; i-- > 0;)
        list = node(',', std::move(declarations[i]), std::move(list));
    return list;
}

// Builds to the left, so "a, b, c" becomes ((a, b), c), the opposite of the chain from
// parseVarList.
std::unique_ptr<ESNode> ESCompiler::parseExpression()
{
    auto left = parseAssignment();
    while (peekToken() == ',') {
        nextToken();
        left = node(',', std::move(left), parseAssignment());
    }
    return left;
}

// Covers ||, the conditional and assignment. The || loop nests to the left, while the recursive
// call after an assignment operator nests to the right: "a = b = 1" becomes a = (b = 1). The left
// side is not checked here to be something that can be assigned to.
std::unique_ptr<ESNode> ESCompiler::parseAssignment()
{
    NestingGuard guard(this);
    auto left = parseLogicalAnd();
    while (peekToken() == TokOrOr) {
        nextToken();
        left = node(TokOrOr, std::move(left), parseLogicalAnd());
    }
    if (peekToken() == '?') {
        nextToken();
        auto condition = node('?', std::move(left), parseAssignment());
        expect(':');
        condition->children[2] = parseAssignment();
        left = std::move(condition);
    }
    const int token = peekToken();
    // The range test needs the compound assignment tokens to be numbered without other tokens
    // between TokAndAssign and TokModAssign.
    if (token == '=' || (token >= TokAndAssign && token <= TokModAssign)) {
        nextToken();
        left = node(token, std::move(left), parseAssignment());
    }
    return left;
}

std::unique_ptr<ESNode> ESCompiler::parseLogicalAnd()
{
    auto left = parseBinary(0);
    while (peekToken() == TokAndAnd) {
        nextToken();
        left = node(TokAndAnd, std::move(left), parseBinary(0));
    }
    return left;
}

namespace {

// A higher level binds tighter, from | at 0 to the multiplying operators at 7. The top level is
// the default branch, so callers must not ask for a level above 7.
bool isOperatorOfLevel(int token, int level)
{
    switch (level) {
    case 0:
        return token == '|';
    case 1:
        return token == '^';
    case 2:
        return token == '&';
    case 3:
        return token == TokEq || token == TokNe;
    case 4:
        return token == '<' || token == '>' || token == TokLe || token == TokGe;
    case 5:
        return token == TokShl || token == TokShr || token == TokUshr;
    case 6:
        return token == '+' || token == '-';
    default:
        return token == '*' || token == '/' || token == '%';
    }
}

} // namespace

// Parses operators of the given level and tighter. Going from level 7 down, each operator takes as
// its right side what binds tighter still: in "1 + 2 * 3" the + at level 6 calls parseBinary(7),
// which returns 2 * 3. Equal levels stay in the while loop and nest to the left, so "8 - 3 - 2" is
// (8 - 3) - 2. At l = 7 the call for level 8 reads a single operand.
std::unique_ptr<ESNode> ESCompiler::parseBinary(int level)
{
    auto left = parseUnary();
    for (int l = 7; l >= level; --l) {
        while (isOperatorOfLevel(peekToken(), l)) {
            const int op = nextToken();
            left = node(op, std::move(left), parseBinary(l + 1));
        }
    }
    return left;
}

std::unique_ptr<ESNode> ESCompiler::parseUnary()
{
    NestingGuard guard(this);
    const int token = peekToken();
    switch (token) {
    case TokDelete:
    case TokVoid:
    case TokTypeof:
    case TokInc:
    case TokDec:
    case '+':
    case '-':
    case '~':
    case '!': {
        nextToken();
        // Signs get kinds of their own, because '-' and '+' as node kinds already mean the binary
        // operators.
        const int kind = token == '-' ? NodeNeg : token == '+' ? NodePos : token;
        return node(kind, parseUnary());
    }
    default:
        break;
    }
    auto operand = parseMember();
    const int next = peekToken();
    // After a line break, ++ or -- belongs to the next statement: "a", then "++b" on a new line,
    // leaves a unchanged.
    if ((next == TokInc || next == TokDec) && !m_newline) {
        nextToken();
        operand = node(next == TokInc ? NodePostInc : NodePostDec, std::move(operand));
    }
    return operand;
}

std::unique_ptr<ESNode> ESCompiler::parseMember()
{
    NestingGuard guard(this);
    // The operand is a whole member expression including its call, so "new A(1)" is a TokNew node
    // over a NodeCall node that holds the arguments.
    if (peekToken() == TokNew) {
        nextToken();
        return node(TokNew, parseMember());
    }
    auto left = parsePrimary();
    // Each round wraps what was read so far, so "a.b(c)" becomes a call whose first child is the
    // '.' node of a and b.
    for (;;) {
        const int token = peekToken();
        if (token == '(') {
            nextToken();
            auto arguments = parseArguments();
            expect(')');
            left = node(NodeCall, std::move(left), std::move(arguments));
        } else if (token == '.') {
            nextToken();
            expect(TokIdentifier);
            auto name = node(TokIdentifier);
            name->symbol = stringAt(m_tokenValue);
            left = node('.', std::move(left), std::move(name));
        } else if (token == '[') {
            nextToken();
            auto key = parseExpression();
            expect(']');
            // Constant keys become member accesses, so a[0] names the property "0" here.
            if (key->kind == TokString || key->kind == TokNumber) {
                // A number token carries an index into the number pool of the current code, so the
                // value is looked up there before it is made a property name.
                auto name = node(TokIdentifier);
                name->symbol = key->kind == TokString
                                       ? key->symbol
                                       : m_context->toPropertyName(ESValue::fromNumber(
                                               m_code->numbers[size_t(key->number)]));
                left = node('.', std::move(left), std::move(name));
            } else {
                left = node('[', std::move(left), std::move(key));
            }
        } else {
            return left;
        }
    }
}

// The chain runs forward: for "(a, b)" the root holds a and, as its second child, a node holding b
// and null. The values are collected first and linked from the last, so a long list needs no
// recursion.
std::unique_ptr<ESNode> ESCompiler::parseArguments()
{
    if (peekToken() == ')')
        return nullptr;
    std::vector<std::unique_ptr<ESNode>> values;
    values.push_back(parseAssignment());
    while (peekToken() == ',') {
        nextToken();
        values.push_back(parseAssignment());
    }
    std::unique_ptr<ESNode> list;
    while (!values.empty()) {
        list = node(',', std::move(values.back()), std::move(list));
        values.pop_back();
    }
    return list;
}

std::unique_ptr<ESNode> ESCompiler::parsePrimary()
{
    const int token = nextToken();
    switch (token) {
    case '(': {
        auto expression = parseExpression();
        expect(')');
        return expression;
    }
    case '[': {
        std::unique_ptr<ESNode> elements;
        // Elements chain backward, unlike arguments: the second child is the newest element and
        // the first child holds those before it.
        const auto append = [&](std::unique_ptr<ESNode> value) {
            elements = node(',', std::move(elements), std::move(value));
        };
        if (peekToken() == ']') {
            nextToken();
        } else {
            for (;;) {
                // A comma where a value should start marks a hole. It is only looked at here, and
                // the nextToken below consumes it as the separator.
                append(peekToken() == ',' ? node(NodeHole) : parseAssignment());
                const int next = nextToken();
                if (next == ']')
                    break;
                if (next != ',')
                    syntaxError(QStringLiteral("']' or ',' expected, found ") + tokenName(next));
                // A comma right before the bracket adds a last hole, so "[1,]" gives two elements,
                // 1 and a hole.
                if (peekToken() == ']') {
                    nextToken();
                    append(node(NodeHole));
                    break;
                }
            }
        }
        auto array = node(NodeArrayInit);
        array->children[0] = std::move(elements);
        return array;
    }
    case '{': {
        std::unique_ptr<ESNode> properties;
        // Properties chain backward, the last one at the root, each with its key in symbol and its
        // value in the second child. A comma before the closing brace is accepted, as the loop
        // then simply ends. At the end of the source the key test raises the error.
        while (peekToken() != '}') {
            const int keyToken = nextToken();
            ESString *key = nullptr;
            if (keyToken == TokNumber)
                key = m_context->toPropertyName(
                        ESValue::fromNumber(m_code->numbers[size_t(m_tokenValue)]));
            else if (keyToken == TokIdentifier || keyToken == TokString)
                key = stringAt(m_tokenValue);
            else
                syntaxError(QStringLiteral(
                        "number, string, or identifier expected in object initialiser"));
            expect(':');
            auto property = node(':', std::move(properties), parseAssignment());
            property->symbol = key;
            properties = std::move(property);
            if (peekToken() != '}')
                expect(',');
        }
        nextToken();
        auto object = node(NodeObjectInit);
        object->children[0] = std::move(properties);
        return object;
    }
    case TokNumber: {
        auto leaf = node(TokNumber);
        leaf->number = m_tokenValue;
        return leaf;
    }
    case TokIdentifier:
    case TokString: {
        auto leaf = node(token);
        leaf->symbol = stringAt(m_tokenValue);
        return leaf;
    }
    case TokThis:
    case TokTrue:
    case TokFalse:
    case TokNull:
        return node(token);
    case TokFunction: {
        auto function = parseFunction(true);
        // An anonymous function has no symbol and is returned as it is.
        if (!function->symbol)
            return function;
        // A named function expression also assigns itself to its name.
        auto name = node(TokIdentifier);
        name->symbol = function->symbol;
        return node('=', std::move(name), std::move(function));
    }
    default:
        syntaxError(QStringLiteral("expected an expression, found ") + tokenName(token));
    }
}

// Reads everything after the word function: the name, the parameters and the body. The name is
// declared while the enclosing function is still current and the parameters after the switch to
// the new one, so this order decides which variable table each goes to.
std::unique_ptr<ESNode> ESCompiler::parseFunction(bool isExpression)
{
    // Declarations nest through parseStatementList without passing parseStatement.
    NestingGuard guard(this);
    // Saves the enclosing function and its code, both null or global at the outermost level, to be
    // restored once the body is read.
    m_functionStack.emplace_back(m_function, m_code);
    ESString *name = nullptr;
    if (!isExpression || peekToken() == TokIdentifier) {
        expect(TokIdentifier);
        name = stringAt(m_tokenValue);
        declareVariable(name, 0, true);
    }
    expect('(');
    auto function = node(TokFunction);
    function->symbol = name;
    function->enclosing = m_function;
    auto code = std::make_unique<ESCode>();
    // The pointer is taken before registerCode receives the unique_ptr. The node therefore refers
    // to the code without owning it.
    function->code = code.get();
    function->functionIndex = m_context->registerCode(std::move(code));
    // The instruction set has 16-bit operands, so the index of a function has to fit in one.
    if (function->functionIndex > maxOperand)
        syntaxError(QStringLiteral("too many functions"));
    m_function = function.get();
    m_code = function->code;
    if (peekToken() != ')') {
        for (;;) {
            expect(TokIdentifier);
            declareVariable(stringAt(m_tokenValue), Parameter | DontDelete, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(')');
    // Counts functions around the current position; parseStatement refuses a return while it is 0.
    ++m_functionDepth;
    function->children[0] = parseBlock();
    --m_functionDepth;
    m_function = m_functionStack.back().first;
    m_code = m_functionStack.back().second;
    m_functionStack.pop_back();
    if (name)
        declareVariable(name, 0, false);
    // Added after the body is parsed, so nested functions stand in the list before the one that
    // contains them. The list holds plain pointers into the tree, which must outlive its use.
    m_functionList.push_back(function.get());
    return function;
}

// Adds a name to the variable table of the current code; outside functions it also becomes a
// property of the global object. With replace false an existing slot is kept, as for a repeated
// var. With replace true, used for parameters and function names, the new slot takes over the
// name.
void ESCompiler::declareVariable(ESString *symbol, int attributes, bool replace)
{
    if (!m_function) {
        ESObject *global = m_context->globalObject();
        // An existing global property keeps its value and attributes, so declaring a name again
        // does not clear it.
        if (!global->findOwn(symbol))
            global->appendProperty(symbol, attributes, ESValue());
    }
    std::vector<ESSlot> &table = m_code->variables;
    for (ESSlot &slot : table) {
        if (slot.name != symbol)
            continue;
        if (!replace)
            return;
        // The old slot is renamed instead of removed, so the slots after it keep their positions.
        // For parameters (a, a) the table holds a hidden name and then a, argumentCount is 2, and
        // a means the second one.
        slot.name = newHiddenName();
        break;
    }
    // Only function code counts its slots. A slot that was renamed above stays in the count,
    // because it still takes up a place in the table.
    if (m_function) {
        if (attributes & Parameter)
            ++m_code->argumentCount;
        else
            ++m_code->localCount;
    }
    table.push_back(ESSlot{symbol, attributes, ESValue()});
}
