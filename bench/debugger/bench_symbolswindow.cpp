// The symbols window over a generated executable of 200,000 symbols (functions, variables,
// constants and uninitialised data, a quarter each, half of them local), read by the ELF
// reader: the time until the list shows its first rows (filled, sorted and painted), and a
// full filter pass after a typed filter. The peer is a QTreeWidget given the same rows from the
// same symbols (name, value, size, section and type, sorted by name), and the same filter
// applied by rebuilding it with the matching rows. Prints the time ratios (below 1.0: the
// window is faster).

#include "debugger/elfexecutablefile.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/symbolswindow.h"
#include "foundation/service.h"
#include "support/ratioreporter.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Writes an assembly source, has gcc link it and opens the result once, then times the symbols
// window and a QTreeWidget over that one ElfExecutableFile. The object that holds the file
// registers itself as the DebuggerMainWindow service and hands the file out through
// getExecutableFile; the tree's side reads it directly. The window and tree benchmarks pick
// options for showWindow and treeWidget, whose loops do the timed work. main creates the
// application before the executable, runs the benchmarks and looks their results up by name.
constexpr int symbolCount = 200000;
const QSize viewSize(900, 700);
// Matches both "global_" and "local_" names whose number begins with 1234: 1234 itself, 12340 to
// 12349 and 123400 to 123499, so 111 of the generated symbols. It must stay lower case, because
// fillTree lowers the name but not the filter.
const char filterText[] = "l_1234";

// The executable, generated and read once before any timing.
struct GeneratedExecutable : NullDebuggerMainWindow
{
    GeneratedExecutable()
    {
        // With -nostdlib no C runtime brings an entry point, so the source defines _start itself.
        QByteArray text = ".text\n.globl _start\n_start:\n\tret\n";
        static const char *const sections[4] = {".text", ".data", ".section .rodata", ".bss"};
        for (int i = 0; i < symbolCount; ++i) {
            // The remainder by 4 picks the section and the remainder by 8 the binding, so each
            // section gets global and local symbols alike: 1 gives global_1 in .data, 5 gives
            // local_5 in .data.
            const int kind = i % 4;
            const QByteArray name
                    = QByteArray(i % 8 < 4 ? "global_" : "local_") + QByteArray::number(i);
            text += sections[kind];
            text += '\n';
            if (i % 8 < 4)
                text += ".globl " + name + '\n';
            text += ".type " + name + (kind == 0 ? ", @function\n" : ", @object\n");
            text += name + ":\n";
            if (kind == 0)
                text += "\tret\n";
            else if (kind == 3)
                text += "\t.zero 8\n";
            else
                text += "\t.quad " + QByteArray::number(i) + '\n';
            // The size is the distance from the label to the current position, so this has to
            // follow the symbol's content directly: 8 bytes for a .quad or .zero 8.
            text += ".size " + name + ", .-" + name + '\n';
        }
        QFile source(dir.filePath(QStringLiteral("generated.s")));
        if (!source.open(QIODevice::WriteOnly) || source.write(text) != text.size())
            qFatal("cannot write the generated source");
        // Closing flushes what QFile still buffers; gcc reads the file by its name and would
        // otherwise see it cut short.
        source.close();
        const QString program = dir.filePath(QStringLiteral("generated"));
        QProcess gcc;
        gcc.start(QStringLiteral("gcc"),
                  {QStringLiteral("-nostdlib"),
                   QStringLiteral("-static"),
                   QStringLiteral("-o"),
                   program,
                   source.fileName()});
        if (!gcc.waitForFinished(600000) || gcc.exitCode() != 0)
            qFatal("gcc failed: %s", gcc.readAllStandardError().constData());
        QString error;
        file = ElfExecutableFile::open(program, error);
        if (!file)
            qFatal("%s", qPrintable(error));
        // Registered last, when the file is already open, so that nobody can get this object from
        // the service with a null file.
        Service<DebuggerMainWindow>::set(this);
    }

    // The caller borrows the pointer; this object keeps ownership, and the argument makes no
    // difference.
    ExecutableFile *getExecutableFile(bool) override { return file.get(); }

    // Declared before the file so that it is destroyed after it: the executable's folder outlives
    // the reader. ElfExecutableFile_Open also opens the executable from here again.
    QTemporaryDir dir;
    std::unique_ptr<ElfExecutableFile> file;
};

GeneratedExecutable &generated()
{
    static GeneratedExecutable instance;
    return instance;
}

// Counts top-level rows and their direct children, so group rows count too: two groups of 3 and 4
// symbols give 9.
int rowCount(Q3ListView *list)
{
    int count = 0;
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling())
        count += 1 + row->childCount();
    return count;
}

// One window serves all iterations, so its construction and grouping setup stay out of the time.
void showWindow(benchmark::State &state, int grouping, bool filtered, bool paint = true)
{
    generated();
    SymbolsWindow window;
    window.resize(viewSize);
    window.setGroupingOption(grouping);
    window.setUpGrouping();
    window.show();
    int rows = 0;
    for (auto _ : state) {
        if (filtered) {
            state.PauseTiming();
            // Each filtered iteration starts from the full list again; otherwise the second would
            // filter rows that are already filtered.
            window.filterBox()->lineEdit->clear();
            window.update();
            window.filterBox()->lineEdit->setText(QString::fromLatin1(filterText));
            state.ResumeTiming();
            // Called directly, so the filter pass runs inside the timed part without waiting for
            // the event loop.
            window.executableSelected(0);
        } else {
            window.update();
        }
        if (paint) {
            // grab() paints at once into a pixmap, which puts the painting inside the measured
            // time.
            QPixmap shot = window.listView()->viewport()->grab();
            benchmark::DoNotOptimize(shot.cacheKey());
        }
        rows = rowCount(window.listView());
    }
    state.counters["rows"] = rows;
}

void SymbolsWindow_FirstRowsFlat(benchmark::State &state)
{
    showWindow(state, SymbolsWindow::NoGrouping, false);
}

// The same without painting: filling and sorting alone.
void SymbolsWindow_FillFlat(benchmark::State &state)
{
    showWindow(state, SymbolsWindow::NoGrouping, false, false);
}

void SymbolsWindow_FirstRowsBySection(benchmark::State &state)
{
    showWindow(state, SymbolsWindow::BySection, false);
}

void SymbolsWindow_FirstRowsBySourceFile(benchmark::State &state)
{
    showWindow(state, SymbolsWindow::BySourceFile, false);
}

void SymbolsWindow_FullFilter(benchmark::State &state)
{
    showWindow(state, SymbolsWindow::BySourceFile, true);
}

// The same rows in a QTreeWidget, from the same symbols; with a filter only the matching ones.
void fillTree(QTreeWidget &tree, const QString &filter)
{
    ExecutableFile *file = generated().file.get();
    tree.clear();
    tree.setSortingEnabled(false);
    QList<QTreeWidgetItem *> items;
    // The file itself keeps the reading position, so without a restart a second fill would begin
    // where the last one ended.
    file->restartSymbols();
    QString texts[5];
    while (std::unique_ptr<ExecutableSymbol> symbol = file->nextSymbol()) {
        symbol->name(texts[0]);
        // Tested before the other texts are fetched, so a rejected symbol costs its name alone.
        if (!filter.isEmpty() && !texts[0].toLower().contains(filter))
            continue;
        symbol->valueText(texts[1]);
        symbol->sizeText(texts[2]);
        symbol->sectionName(texts[3]);
        symbol->typeText(texts[4]);
        items.append(
                new QTreeWidgetItem(QStringList{texts[0], texts[1], texts[2], texts[3], texts[4]}));
    }
    // The tree takes ownership of the items here; adding them in one call and sorting once
    // afterwards avoids work per row.
    tree.addTopLevelItems(items);
    tree.sortItems(0, Qt::AscendingOrder);
}

void treeWidget(benchmark::State &state, bool filtered)
{
    generated();
    QTreeWidget tree;
    tree.setColumnCount(5);
    tree.setHeaderLabels({"Name", "Value", "Size", "Section", "Type"});
    tree.resize(viewSize);
    tree.show();
    for (auto _ : state) {
        if (filtered) {
            state.PauseTiming();
            // Untimed refill with all rows, so the timed fill below includes clearing the full
            // tree, then adding the matches.
            fillTree(tree, QString());
            state.ResumeTiming();
        }
        fillTree(tree, filtered ? QString::fromLatin1(filterText) : QString());
        QPixmap shot = tree.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["rows"] = tree.topLevelItemCount();
}

void QTreeWidget_FirstRowsFlat(benchmark::State &state)
{
    treeWidget(state, false);
}

void QTreeWidget_FullFilter(benchmark::State &state)
{
    treeWidget(state, true);
}

void ElfExecutableFile_Open(benchmark::State &state)
{
    const QString path = generated().dir.filePath(QStringLiteral("generated"));
    for (auto _ : state) {
        QString error;
        auto file = ElfExecutableFile::open(path, error);
        benchmark::DoNotOptimize(file.get());
    }
}

} // namespace

// main finds the results by these function names as strings, so a renamed benchmark must be
// renamed there too.
BENCHMARK(ElfExecutableFile_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolsWindow_FirstRowsFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_FirstRowsFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolsWindow_FillFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolsWindow_FirstRowsBySection)->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolsWindow_FirstRowsBySourceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolsWindow_FullFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_FullFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    generated();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("First rows, flat, window / QTreeWidget",
                        "SymbolsWindow_FirstRowsFlat",
                        "QTreeWidget_FirstRowsFlat");
    reporter.printRatio("Full filter, window / QTreeWidget",
                        "SymbolsWindow_FullFilter",
                        "QTreeWidget_FullFilter");
    for (const char *name : {"SymbolsWindow_FirstRowsFlat",
                             "SymbolsWindow_FirstRowsBySection",
                             "SymbolsWindow_FirstRowsBySourceFile",
                             "SymbolsWindow_FullFilter"}) {
        std::printf("%-44s %.1f ms\n",
                    (std::string(name) + ':').c_str(),
                    reporter.seconds(name) * 1000.0);
    }
    // Done while the generated executable still exists: it is a function's static object,
    // destroyed after main returns.
    Service<DebuggerMainWindow>::reset();
    return 0;
}
