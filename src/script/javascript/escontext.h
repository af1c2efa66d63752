#pragma once

#include "script/javascript/esvalue.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class ESClass;
struct ESCode;
struct ESFunctionRecord;
class ESNativeError;
class ESNativeGlobal;
struct ESObject;
struct ESSlot;

// Conversion hints of toPrimitive and defaultValue.
enum ESHint { ESHintNone = 0, ESHintNumber = 1, ESHintString = 2 };

// The outcome of ESContext::evaluate: kind 0 with the completion value, or kind 4 with the
// thrown value of a script error. The text stays empty.
struct ESResult
{
    enum Kind { Normal = 0, Error = 4 };
    int kind = Normal;
    ESValue value;
    QString text;
    // The value is that of a var statement, the program's last: a console shows none.
    bool valueOfDeclaration = false;
};

// One JavaScript interpreter instance: the object pool, the global object, the standard
// prototypes and one instance of each engine class. Hosts derive from it to replace
// keepRunning. Everything runs on one thread.
class ESContext
{
public:
    ESContext();
    virtual ~ESContext();
    ESContext(const ESContext &) = delete;
    ESContext &operator=(const ESContext &) = delete;

    // Whether execution may go on; polled by the interpreter. The base answers true.
    virtual bool keepRunning();

    // Sets the context up: class instances, the global object, the prototypes and the
    // built-in constructors and global functions. Run once, before any other use.
    void initialise();

    // Compiles and runs a program. A script error ends the whole evaluation and comes back
    // as a result of kind Error; engine faults (ESFatalError) pass to the caller. Whatever
    // the outcome, the registers and the stack are as they were before the call.
    ESResult evaluate(const QString &fileName, const QString &sourceText);
    // Executes one code object from its start until RET or RETU, or until keepRunning
    // answers false; the result is left in the accumulator. Re-entered for every call.
    void run(const ESCode *code);
    // Calls the function on the top argumentCount stack entries (the last pushed is the last
    // argument); the arguments are removed and the result is left in the accumulator.
    void invoke(ESObject *function, ESObject *thisObject, int argumentCount);
    // Name lookup through the scope chain, the global object last. found receives the
    // object that holds the name (the global object when no scope link has it).
    ESValue lookupName(ESString *name, ESObject **found = nullptr);
    // Stores on the object where the name is found, else on the global object.
    void assignName(ESString *name, const ESValue &value);

    // Whether keepRunning has answered false since the outermost run began (an evaluation, or
    // a host's call of a function): every run from then on returns at once, so a native that
    // calls scripts in a loop (the sort's comparator) ends its loop too.
    bool stoppedByHost() const { return m_stoppedByHost; }

    // The registers of the running code.
    ESValue accumulator() const { return m_accumulator; }
    ESValue operand() const { return m_operand; }
    int stackTop() const { return m_stackTop; }
    int stackCapacity() const { return m_stackCapacity; }
    int argumentCount() const { return m_argumentCount; }
    // Calls, of scripts and of natives, nest at most this deep; a deeper call is the fatal
    // error "virtual machine stack too small", as is a call that would leave too little
    // native stack.
    static constexpr int maxCallDepth = 3000;
    int callDepth() const { return m_callDepth; }

    ESObject *globalObject() const { return m_globalObject; }
    ESObject *thisObject() const { return m_thisObject; }
    ESObject *scopeChain() const { return m_scopeChain; }
    ESObject *objectPrototype() const { return m_objectPrototype; }
    ESObject *functionPrototype() const { return m_functionPrototype; }
    ESObject *stringPrototype() const { return m_stringPrototype; }
    ESObject *numberPrototype() const { return m_numberPrototype; }
    ESObject *booleanPrototype() const { return m_booleanPrototype; }
    ESObject *arrayPrototype() const { return m_arrayPrototype; }
    ESObject *datePrototype() const { return m_datePrototype; }

    ESNativeGlobal *globalClass() const { return m_globalClass.get(); }
    ESClass *arrayClass() const { return m_arrayClass.get(); }
    // The name "length" (standardNames().length), kept at hand.
    ESString *lengthName() const { return m_lengthName; }
    ESClass *functionClass() const { return m_functionClass.get(); }
    ESNativeError *errorClass() const { return m_errorClass.get(); }
    ESNativeError *evalErrorClass() const { return m_evalErrorClass.get(); }
    ESClass *numberClass() const { return m_numberClass.get(); }
    ESClass *stringClass() const { return m_stringClass.get(); }
    ESClass *booleanClass() const { return m_booleanClass.get(); }
    ESNativeError *referenceErrorClass() const { return m_referenceErrorClass.get(); }
    ESNativeError *rangeErrorClass() const { return m_rangeErrorClass.get(); }
    ESNativeError *syntaxErrorClass() const { return m_syntaxErrorClass.get(); }
    ESNativeError *typeErrorClass() const { return m_typeErrorClass.get(); }
    ESClass *dateClass() const { return m_dateClass.get(); }
    ESClass *objectClass() const { return m_objectClass.get(); }
    ESClass *mathClass() const { return m_mathClass.get(); }
    ESClass *activationClass() const { return m_activationClass.get(); }

    // The source line of the instruction being executed; after a run, of the last one.
    int currentLine() const;
    void setCurrentLine(int line) { m_currentLine = line; }
    QString sourceText() const { return m_sourceText; }
    QString fileName() const { return m_fileName; }
    void setSource(const QString &fileName, const QString &sourceText);

    // Function code registered by the compiler; CLOSURE operands index it.
    int registerCode(std::unique_ptr<ESCode> code);
    ESCode *codeObject(int index) const;
    int codeObjectCount() const { return int(m_codeObjects.size()); }
    // Drops the code registered from index on (what a failed compilation registered).
    void truncateCodeObjects(int count);

    // A fresh object from the pool: no prototype, undefined value, no records, no class, no
    // properties, nativeId -1.
    ESObject *newObject();
    ESObject *newObjectWith(ESObject *prototype, ESClass *objectClass);
    // A string value whose text is not interned. The context keeps the text while a value
    // the collector sees refers to it, so texts that scripts build and drop do not pile up;
    // names and the result of an evaluation are interned instead.
    ESValue newText(const QString &text);
    // The same for a short Latin-1 text (at most ESTextCell::shortCapacity characters).
    ESValue newLatin1Text(const char *characters, int length);
    // The number of texts the context keeps now.
    int ownedTextCount() const { return m_textsInUse; }
    // An array whose "length" is count and whose elements are the values.
    ESObject *newArray(int count, const ESValue *values);
    // The first argument as an object: a new plain object for undefined or null, a wrapper
    // for a primitive, the object itself for an object.
    ESObject *makeObject(int argumentCount, const ESValue *arguments);
    // A wrapper for a primitive as an Object value; an object stays; undefined and null give
    // an Object value without object.
    ESValue wrapPrimitive(const ESValue &value);
    // The internal value of a Boolean, Number or String wrapper; anything else unchanged.
    ESValue unwrapPrimitive(const ESValue &value) const;
    // A copy of the value converted to an object.
    ESValue toObjectValue(const ESValue &value);
    // Converts the value in place to an object; undefined and null raise TypeError.
    void toObject(ESValue &value);
    // The interned property name of a key.
    ESString *toPropertyName(const ESValue &key);
    // The elements of a script array as 32-bit integers (empty for length 0). Raises Error
    // "array argument expected" for any other value and refuses lengths past
    // maxIntArrayLength with a script error rather than allocating them.
    std::vector<qint32> toIntArray(const ESValue &value);
    static constexpr quint32 maxIntArrayLength = 1u << 20;

    // An object to a primitive value; other values unchanged.
    void toPrimitive(ESValue &value, ESHint hint);
    ESValue defaultValue(ESObject *object, ESHint hint);

    // Calls a function with the arguments; the result goes to result.
    void callFunction(ESObject *function,
                      ESObject *thisObject,
                      int argumentCount,
                      const ESValue *arguments,
                      ESValue &result);
    // One function called again and again with the same this and as many arguments each time
    // (a sort's comparator), each call with the outcome callFunction gives it. For a function
    // written in script, what cannot change from one call to the next (the checks of the
    // function, of the room on the stack and of the depth of calls) is done once, at the
    // first call.
    class RepeatedCall
    {
    public:
        RepeatedCall(ESContext *context, ESObject *function, ESObject *thisObject, int count);
        RepeatedCall(const RepeatedCall &) = delete;
        RepeatedCall &operator=(const RepeatedCall &) = delete;
        void call(const ESValue *arguments, ESValue &result)
        {
            if (m_stepCount >= 0 && m_context->m_stackTop == m_stackTop
                && m_context->m_callDepth == m_callDepth && arithmetic(arguments, result))
                return;
            callScript(arguments, result);
        }

    private:
        // The call through the interpreter.
        void callScript(const ESValue *arguments, ESValue &result);
        // The first call, and any call from another stack top or depth: callFunction's way,
        // checks and all.
        void checkedCall(const ESValue *arguments, ESValue &result);
        // A function whose code reads only its arguments and number constants, works them out
        // with + - * / %, negation and comparisons, and chooses with conditions and forward
        // jumps (return a - b; return a < b ? -1 : 1) is decoded once into steps. While the
        // arguments it reads are numbers, nothing of its run can be seen but its result, so
        // the steps work that out without a frame. arithmetic answers false, with nothing
        // done, where an argument it reads is not a number.
        void decodeArithmetic();
        bool arithmetic(const ESValue *arguments, ESValue &result) const
        {
            if (m_oneStep) {
                // One operation on arguments and constants (a - b), read where they are.
                const int left = m_oneOperands[0];
                const int right = m_oneOperands[1];
                if ((left >= 0 && arguments[left].type != ESNumber)
                    || (right >= 0 && arguments[right].type != ESNumber))
                    return false;
                const double l = left >= 0 ? arguments[left].number : m_oneConstants[0];
                const double r = right >= 0 ? arguments[right].number : m_oneConstants[1];
                result.type = ESNumber;
                result.number = numberResult(m_oneOperation, l, r);
                return true;
            }
            return steps(arguments, result);
        }
        bool steps(const ESValue *arguments, ESValue &result) const;
        // What the interpreter works out for the operator on two numbers (negation of l).
        static double numberResult(int operation, double l, double r)
        {
            switch (operation) {
            case Add:
                return l + r;
            case Subtract:
                return l - r;
            case Multiply:
                return l * r;
            case Divide:
                return l / r;
            case Negate:
                return -l;
            default:
                return remainder(l, r);
            }
        }
        static double remainder(double l, double r);
        enum Operation {
            Add,
            Subtract,
            Multiply,
            Divide,
            Remainder,
            Negate,
            Less,
            LessOrEqual,
            Equal,
            NotEqual,
            PushArgument,
            PushConstant,
            JumpIfFalse,
            JumpIfTrue,
            Jump,
            Return,
            ReturnUndefined
        };
        // The operand is an argument's index or a step's; the number a constant.
        struct Step
        {
            int operation;
            int operand;
            double number;
        };
        static constexpr int maxArithmeticArguments = 8;
        static constexpr int maxSteps = 48;
        static constexpr int maxDepth = 8;

        ESContext *m_context;
        ESObject *m_function;
        ESObject *m_thisObject;
        int m_count;
        // The code of a script function whose first call passed the checks, at this stack top
        // and depth; nullptr before that call and for any other function.
        const ESCode *m_code = nullptr;
        const ESFunctionRecord *m_record = nullptr;
        int m_stackTop = 0;
        int m_callDepth = 0;
        // The arguments with the parameters that were not given, and the locals after them on
        // the stack (none where the variables live in an activation object).
        int m_argumentCount = 0;
        int m_localCount = 0;
        bool m_activation = false;
        // The steps, or -1 where the code does anything else.
        int m_stepCount = -1;
        Step m_steps[maxSteps];
        // Where the steps are one operation on arguments and constants and its return: the
        // operation and its operands, each an argument's index or -1 for the constant beside it.
        bool m_oneStep = false;
        int m_oneOperation = Add;
        int m_oneOperands[2] = {-1, -1};
        double m_oneConstants[2] = {0.0, 0.0};
    };

    // The new operation on a constructor.
    ESObject *construct(ESObject *function, int argumentCount, const ESValue *arguments);

    // Raises a script error made by the constructor with the message, carrying the file
    // name and the line where they are known. Never returns.
    [[noreturn]] void throwError(ESObject *constructor, const QString &message);
    [[noreturn]] void throwError(ESNativeError *kind, const QString &message);

    // The pool's collector. The engine has no references it cannot see only at safe points
    // (no native call in progress); there the pool returns unreachable objects to its free
    // list, so a long-lived context that makes and drops objects does not grow.
    void collectGarbage();
    // Collects when enough objects were handed out since the last collection and no native
    // call is in progress.
    void safePoint();
    // Objects a host keeps outside the context's own structures; kept by the collector.
    void addRoot(ESObject *object);
    void removeRoot(ESObject *object);
    // Number of objects the pool holds, in use or free.
    int pooledObjectCount() const { return m_pooledObjectCount; }
    int freeObjectCount() const;

    // The most memory the context's objects, elements and texts may take, in bytes. A script
    // that needs more ends with a script error (Error "script memory limit of N MB
    // exceeded"); no finally block runs for it. New contexts start with the default.
    qint64 memoryLimit() const { return m_memoryLimit; }
    void setMemoryLimit(qint64 bytes);
    // The limit new contexts take: one set for the process (0 for none set), else a quarter
    // of the machine's physical memory, at least 256 MiB.
    static qint64 defaultMemoryLimit();
    static void setDefaultMemoryLimit(qint64 bytes);
    // What the context's objects, elements and texts take now, as counted: exact after a
    // collection, with what was made since added.
    qint64 memoryInUse() const;
    // Raises the memory-limit error unless bytes more fit in the limit; for what is about
    // to be made where no collection can run.
    void reserveMemory(qint64 bytes);
    // Counts an array's elements growing to count.
    void noteElementGrowth(const ESObject *array, size_t count);
    // Counts an object's named entries growing past their room.
    void noteEntryGrowth(const ESObject *object);
    // The longest text the engine makes; a longer one raises RangeError "string too long".
    static constexpr qint64 maxTextLength = (qint64(1) << 30) - 64;
    // Before a text of that length is made: raises that error, or the memory-limit error
    // when it does not fit.
    void reserveText(qint64 length);

    // Holds off collection while native code keeps object pointers of its own.
    class CollectionBlocker
    {
    public:
        explicit CollectionBlocker(ESContext *context)
            : m_context(context)
        {
            ++m_context->m_collectionBlocks;
        }
        ~CollectionBlocker() { --m_context->m_collectionBlocks; }
        CollectionBlocker(const CollectionBlocker &) = delete;
        CollectionBlocker &operator=(const CollectionBlocker &) = delete;

    private:
        ESContext *m_context;
    };

private:
    // What a script call saves of the caller; linked so that the collector sees the objects
    // held only by outer calls.
    struct CallFrame
    {
        ESObject *function;
        ESObject *savedThis;
        ESObject *savedScope;
        ESObject *savedFunction;
        ESValue *savedArgumentBase;
        int savedArgumentCount;
        int savedPassedCount;
        CallFrame *outer;
    };
    // A finally block registered by TRY: where it starts, and the stack and scope chain
    // it runs with when a script error leaves its try block.
    struct TryHandler
    {
        int finallyOffset;
        int stackTop;
        ESObject *scopeChain;
    };
    // The code and instruction of each running level, for the current line, and the
    // finally blocks of the try blocks it is in.
    struct RunState
    {
        const ESCode *code;
        const quint8 *ip;
        RunState *outer;
        std::vector<TryHandler> tryHandlers;
    };
    friend struct RunScope;
    friend struct CallScope;
    friend class RepeatedCall;

    void markFrom(std::vector<ESObject *> &work);
    [[noreturn]] void memoryExceeded();
    void updateByteCheck();
    static qint64 storageBytes(const ESObject *object);
    void markText(const ESValue &value);
    void installGlobalFunctions();
    void allocateStack();
    [[noreturn]] void stackTooSmall();
    void checkNativeStack()
    {
        char probe = 0;
        if (m_nativeStackLimit && quintptr(&probe) < m_nativeStackLimit)
            stackTooSmall();
    }
    // The body of invoke, and its parts for natives and for functions that keep their
    // variables in an activation object.
    void enter(ESObject *function, ESObject *thisObject, int argumentCount);
    // The part of a script function's call from its frame on: saves the caller's registers,
    // sets the function's and runs its code.
    void runFrame(ESObject *function,
                  const ESFunctionRecord *record,
                  ESObject *thisObject,
                  int argumentCount,
                  int passed,
                  ESValue *base);
    void invokeNative(ESObject *function, ESObject *thisObject, int argumentCount, ESValue *base);
    void enterActivation(const ESFunctionRecord *record, int argumentCount, ESValue *base);
    void push(const ESValue &value)
    {
        if (m_stackTop >= m_stackCapacity)
            stackTooSmall();
        m_stack[m_stackTop++] = value;
    }
    void pushAccumulator() { push(m_accumulator); }
    void popInto(ESValue &value) { value = m_stack[--m_stackTop]; }
    void syncLine();
    bool pollsKeepRunning() const;
    ESObject *activationObject();
    ESSlot &activationSlot(int index);
    ESValue &globalSlot(int index);
    void call(ESObject *callee, ESObject *thisObject, int argumentCount);
    // Pushes the accumulator, keep (when given) and the arguments, invokes, and answers the
    // result with the accumulator and the stack as they were.
    ESValue callOnStack(ESObject *function,
                        ESObject *thisObject,
                        int argumentCount,
                        const ESValue *arguments,
                        ESObject *keep);
    ESObject *newArgumentsObject();
    void enumerate();
    void addValues(ESValue &left, ESValue &right, bool leftFirst);
    bool lessThan(ESValue &left, ESValue &right, bool orEqual, bool *undefinedResult);
    bool equals(ESValue left, ESValue right);
    void memberStep(int opcode);
    void memberCompound(int opcode);
    [[noreturn]] void unexecutable(const ESCode *code, const quint8 *ip);
    const quint8 *step(const ESCode *code, const quint8 *ip);
    // A collection at a safe point runs once this many objects (or as many as were alive
    // after the last collection, when more) were handed out since the last one.
    static constexpr int collectionThreshold = 4096;
    // Likewise for the bytes of new texts, or more when many objects live, so that the
    // cost of a collection stays in proportion to the garbage it frees.
    static constexpr qint64 textCollectionThreshold = qint64(4) << 20;

    ESValue m_accumulator;
    ESValue m_operand;
    struct StackDeleter
    {
        void operator()(ESValue *stack) const;
    };
    std::unique_ptr<ESValue[], StackDeleter> m_stack;
    int m_stackCapacity = 0;
    int m_stackTop = 0;
    ESValue *m_argumentBase = nullptr;
    int m_argumentCount = 0;
    // The number of arguments the caller really gave (argumentCount includes the padding).
    int m_passedCount = 0;
    ESObject *m_function = nullptr;
    CallFrame *m_frames = nullptr;
    RunState *m_run = nullptr;
    int m_callDepth = 0;
    // Whether keepRunning must be asked after each instruction (a host replaced it).
    bool m_pollsKeepRunning = false;
    bool m_stoppedByHost = false;
    // The lowest native stack address a call may start below (0: not known).
    quintptr m_nativeStackLimit = 0;
    ESString *const m_lengthName = standardNames().length;

    ESObject *m_scopeChain = nullptr;
    ESObject *m_objectPrototype = nullptr;
    ESObject *m_functionPrototype = nullptr;
    ESObject *m_stringPrototype = nullptr;
    ESObject *m_numberPrototype = nullptr;
    ESObject *m_booleanPrototype = nullptr;
    ESObject *m_arrayPrototype = nullptr;
    ESObject *m_datePrototype = nullptr;
    ESObject *m_globalObject = nullptr;
    ESObject *m_thisObject = nullptr;

    std::unique_ptr<ESNativeGlobal> m_globalClass;
    std::unique_ptr<ESClass> m_arrayClass;
    std::unique_ptr<ESClass> m_functionClass;
    std::unique_ptr<ESNativeError> m_errorClass;
    std::unique_ptr<ESNativeError> m_evalErrorClass;
    std::unique_ptr<ESClass> m_numberClass;
    std::unique_ptr<ESClass> m_stringClass;
    std::unique_ptr<ESClass> m_booleanClass;
    std::unique_ptr<ESNativeError> m_referenceErrorClass;
    std::unique_ptr<ESNativeError> m_rangeErrorClass;
    std::unique_ptr<ESNativeError> m_syntaxErrorClass;
    std::unique_ptr<ESNativeError> m_typeErrorClass;
    std::unique_ptr<ESClass> m_dateClass;
    std::unique_ptr<ESClass> m_objectClass;
    std::unique_ptr<ESClass> m_mathClass;
    std::unique_ptr<ESClass> m_activationClass;

    ESObject *m_allObjects = nullptr;
    ESObject *m_freeObjects = nullptr;
    std::vector<std::unique_ptr<ESObject[]>> m_blocks;
    int m_pooledObjectCount = 0;
    int m_handedOutSinceCollection = 0;
    int m_liveAfterCollection = 0;
    int m_collectionBlocks = 0;
    // Counts the collections, so that a buffer that several texts share is counted once.
    quint32 m_collectionCount = 0;
    std::map<ESObject *, int> m_roots;
    // The texts of newText live in page-aligned blocks of text cells with a state byte each,
    // so that a Text value (which points at its cell) finds its block from its address; free
    // places are kept on a stack. The blocks are made one at a time in slabs of several pages
    // (one allocation per page would leave most of a page's worth of padding beside each).
    struct TextBlock;
    struct TextBlockDeleter
    {
        void operator()(TextBlock *block) const;
    };
    struct TextSlabDeleter
    {
        void operator()(char *slab) const;
    };
    static TextBlock *textBlockOf(const ESTextCell *text);
    // A free text cell marked in use, with length characters counted as made.
    ESTextCell *takeTextCell(qint64 length);
    // Declared before the blocks, so that the blocks are destroyed first.
    std::vector<std::unique_ptr<char, TextSlabDeleter>> m_textSlabs;
    char *m_nextTextBlock = nullptr;
    char *m_textSlabEnd = nullptr;
    std::vector<std::unique_ptr<TextBlock, TextBlockDeleter>> m_textBlocks;
    std::vector<ESTextCell *> m_freeTexts;
    int m_textsInUse = 0;
    qint64 m_textBytesSinceCollection = 0;
    qint64 m_liveTextBytes = 0;
    // Objects with their entries, elements and code, as counted at the last collection and
    // grown since.
    qint64 m_liveStorageBytes = 0;
    qint64 m_storageBytesSinceCollection = 0;
    // The backward jumps of running code look at the collector once the bytes made since
    // the last collection reach this.
    qint64 m_nextByteCheck = 0;
    qint64 m_memoryLimit = defaultMemoryLimit();
    bool m_raisingMemoryError = false;
    qint64 m_internedBytesAtStart = internedStringBytes();

    std::vector<std::unique_ptr<ESCode>> m_codeObjects;
    int m_currentLine = 0;
    QString m_sourceText;
    QString m_fileName;
};
