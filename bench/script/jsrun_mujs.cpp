// The whole-process peer of jsrun on mujs: the same file, the completion value printed.
#include <mujs.h>

#include <cstdio>
#include <string>

// Loads one script whole, then compiles and runs it in a fresh mujs state; exits 1 if either step
// fails, 2 if the file cannot be opened.
int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file)
        return 2;
    std::string source;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        source.append(buffer, n);
    std::fclose(file);
    js_State *state = js_newstate(nullptr, nullptr, 0);
    bool ok = js_ploadstring(state, argv[1], source.c_str()) == 0;
    if (ok) {
        // js_pcall expects a this value above the compiled function.
        js_pushundefined(state);
        ok = js_pcall(state, 0) == 0;
    }
    // A failed load or call leaves its error on top of the stack, where the result would be.
    std::printf("%s%s\n", ok ? "" : "error: ", js_tostring(state, -1));
    js_freestate(state);
    return ok ? 0 : 1;
}
