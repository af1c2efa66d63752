// The code model against libclang itself and against clang -fsyntax-only on the same files:
// - indexing the project's own src/foundation sources (records per second), against a bare
//   libclang parse of each file with the same options, and against one clang process that
//   checks them all;
// - completion at 20 positions of a generated 5,000-line C++ source once its parse is kept,
//   against libclang completing at the same positions on a kept parse, and against one
//   clang -fsyntax-only of the source (what a completion would cost without a kept parse);
// - the first completion of a generated 20,000-line source, parse included, against
//   clang -fsyntax-only of it.
// libclang's parse should be the limit: our own work should not show in the first ratios.

#include "benchpaths.h"
#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include "clangcodemodel/clangcodemodel.h"

#include <clang-c/Index.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Times the code model, libclang and clang on shared inputs: the sources found under one folder,
// and generated C++ files that also record where to complete. Each input is built on first use,
// before the timed part of a benchmark, and kept until the program ends, so the sides compared get
// the same text. The model answers asynchronously, so its benchmarks send a request, run the event
// loop until it is answered and only then read the results. After the run, main looks up the times
// by benchmark function name and prints the ratios.
struct Corpus
{
    QStringList files;
    // The model and the clang program get the file names appended to these, while libclang takes
    // the file as a parameter of its own.
    QStringList arguments; // without the files
};

const Corpus &foundationCorpus()
{
    // The lambda runs on the first call only, so the folder is searched once and the indexing
    // benchmarks share one list.
    static const Corpus corpus = []() {
        Corpus made;
        QDirIterator it(QStringLiteral(AMBREL_SOURCE_DIR "/src/foundation"),
                        {QStringLiteral("*.cpp")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            made.files << it.next();
        // QDirIterator promises no order, so sorting keeps the order of the files the same from
        // run to run.
        made.files.sort();
        made.arguments << QStringLiteral("-std=gnu++17") << QStringLiteral("-fPIC")
                       << QStringLiteral("-DQT_NO_DEPRECATED_WARNINGS")
                       << QStringLiteral("-DQT_NO_CAST_FROM_BYTEARRAY")
                       << QStringLiteral("-DQT_USE_QSTRINGBUILDER")
                       << QStringLiteral("-DQT_CORE_LIB") << QStringLiteral("-DQT_GUI_LIB")
                       << QStringLiteral("-DQT_XML_LIB")
                       << QStringLiteral("-I" AMBREL_SOURCE_DIR "/src")
                       << QStringLiteral("-I" AMBREL_BINARY_DIR "/src");
        // The build passes the Qt include directories as one string parted by '|': "/a|/b" becomes
        // -isystem /a -isystem /b. Empty parts are dropped, as an -isystem without a directory
        // would swallow the next argument.
        for (const QString &directory :
             QStringLiteral(AMBREL_QT_INCLUDES).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            made.arguments << QStringLiteral("-isystem") << directory;
        return made;
    }();
    return corpus;
}

// A generated source of so many lines: classes with their members and a function each that
// uses one, and the position after "item." in every fifth of those functions (20 positions in
// the 5,000-line source of 100 classes).
struct CompletionSource
{
    // Removes the generated file when it is destroyed, so it must live as long as path is in use.
    QTemporaryDir directory;
    QString path;
    // The same bytes as in the file at path. The completion benchmarks pass them as an unsaved
    // file, while clang -fsyntax-only reads the file from disk.
    QByteArray text;
    // Line and column of each completion, both counted from 1 as libclang counts them.
    std::vector<std::pair<int, int>> positions;
    QStringList arguments{QStringLiteral("-std=gnu++17")};

    CompletionSource(int classes, int lines)
    {
        path = directory.filePath(QStringLiteral("generated.cpp"));
        QByteArray out = "#include <map>\n#include <string>\n#include <vector>\n\n";
        out.reserve(256 * 1024);
        // The number of lines written so far; the header above ends four lines. The recorded
        // positions depend on this count.
        int line = 4;
        // Each call must add exactly one line: a newline inside the text would leave the count
        // behind and shift all later positions.
        auto add = [&](const QByteArray &text) {
            out.append(text).append('\n');
            ++line;
        };
        for (int i = 0; i < classes; ++i) {
            const QByteArray n = QByteArray::number(i);
            add("class Item" + n);
            add("{");
            add("public:");
            for (int m = 0; m < 10; ++m)
                add("    int value" + QByteArray::number(m) + "() const { return m_value"
                    + QByteArray::number(m) + "; }");
            add("    std::string name() const { return m_name; }");
            add("    void rename(const std::string &name) { m_name = name; }");
            add("");
            add("private:");
            for (int m = 0; m < 10; ++m)
                add("    int m_value" + QByteArray::number(m) + " = " + n + ";");
            add("    std::string m_name;");
            add("    std::vector<int> m_list;");
            add("};");
            add("");
            add("int use" + n + "(const Item" + n + " &item, std::map<int, int> &seen)");
            add("{");
            add("    int total = 0;");
            if (i % 5 == 0)
                positions.emplace_back(line + 1, 19);
            add("    total += item.value1() + int(item.name().size());");
            add("    seen[total] = total;");
            add("    return total;");
            add("}");
            add("");
        }
        // Fills up to the asked length, 1,096 lines for the smaller source. A source that is
        // already longer is left as it is.
        while (line < lines)
            add("// padding");
        text = out;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
};

CompletionSource &completionSource()
{
    // Built in place and returned by reference, since the QTemporaryDir inside cannot be copied.
    static CompletionSource source(100, 5000);
    return source;
}

// 20,000 lines: 500 classes.
CompletionSource &largeCompletionSource()
{
    static CompletionSource source(500, 20000);
    return source;
}

// Waits as the GUI does: in the event loop, woken by the model's answered() signal.
void waitUntil(CodeModel &model, const std::function<bool()> &ready)
{
    QEventLoop loop;
    // The connection ends with the loop, so repeated waits on one model do not pile up
    // connections.
    QObject::connect(&model, &CodeModel::answered, &loop, &QEventLoop::quit);
    // Tested before the loop is entered, since an answer that has already come would send no
    // further signal to wake it. Tested again after each wake-up, since answered() alone does not
    // prove that this condition holds.
    while (!ready())
        loop.exec();
}

// Keeps the encoded bytes alive for pointers(), as libclang takes its arguments as C strings.
std::vector<QByteArray> utf8(const QStringList &list)
{
    std::vector<QByteArray> bytes;
    for (const QString &item : list)
        bytes.push_back(item.toUtf8());
    return bytes;
}

// The result borrows from bytes, which must outlive it and stay unchanged. Calling this on a
// temporary vector would leave dangling pointers.
std::vector<const char *> pointers(const std::vector<QByteArray> &bytes)
{
    std::vector<const char *> result;
    for (const QByteArray &item : bytes)
        result.push_back(item.constData());
    return result;
}

void BM_Index_Ours(benchmark::State &state)
{
    const Corpus &corpus = foundationCorpus();
    // One model serves all files and iterations, and creating it is not timed.
    std::unique_ptr<ClangCodeModel> model = ClangCodeModel::create();
    if (!model) {
        state.SkipWithError("no libclang");
        return;
    }
    double records = 0;
    timeEachIteration(state, [&]() {
        for (const QString &file : corpus.files) {
            // New containers for each file, so that the size added to records below counts this
            // file alone.
            auto symbols = std::make_shared<CodeModelSymbols>();
            auto diagnostics = std::make_shared<CodeModelDiagnostics>();
            model->indexFile({},
                             corpus.arguments + QStringList{file},
                             false,
                             false,
                             false,
                             QString(),
                             symbols,
                             diagnostics);
            // Waits for each file before asking for the next, so the files are indexed one after
            // another, as in the bare libclang loop.
            waitUntil(*model, [&]() { return model->indexReady(); });
            records += symbols->size();
        }
    });
    // records is summed over all iterations, and kIsRate divides the sum by the measured time to
    // give records per second.
    state.counters["records"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
    state.counters["files"] = corpus.files.size();
}

void BM_Index_Libclang(benchmark::State &state)
{
    const Corpus &corpus = foundationCorpus();
    const std::vector<QByteArray> bytes = utf8(corpus.arguments);
    const std::vector<const char *> arguments = pointers(bytes);
    // The second zero keeps libclang from printing diagnostics, which would add output to the
    // measured time.
    CXIndex index = clang_createIndex(0, 0);
    timeEachIteration(state, [&]() {
        for (const QString &file : corpus.files) {
            // Stays null if the parse yields no unit, and then there is nothing to dispose of.
            CXTranslationUnit unit = nullptr;
            clang_parseTranslationUnit2(index,
                                        file.toUtf8().constData(),
                                        arguments.data(),
                                        int(arguments.size()),
                                        nullptr,
                                        0,
                                        CXTranslationUnit_DetailedPreprocessingRecord
                                                | CXTranslationUnit_KeepGoing,
                                        &unit);
            // Freed inside the timed part, so the time covers a unit's whole life and only one
            // unit is held at a time.
            if (unit)
                clang_disposeTranslationUnit(unit);
        }
    });
    clang_disposeIndex(index);
}

void BM_Index_ClangSyntaxOnly(benchmark::State &state)
{
    const Corpus &corpus = foundationCorpus();
    // All files go on one command line, so starting the program is paid for once per iteration and
    // not once per file.
    const QStringList arguments
            = QStringList{QStringLiteral("-fsyntax-only")} + corpus.arguments + corpus.files;
    timeEachIteration(state, [&]() {
        if (!runChild(QStringLiteral(AMBREL_CLANG), arguments).ok)
            state.SkipWithError("clang -fsyntax-only failed");
    });
}

void BM_Complete_Ours(benchmark::State &state)
{
    CompletionSource &source = completionSource();
    std::unique_ptr<ClangCodeModel> model = ClangCodeModel::create();
    if (!model) {
        state.SkipWithError("no libclang");
        return;
    }
    const CodeModelUnsavedFiles unsaved{{source.path, QString::fromUtf8(source.text)}};
    const QStringList arguments = source.arguments + QStringList{source.path};
    // Sends one request and waits for it, so requests never overlap. The result is the number of
    // completions offered.
    auto complete = [&](int line, int column) {
        auto results = std::make_shared<CodeModelCompletions>();
        model->requestCompletions(
                source.path, line, column, unsaved, arguments, QString(), true, false, results);
        waitUntil(*model, [&]() { return !model->completionPending(); });
        return results->size();
    };
    // The first request makes the parse that the others reuse.
    if (complete(source.positions.front().first, source.positions.front().second) == 0) {
        state.SkipWithError("no completions");
        return;
    }
    // One iteration is a round of all 20 positions, which is why main divides its time by 20.
    timeEachIteration(state, [&]() {
        for (const auto &position : source.positions)
            complete(position.first, position.second);
    });
    state.counters["positions"] = double(source.positions.size());
}

void BM_Complete_Libclang(benchmark::State &state)
{
    CompletionSource &source = completionSource();
    const std::vector<QByteArray> bytes = utf8(source.arguments);
    const std::vector<const char *> arguments = pointers(bytes);
    const QByteArray path = source.path.toUtf8();
    // Holds pointers into path and source.text without copying, so both must stay unchanged until
    // the last completion.
    CXUnsavedFile unsaved{path.constData(),
                          source.text.constData(),
                          static_cast<unsigned long>(source.text.size())};
    CXIndex index = clang_createIndex(0, 0);
    CXTranslationUnit unit = nullptr;
    clang_parseTranslationUnit2(index,
                                path.constData(),
                                arguments.data(),
                                int(arguments.size()),
                                &unsaved,
                                1,
                                CXTranslationUnit_DetailedPreprocessingRecord
                                        | CXTranslationUnit_KeepGoing
                                        | CXTranslationUnit_PrecompiledPreamble
                                        | CXTranslationUnit_CreatePreambleOnFirstParse
                                        | CXTranslationUnit_CacheCompletionResults
                                        | CXTranslationUnit_IncludeBriefCommentsInCodeCompletion,
                                &unit);
    timeEachIteration(state, [&]() {
        for (const auto &position : source.positions) {
            CXCodeCompleteResults *results
                    = clang_codeCompleteAt(unit,
                                           path.constData(),
                                           unsigned(position.first),
                                           unsigned(position.second),
                                           &unsaved,
                                           1,
                                           CXCodeComplete_IncludeBriefComments);
            // The caller owns the results, so they are freed after each completion and the freeing
            // is timed too.
            if (results)
                clang_disposeCodeCompleteResults(results);
        }
    });
    // The unit belongs to the index and has to go first.
    clang_disposeTranslationUnit(unit);
    clang_disposeIndex(index);
}

// The first completion of a source that the model has not parsed yet: a new model each time,
// which parses the source (making its preamble) and completes at the first position.
void BM_FirstComplete20000_Ours(benchmark::State &state)
{
    CompletionSource &source = largeCompletionSource();
    const CodeModelUnsavedFiles unsaved{{source.path, QString::fromUtf8(source.text)}};
    const QStringList arguments = source.arguments + QStringList{source.path};
    const auto position = source.positions.front();
    size_t found = 0;
    timeEachIteration(state, [&]() {
        // Creating and destroying the model both fall inside the timed part, and no parse is
        // carried over to the next iteration.
        std::unique_ptr<ClangCodeModel> model = ClangCodeModel::create();
        if (!model)
            return;
        auto results = std::make_shared<CodeModelCompletions>();
        model->requestCompletions(source.path,
                                  position.first,
                                  position.second,
                                  unsaved,
                                  arguments,
                                  QString(),
                                  true,
                                  false,
                                  results);
        waitUntil(*model, [&]() { return !model->completionPending(); });
        // Keeps the count of the last iteration. It stays 0 if no model could be created, which
        // the check after the loop reports as well.
        found = results->size();
    });
    // The members of the class, its own and those of std::string's neighbours are offered.
    if (found == 0)
        state.SkipWithError("no completions");
    state.counters["completions"] = double(found);
}

// One clang -fsyntax-only of a generated source.
void parseWithClang(benchmark::State &state, const CompletionSource &source)
{
    const QStringList arguments = QStringList{QStringLiteral("-fsyntax-only")} + source.arguments
                                  + QStringList{source.path};
    timeEachIteration(state, [&]() {
        if (!runChild(QStringLiteral(AMBREL_CLANG), arguments).ok)
            state.SkipWithError("clang -fsyntax-only failed");
    });
}

void BM_Parse5000_ClangSyntaxOnly(benchmark::State &state)
{
    parseWithClang(state, completionSource());
}

void BM_Parse20000_ClangSyntaxOnly(benchmark::State &state)
{
    parseWithClang(state, largeCompletionSource());
}

} // namespace

// UseManualTime takes the times handed over by the benchmark instead of the library's own clock.
// The fixed iteration count stops the library from choosing its own, and the repetitions give
// several samples of these slow runs.
BENCHMARK(BM_Index_Ours)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
BENCHMARK(BM_Index_Libclang)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
BENCHMARK(BM_Index_ClangSyntaxOnly)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
BENCHMARK(BM_Complete_Ours)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3);
BENCHMARK(BM_Complete_Libclang)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3);
BENCHMARK(BM_Parse5000_ClangSyntaxOnly)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3);

// Each iteration already starts with a new model, so one per repetition is enough.
BENCHMARK(BM_FirstComplete20000_Ours)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5);
BENCHMARK(BM_Parse20000_ClangSyntaxOnly)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5);

int main(int argc, char **argv)
{
    // waitUntil needs it, as a QEventLoop cannot run without an application object.
    QCoreApplication application(argc, argv);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    // The names are those of the benchmark functions, so renaming one means changing its string
    // here.
    reporter.printRatio("index, ours / libclang parse", "BM_Index_Ours", "BM_Index_Libclang");
    reporter.printRatio(
            "index, ours / clang -fsyntax-only", "BM_Index_Ours", "BM_Index_ClangSyntaxOnly");
    reporter.printRatio(
            "completion, ours / libclang (kept parse)", "BM_Complete_Ours", "BM_Complete_Libclang");
    // One completion against one check of the whole source.
    const double perCompletion = reporter.seconds("BM_Complete_Ours") / 20;
    const double parse = reporter.seconds("BM_Parse5000_ClangSyntaxOnly");
    // Without a time for both sides nothing is printed, which also avoids a division by zero.
    if (perCompletion > 0 && parse > 0)
        std::printf("%-44s %.3f (%.1f ms against %.1f ms)\n",
                    "one completion / clang -fsyntax-only:",
                    perCompletion / parse,
                    perCompletion * 1000,
                    parse * 1000);
    reporter.printRatio("first completion, 20,000 lines / clang -fsyntax-only",
                        "BM_FirstComplete20000_Ours",
                        "BM_Parse20000_ClangSyntaxOnly");
    return 0;
}
