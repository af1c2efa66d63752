// Loading a generated solution of 50 projects of 400 files each (20,000 file rows) into the
// project explorer, opening every row and painting the view: the explorer against a QTreeWidget
// given the same rows (text and picture per row, sorted, all open), each side timed to its first
// paint and torn down outside the timing. Then the background refresh
// pass that follows a change of one file's output. Prints the time ratio (below 1.0: the
// explorer is faster) and the refresh pass's time.

#include "explorer/exploreroptions.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"
#include "support/ratioreporter.h"
#include "widgets/imagecatalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int projectCount = 50;
constexpr int filesPerProject = 400;
const QSize viewSize(500, 900);

ProjectElement *
add(ProjectElement *parent, const char *tag, const QString &name, const QString &file)
{
    auto *element = new ProjectElement(tag);
    if (!name.isEmpty())
        element->setProperty("Name", name);
    if (!file.isEmpty())
        element->setProperty("file_name", file);
    parent->addChild(element);
    return element;
}

// The solution, made once before any timing; both sides read the same elements.
struct GeneratedSolution
{
    GeneratedSolution()
    {
        auto root = std::make_unique<ProjectElement>("solution");
        solution = root.get();
        solution->setProperty("Name", "Generated");
        solution->setLoadedFrom(Path(dir.filePath("generated.qvProject")));
        add(solution, "configuration", "Debug", QString());
        for (int p = 0; p < projectCount; ++p) {
            ProjectElement *project
                    = add(solution, "project", QStringLiteral("Project%1").arg(p), QString());
            ProjectElement *config = add(project, "configuration", "Common", QString());
            config->setProperty("project_directory", QStringLiteral("p%1").arg(p));
            ProjectElement *sources = add(project, "folder", "Source Files", QString());
            ProjectElement *headers = add(project, "folder", "Header Files", QString());
            for (int f = 0; f < filesPerProject / 2; ++f) {
                add(sources, "file", QString(), QStringLiteral("module%1.c").arg(f));
                add(headers, "file", QString(), QStringLiteral("module%1.h").arg(f));
            }
        }
        system.setSolution(std::move(root));
        system.rebuildIndexes();
        changed = system.solution()->children().value(1)->children().value(1)->children().value(0);
    }
    QTemporaryDir dir;
    StandardProjectSystem system;
    ProjectElement *solution = nullptr;
    ProjectElement *changed = nullptr;
};

GeneratedSolution &generated()
{
    static GeneratedSolution instance;
    return instance;
}

QString rowText(ProjectElement *element)
{
    if (element->isSolution())
        return QStringLiteral("Solution \u2018%1\u2019").arg(element->displayName());
    if (element->isProject())
        return QStringLiteral("Project \u2018%1\u2019").arg(element->displayName());
    return element->displayName();
}

const QPixmap &rowPixmap(ProjectElement *element)
{
    if (element->isSolution())
        return *windowDocumentPixmap();
    if (element->isProject())
        return *windowPixmap();
    if (element->isFolder())
        return *folderOpenPixmap();
    return element->fileName().endsWith(QLatin1String(".c")) ? *cFilePixmap() : *headerFilePixmap();
}

void fillTreeItem(QTreeWidgetItem *item, ProjectElement *element)
{
    for (ProjectElement *child : element->children()) {
        if (child->isConfiguration())
            continue;
        auto *row = new QTreeWidgetItem(item, QStringList(rowText(child)));
        row->setIcon(0, QIcon(rowPixmap(child)));
        fillTreeItem(row, child);
    }
}

int rowCount(Q3ListViewItem *item)
{
    int count = 1;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        count += rowCount(child);
    return count;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Timed from nothing to the first paint of the opened rows; the view is torn down after.
void Explorer_LoadExpandPaint(benchmark::State &state)
{
    GeneratedSolution &solution = generated();
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<ProjectWindow>();
        window->resize(viewSize);
        window->showSolution();
        window->listView->expandAll();
        QPixmap shot = window->listView->viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        state.SetIterationTime(secondsSince(start));
        rows = rowCount(window->listView->firstChild());
        // Torn down outside the timing, as the peer is.
        window.reset();
    }
    state.counters["rows"] = rows;
    Q_UNUSED(solution)
}

void QTreeWidget_LoadExpandPaint(benchmark::State &state)
{
    GeneratedSolution &solution = generated();
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto owner = std::make_unique<QTreeWidget>();
        QTreeWidget &tree = *owner;
        tree.setColumnCount(1);
        tree.resize(viewSize);
        auto *top = new QTreeWidgetItem(&tree, QStringList(rowText(solution.solution)));
        top->setIcon(0, QIcon(rowPixmap(solution.solution)));
        fillTreeItem(top, solution.solution);
        tree.sortItems(0, Qt::AscendingOrder);
        tree.expandAll();
        QPixmap shot = tree.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        state.SetIterationTime(secondsSince(start));
        rows = 1;
        for (QTreeWidgetItemIterator it(top); *it; ++it)
            ++rows;
        rows -= 1;
        owner.reset();
    }
    state.counters["rows"] = rows;
}

// One file's output changed: its row is queued and the next refresh pass does the work.
void Explorer_RefreshAfterOneChange(benchmark::State &state)
{
    GeneratedSolution &solution = generated();
    ProjectWindow window;
    window.resize(viewSize);
    window.showSolution();
    window.listView->expandAll();
    ProjectItem *row = ProjectWindow::itemOf(solution.changed);
    window.listView->ensureItemVisible(row);
    window.listView->viewport()->grab();
    // Let the rows painted so far finish their own work first.
    while (!window.priorityQueue.isEmpty() || !window.backgroundQueue.isEmpty())
        window.refreshNext();
    qint64 slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.markOutputsChanged(solution.changed, false);
        window.refreshNext();
        slowest = qMax(slowest, clock.nsecsElapsed());
    }
    state.counters["slowest_us"] = double(slowest) / 1000.0;
}

} // namespace

BENCHMARK(Explorer_LoadExpandPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_LoadExpandPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Explorer_RefreshAfterOneChange)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    generated();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Explorer / QTreeWidget, 20,000 rows",
                        "Explorer_LoadExpandPaint",
                        "QTreeWidget_LoadExpandPaint");
    const double refresh = reporter.seconds("Explorer_RefreshAfterOneChange");
    if (refresh > 0)
        std::printf("%-44s %.3f ms\n", "Refresh pass after one change:", refresh * 1000.0);
    return 0;
}
