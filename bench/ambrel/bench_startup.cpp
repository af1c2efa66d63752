// The whole process from exec to its main window on the screen, under a private Xvfb: the
// environment with a 1,000-file solution and ten files open, against an empty QMainWindow
// program (the floor) and, when it is installed, Debian's Qt Creator with a fresh settings
// folder. The window counts as shown when xdotool finds it mapped with its title; both sides
// are found the same way, so the finding costs both the same.
#include "../../tests/support/xvfbdisplay.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The private display, made by main before the benchmarks run.
XvfbDisplay *benchDisplay = nullptr;

XvfbDisplay &display()
{
    return *benchDisplay;
}

bool windowShown(const QString &title)
{
    return !display()
                    .searchWindows(
                            {QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                    .isEmpty();
}

// A solution of 1,000 C files in 20 folders, and the ten files to open.
struct Solution
{
    QTemporaryDir folder;
    QString file;
    QStringList open;
};

Solution &solution()
{
    static Solution instance;
    if (instance.file.isEmpty()) {
        const QString root = instance.folder.path();
        QString xml = QStringLiteral("<!DOCTYPE Pelvane_Project_File>\n<solution Name=\"Big\" "
                                     "target=\"8\" version=\"2\">\n<project Name=\"Big\">\n"
                                     "<configuration Name=\"Common\" "
                                     "project_type=\"Executable\" />\n");
        for (int f = 0; f < 20; ++f) {
            xml += QStringLiteral("<folder Name=\"part%1\">\n").arg(f);
            QDir().mkpath(root + QStringLiteral("/part%1").arg(f));
            for (int i = 0; i < 50; ++i) {
                const QString name = QStringLiteral("part%1/unit%2.c").arg(f).arg(i);
                QFile source(root + "/" + name);
                source.open(QIODevice::WriteOnly);
                source.write(QStringLiteral("int unit_%1_%2(int x)\n{\n    return x + %2;\n}\n")
                                     .arg(f)
                                     .arg(i)
                                     .toUtf8());
                xml += QStringLiteral("<file file_name=\"%1\" />\n").arg(name);
                if (f == 0 && i < 10)
                    instance.open << root + "/" + name;
            }
            xml += QStringLiteral("</folder>\n");
        }
        xml += QStringLiteral("</project>\n</solution>\n");
        instance.file = root + QStringLiteral("/big.qvProject");
        QFile file(instance.file);
        file.open(QIODevice::WriteOnly);
        file.write(xml.toUtf8());
    }
    return instance;
}

// Starts the program with a fresh home, times exec to the shown window, then ends it.
void timeStartUp(benchmark::State &state,
                 const QString &program,
                 const QStringList &arguments,
                 const QString &title)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display().name());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("DREVON_ROOT_USER_DIR"), home.path() + "/user");
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        while (!windowShown(title) && process.state() != QProcess::NotRunning
               && timer.elapsed() < 120000) {
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (process.state() == QProcess::NotRunning)
            state.SkipWithError("the program ended before its window showed");
        state.SetIterationTime(seconds);
        process.kill();
        process.waitForFinished(60000);
    }
}

void Ambrel(benchmark::State &state)
{
    QStringList arguments{solution().file};
    arguments += solution().open;
    timeStartUp(state, QStringLiteral(AMBREL), arguments, QStringLiteral("KORVEL Quillbay"));
}

void EmptyMainWindow(benchmark::State &state)
{
    timeStartUp(state, QStringLiteral(EMPTY_WINDOW), {}, QStringLiteral("Empty Window"));
}

void QtCreator(benchmark::State &state)
{
    const QString creator = QStandardPaths::findExecutable(QStringLiteral("qtcreator"));
    if (creator.isEmpty()) {
        state.SkipWithError("Qt Creator is not installed");
        for (auto _ : state) {
        }
        return;
    }
    QTemporaryDir settings;
    timeStartUp(state,
                creator,
                {QStringLiteral("-settingspath"), settings.path()},
                QStringLiteral("Qt Creator"));
}

} // namespace

BENCHMARK(Ambrel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(QtCreator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    XvfbDisplay display;
    if (!display.isReady()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    benchDisplay = &display;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
