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
#include "../../tests/support/xvfbdisplay.h"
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

// One kind of start: the program, its arguments, the window's title and what the program must
// report its window shows at the first paint. A program that reports no paint (shows empty) is
// timed to its window's appearance under the title, a regular expression; one with a home of
// its own keeps it from start to start (a warm start).
struct Start
{
    const char *name;
    QString program;
    QStringList arguments;
    QString title;
    QString shows;
    QString home;
};

// Qt Creator's settings and home, kept for every start: the first one, untimed, sets them up.
QTemporaryDir &peerHome()
{
    static QTemporaryDir home;
    return home;
}

std::vector<Start> &starts()
{
    static std::vector<Start> list;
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

// The time in ms from the timer's start until a visible window titled by the pattern shows;
// negative when the program ends first or after two minutes.
double timeToWindow(const QString &pattern, const QProcess &process, const QElapsedTimer &timer)
{
    while (timer.elapsed() < 120000 && process.state() != QProcess::NotRunning) {
        const QStringList found = benchDisplay->searchWindows(
                {QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        if (!found.isEmpty())
            return timer.nsecsElapsed() / 1e6;
        QThread::msleep(10);
    }
    return -1;
}

// Starts the program with a fresh home and times exec to its report of the first paint; then
// checks the report and the window, and ends the program. The time in ms, or a negative number
// with the problem in error.
double timeFirstPaint(const Start &start, QString *error)
{
    QTemporaryDir fresh;
    const QString home = start.home.isEmpty() ? fresh.path() : start.home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), benchDisplay->name());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("DREVON_ROOT_USER_DIR"), home + "/user");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("AMBREL_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const QByteArray marker("first paint: ");
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    process.start(start.program, start.arguments);
    if (start.shows.isEmpty()) {
        const double ms = timeToWindow(start.title, process, timer);
        if (ms < 0)
            *error = QStringLiteral("%1: no window titled %2").arg(start.name, start.title);
        process.kill();
        process.waitForFinished(60000);
        return ms;
    }
    double ms = -1;
    int line = -1;
    while (timer.elapsed() < 120000) {
        line = output.indexOf(marker);
        if (line >= 0 && output.indexOf('\n', line) > line) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(100);
        output += process.readAllStandardError();
    }
    if (ms < 0) {
        *error = QStringLiteral("%1 reported no first paint: %2")
                         .arg(start.name, QString::fromLocal8Bit(output));
    } else {
        const int from = line + marker.size();
        const QString shows
                = QString::fromUtf8(output.mid(from, output.indexOf('\n', from) - from));
        if (shows != start.shows) {
            *error = QStringLiteral("%1 showed \"%2\" at its first paint, not \"%3\"")
                             .arg(start.name, shows, start.shows);
            ms = -1;
        } else if (benchDisplay->waitForWindow(start.title, &process).isEmpty()) {
            *error = QStringLiteral("%1: no window titled %2").arg(start.name, start.title);
            ms = -1;
        }
    }
    process.kill();
    process.waitForFinished(60000);
    return ms;
}

// The times of each kind of start, in ms, from rounds that take one of each in turn; a kind
// that failed has an error instead.
struct Samples
{
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, QString> errors;
};

const Samples &samples()
{
    static Samples taken;
    static bool done = false;
    if (done)
        return taken;
    done = true;
    // Untimed: the files come into the page cache, the font cache is made.
    for (const Start &start : starts()) {
        QString error;
        timeFirstPaint(start, &error);
    }
    for (int round = 0; round < rounds; ++round) {
        for (const Start &start : starts()) {
            if (taken.errors.count(start.name))
                continue;
            QString error;
            const double ms = timeFirstPaint(start, &error);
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
    char verdict[80] = "";
    if (aim > 0) {
        std::snprintf(verdict,
                      sizeof verdict,
                      *range.second <= aim ? "; meets its aim of %.2f"
                      : *range.first > aim ? "; misses its aim of %.2f"
                                           : "; spread crosses its aim of %.2f",
                      aim);
    }
    const double mine = RatioReporter::medianOf(a->second);
    const double floor = RatioReporter::medianOf(b->second);
    std::printf("%s: %.2f (%.0f ms against %.0f ms, medians of %zu interleaved starts under a "
                "private Xvfb, warm files, spread of the rounds' ratios %.2f-%.2f%s; %s; %s)\n",
                label,
                mine / floor,
                mine,
                floor,
                ratios.size(),
                *range.first,
                *range.second,
                verdict,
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
