// The main window's Build command (the active project, as F7 runs it) on a program of 500 small
// C files, against GNU make at the same width running the makefile the window exports for the
// project: the same compiler and linker lines. Both sides start every iteration from a tree
// without outputs and take turns, so that a change of the machine's load falls on both alike;
// the outputs of the two (every object file and the program) are compared byte for byte.

#include "explorer/projectwindow.h"
#include "foundation/process.h"
#include "mainwindow/ambrelwindow.h"
#include "output/buildlog.h"
#include "projects/projectsystem.h"
#include "startup/environmentstartup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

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

struct Figures
{
    double ours = 0;
    double make = 0;
    int runs = 0;
    int width = 0;
    bool equal = true;
    int files = 0;
};

Figures &figures()
{
    static Figures f;
    return f;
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
        const QString solution = writeSolution(dir.filePath("tree"));
        if (!window.openSolution(solution)) {
            state.SkipWithError("the solution did not open");
            return;
        }
        ProjectElement *project = ProjectWindow::instance()->getActiveProject();
        window.exportMakefile(project);
        const QString makefile = dir.filePath("tree/gen/gen.mak");
        const QString outputs = dir.filePath("tree/gen/Debug");
        const QString kept = dir.filePath("ours");
        Figures &f = figures();
        f.width = QThread::idealThreadCount();
        for (auto _ : state) {
            state.PauseTiming();
            QDir(outputs).removeRecursively();
            QDir(kept).removeRecursively();
            state.ResumeTiming();
            QElapsedTimer timer;
            timer.start();
            const bool built = window.build(7);
            f.ours += double(timer.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            QDir().rename(outputs, kept);
            state.ResumeTiming();
            timer.restart();
            QStringList output;
            const int made
                    = runProcess({"make", "-s", "-j" + QString::number(f.width), "-f", makefile},
                                 true,
                                 dir.filePath("tree"),
                                 &output);
            f.make += double(timer.nsecsElapsed()) / 1e6;
            ++f.runs;
            state.PauseTiming();
            const QMap<QString, QByteArray> ours = filesBelow(kept);
            const QMap<QString, QByteArray> theirs = filesBelow(outputs);
            f.files = ours.size();
            if (ours != theirs) {
                f.equal = false;
                for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
                    if (theirs.value(it.key()) != it.value()) {
                        std::fprintf(stderr, "differs: %s\n", qPrintable(it.key()));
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

BENCHMARK(BM_BuildCommandAgainstMake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Figures &f = figures();
    if (f.runs && f.make > 0) {
        std::printf("%d files, width %d: build command %.0f ms, make %.0f ms (means of %d), "
                    "ratio %.3f; outputs %s (%d files)\n",
                    fileCount,
                    f.width,
                    f.ours / f.runs,
                    f.make / f.runs,
                    f.runs,
                    f.ours / f.make,
                    f.equal ? "equal" : "DIFFER",
                    f.files);
    }
    return 0;
}
