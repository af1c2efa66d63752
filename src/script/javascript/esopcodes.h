#pragma once

// The instruction set: one opcode byte followed by 16-bit big-endian operands. Jump targets
// are absolute offsets in the same code.
enum ESOpcode {
    OpNum = 0,
    OpNum0 = 1,
    OpNum1 = 2,
    OpNum2 = 3,
    OpNum3 = 4,
    OpNum4 = 5,
    OpNumM1 = 6,
    OpNull = 7,
    OpTrue = 8,
    OpFalse = 9,
    OpUndefined = 10,
    OpThis = 11,
    OpStr = 12,
    OpNew = 13,
    OpNewA = 14,
    OpDrop = 15,
    OpDup = 16,
    OpVoid = 17,
    OpTypeof = 18,
    OpEnum = 19,
    OpNext = 20,
    OpClosure = 21,
    OpMkArray = 22,
    OpNewObj = 23,
    OpWith = 24,
    OpEndWith = 25,
    OpInitF = 26,
    OpCallW = 27,
    OpCallF = 28,
    OpCallG = 29,
    OpCallA = 30,
    OpCallAM = 31,
    OpCallL = 32,
    OpCallLM = 33,
    OpCallX = 34,
    OpGetW = 35,
    OpGetF = 36,
    OpGetG = 37,
    OpGetA = 38,
    OpGetL = 39,
    OpGetAM = 40,
    OpGetLM = 41,
    OpGetX = 42,
    OpPutW = 43,
    OpPutF = 44,
    OpPutG = 45,
    OpPutA = 46,
    OpPutL = 47,
    OpPutAM = 48,
    OpPutLM = 49,
    OpPutX = 50,
    OpAdd = 51,
    OpSub = 53,
    OpMul = 55,
    OpDiv = 57,
    OpMod = 59,
    OpBitAnd = 61,
    OpBitOr = 63,
    OpBitXor = 65,
    OpShl = 67,
    OpShr = 69,
    OpUshr = 71,
    OpInc = 73,
    OpIncG = 74,
    OpIncA = 75,
    OpIncL = 76,
    OpIncM = 77,
    OpIncLM = 78,
    OpDec = 79,
    OpDecG = 80,
    OpDecA = 81,
    OpDecL = 82,
    OpDecAM = 83,
    OpDecLM = 84,
    // The X forms of ++ and -- take the object on the stack and the key in the accumulator.
    OpPreIncX = 85,
    OpPostIncX = 86,
    OpPreDecX = 87,
    OpPostDecX = 88,
    OpDeleteW = 89,
    OpDeleteX = 90,
    OpLt = 91,
    OpLe = 92,
    OpEq = 93,
    OpNe = 94,
    OpIdentity = 95,
    OpLogNot = 97,
    OpBitNot = 98,
    OpPos = 99,
    OpNeg = 100,
    OpLogAnd = 101,
    OpLogOr = 102,
    OpJ = 103,
    OpJT = 104,
    OpJF = 105,
    OpJTDrop = 106,
    OpJLT = 107,
    OpRet = 108,
    OpRetU = 109,
    // Raises the accumulator as a script error.
    OpThrow = 110,
    // Calls the function value in the accumulator (arguments below it) with this = global.
    OpCallV = 111,
    // Pushes an array-like object of the running function's arguments.
    OpArguments = 112,
    // The finally block of a try statement runs on every way out of its try block. TRY t
    // registers the finally code at t for a script error raised before the matching ENDTRY;
    // FINALLY t runs the finally code at t as a subroutine: it saves the accumulator and an
    // empty error below the return offset, and ENDFINALLY goes back there, or raises the
    // saved error again when the block was entered for one.
    OpTry = 113,
    OpEndTry = 114,
    OpFinally = 115,
    OpEndFinally = 116,
    OpLast = OpEndFinally,
    // Fused forms the compiler writes over the opcode byte of the first instruction of a
    // common sequence once a code is complete. The sequence's bytes stay as they were, so a
    // jump into it still finds its later instructions, and a fused form lists as its first
    // instruction. Each does what the whole sequence does and goes on after it:
    // GETL k, ADD and GETA k, ADD
    OpGetLAdd = 117,
    OpGetAAdd = 118,
    // GETL k, NUM n, JLT t; GETL k, GETL m, JLT t; GETG k, NUM n, JLT t
    OpGetLNumJLT = 119,
    OpGetLGetLJLT = 120,
    OpGetGNumJLT = 121,
    // GETL a, GETL b, ADD, PUTL c
    OpGetLGetLAddPutL = 122,
    // LT, JF t and LE, JF t
    OpLtJF = 123,
    OpLeJF = 124,
    OpLastFused = OpLeJF
};

// The instruction a fused form begins with; any other opcode is its own.
inline int baseOpcode(int op)
{
    switch (op) {
    case OpGetLAdd:
    case OpGetLNumJLT:
    case OpGetLGetLJLT:
    case OpGetLGetLAddPutL:
        return OpGetL;
    case OpGetAAdd:
        return OpGetA;
    case OpGetGNumJLT:
        return OpGetG;
    case OpLtJF:
        return OpLt;
    case OpLeJF:
        return OpLe;
    default:
        return op;
    }
}
