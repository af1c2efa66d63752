// Filling and painting the options list with every option of the environment's option table,
// then filtering it by a search word and painting again: the property list view against a
// QTreeWidget that is given the same group and value rows and does the same word matching.
// Prints the time ratio at the end (below 1.0: the property list view is faster).

#include "foundation/path.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/propertylistview.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both views are resized to this, so neither side gets more area to paint.
const QSize viewSize(600, 800);
// Must stay in lower case: matches() lowers the option's texts but compares the word as it is
// given.
const QString searchWord = QStringLiteral("font");

// Every registered option, page by page, in a list that owns none of them.
struct Options
{
    Options()
        : settings(Path(dir.filePath("a.xml")), Path(dir.filePath("b.xml")))
    {
        settings.makeOptionTable();
        for (const QString &page : settings.pages()) {
            // A page can come back without a list; it then adds nothing to the options.
            if (PropertyValueList *values = settings.pageValues(page)) {
                for (uint i = 0; i < values->count(); ++i)
                    all.append(values->at(i));
            }
        }
    }
    // Declared first, so the directory exists when the constructor builds the settings' two paths
    // in it, and is removed only after the settings are destroyed.
    QTemporaryDir dir;
    EnvironmentSettings settings;
    PropertyValueList all;
};

// Built on the first call and then shared by both benchmarks, so they fill from the same values.
Options &options()
{
    static Options instance;
    return instance;
}

bool matches(const PropertyValue *value, const QString &word)
{
    const PropertyClass *c = value->propertyClass();
    if (word.isEmpty())
        return true;
    // The joining spaces keep a word from matching across two texts: "Tab" followed by "Size"
    // becomes "tab size", which does not contain "bs".
    const QString text = (c->shortText() + QLatin1Char(' ') + c->longText() + QLatin1Char(' ')
                          + c->enumerations().join(QLatin1Char(' ')))
                                 .toLower();
    return text.contains(word) || value->value().toLower().contains(word);
}

// Rebuilds the tree from nothing on every call, so filtering makes new rows instead of hiding old
// ones. A group is made only when its first matching value turns up, which leaves no empty groups.
void fillTree(QTreeWidget &tree, PropertyValueList &values, const QString &word)
{
    tree.clear();
    QMap<QString, QTreeWidgetItem *> groups;
    for (uint i = 0; i < values.count(); ++i) {
        PropertyValue *value = values.at(i);
        if (!matches(value, word))
            continue;
        const QString group = value->propertyClass()->group().isEmpty()
                                      ? QStringLiteral("(Miscellaneous)")
                                      : value->propertyClass()->group();
        // A new key yields a null pointer, and assigning through the reference stores the new
        // group in the map for later values.
        QTreeWidgetItem *&groupItem = groups[group];
        if (!groupItem) {
            groupItem = new QTreeWidgetItem(&tree, QStringList(group));
            QFont bold = groupItem->font(0);
            bold.setBold(true);
            groupItem->setFont(0, bold);
            // Works only once the item belongs to a tree, which its constructor has seen to.
            // Collapsed groups would leave their value rows unpainted.
            groupItem->setExpanded(true);
        }
        new QTreeWidgetItem(groupItem,
                            QStringList({value->propertyClass()->shortText(), value->value()}));
    }
    // Sorted once after all inserts, groups and the rows inside them alike.
    tree.sortItems(0, Qt::AscendingOrder);
}

void PropertyListView_FillPaintFilter(benchmark::State &state)
{
    PropertyValueList &values = options().all;
    for (auto _ : state) {
        PropertyListView view(nullptr, "bench", 0);
        view.resize(viewSize);
        view.populate(&values, QString(), QString(), true, QString(), false);
        // Grabbing renders the viewport at once, without the view being shown.
        QPixmap shot = view.viewport()->grab();
        view.populate(&values, QString(), searchWord, true, QString(), false);
        shot = view.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    // Counts all options handed to the view, not the rows left after the search.
    state.counters["options"] = double(values.count());
}

void QTreeWidget_FillPaintFilter(benchmark::State &state)
{
    PropertyValueList &values = options().all;
    for (auto _ : state) {
        QTreeWidget tree;
        tree.setColumnCount(2);
        tree.setHeaderLabels({QStringLiteral("Option"), QStringLiteral("Value")});
        tree.resize(viewSize);
        fillTree(tree, values, QString());
        QPixmap shot = tree.viewport()->grab();
        fillTree(tree, values, searchWord);
        shot = tree.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["options"] = double(values.count());
}

} // namespace

BENCHMARK(PropertyListView_FillPaintFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_FillPaintFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is constructed, which picks the platform plugin. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Makes the option table here, so that the first benchmark does not pay for it.
    options();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    // The last two strings must equal the registered function names.
    reporter.printRatio("PropertyListView / QTreeWidget",
                        "PropertyListView_FillPaintFilter",
                        "QTreeWidget_FillPaintFilter");
    return 0;
}
