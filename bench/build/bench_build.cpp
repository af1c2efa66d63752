// Building a generated library of 200 small C files with 1, 2 and 8 builders, against GNU
// make at the same widths with the same compiler lines (gcc -c -MMD -MF, then ar rcs). Both
// sides start every iteration from a tree without outputs; the compiler's time is the limit,
// so the ratio shows the builders' own overhead.

#include "build/ambrelbuilder.h"
#include "build/ambrelidler.h"
#include "build/builddriver.h"
#include "foundation/process.h"
#include "output/buildlog.h"
#include "output/gccdiagnosticparser.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Used for both the makefile and the project tree, so the two sides always compile the same number
// of files.
const int fileCount = 200;

// The sources are shared by both sides, while make has a directory of its own, so that neither
// finds the other's outputs.
struct Tree
{
    QTemporaryDir dir;
    QString source;
    QString makeDirectory;
    std::unique_ptr<StandardProjectSystem> system;
    // Not owned: it points into the tree that system takes over in setSolution. Moving the
    // unique_ptr there leaves the element at its address.
    ProjectElement *solution = nullptr;
};

// Makes the parent folders as well, which is how the source and make directories come to exist.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

Tree &tree()
{
    // Made on the first call and shared by all widths, so each of them builds the same files.
    static Tree *made = [] {
        auto *t = new Tree;
        t->source = t->dir.filePath("gen");
        t->makeDirectory = t->dir.filePath("make");
        writeFile(t->source + "/common.h",
                  "#pragma once\n#include <stdio.h>\n#include <string.h>\n"
                  "struct item { int id; char name[32]; };\n");
        // The first target after this list is all, which makes it the one a plain make builds.
        QByteArray makefile = "OBJS :=";
        for (int i = 0; i < fileCount; ++i) {
            // The number goes into every name, so the 200 objects define no external symbol twice:
            // unit7.c has sum7, name7 and same7.
            const QByteArray n = QByteArray::number(i);
            writeFile(t->source + "/unit" + n + ".c",
                      "#include \"common.h\"\n"
                      "static int table"
                              + n
                              + "[16] = {1, 2, 3, 4, 5, 6, 7, 8};\n"
                                "int sum"
                              + n
                              + "(int k) { int s = 0; for (int i = 0; i < 16; ++i) "
                                "s += table"
                              + n
                              + "[i] * k; return s; }\n"
                                "void name"
                              + n
                              + "(struct item *it) { snprintf(it->name, sizeof "
                                "it->name, \"unit%d\", it->id); }\n"
                                "int same"
                              + n
                              + "(const struct item *a, const struct item *b) "
                                "{ return strcmp(a->name, b->name) == 0; }\n");
            // For obj/unit7.c.o the pattern rule's stem is unit7, which gives the source unit7.c
            // and the dependency file obj/unit7.d. The directory stands after the bar as an
            // order-only prerequisite: each object written changes its time, and as a normal
            // prerequisite it would make finished objects look out of date.
            makefile += " obj/unit" + n + ".c.o";
        }
        // The same lines the project system gives each file and the library.
        makefile += "\n\nall: gen.a\n\ngen.a: $(OBJS)\n\trm -f $@\n\tar rcs $@ $(OBJS)\n\n"
                    "obj/%.c.o: "
                    + t->source.toUtf8()
                    + "/%.c | obj\n\tgcc -c -MMD -MF obj/$*.d -o $@ $<\n\n"
                      // The directory is made once, as the builders make it once.
                      "obj:\n\tmkdir -p obj\n";
        writeFile(t->makeDirectory + "/Makefile", makefile);

        t->system = std::make_unique<StandardProjectSystem>();
        auto root = std::make_unique<ProjectElement>("solution");
        t->solution = root.get();
        root->setProperty("Name", "Bench");
        // Nothing is loaded from this path and no such file is written. It places the solution in
        // the temporary folder, so that the project directory "gen" below is the folder of
        // generated sources.
        root->setLoadedFrom(Path(t->dir.filePath("bench.qvProject")));
        auto *configuration = new ProjectElement("configuration");
        configuration->setProperty("Name", "Debug");
        root->addChild(configuration);
        auto *project = new ProjectElement("project");
        project->setProperty("Name", "gen");
        root->addChild(project);
        auto *common = new ProjectElement("configuration");
        common->setProperty("Name", "Common");
        common->setProperty("project_directory", "gen");
        common->setProperty("project_type", "Library");
        project->addChild(common);
        // The same names as in the makefile, unit0.c to unit199.c.
        for (int i = 0; i < fileCount; ++i) {
            auto *file = new ProjectElement("file");
            file->setProperty("file_name", QStringLiteral("unit%1.c").arg(i));
            project->addChild(file);
        }
        t->system->setSolution(std::move(root));
        // Called last, once the whole tree is in place, as the elements were put together by hand.
        t->system->rebuildIndexes();
        return t;
    }();
    return *made;
}

// Mean milliseconds by width, filled by the benchmark and read by main after the run. The map is
// sorted by key, so the rows come out in the order 1, 2, 8.
QMap<int, double> &ambrelTimes()
{
    static QMap<int, double> times;
    return times;
}

QMap<int, double> &makeTimes()
{
    static QMap<int, double> times;
    return times;
}

// Both sides at one width, taking turns in every iteration so that a change of the machine's
// load falls on both alike. The benchmark's time is the builders' and make's together.
void BM_BuildersAgainstMake(benchmark::State &state)
{
    Tree &t = tree();
    const int width = int(state.range(0));
    BuildLog log;
    // The log and the idler are declared before the builders that hold pointers to them, and so
    // are destroyed after them.
    AmbrelIdler idler(&log);
    std::vector<std::unique_ptr<AmbrelBuilder>> builders;
    QList<Builder *> list;
    for (int i = 0; i < width; ++i) {
        builders.push_back(std::make_unique<AmbrelBuilder>(
                i + 1, std::make_unique<GccDiagnosticParser>(), &log, &idler, 0));
        // The list only borrows the builders; the vector above keeps them alive until the function
        // returns.
        list << builders.back().get();
    }
    BuildDriver driver(t.system.get());
    double ours = 0;
    double theirs = 0;
    int runs = 0;
    for (auto _ : state) {
        // Cleaning up is left out of the time. All three removals are needed: with its old outputs
        // in place make would find everything up to date and compile nothing.
        state.PauseTiming();
        QDir(t.source + "/Debug").removeRecursively();
        QDir(t.makeDirectory + "/obj").removeRecursively();
        QFile::remove(t.makeDirectory + "/gen.a");
        log.clear();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const int result = driver.build(t.solution, "Debug", width, list, &idler, 0, true, false);
        ours += double(timer.nsecsElapsed()) / 1e6;
        // Restarted only after our time has been read, so that make's time starts from zero.
        timer.restart();
        const int made
                = runProcess({"make", "-s", "-j" + QString::number(width)}, true, t.makeDirectory);
        theirs += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
        // The two report success differently: the driver with 1, make with exit code 0.
        if (result != 1 || made != 0)
            state.SkipWithError("a build failed");
    }
    // Three runs that take 1500 ms together are stored as 500. Without any run both means are 0,
    // and main then prints no row for this width.
    ambrelTimes()[width] = runs ? ours / runs : 0;
    makeTimes()[width] = runs ? theirs / runs : 0;
}

} // namespace

// Real time, because the compilers run as child processes whose work this process's own CPU time
// would miss. The three iterations are also named in the text of the row main prints, so change
// both together.
BENCHMARK(BM_BuildersAgainstMake)
        ->Arg(1)
        ->Arg(2)
        ->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is made, which picks its platform then; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = ambrelTimes().cbegin(); it != ambrelTimes().cend(); ++it) {
        // A width without a time for make reads as 0 and is passed over, which also avoids
        // dividing by zero. A ratio above 1 means the builders took longer than make.
        const double make = makeTimes().value(it.key());
        if (make > 0)
            std::printf("builders / make -j%d, 200 C files into a library (time): %.3f (%.0f ms "
                        "against %.0f ms, means of 3)\n",
                        it.key(),
                        it.value() / make,
                        it.value(),
                        make);
    }
    return 0;
}
