// The help contents window's search over an index file of 50,000 pages and 20,000 words: one
// word that 2,000 pages hold is looked up, the pages found by topic, summed and sorted into the
// results list. Against grep -c over the same index as text, one "word topic weight" line per
// page of each word. The index is read once before any timing. Prints the time ratio (below
// 1.0: the help search is faster).

#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
                    stream << qint32(0) << QStringLiteral("Page %1").arg(topic)
                           << QStringLiteral("chapter%1/page%2.htm").arg(chapter).arg(page)
                           << qint32(topic);
                }
            }
            stream << qint32(wordCount + 1);
            const auto word = [&](const QString &name, int pages, int step) {
                stream << name << qint32(pages);
                for (int i = 0; i < pages; ++i) {
                    const int topic = 1 + (i * step) % pageCount;
                    const int weight = 1 + i % 9;
                    stream << qint32(topic) << qint32(weight);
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
        // The next search starts from nothing found.
        help.window->search(QString());
    }
}

void GrepCount_Word(benchmark::State &state)
{
    GeneratedHelp &help = generated();
    const QString words = help.dir.filePath("words.txt");
    for (auto _ : state) {
        QProcess grep;
        grep.start(
                QStringLiteral("grep"),
                {QStringLiteral("-c"), QStringLiteral("^") + QLatin1String(target) + ' ', words});
        if (!grep.waitForFinished(-1)
            || grep.readAllStandardOutput().trimmed().toInt() != targetPages)
            state.SkipWithError("grep failed");
    }
}

BENCHMARK(HelpSearch_Word)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GrepCount_Word)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    reporter.printRatio("Help search / grep -c, 50,000 pages", "HelpSearch_Word", "GrepCount_Word");
    g_help.reset();
    return 0;
}
