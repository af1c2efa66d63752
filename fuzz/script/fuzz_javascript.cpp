// Compiles arbitrary bytes as a JavaScript program and runs what compiles: lexer, parser,
// code generator and interpreter must end in a value, a script error or an engine fault,
// never in a crash, a hang or undefined behaviour. Each run has a budget of steps and a small
// memory limit; deep nesting and runaway recursion must meet the engine's own bounds.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"

#include <cstddef>
#include <cstdint>

namespace {

// Stops a program after a fixed number of instructions.
class BoundedContext : public ESContext
{
public:
    bool keepRunning() override { return ++m_steps < 50000; }

private:
    int m_steps = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ESContext *compiling = [] {
        static ESContext c;
        c.initialise();
        return &c;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const int codeObjects = compiling->codeObjectCount();
    bool compiled = false;
    try {
        ESCompiler compiler(compiling);
        const auto code = compiler.compileProgram(text);
        int next = 0;
        for (int offset = 0; offset < code->length(); offset = next)
            ESCompiler::instructionText(compiling, code.get(), offset, &next);
        compiled = true;
    } catch (const ESException &) {
    } catch (const ESFatalError &) {
    }
    // Keep the context from growing across inputs.
    compiling->truncateCodeObjects(codeObjects);
    if (!compiled)
        return 0;

    // A fresh context per run, so that no input sees what another left.
    BoundedContext context;
    context.initialise();
    context.setMemoryLimit(qint64(64) << 20);
    try {
        context.evaluate(QString(), text);
    } catch (const ESFatalError &) {
    }
    return 0;
}
