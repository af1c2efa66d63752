// The whole-process peer of jsrun on duktape: the same file, the completion value printed.
#include <duktape.h>

#include <cstdio>
#include <string>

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
    duk_context *context = duk_create_heap_default();
    const bool ok = duk_peval_lstring(context, source.data(), source.size()) == 0;
    std::printf("%s%s\n", ok ? "" : "error: ", duk_safe_to_string(context, -1));
    duk_destroy_heap(context);
    return ok ? 0 : 1;
}
