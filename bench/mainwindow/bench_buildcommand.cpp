// The main window's Build command (the active project, as F7 runs it) on a program of 500 small
// C files, against GNU make at the same width running the makefile the window exports for the
// project: the same compiler and linker lines. Both sides start every iteration from a tree
// without outputs and take turns, so that a change of the machine's load falls on both alike;
// every file the two add to the tree is compared byte for byte, except the record of the link
// command that ours keeps. The first, cold iteration is reported apart from the others; where
// the page cache can be dropped (as root), it is dropped before each side's cold build, so that
// neither finds the compiler's files read by the other.

#include "explorer/projectwindow.h"
#include "foundation/process.h"
#include "mainwindow/ambrelwindow.h"
#include "output/buildlog.h"
#include "projects/projectsystem.h"
#include "projects/standardprojectsystem.h"
#include "startup/environmentstartup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const int fileCount = 500;

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray unitSource(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "#include <stdio.h>\n#include <string.h>\n"
           "struct item { int id; char name[32]; };\n"
           "static int table"
           + n + "[16] = {1, 2, 3, 4, 5, 6, 7, 8};\n" + "int sum" + n
           + "(int k) { int s = 0; for (int i = 0; i < 16; ++i) s += table" + n
           + "[i] * k; return s; }\n" + "void name" + n
           + "(struct item *it) { snprintf(it->name, sizeof it->name, \"unit%d\", it->id); }\n";
}

// The solution of one program: main.c and the units.
QString writeSolution(const QString &root)
{
    QByteArray project = "<!DOCTYPE Pelvane_Project_File>\n"
                         "<solution Name=\"Bench\" target=\"8\" version=\"2\">\n"
                         "  <configuration Name=\"Debug\" />\n"
                         "  <project Name=\"gen\">\n"
                         "    <configuration Name=\"Common\" project_directory=\"gen\" "
                         "project_type=\"Executable\" />\n"
                         "    <file file_name=\"main.c\" />\n";
    QByteArray calls;
    for (int i = 0; i < fileCount; ++i) {
        writeFile(root + QStringLiteral("/gen/unit%1.c").arg(i), unitSource(i));
        project += "    <file file_name=\"unit" + QByteArray::number(i) + ".c\" />\n";
        calls += "int sum" + QByteArray::number(i) + "(int);\n";
    }
    project += "  </project>\n</solution>\n";
    writeFile(root + "/gen/main.c",
              calls + "int main(void) { return sum0(1) == 36 && sum499(1) == 36 ? 0 : 1; }\n");
    writeFile(root + "/bench.qvProject", project);
    return root + "/bench.qvProject";
}

// Every file below the folder, by its path inside it.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path.mid(folder.size()), file.readAll());
    }
    return files;
}

// The files of the tree that the start did not have are removed, so that each side builds
// from the same tree.
void restoreTree(const QString &tree, const QMap<QString, QByteArray> &start)
{
    QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!start.contains(path.mid(tree.size())))
            QFile::remove(path);
    }
}

// The files a build added to or changed in the tree, by their paths inside it.
QMap<QString, QByteArray> builtFiles(const QString &tree, const QMap<QString, QByteArray> &start)
{
    QMap<QString, QByteArray> built = filesBelow(tree);
    for (auto it = built.begin(); it != built.end();) {
        const auto before = start.constFind(it.key());
        it = before != start.cend() && before.value() == it.value() ? built.erase(it) : ++it;
    }
    return built;
}

// Empties the page cache, so that the next build reads the compiler, its headers and the
// sources from the disk. Needs root; says whether it could.
bool dropPageCache()
{
    ::sync();
    QFile file(QStringLiteral("/proc/sys/vm/drop_caches"));
    return file.open(QIODevice::WriteOnly) && file.write("3\n", 2) == 2 && file.flush();
}

struct Figures
{
    // The first iteration (no object in the page cache, the compiler's files cold) apart
    // from the others.
    double oursCold = 0;
    double makeCold = 0;
    // The later, warm iterations one by one, and the processor time our own process spent
    // in each of our builds (its children not counted).
    std::vector<double> ours;
    std::vector<double> make;
    std::vector<double> oursProcessor;
    int runs = 0;
    int width = 0;
    bool coldDropped = false;
    bool equal = true;
    int files = 0;
};

Figures &figures()
{
    static Figures f;
    return f;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time, user and system, this process has used so far.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_BuildCommandAgainstMake(benchmark::State &state)
{
    QTemporaryDir dir;
    EnvironmentStartup::Options options;
    options.settingsDirectory = dir.filePath("settings");
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    {
        AmbrelWindow::Options windowOptions;
        windowOptions.guiDescriptionFile = QString();
        windowOptions.crashTests = false;
        AmbrelWindow window(windowOptions);
        const QString tree = dir.filePath("tree");
        const QString solution = writeSolution(tree);
        if (!window.openSolution(solution)) {
            state.SkipWithError("the solution did not open");
            return;
        }
        ProjectElement *project = ProjectWindow::instance()->getActiveProject();
        window.exportMakefile(project);
        const QString projectFolder = dir.filePath("tree/gen");
        const QString makefile = projectFolder + QStringLiteral("/gen.mak");
        const QMap<QString, QByteArray> start = filesBelow(tree);
        // The command the link ran, which ours keeps beside the objects to know when to link
        // again: its own record, which make has no counterpart of.
        auto *system = dynamic_cast<StandardProjectSystem *>(ProjectSystem::instance());
        const QString linkRecord
                = system ? system->linkRecordPath(project, QStringLiteral("Debug")).mid(tree.size())
                         : QString();
        Figures &f = figures();
        f.width = QThread::idealThreadCount();
        for (auto _ : state) {
            state.PauseTiming();
            restoreTree(tree, start);
            if (f.runs == 0)
                f.coldDropped = dropPageCache();
            state.ResumeTiming();
            QElapsedTimer timer;
            const double processorBefore = processorMs();
            timer.start();
            const bool built = window.build(7);
            const double oursMs = elapsedMs(timer);
            const double oursProcessorMs = processorMs() - processorBefore;
            state.PauseTiming();
            QMap<QString, QByteArray> ours = builtFiles(tree, start);
            ours.remove(linkRecord);
            restoreTree(tree, start);
            if (f.runs == 0 && f.coldDropped)
                f.coldDropped = dropPageCache();
            state.ResumeTiming();
            // make in the makefile's folder, where the build command runs the compiler, so
            // that both record the same compile folder in their objects.
            timer.restart();
            QStringList output;
            const int made
                    = runProcess({"make", "-s", "-j" + QString::number(f.width), "-f", makefile},
                                 true,
                                 projectFolder,
                                 &output);
            const double makeMs = elapsedMs(timer);
            state.PauseTiming();
            if (f.runs == 0) {
                f.oursCold = oursMs;
                f.makeCold = makeMs;
            } else {
                f.ours.push_back(oursMs);
                f.make.push_back(makeMs);
                f.oursProcessor.push_back(oursProcessorMs);
            }
            ++f.runs;
            const QMap<QString, QByteArray> theirs = builtFiles(tree, start);
            f.files = ours.size();
            if (ours != theirs) {
                f.equal = false;
                QStringList names = ours.keys() + theirs.keys();
                names.removeDuplicates();
                for (const QString &name : qAsConst(names)) {
                    if (ours.value(name) != theirs.value(name)
                        || ours.contains(name) != theirs.contains(name)) {
                        std::fprintf(stderr, "differs: %s\n", qPrintable(name));
                        break;
                    }
                }
            }
            state.ResumeTiming();
            if (!built || made != 0) {
                std::fprintf(stderr, "%s\n", qPrintable(output.join('\n')));
                state.SkipWithError("a build failed");
                break;
            }
        }
    }
    EnvironmentStartup::stop();
}

} // namespace

// The cold iteration and seven warm pairs: the machine is shared, so a median of several pairs
// says more than a mean of a few.
BENCHMARK(BM_BuildCommandAgainstMake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Figures &f = figures();
    if (!f.make.empty() && f.makeCold > 0) {
        std::vector<double> ratios;
        for (size_t i = 0; i < f.ours.size(); ++i)
            ratios.push_back(f.make[i] > 0 ? f.ours[i] / f.make[i] : 0);
        const auto [least, most] = std::minmax_element(ratios.cbegin(), ratios.cend());
        std::printf("%d files, width %d, outputs %s (%d files, the whole tree compared)\n",
                    fileCount,
                    f.width,
                    f.equal ? "equal" : "DIFFER",
                    f.files);
        std::printf("cold, build command / make: %.3f (%.0f ms against %.0f ms, the first "
                    "iteration, ours first; %s)\n",
                    f.oursCold / f.makeCold,
                    f.oursCold,
                    f.makeCold,
                    f.coldDropped ? "the page cache dropped before each side"
                                  : "the page cache not dropped: make finds what ours read");
        std::printf("warm, build command / make: %.3f (median of %d alternated pairs, %.3f-%.3f; "
                    "%.0f ms against %.0f ms, medians; our process's own processor time %.0f ms, "
                    "median)\n",
                    median(ratios),
                    int(ratios.size()),
                    *least,
                    *most,
                    median(f.ours),
                    median(f.make),
                    median(f.oursProcessor));
    }
    return f.equal ? 0 : 1;
}
