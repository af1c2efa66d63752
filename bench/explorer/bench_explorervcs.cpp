// 5,000 files of a git working tree in the project explorer, connected to git: the full status
// refresh after connecting, then half of the files changing on disk and being saved ten at a time,
// while the user scrolls the view every 16 ms. Prints the longest GUI stall (the longest gap
// between two scroll steps) of each phase, and the longest single status query on the status thread
// for comparison: the window must not wait for the thread for longer than one query.

#include "explorer/exploreroptions.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "explorer/projectwindowsourcecontrol.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Builds the same tree of 50 x 100 = 5,000 files twice, as a committed git repository on disk and
// as project elements, then measures how long the GUI thread goes without a scroll step. The
// scroll timer, the save timer and the window share that thread, and waitFor pumps its events, so
// whatever holds it lengthens a gap. The solution and the source control services are set up
// before the window is made. The first phase ends when the window's purge flag clears, the second
// when the rows of the changed files read "Modified".
constexpr int folderCount = 50;
constexpr int filesPerFolder = 100;

bool git(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A status query of the provider on the status thread, timed.
class TimedGitClient : public GitClient
{
public:
    bool queryStatus(const QByteArray &path) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = GitClient::queryStatus(path);
        longestQueryMs = std::max(longestQueryMs, clock.elapsed());
        return ok;
    }
    qint64 longestQueryMs = 0;
};

// Scrolls the view one step every 16 ms and keeps the longest gap between two steps.
class Scroller
{
public:
    explicit Scroller(ProjectListView *view)
    {
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, [this, view]() {
            const qint64 now = m_clock.elapsed();
            // Steps at 16, 32 and 250 ms give a longest gap of 250 - 32 = 218 ms; an idle thread
            // stays near 16.
            longestGapMs = std::max(longestGapMs, now - m_last);
            m_last = now;
            QScrollBar *bar = view->verticalScrollBar();
            // QScrollBar clamps to its maximum, so the end is reached exactly: with a maximum of
            // 100 the values run 0, 40, 80, 100, 0.
            bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 40);
        });
    }
    void start()
    {
        longestGapMs = 0;
        m_clock.start();
        // Zero stands for the moment of the start, so work done before the first tick counts as a
        // gap too.
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 longestGapMs = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 600000)
            return false;
        // Timers and events posted to this thread are delivered here, for about 5 ms before done
        // is asked again, though one long handler can exceed that. The time done itself takes also
        // delays the next scroll step.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Explorer_StatusWhileScrolling(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    auto top = std::make_unique<ProjectElement>("solution");
    ProjectElement *solution = top.get();
    solution->setProperty("Name", "Controlled");
    solution->setLoadedFrom(Path(QDir(root).filePath("controlled.qvProject")));
    auto *config = new ProjectElement("configuration");
    config->setProperty("Name", "Debug");
    solution->addChild(config);
    auto *project = new ProjectElement("project");
    project->setProperty("Name", "App");
    solution->addChild(project);
    QStringList files;
    for (int d = 0; d < folderCount; ++d) {
        const QString folderName = QStringLiteral("dir%1").arg(d);
        QDir(root).mkpath(folderName);
        auto *folder = new ProjectElement("folder");
        folder->setProperty("Name", folderName);
        project->addChild(folder);
        for (int f = 0; f < filesPerFolder; ++f) {
            const QString name = QStringLiteral("%1/file%2.c").arg(folderName).arg(f);
            writeText(QDir(root).filePath(name), "int x;\n");
            files << QDir(root).filePath(name);
            auto *file = new ProjectElement("file");
            file->setProperty("file_name", name);
            folder->addChild(file);
        }
    }
    writeText(QDir(root).filePath("controlled.qvProject"), "<solution/>\n");
    // The commit makes the files tracked and unmodified, so that a later write shows as a
    // modification. The identity is passed with -c so that none has to be configured on the
    // machine.
    if (!git(root, {"init", "-q"}) || !git(root, {"add", "-A"})
        || !git(root,
                {"-c",
                 "user.name=Bench",
                 "-c",
                 "user.email=bench@example.invalid",
                 "commit",
                 "-q",
                 "-m",
                 "files"})) {
        state.SkipWithError("git failed");
        return;
    }
    // Locals are destroyed in reverse order: the window goes first, then each registration before
    // the object it points to, and the project system after them.
    StandardProjectSystem system;
    system.setSolution(std::move(top));
    system.rebuildIndexes();

    SourceControl control;
    auto client = std::make_unique<TimedGitClient>();
    TimedGitClient *timed = client.get();
    control.registry().addProvider(QStringLiteral("Git"), std::move(client));
    Service<SourceControl>::Registration controlRegistration(&control);
    ProjectWindowSourceControl adapter;
    Service<SourceControlProjectWindow>::Registration adapterRegistration(&adapter);

    ProjectWindow window;
    window.showSolution();
    // itemBelow follows the visible rows, so the children shown by opening a row are visited next
    // and the whole tree opens.
    for (Q3ListViewItem *row = window.listView->firstChild(); row; row = row->itemBelow())
        row->setOpen(true);
    window.resize(500, 900);
    window.show();
    Scroller scroller(window.listView);

    for (auto _ : state) {
        scroller.start();
        window.discoverSourceControl();
        const bool refreshed = waitFor([&window]() { return !window.purgeAnnouncementPending; });
        // Copied before the reset below. The scroller keeps running, so a gap that spans the
        // change of phase falls to the second one.
        const qint64 purgeStall = scroller.longestGapMs;

        // Half of the files change and are saved, 10 at a time (a save of all open editors).
        scroller.longestGapMs = 0;
        int next = 0;
        QTimer saver;
        saver.setInterval(16);
        QObject::connect(&saver, &QTimer::timeout, [&]() {
            // Each tick takes ten even entries: 0 to 18, then 20 to 38. The 2,500 files need 250
            // ticks, about 4 seconds at 16 ms.
            for (int k = 0; k < 10 && next < files.size(); ++k, next += 2) {
                // The text grows from 7 to 13 bytes, so the file size changes as well, and it is
                // written before the window is told.
                writeText(files.at(next), "int changed;\n");
                window.fileSaved(Path(files.at(next)));
            }
            if (next >= files.size())
                saver.stop();
        });
        saver.start();
        const bool changed = waitFor([&]() {
            if (saver.isActive())
                return false;
            // Rows are looked up by their path relative to the root, such as dir0/file0.c. The
            // scan stops at the first row not yet updated, which keeps it short while the GUI is
            // still being timed.
            for (int k = 0; k < files.size(); k += 2) {
                ProjectItem *row = window.findItem(QDir(root).relativeFilePath(files.at(k)));
                if (!row || row->text(3) != QLatin1String("Modified"))
                    return false;
            }
            return true;
        });
        scroller.stop();
        if (!refreshed || !changed) {
            state.SkipWithError("the status never settled");
            break;
        }
        state.counters["purge_stall_ms"] = double(purgeStall);
        state.counters["saves_stall_ms"] = double(scroller.longestGapMs);
        state.counters["longest_query_ms"] = double(timed->longestQueryMs);
        std::printf("longest GUI stall: %lld ms during the full refresh, %lld ms while 2,500 "
                    "files changed, 10 saved every 16 ms (longest status query %lld ms)\n",
                    static_cast<long long>(purgeStall),
                    static_cast<long long>(scroller.longestGapMs),
                    static_cast<long long>(timed->longestQueryMs));
    }
    window.clearExplorer();
}

} // namespace

// One iteration only: the changed files are not restored, so a second pass would start from files
// already modified.
BENCHMARK(Explorer_StatusWhileScrolling)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
