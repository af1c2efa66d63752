/*
 * Turns bytecode instructions into listing text and rewrites common instruction sequences into
 * fused opcodes. Both jobs walk the same layout, a one-byte opcode followed by zero, one or two
 * 16-bit operands, and both take the operand count from one classification of opcodes. The listing
 * looks names up in the tables of the code object and, for globals, in the context's global
 * object. Fusing changes opcode bytes in place and never moves anything, so offsets stay the same
 * before and after it.
 */
#include "script/javascript/escompiler.h"

#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esopcodes.h"

#include <cstdio>

// The context is kept as a plain pointer and not deleted by the destructor, so the caller keeps
// ownership.
ESCompiler::ESCompiler(ESContext *context)
    : m_context(context)
{}

ESCompiler::~ESCompiler() = default;

namespace {

// Answers null both for a value outside 0..OpLast and for the one opcode whose entry is null, so
// callers must test the result.
const char *mnemonic(int op)
{
    static const char *const names[]
            = {"NUM",       "NUM_0",   "NUM_1",    "NUM_2",     "NUM_3",     "NUM_4",   "NUM_M1",
               "NULL",      "TRUE",    "FALSE",    "UNDEFINED", "THIS",      "STR",     "NEW",
               "NEWA",      "DROP",    "DUP",      "VOID",      "TYPEOF",    "ENUM",    "NEXT",
               "CLOSURE",   "MKARRAY", "NEWOBJ",   "WITH",      "ENDWITH",   "INITF",   "CALLW",
               "CALLF",     "CALLG",   "CALLA",    "CALLAM",    "CALLL",     "CALLLM",  "CALLX",
               "GETW",      "GETF",    "GETG",     "GETA",      "GETL",      "GETAM",   "GETLM",
               "GETX",      "PUTW",    "PUTF",     "PUTG",      "PUTA",      "PUTL",    "PUTAM",
               "PUTLM",     "PUTX",    "ADD",      "ADDX",      "SUB",       "SUBX",    "MUL",
               "MULX",      "DIV",     "DIVX",     "MOD",       "MODX",      "BITAND",  "BITANDX",
               "BITOR",     "BITORX",  "BITXOR",   "BITXORX",   "SHL",       "SHLX",    "SHR",
               "SHRX",      "USHR",    "USHRX",    "INC",       "INCG",      "INCA",    "INCL",
               "INCM",      "INCLM",   "DEC",      "DECG",      "DECA",      "DECL",    "DECAM",
               "DECLM",     "PREINCX", "POSTINCX", "PREDECX",   "POSTDECX",  "DELETEW", "DELETEX",
               "LT",        "LE",      "EQ",       "NE",        "IDENTITY",  nullptr,   "LOGNOT",
               "BITNOT",    "POS",     "NEG",      "LOGAND",    "LOGOR",     "J",       "JT",
               "JF",        "JT_DROP", "JLT",      "RET",       "RETU",      "THROW",   "CALLV",
               "ARGUMENTS", "TRY",     "ENDTRY",   "FINALLY",   "ENDFINALLY"};
    // Catches an opcode added without a name, but not a wrong order: the table is indexed by
    // opcode value, so a new name must go at the matching position.
    static_assert(sizeof(names) / sizeof(names[0]) == OpLast + 1, "one name per opcode");
    return op >= 0 && op <= OpLast ? names[op] : nullptr;
}

// Tells how the operands are read. The kinds SymbolCount, GlobalCount and SlotCount carry a second
// operand, a count; the remaining kinds except NoOperand carry one.
enum OperandKind {
    NoOperand,
    Pool,
    Symbol,
    SymbolCount,
    Global,
    GlobalCount,
    Slot,
    SlotCount,
    Count,
    Target
};

// Instruction lengths are derived from this answer. An opcode with operands that is left out here
// counts as one byte long, and its operand bytes would then be read as opcodes.
OperandKind operandKind(int op)
{
    switch (op) {
    case OpNum:
        return Pool;
    case OpStr:
    case OpGetF:
    case OpPutW:
    case OpPutF:
    case OpDeleteW:
    case OpInitF:
    case OpGetW:
        return Symbol;
    case OpCallF:
    case OpCallW:
        return SymbolCount;
    case OpGetG:
    case OpPutG:
    case OpIncG:
    case OpDecG:
        return Global;
    case OpCallG:
        return GlobalCount;
    case OpGetA:
    case OpGetL:
    case OpGetAM:
    case OpGetLM:
    case OpPutA:
    case OpPutL:
    case OpPutAM:
    case OpPutLM:
    case OpIncA:
    case OpIncL:
    case OpIncM:
    case OpIncLM:
    case OpDecA:
    case OpDecL:
    case OpDecAM:
    case OpDecLM:
        return Slot;
    case OpCallA:
    case OpCallAM:
    case OpCallL:
    case OpCallLM:
        return SlotCount;
    case OpNewA:
    case OpClosure:
    case OpMkArray:
    case OpCallX:
    case OpCallV:
        return Count;
    case OpNext:
    case OpLogAnd:
    case OpLogOr:
    case OpJ:
    case OpJT:
    case OpJF:
    case OpJTDrop:
    case OpJLT:
    case OpTry:
    case OpFinally:
        return Target;
    default:
        return NoOperand;
    }
}

// Slot opcodes not listed here index the variables table directly; the listed ones count from the
// first entry after the arguments.
bool isLocalForm(int op)
{
    switch (op) {
    case OpGetL:
    case OpGetLM:
    case OpPutL:
    case OpPutLM:
    case OpIncL:
    case OpIncLM:
    case OpDecL:
    case OpDecLM:
    case OpCallL:
    case OpCallLM:
        return true;
    default:
        return false;
    }
}

QString nameText(const ESString *name)
{
    return name ? name->text : QStringLiteral("(null)");
}

} // namespace

// Decodes one instruction and stores the following offset in next, which must not be null. Each
// path moves past a valid offset, so a caller can loop until the code's length is reached.
QString ESCompiler::instructionText(ESContext *context, const ESCode *code, int offset, int *next)
{
    const int length = code->length();
    QString text = QString::asprintf("%04x:  ", offset);
    if (offset < 0 || offset >= length) {
        *next = offset + 1;
        return text;
    }
    // A fused byte is mapped back to its plain opcode first, since the name table and operand
    // kinds describe plain opcodes.
    const int op = baseOpcode(code->code[size_t(offset)]);
    const char *name = mnemonic(op);
    if (!name) {
        *next = offset + 1;
        return text;
    }
    const OperandKind kind = operandKind(op);
    const int operands = kind == NoOperand                                                 ? 0
                         : kind == SymbolCount || kind == GlobalCount || kind == SlotCount ? 2
                                                                                           : 1;
    // With length 10, a one-operand instruction at 8 would end at 11, so only its name is shown
    // and next becomes 10.
    if (offset + 1 + 2 * operands > length) {
        // Cut short: the operands are missing.
        *next = length;
        return text + QString::fromLatin1(name);
    }
    // Operands are stored high byte first: the bytes 01 2C give 300.
    const auto operand = [&](int i) {
        const size_t at = size_t(offset + 1 + 2 * i);
        return (code->code[at] << 8) | code->code[at + 1];
    };
    *next = offset + 1 + 2 * operands;
    const QString mnemonicText = QString::fromLatin1(name);
    const int k = operands ? operand(0) : 0;
    switch (kind) {
    case NoOperand:
        return text + mnemonicText;
    case Pool:
        // An index past the end of the pool is listed as 0 instead of reading outside it.
        return text
               + QString::asprintf("NUM\t%g",
                                   size_t(k) < code->numbers.size() ? code->numbers[size_t(k)]
                                                                    : 0.0);
    case Symbol:
    case SymbolCount: {
        const ESString *symbol
                = size_t(k) < code->symbols.size() ? code->symbols[size_t(k)] : nullptr;
        text += mnemonicText + QLatin1Char('\t') + nameText(symbol);
        if (kind == SymbolCount)
            text += QStringLiteral(", #%1").arg(operand(1));
        return text;
    }
    case Global:
    case GlobalCount: {
        // Global operands index the properties of the live global object. Without a context the
        // name is listed as (null), but the index is still shown.
        const ESObject *global = context ? context->globalObject() : nullptr;
        const ESString *entry = global && size_t(k) < global->properties.size()
                                        ? global->properties[size_t(k)].name
                                        : nullptr;
        text += mnemonicText + QLatin1Char('\t') + nameText(entry)
                + QStringLiteral(" [idx=%1]").arg(k);
        if (kind == GlobalCount)
            text += QStringLiteral(", #%1").arg(operand(1));
        return text;
    }
    case Slot:
    case SlotCount: {
        // Arguments come first in the variables table. With two arguments, local slot 1 is entry
        // 3, while argument slot 1 is entry 1.
        const size_t position = size_t(isLocalForm(op) ? k + code->argumentCount : k);
        const ESString *entry
                = position < code->variables.size() ? code->variables[position].name : nullptr;
        text += mnemonicText + QLatin1Char('\t') + nameText(entry);
        if (kind == SlotCount)
            text += QStringLiteral(", #%1").arg(operand(1));
        return text;
    }
    case Count:
        return text + mnemonicText + QStringLiteral("\t#%1").arg(k);
    case Target:
        return text + mnemonicText + QString::asprintf("\t%04x", k);
    }
    return text;
}

// Expects plain opcodes throughout: operandKind does not list the fused ones, so a second run over
// the same code would lose step with the instructions.
void ESCompiler::fuseInstructions(ESCode *code)
{
    std::vector<quint8> &bytes = code->code;
    const size_t length = bytes.size();
    // Past the end this gives -1, which matches no opcode, so the sequence tests need no bounds
    // check of their own for the opcode bytes.
    const auto opcodeAt = [&](size_t offset) {
        return offset < length ? int(bytes[offset]) : -1;
    };
    for (size_t at = 0; at < length;) {
        const int op = bytes[at];
        const OperandKind kind = operandKind(op);
        const size_t operands = kind == NoOperand ? 0
                                : kind == SymbolCount || kind == GlobalCount || kind == SlotCount
                                        ? 2
                                        : 1;
        // The comparing forms read the jump's target, two bytes after its opcode.
        const bool jumpFollows = opcodeAt(at + 6) == OpJLT && at + 9 <= length;
        // The distances follow from instruction lengths: GETL and NUM take three bytes each, so a
        // third instruction starts at 6 and a three-byte jump there ends at 9. Only the first
        // opcode is overwritten; the rest of the sequence keeps its place and its operands.
        if ((op == OpGetL || op == OpGetA) && opcodeAt(at + 3) == OpAdd)
            bytes[at] = quint8(op == OpGetL ? OpGetLAdd : OpGetAAdd);
        else if (op == OpGetL && opcodeAt(at + 3) == OpNum && jumpFollows)
            bytes[at] = OpGetLNumJLT;
        else if (op == OpGetL && opcodeAt(at + 3) == OpGetL && opcodeAt(at + 6) == OpAdd
                 && opcodeAt(at + 7) == OpPutL && at + 10 <= length)
            bytes[at] = OpGetLGetLAddPutL;
        else if (op == OpGetL && opcodeAt(at + 3) == OpGetL && jumpFollows)
            bytes[at] = OpGetLGetLJLT;
        else if (op == OpGetG && opcodeAt(at + 3) == OpNum && jumpFollows)
            bytes[at] = OpGetGNumJLT;
        else if ((op == OpLt || op == OpLe) && opcodeAt(at + 1) == OpJF && at + 4 <= length)
            bytes[at] = quint8(op == OpLt ? OpLtJF : OpLeJF);
        // Steps by the length of the plain opcode read before the overwrite, so the later members
        // of a fused sequence are visited too and may start a sequence themselves.
        at += 1 + 2 * operands;
    }
}

// Writes no line break after the text, so the caller has to end the line.
int ESCompiler::listInstruction(ESContext *context, const ESCode *code, int offset)
{
    int next = offset + 1;
    const QString text = instructionText(context, code, offset, &next);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return next;
}
