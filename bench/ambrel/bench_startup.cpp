// The whole process from exec to the first paint of its main window, under a private Xvfb: the
// environment with no arguments, and with a 1,000-file solution and ten of its files named on
// the command line, against an empty QMainWindow program (the floor), as it is and with plain
// raster windows as ambrel's (without the OpenGL driver). Both programs report the
// first paint of their window the same way (widgets/firstpaint.h: the window's first exposure
// painted and handed to the display) with what the window shows, which is checked: the bare
// window's title, and for ours the documents open and the solution loaded at that paint. The
// window is then found on the display by its title.
//
// Each start has a settings folder of its own (a first start), but the files are warm: one
// start of each kind runs untimed before the rounds, and the rounds interleave the kinds, so
// that the page cache and the machine's load treat them alike. The figures are the medians of
// the rounds.
//
// Where Debian's Qt Creator is installed (scripts/bench installs it as root), it is a peer too:
// a warm start (its settings folder and home kept from the untimed first start, whose plugins
// set themselves up) with the same ten files named on the command line, timed from exec to its
// main window on the display titled with the last of them, the editor that is current once
// they are open. It reports no paint, so the display is searched for that title every 10 ms.
#include "support/firstpaint.h"
#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The private display, made by main before the benchmarks run.
XvfbDisplay *benchDisplay = nullptr;

constexpr int rounds = 21;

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

// Qt Creator's settings and home, kept for every start: the first one, untimed, sets them up.
QTemporaryDir &peerHome()
{
    static QTemporaryDir home;
    return home;
}

std::vector<ProgramStart> &starts()
{
    static std::vector<ProgramStart> list;
    if (list.empty()) {
        const QString ambrel = QStringLiteral(AMBREL);
        const QString title = QStringLiteral("KORVEL Quillbay");
        list.push_back({"EmptyMainWindow",
                        QStringLiteral(EMPTY_WINDOW),
                        {},
                        QStringLiteral("Empty Window"),
                        QStringLiteral("Empty Window")});
        // The same program with plain raster windows, as ambrel makes them: without the
        // OpenGL driver a GL-capable window loads, which is a good part of the floor.
        list.push_back({"EmptyMainWindowRaster",
                        QStringLiteral(EMPTY_WINDOW),
                        {QStringLiteral("--raster")},
                        QStringLiteral("Empty Window"),
                        QStringLiteral("Empty Window")});
        list.push_back(
                {"Ambrel", ambrel, {}, title, QStringLiteral("0 documents open, no solution")});
        list.push_back({"AmbrelSolutionTenFiles",
                        ambrel,
                        QStringList{solution().file} + solution().open,
                        title,
                        QStringLiteral("10 documents open, a solution loaded")});
        const QString creator = QStandardPaths::findExecutable(QStringLiteral("qtcreator"));
        if (!creator.isEmpty()) {
            const QString settings = peerHome().path() + QStringLiteral("/settings");
            const QString last = QFileInfo(solution().open.last()).fileName();
            list.push_back(
                    {"QtCreatorWarmTenFiles",
                     creator,
                     QStringList{QStringLiteral("-settingspath"), settings} + solution().open,
                     QRegularExpression::escape(last) + QStringLiteral(".*Qt Creator"),
                     QString(),
                     peerHome().path()});
        }
    }
    return list;
}

// The times of each kind of start, in ms, from rounds that take one of each in turn; a kind
// that failed has an error instead.
struct Samples
{
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, QString> errors;
    // Each kind's window size ("1440x900"), from its untimed start.
    std::map<std::string, QString> sizes;
};

const Samples &samples()
{
    static Samples taken;
    static bool done = false;
    if (done)
        return taken;
    done = true;
    // Untimed: the files come into the page cache, the font cache is made.
    for (const ProgramStart &start : starts()) {
        QString error;
        QString size;
        if (timeFirstPaint(*benchDisplay, start, &error, &size) >= 0)
            taken.sizes[start.name] = size;
    }
    for (int round = 0; round < rounds; ++round) {
        for (const ProgramStart &start : starts()) {
            if (taken.errors.count(start.name))
                continue;
            QString error;
            const double ms = timeFirstPaint(*benchDisplay, start, &error);
            if (ms < 0)
                taken.errors[start.name] = error;
            else
                taken.ms[start.name].push_back(ms);
        }
    }
    return taken;
}

// Reports the kind's times, one iteration per round.
void report(benchmark::State &state, const char *name)
{
    const Samples &taken = samples();
    const auto error = taken.errors.find(name);
    if (error != taken.errors.end()) {
        state.SkipWithError(qPrintable(error->second));
        for (auto _ : state) {
        }
        return;
    }
    const auto found = taken.ms.find(name);
    if (found == taken.ms.end()) {
        state.SkipWithError("the program is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const std::vector<double> &times = found->second;
    size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(times[next++ % times.size()] / 1000);
}

void EmptyMainWindow(benchmark::State &state)
{
    report(state, "EmptyMainWindow");
}

void EmptyMainWindowRaster(benchmark::State &state)
{
    report(state, "EmptyMainWindowRaster");
}

void Ambrel(benchmark::State &state)
{
    report(state, "Ambrel");
}

void AmbrelSolutionTenFiles(benchmark::State &state)
{
    report(state, "AmbrelSolutionTenFiles");
}

void QtCreatorWarmTenFiles(benchmark::State &state)
{
    report(state, "QtCreatorWarmTenFiles");
}

// "<label>: <ratio> (<ours> ms against <floor> ms, spread ..., ...)" of the medians; the spread
// is that of the rounds' own ratios (each round starts both kinds in turn), and with an aim the
// row says whether all rounds met it, none did, or the spread crosses it.
void printRow(const char *label,
              const char *ours,
              const char *floorName,
              const char *what,
              double aim = 0,
              const char *timedTo
              = "exec to the first paint reported by both programs, its content checked")
{
    const Samples &taken = samples();
    const auto a = taken.ms.find(ours);
    const auto b = taken.ms.find(floorName);
    if (a == taken.ms.end() || b == taken.ms.end())
        return;
    std::vector<double> ratios;
    for (size_t i = 0; i < a->second.size() && i < b->second.size(); ++i)
        ratios.push_back(a->second[i] / b->second[i]);
    const auto range = std::minmax_element(ratios.begin(), ratios.end());
    const std::string verdict = RatioReporter::verdict(*range.first, *range.second, aim);
    const double mine = RatioReporter::medianOf(a->second);
    const double floor = RatioReporter::medianOf(b->second);
    // Both windows fill as many pixels at their first paint, or the row says they do not.
    const QString mySize = taken.sizes.count(ours) ? taken.sizes.at(ours) : QString();
    const QString floorSize = taken.sizes.count(floorName) ? taken.sizes.at(floorName) : QString();
    const QString sizes = mySize == floorSize
                                  ? QStringLiteral("both windows %1").arg(mySize)
                                  : QStringLiteral("windows of different sizes, %1 against %2")
                                            .arg(mySize, floorSize);
    std::printf("%s: %.2f (%.0f ms against %.0f ms, medians of %zu interleaved starts under a "
                "private Xvfb, warm files, %s, spread of the rounds' ratios %.2f-%.2f%s; %s; "
                "%s)\n",
                label,
                mine / floor,
                mine,
                floor,
                ratios.size(),
                qPrintable(sizes),
                *range.first,
                *range.second,
                verdict.c_str(),
                what,
                timedTo);
}

} // namespace

BENCHMARK(EmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(EmptyMainWindowRaster)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
BENCHMARK(Ambrel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(AmbrelSolutionTenFiles)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
BENCHMARK(QtCreatorWarmTenFiles)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The table's last colour code may end without a line of its own.
    std::printf("\n");
    const char *none = "ambrel with no arguments, the window on the dashboard";
    const char *ten = "ambrel with a 1,000-file solution and ten of its files named on the command "
                      "line, all open at the paint";
    printRow("ambrel / empty QMainWindow program, exec to first paint, no arguments (time)",
             "Ambrel",
             "EmptyMainWindow",
             none);
    printRow("ambrel / empty QMainWindow program, exec to first paint, solution and ten files "
             "(time)",
             "AmbrelSolutionTenFiles",
             "EmptyMainWindow",
             ten);
    // Against the floor without OpenGL, which ambrel's windows do without.
    printRow("ambrel / empty raster QMainWindow program, exec to first paint, no arguments (time)",
             "Ambrel",
             "EmptyMainWindowRaster",
             none,
             2.0);
    printRow("ambrel / empty raster QMainWindow program, exec to first paint, solution and ten "
             "files (time)",
             "AmbrelSolutionTenFiles",
             "EmptyMainWindowRaster",
             ten,
             2.5);
    if (starts().back().name == std::string("QtCreatorWarmTenFiles")) {
        printRow("ambrel / Qt Creator (Debian), warm, ten files (time)",
                 "AmbrelSolutionTenFiles",
                 "QtCreatorWarmTenFiles",
                 ten,
                 0,
                 "ambrel: exec to its reported first paint with the files open; Qt Creator: "
                 "exec to its main window on the display titled with the last file named, a "
                 "warm start (settings and home kept from an untimed first start), the files "
                 "alone (it opens no solution of ours)");
    } else {
        std::printf("Qt Creator is not installed (scripts/bench installs it as root): no row "
                    "against it.\n");
    }
    return 0;
}
