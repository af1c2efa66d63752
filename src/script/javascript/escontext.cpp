/*
 * Compiles and runs scripts and owns what they use: the value stack, the registers, the pooled
 * objects and the text cells. evaluate compiles a text and runs it; function calls go through
 * enter, which pads missing arguments and hands over to invokeNative or runFrame, and the result
 * comes back in m_accumulator. CallScope links a frame for each running script function, and these
 * frames, the stack below m_stackTop and the registers are what collectGarbage marks from.
 * Allocation does not collect, it only counts; safePoint acts on the counts. initialise must run
 * before scripts do, since it makes the classes, prototypes and global object.
 */
#include "script/javascript/escontext.h"

#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativearray.h"
#include "script/javascript/esnativeboolean.h"
#include "script/javascript/esnativedate.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunction.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeglobal.h"
#include "script/javascript/esnativemath.h"
#include "script/javascript/esnativenumber.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esnativestring.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>

#ifdef __linux__
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The object pool grows by this many objects at a time, whenever its free list is empty.
constexpr int poolBlockSize = 64;

// Both the size and the alignment of a text block. It must stay a power of two, because
// textBlockOf finds a block by clearing the low bits of a cell's address. Were a cell 64 bytes, a
// block would hold 4096 / 65 = 63 cells, each with its state byte.
constexpr size_t textBlockBytes = 4096;
// The blocks of one allocation.
constexpr size_t textSlabBlocks = 16;
// As many texts as fit a block with their state bytes.
constexpr int textBlockSize = int(textBlockBytes / (sizeof(ESTextCell) + 1));
// These are bits, not a plain sequence: marking adds TextMarked to TextInUse, so a cell that a
// collection has reached reads 3 until the sweep takes it back to 1.
enum TextState : quint8 { TextFree = 0, TextInUse = 1, TextMarked = 2 };

// The capacity is fixed at 1048576 entries and the stack is not moved to grow, so pointers into it
// such as m_argumentBase hold for the life of the context.
constexpr int stackEntries = 0x100000;

// The primitive value of the global object, shared by the contexts of the process. It lies outside
// the text blocks, so markText has to recognise it by its address before looking for a block.
const ESTextCell &globalPrimitiveText()
{
    static const ESTextCell *const text = [] {
        auto *cell = new ESTextCell;
        cell->assign(QStringLiteral("[object global]"));
        // Every context reads it.
        cell->freeze();
        // Never deleted, so the address stays good for contexts that are still alive while the
        // process shuts down.
        return cell;
    }();
    return *text;
}

// The lowest address below which a script call may not start on this thread: room is kept
// for the compiler's recursion and the natives a call runs. 0 when the bounds are unknown.
quintptr nativeStackLimit()
{
#ifdef __linux__
    // Worked out once per thread, as each thread has a stack of its own; later calls on the same
    // thread only read the stored number.
    thread_local const quintptr limit = [] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return quintptr(0);
        void *low = nullptr;
        size_t size = 0;
        const int status = pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        if (status != 0 || !low || size == 0)
            return quintptr(0);
        // The stack grows down towards low, so the reserve is added to the lowest address. An 8 MB
        // stack keeps min(4 MB, 2 MB) = 2 MB free; a 1 MB stack keeps half, 512 KB.
        const size_t reserve = std::min<size_t>(size / 2, 2u << 20);
        return quintptr(low) + reserve;
    }();
    return limit;
#else
    return 0;
#endif
}

} // namespace

// state[i] belongs to texts[i], so the distance of a cell from the start of texts is also the
// index of its state. A block is built in place at an aligned address inside a slab, not allocated
// by itself.
struct ESContext::TextBlock
{
    ESTextCell texts[textBlockSize];
    quint8 state[textBlockSize];
};

// Runs only the destructor, because the block was made by placement new. It has to happen before
// the slab is freed, as the cells being destroyed lie in the slab's memory.
void ESContext::TextBlockDeleter::operator()(TextBlock *block) const
{
    // The memory is its slab's.
    block->~TextBlock();
}

// A slab comes from std::aligned_alloc, whose memory is given back with std::free and not with
// delete.
void ESContext::TextSlabDeleter::operator()(char *slab) const
{
    std::free(slab);
}

// Clearing the low 12 bits of a cell's address gives the start of its block: 0x12345 becomes
// 0x12000. This holds only for cells that takeTextCell handed out; for another cell the result
// would be a meaningless address.
ESContext::TextBlock *ESContext::textBlockOf(const ESTextCell *text)
{
    return reinterpret_cast<TextBlock *>(quintptr(text) & ~quintptr(textBlockBytes - 1));
}

// Saves the caller's registers for a script call and puts them back however the call ends,
// so that a script error deep in nested calls leaves the context as it was before the
// outermost call.
struct CallScope
{
    // base points at the first argument of the call on the value stack. The frame is a member of
    // this scope, so the list at m_frames runs through the native stack, and scopes must end in
    // the reverse order of their making.
    CallScope(ESContext *context, ESObject *function, ESValue *base)
        : context(context)
        , base(base)
    {
        frame.function = function;
        frame.savedThis = context->m_thisObject;
        frame.savedScope = context->m_scopeChain;
        frame.savedFunction = context->m_function;
        frame.savedArgumentBase = context->m_argumentBase;
        frame.savedArgumentCount = context->m_argumentCount;
        frame.savedPassedCount = context->m_passedCount;
        frame.outer = context->m_frames;
        context->m_frames = &frame;
        ++context->m_callDepth;
    }
    ~CallScope()
    {
        context->m_thisObject = frame.savedThis;
        context->m_scopeChain = frame.savedScope;
        context->m_function = frame.savedFunction;
        context->m_argumentBase = frame.savedArgumentBase;
        context->m_argumentCount = frame.savedArgumentCount;
        context->m_passedCount = frame.savedPassedCount;
        // Going back to base drops the arguments, the padding and the locals at once.
        // m_accumulator is left alone here, since it carries the result of the call to the caller.
        context->m_stackTop = int(base - context->m_stack.get());
        context->m_frames = frame.outer;
        --context->m_callDepth;
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

    ESContext *context;
    ESValue *base;
    ESContext::CallFrame frame;
};

namespace {

// The whole stack in bytes; with 16-byte values this comes to 16 MB. Unmapping needs the same
// figure as mapping, so both use this constant.
constexpr size_t stackBytes = size_t(stackEntries) * sizeof(ESValue);

// Zeroed entries are undefined values. Mapped pages stay untouched until the stack grows
// into them, so a context costs little more than the room its scripts really use.
ESValue *allocateStackEntries()
{
#ifdef __linux__
    void *memory = mmap(nullptr,
                        stackBytes,
                        PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1,
                        0);
    // mmap reports failure with MAP_FAILED, which is not null. It is turned into null here so that
    // allocateStack can test both ways of allocating alike.
    return memory == MAP_FAILED ? nullptr : static_cast<ESValue *>(memory);
#else
    return static_cast<ESValue *>(std::calloc(size_t(stackEntries), sizeof(ESValue)));
#endif
}

} // namespace

// Must mirror allocateStackEntries: mapped memory is unmapped with its full size, calloc memory is
// freed.
void ESContext::StackDeleter::operator()(ESValue *stack) const
{
#ifdef __linux__
    munmap(stack, stackBytes);
#else
    std::free(stack);
#endif
}

ESContext::ESContext() = default;

ESContext::~ESContext() = default;

// This implementation lets scripts go on without limit.
bool ESContext::keepRunning()
{
    return true;
}

// The order matters: the class objects come first because objects are made with pointers to them,
// then the stack, then the prototypes, and last the install functions, which fill in objects that
// must exist by then.
void ESContext::initialise()
{
    initNumberNames();
    standardNames();

    m_objectClass = std::make_unique<ESNativeObject>();
    m_booleanClass = std::make_unique<ESNativeBoolean>();
    m_arrayClass = std::make_unique<ESNativeArray>();
    m_globalClass = std::make_unique<ESNativeGlobal>();
    m_errorClass = std::make_unique<ESNativeError>();
    m_rangeErrorClass = std::make_unique<ESNativeRangeError>();
    m_referenceErrorClass = std::make_unique<ESNativeReferenceError>();
    m_syntaxErrorClass = std::make_unique<ESNativeSyntaxError>();
    m_typeErrorClass = std::make_unique<ESNativeTypeError>();
    m_evalErrorClass = std::make_unique<ESNativeEvalError>();
    m_numberClass = std::make_unique<ESNativeNumber>();
    m_mathClass = std::make_unique<ESNativeMath>();
    m_stringClass = std::make_unique<ESNativeString>();
    m_functionClass = std::make_unique<ESNativeFunction>();
    m_dateClass = std::make_unique<ESNativeDate>();
    m_activationClass = std::make_unique<ESActivation>();

    allocateStack();
    m_pollsKeepRunning = pollsKeepRunning();

    // The global object is made before Object's prototype exists, so it starts without one and is
    // linked to it once the prototypes are made.
    m_globalObject = newObjectWith(nullptr, m_globalClass.get());
    m_globalObject->value = ESValue::fromString(globalPrimitiveText().toString());
    m_thisObject = m_globalObject;

    m_objectPrototype = newObjectWith(nullptr, m_objectClass.get());
    // Must exist before the install calls below, because installGlobalFunctions passes it on as
    // the prototype of the functions it defines.
    m_functionPrototype = newObjectWith(m_objectPrototype, m_functionClass.get());
    m_arrayPrototype = newObjectWith(m_objectPrototype, m_arrayClass.get());
    m_stringPrototype = newObjectWith(m_objectPrototype, m_stringClass.get());
    m_numberPrototype = newObjectWith(m_objectPrototype, m_numberClass.get());
    m_booleanPrototype = newObjectWith(m_objectPrototype, m_booleanClass.get());
    m_datePrototype = newObjectWith(m_objectPrototype, m_dateClass.get());
    m_globalObject->prototype = m_objectPrototype;

    installObjectClass(this);
    installBooleanClass(this);
    installArrayClass(this);
    installGlobalFunctions();
    installErrorClass(this, m_errorClass.get());
    installErrorKind(this, m_rangeErrorClass.get(), QStringLiteral("RangeError"), 0);
    installErrorKind(this, m_referenceErrorClass.get(), QStringLiteral("ReferenceError"), 0);
    installErrorKind(this, m_syntaxErrorClass.get(), QStringLiteral("SyntaxError"), 0);
    installErrorKind(this, m_typeErrorClass.get(), QStringLiteral("TypeError"), 0);
    // EvalError is the one kind installed here with DontEnum and DontDelete; the others pass 0.
    installErrorKind(
            this, m_evalErrorClass.get(), QStringLiteral("EvalError"), DontEnum | DontDelete);
    installNumberClass(this);
    installMathClass(this);
    installStringClass(this);
    installFunctionClass(this);
    installDateClass(this);

    // enter refuses an object without a call record, so this record is what makes
    // Function.prototype callable. It is given no code, which sends such a call to invokeNative
    // and not to runFrame.
    m_functionPrototype->setCallRecord(std::make_unique<ESFunctionRecord>());
    m_functionPrototype->value = ESValue::fromString(QStringLiteral("Function.prototype"));
    putProperty(this, m_functionPrototype, standardNames().length, ESValue::fromNumber(0));
    // What setting up took is the engine's, not a script's.
    m_internedBytesAtStart = internedStringBytes();
}

// Puts the constants and functions straight on the global object, where lookupName ends when no
// scope holds a name. m_functionPrototype and m_globalClass must be set before this runs.
void ESContext::installGlobalFunctions()
{
    putProperty(this,
                m_globalObject,
                internString(QStringLiteral("NaN")),
                ESValue::fromNumber(std::numeric_limits<double>::quiet_NaN()));
    putProperty(this,
                m_globalObject,
                internString(QStringLiteral("Infinity")),
                ESValue::fromNumber(std::numeric_limits<double>::infinity()));
    putProperty(this, m_globalObject, internString(QStringLiteral("undefined")), ESValue());
    // The id ties a name to its behaviour: it becomes the function's native id, which the global
    // class is called with and which invokeNative compares to pick out Eval and Load. A new entry
    // therefore needs a case in that class too.
    const struct
    {
        const char *name;
        int id;
        int length;
    } functions[] = {{"eval", ESNativeGlobal::Eval, 1},
                     {"parseInt", ESNativeGlobal::ParseInt, 2},
                     {"parseFloat", ESNativeGlobal::ParseFloat, 1},
                     {"isNaN", ESNativeGlobal::IsNaN, 1},
                     {"isFinite", ESNativeGlobal::IsFinite, 1},
                     {"load", ESNativeGlobal::Load, 1}};
    for (const auto &f : functions) {
        const QString name = QString::fromLatin1(f.name);
        defineNativeFunction(this,
                             m_globalObject,
                             ESNativeFunctionSpec(name, name, f.length, f.id),
                             m_functionPrototype,
                             m_globalClass.get());
    }
}

// Called both by initialise and by each evaluation; once there is a stack it returns at once, so a
// nested evaluation keeps its caller's entries and registers.
void ESContext::allocateStack()
{
    if (m_stack)
        return;
    m_stack.reset(allocateStackEntries());
    if (!m_stack)
        throw ESFatalError(QStringLiteral("virtual machine stack too small"));
    m_stackCapacity = stackEntries;
    m_stackTop = 0;
    m_argumentBase = nullptr;
    m_argumentCount = 0;
    m_scopeChain = nullptr;
}

// Throws ESFatalError and not the ESException that evaluate turns into an error result, so running
// out of stack or call depth passes through evaluate to the host. The line is brought up to date
// first.
void ESContext::stackTooSmall()
{
    syncLine();
    throw ESFatalError(QStringLiteral("virtual machine stack too small"));
}

// Runs a text and returns the last value left in the accumulator, or the thrown value with kind
// Error. It can be entered again from a running script, as by eval, and then has to leave the
// outer run's registers as they were.
ESResult ESContext::evaluate(const QString &fileName, const QString &sourceText)
{
    allocateStack();
    // True only for the outermost evaluation: neither code nor a call frame is active. The limit
    // is read anew there because it belongs to the thread now running; nested evaluations share
    // it, and an answered stop stays answered for them.
    if (!m_run && !m_frames) {
        m_nativeStackLimit = nativeStackLimit();
        m_pollsKeepRunning = pollsKeepRunning();
        m_stoppedByHost = false;
    }
    checkNativeStack();

    // Puts the registers back on every way out, including errors that are not caught below. The
    // initialiser relies on the order of the members, so a new register needs the same place in
    // both lists. m_frames is missing because each CallScope unlinks its own frame.
    struct Restore
    {
        ESContext *c;
        ESValue accumulator;
        ESValue operand;
        int stackTop;
        ESObject *thisObject;
        ESObject *scopeChain;
        ESObject *function;
        ESValue *argumentBase;
        int argumentCount;
        int passedCount;
        RunState *run;
        ~Restore()
        {
            c->m_accumulator = accumulator;
            c->m_operand = operand;
            c->m_stackTop = stackTop;
            c->m_thisObject = thisObject;
            c->m_scopeChain = scopeChain;
            c->m_function = function;
            c->m_argumentBase = argumentBase;
            c->m_argumentCount = argumentCount;
            c->m_passedCount = passedCount;
            c->m_run = run;
        }
    } restore{this,
              m_accumulator,
              m_operand,
              m_stackTop,
              m_thisObject,
              m_scopeChain,
              m_function,
              m_argumentBase,
              m_argumentCount,
              m_passedCount,
              m_run};

    setSource(fileName, sourceText);
    ESResult result;
    try {
        // Made inside the try block so that a syntax error becomes an error result like one thrown
        // while running.
        ESCompiler compiler(this);
        // Lines of compile errors come from the compiler, not from a running caller.
        m_run = nullptr;
        const std::unique_ptr<ESCode> program = compiler.compileProgram(sourceText);
        // Compiling is over, so the outer run is put back before the new code starts.
        m_run = restore.run;
        // The program is owned by this block and ends with it, which is why its value and its
        // declaration flag are copied into the result here.
        run(program.get());
        result.value = m_accumulator;
        result.valueOfDeclaration = program->valueOfDeclaration;
        // The caller may keep the result past later collections.
        if (result.value.type == ESText)
            result.value = ESValue::fromString(result.value.stringText());
    } catch (const ESException &exception) {
        // Only ESException arrives here. An ESFatalError goes on to the caller, with Restore still
        // run on the way.
        result.kind = ESResult::Error;
        result.value = exception.value();
    }
    return result;
}

// Walks the scopes from the innermost out. A link of the chain is an object whose value holds the
// scope and whose prototype is the next outer link; a link without an object in its value is
// passed over. found may be null; otherwise it gets the holder, or the global object when no scope
// has the name, even if the global object lacks it as well.
ESValue ESContext::lookupName(ESString *name, ESObject **found)
{
    for (ESObject *link = m_scopeChain; link; link = link->prototype) {
        ESObject *scoped = link->value.isObject() ? link->value.object : nullptr;
        if (scoped && hasProperty(scoped, name)) {
            if (found)
                *found = scoped;
            return getProperty(this, scoped, name);
        }
    }
    if (found)
        *found = m_globalObject;
    return getProperty(this, m_globalObject, name);
}

// Writes to the innermost scope that already has the name, by the same walk as lookupName. When
// none has it, the value goes to the global object, so assigning to an undeclared name inside a
// function makes a global property.
void ESContext::assignName(ESString *name, const ESValue &value)
{
    for (ESObject *link = m_scopeChain; link; link = link->prototype) {
        ESObject *scoped = link->value.isObject() ? link->value.object : nullptr;
        if (scoped && hasProperty(scoped, name)) {
            putProperty(this, scoped, name, value);
            return;
        }
    }
    putProperty(this, m_globalObject, name, value);
}

// base must point at the first argument with the arguments on top of the stack. The native reads
// them there and leaves its result in base[0]; afterwards the result is in m_accumulator and the
// stack ends at base, as after a script call.
void ESContext::invokeNative(ESObject *function,
                             ESObject *thisObject,
                             int argumentCount,
                             ESValue *base)
{
    // Natives that call natives (an array holding itself, joined) nest like script
    // calls and meet the same bounds.
    if (m_callDepth >= maxCallDepth)
        stackTooSmall();
    checkNativeStack();
    // Raises the depth for the length of the call and lowers it again even when the native throws.
    // It is the same counter that CallScope uses, so mixed nesting of script and native calls
    // meets one common limit.
    struct NativeDepth
    {
        int &depth;
        explicit NativeDepth(int &depth)
            : depth(++depth)
        {}
        ~NativeDepth() { --depth; }
    } nativeDepth(m_callDepth);
    // The native writes its result over the first argument; keep that entry even
    // without arguments.
    if (argumentCount == 0)
        push(ESValue());
    if (function->nativeId >= 0 && function->objectClass) {
        // eval and load keep no object of their own while the text they run executes,
        // so collection may go on inside them; every other native holds it off.
        const bool reenters = function->objectClass == m_globalClass.get()
                              && (function->nativeId == ESNativeGlobal::Eval
                                  || function->nativeId == ESNativeGlobal::Load);
        // A blocker around eval or load would cover the whole text they run, and no garbage could
        // be collected until that text ended.
        if (reenters) {
            function->objectClass->call(this, function, thisObject, argumentCount, base);
        } else {
            CollectionBlocker blocker(this);
            function->objectClass->call(this, function, thisObject, argumentCount, base);
        }
    } else {
        // A function with neither code nor a native to run gives undefined.
        base[0] = ESValue();
    }
    // Skipped when the native throws; for calls made through callOnStack, its catch block puts the
    // stack top back.
    m_accumulator = base[0];
    m_stackTop = int(base - m_stack.get());
}

// Builds the object that holds the variables of a call whose code needs one, and makes it the
// innermost scope. Slots go parameters, surplus arguments, locals. A function (a, b) with a local
// c, called with three arguments, gets a, b, an unnamed slot, c, and the first three take their
// values from base[0] to base[2].
void ESContext::enterActivation(const ESFunctionRecord *record, int argumentCount, ESValue *base)
{
    const ESCode *code = record->code.get();
    ESObject *activation = newObjectWith(nullptr, m_activationClass.get());
    const int parameters = std::min(record->parameterCount, int(code->variables.size()));
    const int locals = int(code->variables.size()) - parameters;
    activation->properties.reserve(size_t(argumentCount + std::max(locals, 0)));
    for (int i = 0; i < parameters; ++i)
        activation->properties.push_back(code->variables[size_t(i)]);
    // Surplus arguments have no name to be found by, but they need their slots so that argument i
    // is property i; the locals follow after them.
    for (int i = parameters; i < argumentCount; ++i)
        activation->properties.push_back(ESSlot{nullptr, DontEnum, ESValue()});
    for (int i = parameters; i < int(code->variables.size()); ++i)
        activation->properties.push_back(code->variables[size_t(i)]);
    // Overwrites the values copied from the code's variable list. The index stays in range because
    // the loops above made at least argumentCount slots.
    for (int i = 0; i < argumentCount; ++i)
        activation->properties[size_t(i)].value = base[i];
    // Neither object can be reached from a root yet. That is allowed because newObject never
    // collects; a safe point between here and the end of the function would lose them.
    ESObject *link = newObject();
    link->prototype = m_scopeChain;
    link->value = ESValue::fromObject(activation);
    m_scopeChain = link;
}

// Sets the registers for a script function and runs its code. Scope is made before any register
// changes, as it saves the caller's values; the result stays in m_accumulator when it closes.
Q_ALWAYS_INLINE void ESContext::runFrame(ESObject *function,
                                         const ESFunctionRecord *record,
                                         ESObject *thisObject,
                                         int argumentCount,
                                         int passed,
                                         ESValue *base)
{
    const ESCode *code = record->code.get();
    CallScope scope(this, function, base);
    m_argumentCount = argumentCount;
    m_argumentBase = base;
    m_passedCount = passed;
    m_function = function;
    m_scopeChain = record->closureScope;
    if (code->activation) {
        // With an activation the locals live in its slots, and without one they take the stack
        // entries straight after the arguments, starting as undefined.
        enterActivation(record, argumentCount, base);
    } else {
        for (int i = 0; i < record->localCount; ++i)
            push(ESValue());
    }
    m_thisObject = thisObject;
    // A cheap test in front of the real one in safePoint. It stands after the registers are set,
    // so that a collection sees this call's function, scope, this object and arguments.
    if (m_handedOutSinceCollection >= collectionThreshold
        || m_textBytesSinceCollection + m_storageBytesSinceCollection >= m_nextByteCheck)
        safePoint();
    run(code);
}

// The whole of a call but the native and the activation parts, which are out of line: the
// calls from natives and from script take it without another call.
Q_ALWAYS_INLINE void ESContext::enter(ESObject *function, ESObject *thisObject, int argumentCount)
{
    // The caller has pushed the arguments already; they are the top argumentCount entries of the
    // stack.
    if (m_stackTop > m_stackCapacity)
        stackTooSmall();
    ESFunctionRecord *record = function ? function->callRecord : nullptr;
    // Catches a null function as well as an object that is not callable, so callers may pass
    // whatever a property held.
    if (!record)
        throwError(m_typeErrorClass.get(), QStringLiteral("can only call function objects"));
    // Keeps the true number before padding. A function of three parameters called with one
    // argument gets two undefined values, so argumentCount becomes 3 while m_passedCount stays 1.
    const int passed = argumentCount;
    while (argumentCount < record->parameterCount) {
        push(ESValue());
        ++argumentCount;
    }
    // Must come after the padding, which moves the top of the stack. Surplus arguments are kept,
    // so base is the first argument in either case.
    ESValue *const base = m_stack.get() + (m_stackTop - argumentCount);

    // Natives too get at least parameterCount arguments, because the padding has been done by now.
    if (function->nativeId >= 0 || !record->code) {
        invokeNative(function, thisObject, argumentCount, base);
        return;
    }

    if (m_callDepth >= maxCallDepth)
        stackTooSmall();
    checkNativeStack();
    runFrame(function, record, thisObject, argumentCount, passed, base);
}

void ESContext::invoke(ESObject *function, ESObject *thisObject, int argumentCount)
{
    enter(function, thisObject, argumentCount);
}

void ESContext::setSource(const QString &fileName, const QString &sourceText)
{
    m_fileName = fileName;
    m_sourceText = sourceText;
}

// Takes ownership and returns the index under which codeObject finds the code: the first one gets
// 0. Indexes stay valid while later code is added.
int ESContext::registerCode(std::unique_ptr<ESCode> code)
{
    m_codeObjects.push_back(std::move(code));
    return int(m_codeObjects.size()) - 1;
}

// An index out of range, negative ones included, gives null instead of failing.
ESCode *ESContext::codeObject(int index) const
{
    return index >= 0 && size_t(index) < m_codeObjects.size() ? m_codeObjects[size_t(index)].get()
                                                              : nullptr;
}

// Destroys the code registered last and keeps the first count entries with their indexes. Pointers
// that codeObject gave for the dropped entries must not be used again. A negative count or one not
// below the size changes nothing.
void ESContext::truncateCodeObjects(int count)
{
    if (count >= 0 && size_t(count) < m_codeObjects.size())
        m_codeObjects.resize(size_t(count));
}

// Takes an object from the free list and adds a block of 64 when that is empty. It never collects,
// so a caller may hold a new object in a plain pointer until the next safe point.
ESObject *ESContext::newObject()
{
    if (!m_freeObjects) {
        m_storageBytesSinceCollection += qint64(poolBlockSize) * qint64(sizeof(ESObject));
        auto block = std::make_unique<ESObject[]>(poolBlockSize);
        for (int i = 0; i < poolBlockSize; ++i) {
            ESObject *object = &block[i];
            object->poolNext = m_freeObjects;
            m_freeObjects = object;
            // allNext links the object for good, free or in use, and is how the sweep visits the
            // whole pool; poolNext is used only while the object is free.
            object->allNext = m_allObjects;
            m_allObjects = object;
        }
        m_blocks.push_back(std::move(block));
        m_pooledObjectCount += poolBlockSize;
    }
    ESObject *object = m_freeObjects;
    m_freeObjects = object->poolNext;
    object->poolNext = nullptr;
    // safePoint weighs this count against the number of objects that survived the last collection.
    ++m_handedOutSinceCollection;
    return object;
}

ESObject *ESContext::newObjectWith(ESObject *prototype, ESClass *objectClass)
{
    ESObject *object = newObject();
    object->prototype = prototype;
    object->objectClass = objectClass;
    return object;
}

// values must hold count entries; it is not read when count is 0. The length is stored before the
// elements.
ESObject *ESContext::newArray(int count, const ESValue *values)
{
    ESObject *array = newObjectWith(m_arrayPrototype, m_arrayClass.get());
    putProperty(this, array, standardNames().length, ESValue::fromNumber(count));
    for (int i = 0; i < count; ++i)
        putIndex(this, array, quint32(i), values[i]);
    return array;
}

// Undefined and null give a new plain object, a primitive gives a wrapper of its kind, and an
// object is returned as it is, without a copy.
ESObject *ESContext::makeObject(int argumentCount, const ESValue *arguments)
{
    const ESValue value = argumentAt(argumentCount, arguments, 0);
    ESObject *object = nullptr;
    switch (value.type) {
    case ESUndefined:
    case ESNull:
        return newObjectWith(m_objectPrototype, m_objectClass.get());
    case ESBoolean:
        object = newObjectWith(m_booleanPrototype, m_booleanClass.get());
        break;
    case ESNumber:
        object = newObjectWith(m_numberPrototype, m_numberClass.get());
        break;
    case ESStringType:
    case ESText:
        object = newObjectWith(m_stringPrototype, m_stringClass.get());
        break;
    case ESObjectType:
        return value.object;
    default:
        throwError(m_errorClass.get(), QStringLiteral("unknown type in Object constructor"));
    }
    // Only the wrappers get here. The primitive is kept in value, where unwrapPrimitive reads it.
    object->value = value;
    return object;
}

// Unlike toObject, this does not throw for undefined and null: they become an object value holding
// a null pointer, which the caller has to expect.
ESValue ESContext::wrapPrimitive(const ESValue &value)
{
    switch (value.type) {
    case ESBoolean:
    case ESNumber:
    case ESStringType:
    case ESText:
        return ESValue::fromObject(makeObject(1, &value));
    case ESObjectType:
        return value;
    default:
        return ESValue::fromObject(nullptr);
    }
}

// Undoes wrapPrimitive for strings, numbers and booleans. Other objects, dates among them, come
// back unchanged.
ESValue ESContext::unwrapPrimitive(const ESValue &value) const
{
    if (value.isObject()
        && (isStringObject(this, value.object) || isNumberObject(this, value.object)
            || isBooleanObject(this, value.object)))
        return value.object->value;
    return value;
}

// Leaves the caller's value as it was and converts a copy, whereas toObject replaces its argument.
ESValue ESContext::toObjectValue(const ESValue &value)
{
    ESValue copy = value;
    if (!copy.isObject())
        toObject(copy);
    return copy;
}

// Converts in place. Undefined and null raise a script TypeError, while a type outside the known
// ones is an ESFatalError, as no script value should have it.
void ESContext::toObject(ESValue &value)
{
    ESObject *object = nullptr;
    switch (value.type) {
    case ESUndefined:
        throwError(m_typeErrorClass.get(), QStringLiteral("can't convert undefined to an object"));
    case ESNull:
        throwError(m_typeErrorClass.get(), QStringLiteral("can't convert null to an object"));
    case ESBoolean:
        object = newObjectWith(m_booleanPrototype, m_booleanClass.get());
        object->value = booleanValue(value.number != 0);
        break;
    case ESNumber:
        object = newObjectWith(m_numberPrototype, m_numberClass.get());
        object->value = value;
        break;
    case ESStringType:
    case ESText:
        object = newObjectWith(m_stringPrototype, m_stringClass.get());
        object->value = value;
        break;
    case ESObjectType:
        return;
    default:
        throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
    value = ESValue::fromObject(object);
}

// The number 3 and the text "3" must lead to the same record, or a[3] and a["3"] would be
// different properties. Values such as -1, 1.5 and NaN fail the test below and are interned by
// their text; -0 passes it and gives the name of index 0.
ESString *ESContext::toPropertyName(const ESValue &key)
{
    // Every integral index gives the record that interning its text would.
    if (key.isNumber() && key.number >= 0 && key.number <= 4294967295.0
        && key.number == std::trunc(key.number))
        return indexName(quint32(key.number));
    if (key.type == ESStringType)
        return key.string;
    if (key.type == ESText)
        return internString(key.text->toString());
    return internString(toString(this, key));
}

// Copies a script array into native integers. The length is read once at the start, so the loop
// runs exactly that many times, and each element is converted by toInt32.
std::vector<qint32> ESContext::toIntArray(const ESValue &value)
{
    if (!value.isObject() || !isArray(this, value.object))
        throwError(m_errorClass.get(), QStringLiteral("array argument expected"));
    ESObject *array = value.object;
    const quint32 count = toUint32(this, getProperty(this, array, standardNames().length));
    // A script may set any length; refuse what no caller can want instead of allocating it.
    if (count > maxIntArrayLength)
        throwError(m_errorClass.get(), QStringLiteral("array argument too long"));
    std::vector<qint32> result;
    result.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        result.push_back(toInt32(this, getProperty(this, array, indexName(i))));
    return result;
}

// Replaces an object by its primitive value in place; other values are left alone. An object value
// with a null pointer becomes undefined, and the global object gets its constant text without
// running script code.
void ESContext::toPrimitive(ESValue &value, ESHint hint)
{
    if (!value.isObject())
        return;
    if (!value.object) {
        value = ESValue();
        return;
    }
    if (value.object == m_globalObject) {
        value = ESValue::fromText(&globalPrimitiveText());
        return;
    }
    value = defaultValue(value.object, hint);
}

// Tries valueOf and toString in the order the hint asks for and takes the first result that is
// neither undefined nor an object. Without a hint a date prefers its text, so adding 1 to a date
// joins strings, while other objects start with valueOf. It throws a TypeError when neither method
// helps.
ESValue ESContext::defaultValue(ESObject *object, ESHint hint)
{
    ESString *const valueOf = internString(QStringLiteral("valueOf"));
    ESString *const toStringName = internString(QStringLiteral("toString"));
    const bool stringFirst = hint == ESHintString || (hint == ESHintNone && isDate(this, object));
    ESString *const order[]
            = {stringFirst ? toStringName : valueOf, stringFirst ? valueOf : toStringName};
    for (ESString *name : order) {
        const ESValue method = getProperty(this, object, name);
        // A property that is missing or not callable is passed over, so that the other method
        // still gets its turn.
        if (!method.isObject() || !method.object || !method.object->callRecord)
            continue;
        ESValue result;
        callFunction(method.object, object, 0, nullptr, result);
        if (!result.isUndefined() && !result.isObject())
            return result;
    }
    throwError(m_typeErrorClass.get(), QStringLiteral("type error: no default value"));
}

// Calls a function from native code and leaves the accumulator and the stack top as they were,
// whether the call returns or throws. The old accumulator is parked on the stack, where the
// collector sees it too.
ESValue ESContext::callOnStack(ESObject *function,
                               ESObject *thisObject,
                               int argumentCount,
                               const ESValue *arguments,
                               ESObject *keep)
{
    // The 2 stands for the saved accumulator and the kept object. With top 10, a kept object and
    // two arguments, the accumulator is at 10, the object at 11 and the arguments at 12 and 13, so
    // enter finds its base at 12.
    if (m_stackTop + argumentCount + 2 > m_stackCapacity)
        stackTooSmall();
    const int top = m_stackTop;
    pushAccumulator();
    // What stays on the stack is kept by the collector during the call.
    if (keep)
        push(ESValue::fromObject(keep));
    for (int i = 0; i < argumentCount; ++i)
        push(arguments[i]);
    try {
        enter(function, thisObject, argumentCount);
    } catch (...) {
        m_accumulator = m_stack[top];
        m_stackTop = top;
        throw;
    }
    // The result has to be copied out first, because the next line puts the caller's accumulator
    // back in the same register.
    const ESValue result = m_accumulator;
    m_accumulator = m_stack[top];
    m_stackTop = top;
    return result;
}

// The call for natives that must not lose objects to a collection meanwhile. arguments may be null
// when argumentCount is 0, and result is written only if the call returns.
void ESContext::callFunction(ESObject *function,
                             ESObject *thisObject,
                             int argumentCount,
                             const ESValue *arguments,
                             ESValue &result)
{
    // A host's call, with no code running, starts with no stop answered, as an evaluation does.
    if (!m_run && !m_frames)
        m_stoppedByHost = false;
    // Natives keep object pointers of their own while the script runs.
    CollectionBlocker blocker(this);
    result = callOnStack(function, thisObject, argumentCount, arguments, nullptr);
}

ESContext::RepeatedCall::RepeatedCall(ESContext *context,
                                      ESObject *function,
                                      ESObject *thisObject,
                                      int count)
    : m_context(context)
    , m_function(function)
    , m_thisObject(thisObject)
    , m_count(count)
{}

// Makes one call by the ordinary path and then stores what the quick path in callScript needs.
// m_code is cleared first, so if the call throws, or the function is native, the next call comes
// back here and checks again.
void ESContext::RepeatedCall::checkedCall(const ESValue *arguments, ESValue &result)
{
    ESContext *const c = m_context;
    // It leaves the context as it found it, so that the next calls from the same place would
    // pass the checks the same way.
    const ESFunctionRecord *record = m_function ? m_function->callRecord : nullptr;
    m_code = nullptr;
    m_stepCount = -1;
    // Taken before the call: these two say from which place the stored facts hold, and callScript
    // compares them.
    m_stackTop = c->m_stackTop;
    m_callDepth = c->m_callDepth;
    c->callFunction(m_function, m_thisObject, m_count, arguments, result);
    if (record && m_function->nativeId < 0 && record->code) {
        m_record = record;
        m_code = record->code.get();
        // Does the padding sum of enter ahead of time: two arguments for a function of three
        // parameters give 3.
        m_argumentCount = std::max(m_count, record->parameterCount);
        m_activation = m_code->activation;
        // Code with an activation keeps its locals in that object, so no stack entries are set
        // aside for them.
        m_localCount = m_activation ? 0 : std::max(record->localCount, 0);
        decodeArithmetic();
    }
}

void ESContext::RepeatedCall::callScript(const ESValue *arguments, ESValue &result)
{
    ESContext *const c = m_context;
    // A different stack top or call depth means that the room and depth checks of the first call
    // prove nothing for this one, so it goes the long way and stores them anew.
    if (Q_UNLIKELY(!m_code || c->m_stackTop != m_stackTop || c->m_callDepth != m_callDepth)) {
        checkedCall(arguments, result);
        return;
    }
    // callFunction, callOnStack, enter and runFrame without what the first call checked: the
    // function, the room on the stack for the arguments and the locals, the depth of calls.
    c->checkNativeStack();
    CollectionBlocker blocker(c);
    const int top = m_stackTop;
    ESValue *const stack = c->m_stack.get();
    ESValue *at = stack + top;
    *at++ = c->m_accumulator;
    // With the top at 20, two arguments, three parameters and one local, the accumulator goes to
    // 20, base is 21, the arguments fill 21 and 22, undefined values 23 and 24, and the new top is
    // 20 + 1 + 4 = 25.
    ESValue *const base = at;
    const int count = m_count;
    // A sort's comparator takes two.
    if (count == 2) {
        at[0] = arguments[0];
        at[1] = arguments[1];
    } else {
        std::copy(arguments, arguments + count, at);
    }
    const int filled = m_argumentCount + m_localCount;
    if (Q_UNLIKELY(filled > count))
        std::fill(at + count, at + filled, ESValue());
    c->m_stackTop = top + 1 + filled;
    try {
        // Closes at the end of the try block, before the result is read. It puts back the caller's
        // registers but not the accumulator, which then still holds the result.
        CallScope scope(c, m_function, base);
        c->m_argumentCount = m_argumentCount;
        c->m_argumentBase = base;
        c->m_passedCount = count;
        c->m_function = m_function;
        c->m_scopeChain = m_record->closureScope;
        if (Q_UNLIKELY(m_activation))
            c->enterActivation(m_record, m_argumentCount, base);
        c->m_thisObject = m_thisObject;
        if (c->m_handedOutSinceCollection >= collectionThreshold
            || c->m_textBytesSinceCollection + c->m_storageBytesSinceCollection
                       >= c->m_nextByteCheck)
            c->safePoint();
        c->run(m_code);
    } catch (...) {
        c->m_accumulator = stack[top];
        c->m_stackTop = top;
        throw;
    }
    // Field by field: the code stored them so, and a read of the whole value at once would
    // wait for both stores to reach the cache first.
    result.type = c->m_accumulator.type;
    result.bits = c->m_accumulator.bits;
    // As in callOnStack, the caller's accumulator returns only after the result has been copied.
    c->m_accumulator = stack[top];
    c->m_stackTop = top;
}

// Does the work of new. A native class builds the object itself; for a script function a plain
// object is made first and the function runs with it as this.
ESObject *ESContext::construct(ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->objectClass && function->nativeId >= 0) {
        CollectionBlocker blocker(this);
        // The native gets a writable copy, so the caller's arguments stay unchanged. The copy has
        // at least one entry even without arguments, while argumentCount still tells the true
        // number.
        std::vector<ESValue> frame(arguments, arguments + argumentCount);
        frame.resize(size_t(std::max(argumentCount, 1)));
        ESObject *object
                = function->objectClass->construct(this, function, argumentCount, frame.data());
        if (!object)
            throwError(m_errorClass.get(),
                       toString(this, function->value)
                               + QStringLiteral(" failed to generate an object"));
        return object;
    }
    const ESValue prototype = getProperty(this, function, standardNames().prototype);
    // When the prototype property holds no object, the new object falls back to Object's
    // prototype.
    ESObject *object = newObjectWith(prototype.isObject() && prototype.object ? prototype.object
                                                                              : m_objectPrototype,
                                     m_objectClass.get());
    // The function is passed as keep, so it stays on the stack during the call. The new object
    // needs no such place: runFrame makes it the this object before its safe point.
    const ESValue result = callOnStack(function, object, argumentCount, arguments, function);
    // An object returned by the constructor replaces the new one; returning a number, for
    // instance, has no effect.
    return result.isObject() && result.object ? result.object : object;
}

void ESContext::throwError(ESNativeError *kind, const QString &message)
{
    throwError(kind->constructorObject(), message);
}

// Builds the error by running its constructor, adds where it happened and throws it as a script
// exception. syncLine must come first, since m_currentLine is read further down.
void ESContext::throwError(ESObject *constructor, const QString &message)
{
    syncLine();
    const QStringList lines = m_sourceText.split(QLatin1Char('\n'));
    const ESValue argument = ESValue::fromString(message);
    ESObject *error = construct(constructor, 1, &argument);
    if (!m_fileName.isEmpty())
        putProperty(this,
                    error,
                    internString(QStringLiteral("fileName")),
                    ESValue::fromString(m_fileName));
    if (m_currentLine > 0 && m_currentLine <= lines.size()) {
        putProperty(this,
                    error,
                    internString(QStringLiteral("lineNumber")),
                    ESValue::fromNumber(m_currentLine));
        putProperty(this,
                    error,
                    internString(QStringLiteral("sourceLine")),
                    ESValue::fromString(lines.at(m_currentLine - 1)));
    }
    throw ESException(ESValue::fromObject(error));
}

// Roots are counted: an object added twice stays alive until it has been removed twice.
void ESContext::addRoot(ESObject *object)
{
    ++m_roots[object];
}

void ESContext::removeRoot(ESObject *object)
{
    // Removing an object that is not a root does nothing. The entry goes when its count reaches 0.
    const auto it = m_roots.find(object);
    if (it != m_roots.end() && --it->second == 0)
        m_roots.erase(it);
}

// Walks the whole free list, so the cost grows with the number of free objects.
int ESContext::freeObjectCount() const
{
    int count = 0;
    for (const ESObject *o = m_freeObjects; o; o = o->poolNext)
        ++count;
    return count;
}

// Marks what can be reached with a work list instead of recursion, so a long chain of objects
// cannot use up the native stack. Setting marked before following the references ends cycles.
// Texts refer to nothing further and are marked on the spot.
void ESContext::markFrom(std::vector<ESObject *> &work)
{
    const auto markValue = [this, &work](const ESValue &value) {
        if (value.isObject() && value.object && !value.object->marked)
            work.push_back(value.object);
        else if (value.type == ESText)
            markText(value);
    };
    // A function keeps alive the scope it was created in and the values in its code's variable
    // list, which enterActivation copies for each call.
    const auto markRecord = [&](const ESFunctionRecord *record) {
        if (!record)
            return;
        if (record->closureScope)
            work.push_back(record->closureScope);
        if (record->code) {
            for (const ESSlot &slot : record->code->variables)
                markValue(slot.value);
        }
    };
    while (!work.empty()) {
        ESObject *object = work.back();
        work.pop_back();
        // An object can be pushed several times before it is first popped, and the starting list
        // may hold null, so both are sorted out here.
        if (!object || object->marked)
            continue;
        object->marked = true;
        if (object->prototype)
            work.push_back(object->prototype);
        markValue(object->value);
        markRecord(object->callRecord);
        if (object->constructRecord != object->callRecord)
            markRecord(object->constructRecord);
        for (const ESSlot &slot : object->properties)
            markValue(slot.value);
        for (const ESValue &element : object->elements)
            markValue(element);
    }
}

// Marks from the roots, then sweeps the object pool and the text blocks and sets the counters
// anew. An object held only by a native's local variable is no root and would be recycled; natives
// that hold such pointers need a CollectionBlocker.
void ESContext::collectGarbage()
{
    std::vector<ESObject *> work{m_globalObject,
                                 m_thisObject,
                                 m_scopeChain,
                                 m_objectPrototype,
                                 m_functionPrototype,
                                 m_stringPrototype,
                                 m_numberPrototype,
                                 m_booleanPrototype,
                                 m_arrayPrototype,
                                 m_datePrototype};
    for (const auto &root : m_roots)
        work.push_back(root.first);
    // The registers, the value stack and what running calls saved of their callers.
    const auto markValue = [this, &work](const ESValue &value) {
        if (value.isObject() && value.object)
            work.push_back(value.object);
        else if (value.type == ESText)
            markText(value);
    };
    markValue(m_accumulator);
    markValue(m_operand);
    // Entries from m_stackTop up are leftovers of finished calls and must not keep objects alive.
    for (int i = 0; i < m_stackTop; ++i)
        markValue(m_stack[i]);
    work.push_back(m_function);
    for (const CallFrame *frame = m_frames; frame; frame = frame->outer) {
        work.push_back(frame->function);
        work.push_back(frame->savedThis);
        work.push_back(frame->savedScope);
        work.push_back(frame->savedFunction);
    }
    const auto markObject = [&work](ESObject *object) {
        work.push_back(object);
    };
    // Classes can hold objects that no property leads to. A class added in initialise has to be
    // listed here as well, or what it holds would be swept while still in use.
    for (ESClass *objectClass : {static_cast<ESClass *>(m_globalClass.get()),
                                 m_arrayClass.get(),
                                 m_functionClass.get(),
                                 static_cast<ESClass *>(m_errorClass.get()),
                                 static_cast<ESClass *>(m_evalErrorClass.get()),
                                 m_numberClass.get(),
                                 m_stringClass.get(),
                                 m_booleanClass.get(),
                                 static_cast<ESClass *>(m_referenceErrorClass.get()),
                                 static_cast<ESClass *>(m_rangeErrorClass.get()),
                                 static_cast<ESClass *>(m_syntaxErrorClass.get()),
                                 static_cast<ESClass *>(m_typeErrorClass.get()),
                                 m_dateClass.get(),
                                 m_objectClass.get(),
                                 m_mathClass.get(),
                                 m_activationClass.get()}) {
        if (objectClass)
            objectClass->markObjects(markObject);
    }
    markFrom(work);

    // Unreachable objects go back to the free list; the blocks stay with the pool.
    m_freeObjects = nullptr;
    int live = 0;
    qint64 storage = 0;
    // Objects that were already free are unmarked too, so they are reset again and relinked, and
    // the free list is rebuilt completely. reset must leave allNext as it is, because the loop
    // reads it afterwards.
    for (ESObject *object = m_allObjects; object; object = object->allNext) {
        if (object->marked) {
            object->marked = false;
            storage += storageBytes(object);
            ++live;
        } else {
            object->reset();
            object->poolNext = m_freeObjects;
            m_freeObjects = object;
        }
    }
    m_liveAfterCollection = live;
    m_handedOutSinceCollection = 0;
    // Counts the whole pool and all text blocks, free places included, since that memory is not
    // given back; only the storage of the live objects is added one by one. Blocks added since the
    // last collection are now in this sum, so the counter below starts again at 0.
    m_liveStorageBytes = qint64(m_pooledObjectCount) * qint64(sizeof(ESObject))
                         + qint64(m_textBlocks.size()) * qint64(textBlockBytes) + storage;
    m_storageBytesSinceCollection = 0;

    m_liveTextBytes = 0;
    // Raised before the text sweep, which passes the number of the current collection to
    // bytesToCount.
    ++m_collectionCount;
    m_freeTexts.clear();
    m_textsInUse = 0;
    for (const auto &block : m_textBlocks) {
        for (int i = 0; i < textBlockSize; ++i) {
            quint8 &state = block->state[i];
            // A marked cell in use loses its mark and stays; one in use without a mark is emptied
            // and freed; a free one is just listed again, as m_freeTexts was cleared above.
            if (state == (TextInUse | TextMarked)) {
                state = TextInUse;
                const ESTextCell &text = block->texts[i];
                // A short text counts two bytes per character, so five characters are 10 bytes.
                m_liveTextBytes += text.isShort() ? text.size() * qint64(sizeof(QChar))
                                                  : text.bytesToCount(m_collectionCount);
                ++m_textsInUse;
                continue;
            }
            if (state == TextInUse) {
                block->texts[i].clear();
                state = TextFree;
            }
            m_freeTexts.push_back(&block->texts[i]);
        }
    }
    m_textBytesSinceCollection = 0;
    updateByteCheck();
}

// Sets the mark bit beside TextInUse without clearing it, as the sweep looks for both bits
// together. The value must be a text.
void ESContext::markText(const ESValue &value)
{
    // Every Text value but the global object's constant text is a block's.
    if (value.text == &globalPrimitiveText())
        return;
    TextBlock *block = textBlockOf(value.text);
    block->state[value.text - block->texts] |= TextMarked;
}

// Hands out a cell marked as in use but still without content, which the caller must assign.
// length is the number of characters, counted for the next safe point; no limit is checked here,
// that is what reserveText is for.
ESTextCell *ESContext::takeTextCell(qint64 length)
{
    static_assert(sizeof(TextBlock) <= textBlockBytes, "a text block fits its page");
    if (m_freeTexts.empty()) {
        // The two pointers are equal when the current slab has been used up, and then a new one of
        // 16 blocks is started.
        if (m_nextTextBlock == m_textSlabEnd) {
            const size_t slabBytes = textBlockBytes * textSlabBlocks;
            // The alignment is what lets textBlockOf work. std::aligned_alloc wants the size to be
            // a multiple of it, and 16 * 4096 is.
            char *slab = static_cast<char *>(std::aligned_alloc(textBlockBytes, slabBytes));
            if (!slab)
                throw std::bad_alloc();
            m_textSlabs.emplace_back(slab);
            m_nextTextBlock = slab;
            m_textSlabEnd = slab + slabBytes;
        }
        std::unique_ptr<TextBlock, TextBlockDeleter> block(new (m_nextTextBlock) TextBlock);
        m_nextTextBlock += textBlockBytes;
        // Building the block in place leaves the state bytes unset, so they are written before any
        // cell is listed.
        std::fill(std::begin(block->state), std::end(block->state), quint8(TextFree));
        // Listed from the last to the first, because cells are taken from the back: the first cell
        // of the block is handed out first.
        for (int i = textBlockSize; i-- > 0;)
            m_freeTexts.push_back(&block->texts[i]);
        m_textBlocks.push_back(std::move(block));
        m_storageBytesSinceCollection += qint64(textBlockBytes);
    }
    ESTextCell *place = m_freeTexts.back();
    m_freeTexts.pop_back();
    TextBlock *block = textBlockOf(place);
    block->state[place - block->texts] = TextInUse;
    ++m_textsInUse;
    m_textBytesSinceCollection += length * qint64(sizeof(QChar));
    return place;
}

ESValue ESContext::newText(const QString &text)
{
    ESTextCell *place = takeTextCell(text.size());
    place->assign(text);
    return ESValue::fromText(place);
}

ESValue ESContext::newLatin1Text(const char *characters, int length)
{
    // A text of exactly shortCapacity characters still goes straight into the cell, which saves
    // making a QString.
    if (length > ESTextCell::shortCapacity)
        return newText(QString::fromLatin1(characters, length));
    ESTextCell *place = takeTextCell(length);
    place->assignLatin1(characters, length);
    return ESValue::fromText(place);
}

namespace {

// The limit set for the process, with 0 meaning that none was set.
qint64 &processMemoryLimit()
{
    static qint64 limit = 0;
    return limit;
}

qint64 machineMemoryLimit()
{
    static const qint64 limit = [] {
        qint64 physical = 0;
#ifdef __linux__
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            physical = qint64(pages) * pageSize;
#endif
        // A quarter of the physical memory but at least 256 MB: 16 GB gives 4 GB, and 512 MB gives
        // 256 MB rather than 128. When the memory size is unknown the 256 MB apply.
        return std::max(physical / 4, qint64(256) << 20);
    }();
    return limit;
}

} // namespace

qint64 ESContext::defaultMemoryLimit()
{
    const qint64 set = processMemoryLimit();
    return set > 0 ? set : machineMemoryLimit();
}

// Zero or a negative number takes the setting back, and the limit drawn from the machine applies
// again.
void ESContext::setDefaultMemoryLimit(qint64 bytes)
{
    processMemoryLimit() = std::max<qint64>(bytes, 0);
}

// Zero or less picks the default. The next check is moved as well, since its distance depends on
// the limit.
void ESContext::setMemoryLimit(qint64 bytes)
{
    m_memoryLimit = bytes > 0 ? bytes : defaultMemoryLimit();
    updateByteCheck();
}

// Adds what survived the last collection to what was handed out since, so garbage counts as used
// until it is swept.
qint64 ESContext::memoryInUse() const
{
    // Names interned since the context was made stay for the process's life; they count
    // against the context that made them.
    return m_liveTextBytes + m_textBytesSinceCollection + m_liveStorageBytes
           + m_storageBytesSinceCollection + (internedStringBytes() - m_internedBytesAtStart);
}

// For a limit of 16 MB the step is at most 1 MB and one byte. The added 1 keeps the step above
// zero even for a limit below 16 bytes.
void ESContext::updateByteCheck()
{
    // Often enough that the garbage between two looks stays a small part of the limit.
    m_nextByteCheck = m_textBytesSinceCollection + m_storageBytesSinceCollection
                      + std::min(textCollectionThreshold, m_memoryLimit / 16 + 1);
}

// To be asked before memory is taken. The test subtracts from the limit instead of adding to the
// sum, so a huge request cannot overflow. While the memory error itself is being made, requests
// pass.
void ESContext::reserveMemory(qint64 bytes)
{
    if (bytes > m_memoryLimit - memoryInUse() && !m_raisingMemoryError)
        memoryExceeded();
}

// Checks the length before the memory, so a text over the length limit gives a RangeError rather
// than the memory error.
void ESContext::reserveText(qint64 length)
{
    if (length > maxTextLength)
        throwError(m_rangeErrorClass.get(), QStringLiteral("string too long"));
    reserveMemory(length * qint64(sizeof(QChar)));
}

// Must be called before the vector grows, since it compares count with the capacity of that
// moment. With a capacity of 8 and a count of 9 it reserves max(9, 16) = 16 values but adds only 8
// to the counter, because the old room is released after the move.
void ESContext::noteElementGrowth(const ESObject *array, size_t count)
{
    const size_t capacity = array->elements.capacity();
    if (count <= capacity)
        return;
    // A vector that grows doubles its room; the old room is in use while it moves.
    const qint64 grown = qint64(std::max(count, capacity * 2)) * qint64(sizeof(ESValue));
    reserveMemory(grown);
    m_storageBytesSinceCollection += grown - qint64(capacity) * qint64(sizeof(ESValue));
}

// Called before a property is added; it does nothing while there is room. A full object of 20
// entries is charged for 50 more and one of 200 for 100 more, with the index room added from 12
// entries on.
void ESContext::noteEntryGrowth(const ESObject *object)
{
    const size_t size = object->properties.size();
    if (size < object->properties.capacity())
        return;
    // The room that appendProperty adds; past a few entries each also takes four places in
    // the object's name index.
    const qint64 entries = qint64(std::max<size_t>(50, size / 2));
    constexpr qint64 indexed = 4 * 2 * qint64(sizeof(void *));
    const qint64 grown = entries * (qint64(sizeof(ESSlot)) + (size >= 12 ? indexed : 0));
    reserveMemory(grown);
    m_storageBytesSinceCollection += grown;
}

// Goes by capacity and not by size, because reserved room takes memory whether it is filled or
// not.
qint64 ESContext::storageBytes(const ESObject *object)
{
    qint64 bytes = qint64(object->properties.capacity()) * qint64(sizeof(ESSlot))
                   + qint64(object->elements.capacity()) * qint64(sizeof(ESValue))
                   + object->nameIndexBytes();
    for (const ESFunctionRecord *record : {object->callRecord, object->constructRecord}) {
        if (!record || !record->code
            || (record == object->constructRecord && record == object->callRecord))
            continue;
        const ESCode &code = *record->code;
        bytes += qint64(code.code.capacity()) + qint64(code.lines.capacity()) * 4
                 + qint64(code.numbers.capacity()) * 8
                 + qint64(code.variables.capacity()) * qint64(sizeof(ESSlot))
                 + qint64(code.symbols.capacity()) * 8;
    }
    return bytes;
}

// Throws the memory error. It builds the error itself, with m_raisingMemoryError set, so that
// reserveMemory does not come back here for the memory the error needs.
void ESContext::memoryExceeded()
{
    // The error object is made past the limit; what it needs is not counted against it.
    struct Raising
    {
        // Cleared by the destructor, so the limit applies again even if making the error throws.
        bool &flag;
        ~Raising() { flag = false; }
    } raising{m_raisingMemoryError};
    m_raisingMemoryError = true;
    syncLine();
    // The limit is shown in whole megabytes: 268435456 >> 20 is 256.
    const QString message
            = QStringLiteral("script memory limit of %1 MB exceeded").arg(m_memoryLimit >> 20);
    // The error is small; it is made even past the limit.
    const ESValue argument = ESValue::fromString(message);
    ESObject *error = construct(m_errorClass->constructorObject(), 1, &argument);
    const int line = m_currentLine;
    const QStringList lines = m_sourceText.split(QLatin1Char('\n'));
    if (line > 0 && line <= lines.size()) {
        putProperty(
                this, error, internString(QStringLiteral("lineNumber")), ESValue::fromNumber(line));
        putProperty(this,
                    error,
                    internString(QStringLiteral("sourceLine")),
                    ESValue::fromString(lines.at(line - 1)));
    }
    throw ESException(ESValue::fromObject(error), false);
}

// The place where garbage is collected and the memory limit enforced. What must survive has to be
// reachable from the roots here. While collection is blocked it neither collects nor raises the
// memory error, and only sets the next check.
void ESContext::safePoint()
{
    if (m_collectionBlocks == 0) {
        // Storage has to grow by as much as was live after the last collection, so the work of
        // collecting stays in proportion to what was allocated.
        const qint64 storageDue = std::max(qint64(textCollectionThreshold), m_liveStorageBytes);
        // With a limit of 256 MB this asks for more than 128 MB in use and at least 16 MB of it
        // new. The second part keeps a script with much live data from collecting at every check.
        const bool nearLimit = memoryInUse() > m_memoryLimit / 2
                               && m_textBytesSinceCollection + m_storageBytesSinceCollection
                                          >= m_memoryLimit / 16;
        if (m_handedOutSinceCollection >= std::max(collectionThreshold, m_liveAfterCollection)
            || m_textBytesSinceCollection >= std::max({textCollectionThreshold,
                                                       m_liveTextBytes,
                                                       qint64(m_liveAfterCollection) * 256})
            || m_storageBytesSinceCollection >= storageDue || nearLimit
            || memoryInUse() > m_memoryLimit)
            collectGarbage();
        // Asked again after the collection, so a script fails for what it still holds and not for
        // garbage.
        if (memoryInUse() > m_memoryLimit)
            memoryExceeded();
    }
    updateByteCheck();
}
