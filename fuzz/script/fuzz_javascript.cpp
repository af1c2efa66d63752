// Compiles arbitrary bytes as a JavaScript program: lexer, parser and code generator must end
// in byte code or a SyntaxError, never in a crash, a hang or undefined behaviour.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ESContext *context = [] {
        static ESContext c;
        c.initialise();
        return &c;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const int codeObjects = context->codeObjectCount();
    try {
        ESCompiler compiler(context);
        const auto code = compiler.compileProgram(text);
        int next = 0;
        for (int offset = 0; offset < code->length(); offset = next)
            ESCompiler::instructionText(context, code.get(), offset, &next);
    } catch (const ESException &) {
    } catch (const ESFatalError &) {
    }
    // Keep the context from growing across inputs.
    context->truncateCodeObjects(codeObjects);
    return 0;
}
