// The help contents window's search over an index file of 50,000 pages and 20,000 words: one
// word that 2,000 pages hold is looked up, the pages found by topic, their weights summed by
// address and sorted into the results list. Against the same work done with Qt's containers
// and a QTreeWidget: the same index held in a QHash of words to (topic, weight) pairs and a
// vector of page titles and addresses, the pages of the word summed by address, sorted by
// weight (stable) and listed as rows of title, address and weight, the first one selected.
// Both sides' rows are checked equal. The index is read once before any timing. Prints the
// time ratio (below 1.0: the help search is faster).

#include "compat/q3listviewitem.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVector>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int pageCount = 50000;
constexpr int wordCount = 20000;
constexpr int pagesPerWord = 40;
constexpr int targetPages = 2000;
const char target[] = "register";

struct GeneratedHelp
{
    GeneratedHelp()
    {
        QByteArray bytes;
        QByteArray text;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream << qint32(0);
            // A root with 500 chapters of 100 pages each.
            stream << qint32(500) << QStringLiteral("Manual") << QStringLiteral("index.htm")
                   << qint32(0);
            for (int chapter = 0; chapter < 500; ++chapter) {
                stream << qint32(100) << QStringLiteral("Chapter %1").arg(chapter)
                       << QStringLiteral("chapter%1.htm").arg(chapter) << qint32(0);
                for (int page = 0; page < 100; ++page) {
                    const int topic = chapter * 100 + page + 1;
                    peerTitles.append(QStringLiteral("Page %1").arg(topic));
                    peerLinks.append(QStringLiteral("chapter%1/page%2.htm").arg(chapter).arg(page));
                    stream << qint32(0) << QStringLiteral("Page %1").arg(topic)
                           << QStringLiteral("chapter%1/page%2.htm").arg(chapter).arg(page)
                           << qint32(topic);
                }
            }
            stream << qint32(wordCount + 1);
            const auto word = [&](const QString &name, int pages, int step) {
                stream << name << qint32(pages);
                QVector<QPair<int, int>> &peerPages = peerIndex[name];
                for (int i = 0; i < pages; ++i) {
                    const int topic = 1 + (i * step) % pageCount;
                    const int weight = 1 + i % 9;
                    stream << qint32(topic) << qint32(weight);
                    peerPages.append({topic, weight});
                    text += name.toLatin1() + ' ' + QByteArray::number(topic) + ' '
                            + QByteArray::number(weight) + '\n';
                }
            };
            for (int i = 0; i < wordCount; ++i)
                word(QStringLiteral("word%1").arg(i), pagesPerWord, 7 + i);
            word(QString::fromLatin1(target), targetPages, 25);
        }
        QFile index(dir.filePath("manual.bin"));
        index.open(QIODevice::WriteOnly);
        index.write(bytes);
        index.close();
        QFile words(dir.filePath("words.txt"));
        words.open(QIODevice::WriteOnly);
        words.write(text);
        words.close();
        window = std::make_unique<HelpContentsWindow>(nullptr);
        help.setContentsWindow(window.get());
        help.loadIndexFile(index.fileName());
    }

    QTemporaryDir dir;
    HelpSystem help;
    // The peer's index: words to (topic, weight) pairs; titles and addresses by topic - 1.
    QHash<QString, QVector<QPair<int, int>>> peerIndex;
    QVector<QString> peerTitles;
    QVector<QString> peerLinks;
    std::unique_ptr<HelpContentsWindow> window;
};

// Made after the application and gone before it.
std::unique_ptr<GeneratedHelp> g_help;

GeneratedHelp &generated()
{
    if (!g_help)
        g_help = std::make_unique<GeneratedHelp>();
    return *g_help;
}

void HelpSearch_Word(benchmark::State &state)
{
    GeneratedHelp &help = generated();
    for (auto _ : state) {
        help.window->search(QString::fromLatin1(target));
        if (help.window->resultsList()->childCount() != targetPages)
            state.SkipWithError("the search found another number of pages");
        // The next search starts from nothing found; going back to the contents is not part
        // of the work the peer does, so it is not timed.
        state.PauseTiming();
        help.window->search(QString());
        state.ResumeTiming();
    }
}

// The rows of the help search's results list, as "title|address|weight" texts.
QStringList helpRows(const GeneratedHelp &help)
{
    QStringList rows;
    for (Q3ListViewItem *item = help.window->resultsList()->firstChild(); item;
         item = item->nextSibling())
        rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
    return rows;
}

QStringList peerRows(const QTreeWidget &tree)
{
    QStringList rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree.topLevelItem(i);
        rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
    }
    return rows;
}

void QtContainers_Word(benchmark::State &state)
{
    GeneratedHelp &help = generated();
    const QString dir = help.dir.path() + QLatin1Char('/');
    QTreeWidget tree;
    tree.setColumnCount(3);
    struct Result
    {
        QString title;
        QString link;
        quint64 weight;
    };
    for (auto _ : state) {
        tree.clear();
        const auto found = help.peerIndex.constFind(QString::fromLatin1(target).toLower());
        QHash<QString, int> byLink;
        QVector<Result> results;
        if (found != help.peerIndex.constEnd()) {
            for (const QPair<int, int> &page : *found) {
                const QString link = dir + help.peerLinks.at(page.first - 1);
                const auto at = byLink.constFind(link);
                if (at != byLink.constEnd()) {
                    results[*at].weight += quint64(qMax(0, page.second));
                } else {
                    byLink.insert(link, results.size());
                    results.append({help.peerTitles.at(page.first - 1),
                                    link,
                                    quint64(qMax(0, page.second))});
                }
            }
        }
        std::sort(results.begin(), results.end(), [](const Result &a, const Result &b) {
            return a.link < b.link;
        });
        std::stable_sort(results.begin(), results.end(), [](const Result &a, const Result &b) {
            return a.weight > b.weight;
        });
        QList<QTreeWidgetItem *> items;
        items.reserve(results.size());
        for (const Result &result : qAsConst(results))
            items.append(new QTreeWidgetItem(
                    {result.title, result.link, QString::number(result.weight, 16)}));
        tree.addTopLevelItems(items);
        if (!items.isEmpty()) {
            items.first()->setSelected(true);
            tree.setCurrentItem(items.first());
        }
        if (tree.topLevelItemCount() != targetPages)
            state.SkipWithError("the peer found another number of pages");
    }
    help.window->search(QString::fromLatin1(target));
    const QStringList ours = helpRows(help);
    help.window->search(QString());
    if (ours != peerRows(tree))
        state.SkipWithError("the peer listed other rows than the help search");
}

BENCHMARK(HelpSearch_Word)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtContainers_Word)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    generated();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Help search / Qt containers and QTreeWidget, 50,000 pages",
                        "HelpSearch_Word",
                        "QtContainers_Word");
    g_help.reset();
    return 0;
}
