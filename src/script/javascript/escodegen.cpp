// The code generator members of ESCompiler: byte code with name resolution, jump chains and
// the two-pass generation of functions whose variables live in an activation object.
#include "script/javascript/escompiler.h"

#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esopcodes.h"
#include "script/javascript/esproperties.h"
#include "script/javascript/estokens.h"

#include <cmath>

namespace {

// Ends a jump chain. Jumps waiting for the same target are linked through their own 16-bit
// operands: each holds the offset of the previous operand, and the first holds this mark.
constexpr int chainEnd = 0xFFFF;
// Generating a tree recurses once per level; deeper trees are refused.
constexpr int maxGenerationDepth = 1000;

bool isLoop(int kind)
{
    return kind == TokWhile || kind == TokFor || kind == NodeForIn || kind == TokDo;
}

// The statements of a statement list in source order (nested lists are walked through).
void flattenList(ESNode *list, std::vector<ESNode *> &items)
{
    std::vector<ESNode *> pending{list};
    while (!pending.empty()) {
        ESNode *n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        if (n->kind == 59) {
            // The second half is pushed first, so the first half is popped first and source order
            // is kept.
            pending.push_back(n->second());
            pending.push_back(n->first());
        } else {
            items.push_back(n);
        }
    }
}

// Counts the nesting of expressions and statements together. The destructor takes the level back,
// so early returns and exceptions keep the count even.
struct DepthGuard
{
    DepthGuard(int &depth, ESCompiler *compiler)
        : depth(depth)
    {
        if (++depth > maxGenerationDepth) {
            // A constructor that throws gets no destructor call, so its increment would stay
            // behind. Zeroing the count first makes the outer guards, which unwind next, skip
            // their decrements and leave 0.
            depth = 0;
            compiler->syntaxError(QStringLiteral("program nested too deeply"));
        }
    }
    ~DepthGuard()
    {
        if (depth > 0)
            --depth;
    }
    int &depth;
};

// Maps a binary operator to its instruction, or to -1 for another kind of node, which
// genExpression uses as its test.
int binaryOpcode(int kind)
{
    switch (kind) {
    case '%':
        return OpMod;
    case '&':
        return OpBitAnd;
    case '*':
        return OpMul;
    case '+':
        return OpAdd;
    case '-':
        return OpSub;
    case '/':
        return OpDiv;
    case '<':
    case '>':
        return OpLt;
    case '^':
        return OpBitXor;
    case '|':
        return OpBitOr;
    case TokEq:
        return OpEq;
    case TokNe:
        return OpNe;
    case TokLe:
    case TokGe:
        return OpLe;
    case TokShl:
        return OpShl;
    case TokShr:
        return OpShr;
    case TokUshr:
        return OpUshr;
    default:
        return -1;
    }
}

int compoundOpcode(int kind)
{
    switch (kind) {
    case TokAndAssign:
        return OpBitAnd;
    case TokOrAssign:
        return OpBitOr;
    case TokXorAssign:
        return OpBitXor;
    case TokShlAssign:
        return OpShl;
    case TokShrAssign:
        return OpShr;
    case TokUshrAssign:
        return OpUshr;
    case TokAddAssign:
        return OpAdd;
    case TokSubAssign:
        return OpSub;
    case TokMulAssign:
        return OpMul;
    case TokDivAssign:
        return OpDiv;
    default:
        return OpMod;
    }
}

bool hasFinally(const ESNode *node)
{
    return node->kind == NodeTryFinally || node->kind == NodeTryCatchFinally;
}

bool isTarget(const ESNode *node)
{
    return node && (node->kind == TokIdentifier || node->kind == '.' || node->kind == '[');
}

int generationDepth = 0;

} // namespace

ESString *ESCompiler::newHiddenName()
{
    // The counter is shared by the whole process, so nested for-in loops get different names, say
    // CG0 and CG1, and a second pass over a loop draws a further one.
    static int counter = 0;
    return internString(QStringLiteral("CG%1").arg(counter++));
}

void ESCompiler::compilerError(const QString &text)
{
    throw ESFatalError(QStringLiteral("compiler error: ") + text);
}

// Tells whether an expression can be dropped unrun: a + b can, a + f() cannot. Reading a name or a
// member counts as no effect, and a null node has none.
bool ESCompiler::hasNoEffect(const ESNode *node)
{
    std::vector<const ESNode *> pending{node};
    while (!pending.empty()) {
        const ESNode *n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        switch (n->kind) {
        case '=':
        case TokInc:
        case TokDec:
        case NodePostInc:
        case NodePostDec:
        case TokDelete:
        case NodeCall:
        // A constructor runs for its side effects even when its object is dropped.
        case TokNew:
            return false;
        default:
            if (n->kind >= TokAndAssign && n->kind <= TokModAssign)
                return false;
        }
        // Creating a function runs nothing in it, so calls inside its body do not count.
        if (n->kind == TokFunction)
            continue;
        for (const auto &child : n->children)
            pending.push_back(child.get());
    }
    return true;
}

int ESCompiler::here() const
{
    return m_code->length();
}

void ESCompiler::emitByte(int opcode)
{
    m_code->appendByte(quint8(opcode), m_genLine);
}

// High byte first: 0x1234 becomes 0x12, 0x34. patchChain reads and rewrites operands in the same
// order.
void ESCompiler::emit16(int operand)
{
    emitByte((operand >> 8) & 0xFF);
    emitByte(operand & 0xFF);
}

void ESCompiler::emitOp(int opcode, int operand)
{
    emitByte(opcode);
    emit16(operand);
}

void ESCompiler::emitOp2(int opcode, int operand, int count)
{
    if (count > maxOperand)
        syntaxError(QStringLiteral("too many arguments"));
    emitByte(opcode);
    emit16(operand);
    emit16(count);
}

// Returns the name's index in the function's symbol list, adding it when absent. Entries are
// compared as pointers, so equal names must be the same interned string. The list survives
// clearCode, so a second pass finds the same indexes again.
int ESCompiler::symbolOperand(ESString *symbol)
{
    std::vector<ESString *> &symbols = m_code->symbols;
    for (size_t i = symbols.size(); i-- > 0;) {
        if (symbols[i] == symbol)
            return int(i);
    }
    // The new index equals the present size, so a size of maxOperand still fits and one more does
    // not.
    if (symbols.size() > size_t(maxOperand))
        syntaxError(QStringLiteral("too many names in one function"));
    symbols.push_back(symbol);
    return int(symbols.size()) - 1;
}

// Opens a chain of a single jump. The returned offset must later go to patchHere or patchChain, or
// the operand keeps the end mark as its target.
int ESCompiler::emitJump(int opcode)
{
    int chain = chainEnd;
    emitChainedJump(opcode, chain);
    return chain;
}

// Adds a jump whose target is not yet known. With operands at 5 and then 20, offset 5 holds
// 0xFFFF, offset 20 holds 5, and the head becomes 20.
void ESCompiler::emitChainedJump(int opcode, int &chainHead)
{
    emitByte(opcode);
    const int operand = here();
    if (operand > maxOperand)
        compilerError(QStringLiteral("patch constant too large"));
    emit16(chainHead);
    chainHead = operand;
}

// Gives every jump of the chain its target. The links are overwritten on the way, so a chain can
// be patched once; its head must then be dropped or set to chainEnd. An empty chain is left alone
// whatever the target.
void ESCompiler::patchChain(int chainHead, int target)
{
    if (chainHead != chainEnd && target > maxOperand)
        compilerError(QStringLiteral("patch constant too large"));
    std::vector<quint8> &code = m_code->code;
    while (chainHead != chainEnd) {
        if (chainHead > maxOperand || size_t(chainHead) + 1 >= code.size())
            compilerError(QStringLiteral("patch constant too large"));
        const int next = (code[size_t(chainHead)] << 8) | code[size_t(chainHead) + 1];
        code[size_t(chainHead)] = quint8(target >> 8);
        code[size_t(chainHead) + 1] = quint8(target & 0xFF);
        chainHead = next;
    }
}

void ESCompiler::patchHere(int chainHead)
{
    patchChain(chainHead, here());
}

// Forgets the chains of a first pass, whose offsets point into discarded code; otherwise the
// second pass would link new jumps to stale operands.
void ESCompiler::resetChains(ESNode *tree)
{
    std::vector<ESNode *> pending{tree};
    while (!pending.empty()) {
        ESNode *n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        n->breakChain = chainEnd;
        n->continueChain = chainEnd;
        // A nested function has its own code and its own run of genFunctionBody, so its tree is
        // left alone.
        if (n->kind == TokFunction)
            continue;
        for (auto &child : n->children)
            pending.push_back(child.get());
    }
}

// Decides where a name lives: kind 0 is a global by index, 1 a parameter, 2 a local, and 3 a
// lookup by name at run time. A surrounding with comes first, then the function's own table, the
// enclosing functions and the globals. Resolving has effects: it can turn activation on, declare
// arguments or create a global.
ESCompiler::Resolved ESCompiler::resolveName(ESString *symbol)
{
    if (m_pass == 1 && m_function) {
        if (symbol == standardNames().arguments) {
            for (ESNode *f = m_function; f; f = f->enclosing)
                f->code->activation = true;
            // The function starts by storing its arguments object, so that the name has a
            // value.
            m_code->needsArguments = true;
            declareVariable(symbol, DontEnum, true);
        } else if (symbol == standardNames().eval) {
            m_code->needsArguments = true;
            declareVariable(standardNames().arguments, DontEnum, true);
        }
    }
    // Whether the object of the with block has a property of this name is known at run time, so no
    // fixed slot can be chosen.
    if (m_withDepth > 0) {
        for (ESNode *f = m_function; f; f = f->enclosing)
            f->code->activation = true;
        return {3, 0};
    }
    if (m_function) {
        const std::vector<ESSlot> &table = m_code->variables;
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].name != symbol)
                continue;
            if (table[i].attributes & Parameter)
                return {1, int(i)};
            // Parameters come first in the table, so with 2 parameters the entry at 3 is local 1.
            return {2, int(i) - m_code->argumentCount};
        }
        for (ESNode *f = m_function->enclosing; f; f = f->enclosing) {
            if (!f->code->variables.empty()) {
                for (const ESSlot &slot : f->code->variables) {
                    if (slot.name != symbol)
                        continue;
                    // The variable belongs to an enclosing function and is reached by name, so
                    // this function and those around it must keep their variables in activation
                    // objects.
                    for (ESNode *g = m_function; g; g = g->enclosing)
                        g->code->activation = true;
                    return {3, 0};
                }
            }
        }
    }
    // Globals are addressed by their position in the global object. A name not yet there is added
    // with undefined to give it a position; compiled code relies on positions not shifting later.
    ESObject *global = m_context->globalObject();
    std::vector<ESSlot> &properties = global->properties;
    int index = -1;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == symbol) {
            index = int(i);
            break;
        }
    }
    if (index < 0) {
        global->appendProperty(symbol, 0, ESValue());
        index = int(properties.size()) - 1;
    }
    // A global past the reach of a 16-bit operand is looked up by name instead.
    if (index > maxOperand)
        return {3, 0};
    return {0, index};
}

void ESCompiler::genLoad(ESNode *target)
{
    const Resolved r = resolveName(target->symbol);
    // Read after resolveName, because resolving the name can itself turn activation on.
    const bool activation = m_code->activation;
    switch (r.kind) {
    case 0:
        emitOp(OpGetG, r.index);
        break;
    case 1:
        emitOp(activation ? OpGetAM : OpGetA, r.index);
        break;
    case 2:
        emitOp(activation ? OpGetLM : OpGetL, r.index);
        break;
    default:
        emitOp(OpGetW, symbolOperand(target->symbol));
        break;
    }
}

// Expects the value on the stack already; an object and key are pushed above it. In a.b = f() the
// call therefore runs before a is read.
void ESCompiler::genStore(ESNode *target)
{
    if (!isTarget(target))
        syntaxError(QStringLiteral("not lsh?"));
    if (target->kind == '.') {
        genExpression(target->first(), true);
        emitOp(OpPutF, symbolOperand(target->second()->symbol));
        return;
    }
    if (target->kind == '[') {
        genExpression(target->first(), true);
        genExpression(target->second(), true);
        emitByte(OpPutX);
        return;
    }
    const Resolved r = resolveName(target->symbol);
    const bool activation = m_code->activation;
    switch (r.kind) {
    case 0:
        emitOp(OpPutG, r.index);
        break;
    case 1:
        emitOp(activation ? OpPutAM : OpPutA, r.index);
        break;
    case 2:
        emitOp(activation ? OpPutLM : OpPutL, r.index);
        break;
    default:
        emitOp(OpPutW, symbolOperand(target->symbol));
        break;
    }
}

void ESCompiler::genDrop(bool valueWanted)
{
    if (!valueWanted)
        emitByte(OpDrop);
}

void ESCompiler::genDelete(ESNode *node, bool valueWanted)
{
    ESNode *target = node->first();
    if (!isTarget(target))
        syntaxError(QStringLiteral("not lsh?"));
    if (target->kind == TokIdentifier) {
        // A name with a fixed slot is not deleted: the expression is plain false and no delete is
        // emitted.
        if (resolveName(target->symbol).kind != 3) {
            if (valueWanted)
                emitByte(OpFalse);
            return;
        }
        emitOp(OpDeleteW, symbolOperand(target->symbol));
    } else {
        genExpression(target->first(), true);
        // The member name is pushed as a string, so a.b and a["b"] share one delete instruction.
        if (target->kind == '.')
            emitOp(OpStr, symbolOperand(target->second()->symbol));
        else
            genExpression(target->second(), true);
        emitByte(OpDeleteX);
    }
    genDrop(valueWanted);
}

// For x += 2 the code loads x, pushes 2, adds, copies the sum if it is wanted and stores it.
void ESCompiler::genCompoundAssign(ESNode *node, bool valueWanted)
{
    ESNode *target = node->first();
    const int op = compoundOpcode(node->kind);
    if (!isTarget(target))
        syntaxError(QStringLiteral("not lsh?"));
    if (target->kind == TokIdentifier) {
        genLoad(target);
        genExpression(node->second(), true);
        emitByte(op);
        if (valueWanted)
            emitByte(OpDup);
        genStore(target);
        return;
    }
    // The value is evaluated before the object and the key.
    genExpression(node->second(), true);
    genExpression(target->first(), true);
    if (target->kind == '.')
        emitOp(OpStr, symbolOperand(target->second()->symbol));
    else
        genExpression(target->second(), true);
    // The opcode after an operator's own is its form for a value, an object and a key, so this
    // relies on the numbering of the opcodes.
    emitByte(op + 1);
    genDrop(valueWanted);
}

// A name with a fixed slot is stepped by an instruction that leaves nothing on the stack, so its
// value is loaded separately; the instructions for members yield the value themselves.
void ESCompiler::genIncDec(ESNode *node, bool valueWanted)
{
    ESNode *target = node->first();
    if (!isTarget(target))
        syntaxError(QStringLiteral("not lsh?"));
    const bool increment = node->kind == TokInc || node->kind == NodePostInc;
    const bool prefix = node->kind == TokInc || node->kind == TokDec;
    if (target->kind == TokIdentifier) {
        const Resolved r = resolveName(target->symbol);
        const bool activation = m_code->activation;
        if (r.kind == 3) {
            // A name found at run time: read, convert, step and store back by name.
            emitOp(OpGetW, symbolOperand(target->symbol));
            // Converting first keeps the step numeric: if x holds the text "5", adding 1 directly
            // would join them to "51" instead of giving 6. The postfix copy is taken after the
            // conversion, so it is the number 5.
            emitByte(OpPos);
            if (valueWanted && !prefix)
                emitByte(OpDup);
            emitByte(OpNum1);
            emitByte(increment ? OpAdd : OpSub);
            if (valueWanted && prefix)
                emitByte(OpDup);
            emitOp(OpPutW, symbolOperand(target->symbol));
            return;
        }
        int op;
        if (r.kind == 0)
            op = increment ? OpIncG : OpDecG;
        else if (r.kind == 1)
            op = increment ? (activation ? OpIncM : OpIncA) : (activation ? OpDecAM : OpDecA);
        else
            op = increment ? (activation ? OpIncLM : OpIncL) : (activation ? OpDecLM : OpDecL);
        // x++ loads the old value before the step, ++x the new one after it.
        if (valueWanted && !prefix)
            genLoad(target);
        emitOp(op, r.index);
        if (valueWanted && prefix)
            genLoad(target);
        return;
    }
    genExpression(target->first(), true);
    if (target->kind == '.')
        emitOp(OpStr, symbolOperand(target->second()->symbol));
    else
        genExpression(target->second(), true);
    emitByte(node->kind == TokInc        ? OpPreIncX
             : node->kind == NodePostInc ? OpPostIncX
             : node->kind == TokDec      ? OpPreDecX
                                         : OpPostDecX);
    genDrop(valueWanted);
}

void ESCompiler::genBinary(ESNode *node, bool valueWanted)
{
    const int op = binaryOpcode(node->kind);
    if (node->kind == '>' || node->kind == TokGe) {
        // a > b is generated as b < a: the right operand is pushed first and the less instruction
        // is reused.
        genExpression(node->second(), true);
        genExpression(node->first(), true);
    } else {
        genExpression(node->first(), true);
        genExpression(node->second(), true);
    }
    emitByte(op);
    genDrop(valueWanted);
}

void ESCompiler::genUnary(ESNode *node, bool valueWanted)
{
    ESNode *operand = node->first();
    switch (node->kind) {
    case '!':
    case '~':
        genExpression(operand, true);
        // An operand that gets here with its value unwanted has an effect somewhere, so it still
        // runs; its value is dropped without the operator's instruction.
        emitByte(!valueWanted ? OpDrop : node->kind == '!' ? OpLogNot : OpBitNot);
        return;
    case NodeNeg:
    case NodePos:
    case TokTypeof:
        genExpression(operand, true);
        emitByte(node->kind == NodeNeg ? OpNeg : node->kind == NodePos ? OpPos : OpTypeof);
        genDrop(valueWanted);
        return;
    case TokVoid:
        if (!valueWanted) {
            genExpression(operand, false);
        } else if (hasNoEffect(operand)) {
            emitByte(OpUndefined);
        } else {
            genExpression(operand, true);
            emitByte(OpVoid);
        }
        return;
    default:
        break;
    }
}

int ESCompiler::genArguments(ESNode *first)
{
    int count = 0;
    for (ESNode *element = first; element; element = element->second()) {
        genExpression(element->first(), true);
        ++count;
    }
    return count;
}

// The list is linked from the last element back through first(), so it is collected and walked in
// reverse. A hole still pushes undefined and is counted.
int ESCompiler::genArrayElements(ESNode *last)
{
    std::vector<ESNode *> values;
    for (ESNode *element = last; element; element = element->first())
        values.push_back(element->second());
    for (size_t i = values.size(); i-- > 0;)
        genExpression(values[i], true);
    return int(values.size());
}

// The properties are linked backwards, and collecting them restores source order. The new object
// stays on the stack under each value while OpInitF sets a property, and is the result at the end.
void ESCompiler::genObjectInit(ESNode *node)
{
    std::vector<ESNode *> properties;
    for (ESNode *p = node->first(); p; p = p->first())
        properties.push_back(p);
    emitByte(OpNewObj);
    for (size_t i = properties.size(); i-- > 0;) {
        genExpression(properties[i]->second(), true);
        emitOp(OpInitF, symbolOperand(properties[i]->symbol));
    }
}

// Pushes the arguments, then what the call needs to find the callee: the object for a member,
// object and key for an index, nothing for a name, else the function itself. For o.m(1) that is 1,
// o, then OpCallF with m and the count 1.
void ESCompiler::genCall(ESNode *node, bool valueWanted)
{
    const int count = genArguments(node->second());
    ESNode *callee = node->first();
    if (callee->kind == '.') {
        genExpression(callee->first(), true);
        emitOp2(OpCallF, symbolOperand(callee->second()->symbol), count);
    } else if (callee->kind == '[') {
        genExpression(callee->first(), true);
        genExpression(callee->second(), true);
        if (count > maxOperand)
            syntaxError(QStringLiteral("too many arguments"));
        emitOp(OpCallX, count);
    } else if (callee->kind == TokIdentifier) {
        const Resolved r = resolveName(callee->symbol);
        const bool activation = m_code->activation;
        switch (r.kind) {
        case 0:
            emitOp2(OpCallG, r.index, count);
            break;
        case 1:
            emitOp2(activation ? OpCallAM : OpCallA, r.index, count);
            break;
        case 2:
            emitOp2(activation ? OpCallLM : OpCallL, r.index, count);
            break;
        default:
            emitOp2(OpCallW, symbolOperand(callee->symbol), count);
            break;
        }
    } else {
        // A computed callee such as (function () {...})() is called with this = global.
        genExpression(callee, true);
        if (count > maxOperand)
            syntaxError(QStringLiteral("too many arguments"));
        emitOp(OpCallV, count);
    }
    genDrop(valueWanted);
}

// Generates an expression so that it leaves one value when valueWanted is set and none otherwise.
// The cases either pass the wish down, as the comma does, or compute a value and let genDrop
// remove it.
void ESCompiler::genExpression(ESNode *node, bool valueWanted)
{
    if (!node) {
        if (valueWanted)
            emitByte(OpUndefined);
        return;
    }
    // Because of this exit, the cases for constants and names run just when their value is wanted
    // and need no drop.
    if (!valueWanted && hasNoEffect(node))
        return;
    DepthGuard depth(generationDepth, this);
    m_genLine = node->line;
    switch (node->kind) {
    case TokNumber: {
        const double value = m_code->numbers[size_t(node->number)];
        // Whole numbers from 0 to 4 take one byte: 3 becomes OpNum0 + 3, which relies on
        // consecutive opcodes. The sign test keeps -0 out, since it compares equal to 0; it goes
        // through the number pool, as 5 or 0.5 do.
        if (value == std::trunc(value) && value >= 0 && value <= 4 && !std::signbit(value))
            emitByte(OpNum0 + int(value));
        else if (value == -1)
            emitByte(OpNumM1);
        else
            emitOp(OpNum, int(node->number));
        return;
    }
    case TokString:
        emitOp(OpStr, symbolOperand(node->symbol));
        return;
    case TokThis:
        emitByte(OpThis);
        return;
    case TokTrue:
        emitByte(OpTrue);
        return;
    case TokFalse:
        emitByte(OpFalse);
        return;
    case TokNull:
        emitByte(OpNull);
        return;
    case NodeHole:
        emitByte(OpUndefined);
        return;
    case TokIdentifier:
        genLoad(node);
        return;
    case '.':
        genExpression(node->first(), true);
        emitOp(OpGetF, symbolOperand(node->second()->symbol));
        genDrop(valueWanted);
        return;
    case '[':
        genExpression(node->first(), true);
        genExpression(node->second(), true);
        emitByte(OpGetX);
        genDrop(valueWanted);
        return;
    case '!':
    case '~':
    case NodeNeg:
    case NodePos:
    case TokTypeof:
    case TokVoid:
        genUnary(node, valueWanted);
        return;
    case ',':
        genExpression(node->first(), false);
        genExpression(node->second(), valueWanted);
        return;
    case '=':
        if (!isTarget(node->first()))
            syntaxError(QStringLiteral("not lsh?"));
        genExpression(node->second(), true);
        // genStore uses up the value, so a copy is left for the surrounding expression, as in a =
        // b = 1.
        if (valueWanted)
            emitByte(OpDup);
        genStore(node->first());
        return;
    case TokOrOr:
    case TokAndAnd: {
        genExpression(node->first(), true);
        // Both ways must meet at the patch with one value: the jump has to keep the left value,
        // and going on has to remove it before the right side is pushed.
        const int jump = emitJump(node->kind == TokOrOr ? OpLogOr : OpLogAnd);
        genExpression(node->second(), true);
        patchHere(jump);
        genDrop(valueWanted);
        return;
    }
    case '?': {
        genExpression(node->first(), true);
        const int otherwise = emitJump(OpJF);
        genExpression(node->second(), true);
        const int end = emitJump(OpJ);
        patchHere(otherwise);
        genExpression(node->third(), true);
        patchHere(end);
        genDrop(valueWanted);
        return;
    }
    case TokInc:
    case TokDec:
    case NodePostInc:
    case NodePostDec:
        genIncDec(node, valueWanted);
        return;
    case TokDelete:
        genDelete(node, valueWanted);
        return;
    case TokNew: {
        ESNode *operand = node->first();
        // new F(a) arrives as a call node under new; its arguments and callee are used directly,
        // so no call instruction is emitted. new F without parentheses carries no count.
        if (operand->kind == NodeCall) {
            const int count = genArguments(operand->second());
            genExpression(operand->first(), true);
            if (count > maxOperand)
                syntaxError(QStringLiteral("too many arguments"));
            emitOp(OpNewA, count);
        } else {
            genExpression(operand, true);
            emitByte(OpNew);
        }
        genDrop(valueWanted);
        return;
    }
    case NodeCall:
        genCall(node, valueWanted);
        return;
    case TokFunction:
        emitOp(OpClosure, node->functionIndex);
        genDrop(valueWanted);
        return;
    case NodeArrayInit: {
        const int count = genArrayElements(node->first());
        if (count > maxOperand)
            syntaxError(QStringLiteral("too many elements"));
        emitOp(OpMkArray, count);
        genDrop(valueWanted);
        return;
    }
    case NodeObjectInit:
        genObjectInit(node);
        genDrop(valueWanted);
        return;
    default:
        break;
    }
    if (node->kind >= TokAndAssign && node->kind <= TokModAssign) {
        genCompoundAssign(node, valueWanted);
        return;
    }
    if (binaryOpcode(node->kind) >= 0) {
        genBinary(node, valueWanted);
        return;
    }
    compilerError(QStringLiteral("unexpected node %1").arg(node->kind));
}

void ESCompiler::genStatementList(ESNode *list)
{
    std::vector<ESNode *> items;
    flattenList(list, items);
    for (ESNode *item : items)
        genStatement(item, false);
}

// Finds the statement to leave or repeat, generates the clean-up for what lies between, and adds a
// jump to that statement's chain, which is patched once the end or the continue point is known.
void ESCompiler::genBreak(ESNode *node, bool isContinue)
{
    ESNode *target = nullptr;
    // Statements between the jump and its target; with bodies among them are left.
    size_t at = m_statementStack.size() - 1;
    if (!node->symbol) {
        // The top of the stack is the break or continue itself, so the search starts one below it
        // and goes outwards.
        while (at-- > 0) {
            ESNode *candidate = m_statementStack[at];
            if (isLoop(candidate->kind) || (!isContinue && candidate->kind == TokSwitch)) {
                target = candidate;
                break;
            }
        }
        if (!target) {
            // A continue outside a loop generates nothing, while a break outside a loop or switch
            // is a syntax error.
            if (isContinue)
                return;
            syntaxError(QStringLiteral("'break' not in a 'for' or 'while' loop"));
        }
    } else {
        while (at-- > 0) {
            ESNode *candidate = m_statementStack[at];
            if (candidate->kind == NodeLabel && candidate->symbol == node->symbol) {
                // Labels can be stacked: in a: b: while (...) both lead to the loop, since the
                // jump chains are kept in the labelled statement and not in the label.
                target = candidate->first();
                while (target && target->kind == NodeLabel)
                    target = target->first();
                break;
            }
        }
        if (!target)
            syntaxError(QStringLiteral("can't find label ") + node->symbol->text);
        if (isContinue && !isLoop(target->kind))
            syntaxError(QStringLiteral("labeled 'continue' doesn't mark a loop"));
    }
    // A break to a labelled try statement leaves its try block too.
    const bool leavesTarget = !isContinue && hasFinally(target);
    genLeaving(leavesTarget ? target : nullptr, target, false);
    emitChainedJump(OpJ, isContinue ? target->continueChain : target->breakChain);
}

void ESCompiler::genLeaving(ESNode *last, ESNode *stop, bool returning)
{
    // The statements being left, innermost first: with blocks end, try blocks run their
    // finally blocks, and a finally block being left drops what its entry saved. A return
    // leaves the stack to the call; it ends with blocks only where a finally block follows,
    // which must run in the scope outside them.
    size_t outermost = 0;
    // Finds the outermost try block with a finally that the return leaves. If there is none, the
    // index is the stack size and no with block is ended.
    if (returning) {
        outermost = m_statementStack.size();
        for (size_t i = 0; i < m_statementStack.size(); ++i) {
            const ESNode *n = m_statementStack[i];
            if (hasFinally(n) && n->tryPart == 1) {
                outermost = i;
                break;
            }
        }
    }
    for (size_t i = m_statementStack.size() - 1; i-- > 0;) {
        ESNode *n = m_statementStack[i];
        if (n == stop && n != last)
            break;
        // On a return with a try at index 1, a with at 3 is ended before the finally block runs,
        // and a with at 0 is left to the call.
        if (n->kind == TokWith && (!returning || i > outermost)) {
            emitByte(OpEndWith);
        } else if (hasFinally(n) && n->tryPart == 1) {
            emitByte(OpEndTry);
            emitChainedJump(OpFinally, n->continueChain);
        } else if (hasFinally(n) && n->tryPart == 2 && !returning) {
            // A jump out of the finally block skips its OpEndFinally, so the two saved values have
            // to be dropped here.
            emitByte(OpDrop);
            emitByte(OpDrop);
        }
        if (n == stop)
            break;
    }
}

// The tests come first, in source order, and the bodies follow. The case list is linked backwards,
// hence the reverse walk; the breakChain of a case holds the jumps to its body.
void ESCompiler::genCaseTests(ESNode *switchNode)
{
    std::vector<ESNode *> cases;
    for (ESNode *c = switchNode->third(); c; c = c->first())
        cases.push_back(c);
    ESNode *defaultCase = nullptr;
    for (size_t i = cases.size(); i-- > 0;) {
        ESNode *c = cases[i];
        // The default is set aside wherever it stands, so it is taken just when no case matches.
        if (c->kind == TokDefault) {
            defaultCase = c;
            continue;
        }
        // The comparison uses up a copy, which keeps the switch value for the next test. A match
        // drops it in the jump, and the OpDrop after the tests does so when nothing matched, so
        // the bodies start on the same stack either way.
        emitByte(OpDup);
        genExpression(c->second(), true);
        emitByte(OpIdentity);
        emitChainedJump(OpJTDrop, c->breakChain);
    }
    emitByte(OpDrop);
    if (defaultCase)
        emitChainedJump(OpJ, defaultCase->breakChain);
    else
        emitChainedJump(OpJ, switchNode->continueChain);
}

void ESCompiler::genCaseBodies(ESNode *switchNode)
{
    std::vector<ESNode *> cases;
    for (ESNode *c = switchNode->third(); c; c = c->first())
        cases.push_back(c);
    for (size_t i = cases.size(); i-- > 0;) {
        // No jump separates the bodies, so one without a break falls into the next.
        patchHere(cases[i]->breakChain);
        cases[i]->breakChain = chainEnd;
        genStatementList(cases[i]->third());
    }
    // Without a default the tests jump past every body.
    patchHere(switchNode->continueChain);
    switchNode->continueChain = chainEnd;
}

// Generates a statement, leaving a value just on request: an expression its own, another statement
// undefined. The node sits on m_statementStack while its parts are generated, so that genBreak and
// genLeaving can see what encloses them.
void ESCompiler::genStatement(ESNode *node, bool valueWanted)
{
    if (!node) {
        if (valueWanted)
            emitByte(OpUndefined);
        return;
    }
    DepthGuard depth(generationDepth, this);
    m_statementStack.push_back(node);
    m_genLine = node->line;
    bool isExpression = false;
    switch (node->kind) {
    case 59:
        genStatementList(node);
        break;
    case TokWhile: {
        // The closing jump and continue both return to the condition; a false condition leaves
        // through the break chain, patched at the end of this method.
        const int start = here();
        genExpression(node->first(), true);
        emitChainedJump(OpJF, node->breakChain);
        genStatement(node->second(), false);
        const int back = emitJump(OpJ);
        patchChain(back, start);
        patchChain(node->continueChain, start);
        break;
    }
    case TokFor: {
        // Laid out as initialiser, jump to the condition, body, update, condition. A round thus
        // takes a single jump back to the body, and continue goes to the update.
        genExpression(node->first(), false);
        const int toCondition = emitJump(OpJ);
        const int body = here();
        genStatement(node->fourth(), false);
        const int update = here();
        genExpression(node->third(), false);
        patchHere(toCondition);
        ESNode *condition = node->second();
        int back;
        // A less comparison is joined with the jump back: i < 10 pushes i and 10 and ends in
        // OpJLT.
        if (condition && condition->kind == '<') {
            genExpression(condition->first(), true);
            genExpression(condition->second(), true);
            back = emitJump(OpJLT);
        } else if (condition) {
            genExpression(condition, true);
            back = emitJump(OpJT);
        } else {
            back = emitJump(OpJ);
        }
        patchChain(back, body);
        patchChain(node->continueChain, update);
        break;
    }
    case TokDo: {
        const int body = here();
        genStatement(node->first(), false);
        const int test = here();
        genExpression(node->second(), true);
        patchChain(emitJump(OpJT), body);
        patchChain(node->continueChain, test);
        break;
    }
    case NodeForIn: {
        // The enumeration is kept in a hidden variable rather than on the stack, so a break or
        // return out of the loop has nothing extra to drop.
        ESString *hidden = newHiddenName();
        declareVariable(hidden, DontDelete | DontEnum, false);
        ESNode hiddenName(TokIdentifier, node->line);
        hiddenName.symbol = hidden;
        genExpression(node->second(), true);
        emitByte(OpEnum);
        genStore(&hiddenName);
        const int toTest = emitJump(OpJ);
        const int body = here();
        // The body begins by storing the next name, which OpNext must leave on the stack when it
        // jumps back here.
        genStore(node->first());
        genStatement(node->fourth(), false);
        const int test = here();
        patchHere(toTest);
        genLoad(&hiddenName);
        patchChain(emitJump(OpNext), body);
        patchChain(node->continueChain, test);
        break;
    }
    case TokIf: {
        genExpression(node->first(), true);
        const int otherwise = emitJump(OpJF);
        genStatement(node->second(), false);
        if (node->third()) {
            const int end = emitJump(OpJ);
            patchHere(otherwise);
            genStatement(node->third(), false);
            patchHere(end);
        } else {
            patchHere(otherwise);
        }
        break;
    }
    case TokSwitch:
        genExpression(node->first(), true);
        genCaseTests(node);
        genCaseBodies(node);
        break;
    case TokBreak:
    case TokContinue:
        genBreak(node, node->kind == TokContinue);
        break;
    case TokWith:
        genExpression(node->first(), true);
        emitByte(OpWith);
        // While the depth is above 0, resolveName answers with a lookup by name. The object
        // expression is generated before the increase, so it resolves outside the new scope.
        ++m_withDepth;
        genStatement(node->second(), false);
        --m_withDepth;
        emitByte(OpEndWith);
        break;
    case TokReturn:
        if (node->first()) {
            // The value is computed before the finally blocks run and waits on the stack
            // meanwhile.
            genExpression(node->first(), true);
            genLeaving(nullptr, nullptr, true);
            emitByte(OpRet);
        } else {
            genLeaving(nullptr, nullptr, true);
            emitByte(OpRetU);
        }
        break;
    case NodeLabel:
        genStatement(node->first(), false);
        break;
    case TokThrow:
        // Script errors stay uncatchable: the value ends the evaluation as an error.
        genExpression(node->first(), true);
        emitByte(OpThrow);
        break;
    case NodeTryCatch:
        // The try block runs; a catch block never can, script errors being uncatchable.
        genStatement(node->first(), false);
        break;
    case NodeTryFinally:
    case NodeTryCatchFinally: {
        // The finally block is generated once, after the try block, and entered as a
        // subroutine from each way out: the end of the try block, a break, continue or
        // return inside it (genLeaving), and a script error raised inside it (TRY). The
        // continue chain of the node collects the references to the finally block.
        emitChainedJump(OpTry, node->continueChain);
        // Tells genLeaving where a jump comes from: 1 is the try block, which must still run its
        // finally block, 2 the finally block itself, and 0 neither.
        node->tryPart = 1;
        genStatement(node->first(), false);
        node->tryPart = 0;
        emitByte(OpEndTry);
        emitChainedJump(OpFinally, node->continueChain);
        const int end = emitJump(OpJ);
        patchHere(node->continueChain);
        node->continueChain = chainEnd;
        node->tryPart = 2;
        genStatement(node->third(), false);
        node->tryPart = 0;
        emitByte(OpEndFinally);
        patchHere(end);
        break;
    }
    default:
        isExpression = true;
        genExpression(node, valueWanted);
        break;
    }
    // Done for each kind of statement, so a labelled block or if can be left by a break as well as
    // a loop.
    patchHere(node->breakChain);
    node->breakChain = chainEnd;
    if (valueWanted && !isExpression)
        emitByte(OpUndefined);
    m_statementStack.pop_back();
}

// Names resolved late in the first pass can turn activation on after earlier code has used the
// plain forms. The body is then generated anew with the flags settled; if no flag was set, the
// first pass stands unless bothPasses asks for the second.
void ESCompiler::genFunctionBody(ESNode *function, bool bothPasses)
{
    m_function = function;
    m_code = function->code;
    m_pass = 1;
    genStatement(function->first(), false);
    emitByte(OpRetU);
    if (!bothPasses && !m_code->activation && !m_code->needsArguments) {
        fuseInstructions(m_code);
        return;
    }
    resetChains(function->first());
    // Just the bytes and lines go. The variables, symbols and numbers of the first pass stay, and
    // the tree refers to the numbers by index.
    m_code->clearCode();
    m_pass = 2;
    if (m_code->needsArguments) {
        m_genLine = function->line;
        emitByte(OpArguments);
        ESNode name(TokIdentifier, function->line);
        name.symbol = standardNames().arguments;
        genStore(&name);
    }
    genStatement(function->first(), false);
    emitByte(OpRetU);
    fuseInstructions(m_code);
    m_pass = 1;
}

// Puts the compiler back into a state from which it can start again. The lists hold plain pointers
// to nodes of a tree that is freed with the failed compile, so they must not survive it.
void ESCompiler::failCleanUp()
{
    m_functionList.clear();
    m_functionStack.clear();
    m_statementStack.clear();
    m_function = nullptr;
    m_functionDepth = 0;
    m_withDepth = 0;
    m_nesting = 0;
    generationDepth = 0;
    m_context->truncateCodeObjects(m_firstCodeObject);
}

// Parses without generating code. m_code points to a scratch object that dies with this call, so
// it is cleared before the tree is returned.
std::unique_ptr<ESNode> ESCompiler::parseProgram(const QString &source)
{
    auto program = std::make_unique<ESCode>();
    m_code = program.get();
    m_function = nullptr;
    m_firstCodeObject = m_context->codeObjectCount();
    setSource(source);
    try {
        auto tree = parseStatementList(TokEnd);
        m_functionList.clear();
        m_code = nullptr;
        return tree;
    } catch (...) {
        failCleanUp();
        throw;
    }
}

std::unique_ptr<ESCode> ESCompiler::compileProgram(const QString &source)
{
    auto program = std::make_unique<ESCode>();
    m_code = program.get();
    m_function = nullptr;
    m_firstCodeObject = m_context->codeObjectCount();
    setSource(source);
    try {
        auto tree = parseStatementList(TokEnd);
        // genFunctionBody switches m_function and m_code, so both are set back before the
        // program's own statements are generated.
        for (ESNode *function : m_functionList)
            genFunctionBody(function, false);
        m_functionList.clear();
        m_function = nullptr;
        m_code = program.get();
        m_pass = 1;
        // The program's value is that of its last statement.
        std::vector<ESNode *> statements;
        // Flattened so that the last statement can be singled out: in x = 1; x + 1 the first
        // leaves nothing and the second leaves its sum for OpRet.
        flattenList(tree->second(), statements);
        genStatementList(tree->first());
        for (size_t i = 0; i < statements.size(); ++i)
            genStatement(statements[i], i + 1 == statements.size());
        program->valueOfDeclaration = !statements.empty() && statements.back()->declaration;
        if (statements.empty()) {
            m_genLine = m_line;
            emitByte(OpUndefined);
        }
        emitByte(OpRet);
        fuseInstructions(program.get());
        return program;
    } catch (...) {
        failCleanUp();
        throw;
    }
}

// Reads a list such as "a, b" and declares the names in order. An empty text declares none; after
// a comma another name has to follow.
void ESCompiler::declareParameters(const QString &text)
{
    setSource(text);
    if (peekToken() == TokEnd)
        return;
    for (;;) {
        expect(TokIdentifier);
        declareVariable(stringAt(m_tokenValue), Parameter | DontDelete, true);
        if (peekToken() != ',')
            break;
        nextToken();
    }
    expect(TokEnd);
}

// Compiles a function from two separate texts and wraps it in a function object. The parameters
// are declared before the body is parsed, because the variable table must begin with them.
ESObject *ESCompiler::compileFunction(const QString &parameters, const QString &body)
{
    // Put back on success and on failure alike, so a compile that was using m_code finds it
    // unchanged.
    ESCode *saved = m_code;
    auto code = std::make_unique<ESCode>();
    ESNode function(TokFunction, 1);
    function.code = code.get();
    m_function = &function;
    m_code = code.get();
    m_firstCodeObject = m_context->codeObjectCount();
    try {
        declareParameters(parameters);
        setSource(body);
        // Raised around the parse of the body; if that throws, failCleanUp sets it to 0 in place
        // of the decrement.
        ++m_functionDepth;
        function.children[0] = parseStatementList(TokEnd);
        expect(TokEnd);
        --m_functionDepth;
        // Inner functions come first, since resolving their names can turn activation on in this
        // function, whose code must be generated with that known.
        for (ESNode *inner : m_functionList)
            genFunctionBody(inner, false);
        m_functionList.clear();
        genFunctionBody(&function, true);
    } catch (...) {
        failCleanUp();
        m_code = saved;
        throw;
    }
    // The node is a local of this call, so m_function must not keep pointing to it.
    m_function = nullptr;
    m_code = saved;

    ESContext *c = m_context;
    // Read before the code is moved into the function record and can no longer be reached here.
    const int argumentCount = code->argumentCount;
    ESObject *object = c->newObjectWith(c->functionPrototype(), c->functionClass());
    object->setCallRecord(makeFunctionRecord(std::move(code), c), true);
    object->value = ESValue::fromString(QStringLiteral("anonymous"));
    object->appendProperty(standardNames().length,
                           ReadOnly | DontEnum | DontDelete,
                           ESValue::fromNumber(argumentCount));
    ESObject *prototype = c->makeObject(0, nullptr);
    object->appendProperty(standardNames().prototype, DontEnum, ESValue::fromObject(prototype));
    prototype->appendProperty(standardNames().constructor, DontEnum, ESValue::fromObject(object));
    return object;
}
