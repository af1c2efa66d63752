// The package manager's list with 5,000 packages of 40 vendors: the rows built under their
// vendor groups, then a search typed one character at a time ("board 1" and back to empty),
// the list filtered after every key. Against a QTreeWidget given the same rows under the same
// groups and filtered by a plain substring test of the title. The package records are read once
// before any timing; both sides build their rows from them. Prints the time ratio (below 1.0:
// the package list is faster).

#include "packages/packagemanagerlistview.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "properties/environmentsettings.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int packageCount = 5000;
constexpr int vendorCount = 40;
const QSize viewSize(700, 900);
const char typed[] = "board 1";

struct GeneratedPackages
{
    GeneratedPackages()
    {
        settings = std::make_unique<EnvironmentSettings>(Path(dir.filePath("a.xml")),
                                                         Path(dir.filePath("b.xml")));
        environmentSettings = settings.get();
        QString list = QStringLiteral("<packages>");
        const char *types[] = {"cpu", "board", "library", "core"};
        for (int i = 0; i < packageCount; ++i) {
            const QString vendor = QStringLiteral("Vendor%1").arg(i % vendorCount);
            list += QStringLiteral("<package name=\"pkg%1\" title=\"%2 %3 Package %1\" "
                                   "company_name=\"%2\" type=\"%3\" version=\"%4.%5\" "
                                   "description=\"Support for the %3 number %1\"%6/>")
                            .arg(i)
                            .arg(vendor, QLatin1String(types[i % 4]))
                            .arg(1 + i % 3)
                            .arg(i % 100, 2, 10, QLatin1Char('0'))
                            .arg(i > 0 && i % 7 == 0
                                         ? QStringLiteral(" dependencies=\"pkg%1\"").arg(i - 1)
                                         : QString());
        }
        list += QStringLiteral("</packages>");
        QFile file(dir.filePath("available.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(list.toUtf8());
        file.close();
        system = std::make_unique<PackageSystem>(dir.filePath("root"));
        system->loadPackageList(file.fileName(), false);
        packageSystem = system.get();
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<PackageSystem> system;
};

GeneratedPackages &generated()
{
    static GeneratedPackages packages;
    return packages;
}

void PackageList_LoadGroupFilter(benchmark::State &state)
{
    generated();
    for (auto _ : state) {
        PackageManagerListView list;
        list.resize(viewSize);
        list.refresh(true);
        QString text;
        for (const char c : typed) {
            if (!c)
                break;
            text += QLatin1Char(c);
            list.filterStringChanged(text);
        }
        while (!text.isEmpty()) {
            text.chop(1);
            list.filterStringChanged(text);
        }
        benchmark::DoNotOptimize(list.selectedItems().size());
    }
}

void QTreeWidget_LoadGroupFilter(benchmark::State &state)
{
    generated();
    for (auto _ : state) {
        QTreeWidget tree;
        tree.resize(viewSize);
        tree.setColumnCount(5);
        tree.setHeaderLabels({"Title", "Version", "Type", "Status", "Action"});
        tree.setSortingEnabled(true);
        tree.sortByColumn(0, Qt::AscendingOrder);
        QHash<QString, QTreeWidgetItem *> groups;
        for (const PackageSystemPackageInfo *package : packageSystem->packageList().byTitle()) {
            QTreeWidgetItem *&group = groups[package->groupName()];
            if (!group) {
                group = new QTreeWidgetItem(&tree, {package->groupName()});
                group->setExpanded(true);
            }
            new QTreeWidgetItem(group,
                                {package->title,
                                 package->availableVersion.toString(),
                                 PackageSystemPackageInfo::typeText(package->type),
                                 PackageSystemPackageInfo::statusText(package->status()),
                                 QStringLiteral("No Action")});
        }
        QString text;
        const auto filter = [&] {
            for (QTreeWidgetItem *group : qAsConst(groups)) {
                bool any = false;
                for (int i = 0; i < group->childCount(); ++i) {
                    QTreeWidgetItem *row = group->child(i);
                    const bool shown = row->text(0).contains(text, Qt::CaseInsensitive);
                    row->setHidden(!shown);
                    any |= shown;
                }
                group->setHidden(!any);
            }
        };
        for (const char c : typed) {
            if (!c)
                break;
            text += QLatin1Char(c);
            filter();
        }
        while (!text.isEmpty()) {
            text.chop(1);
            filter();
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}

} // namespace

BENCHMARK(PackageList_LoadGroupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_LoadGroupFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    generated();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Package list / QTreeWidget, 5,000 packages",
                        "PackageList_LoadGroupFilter",
                        "QTreeWidget_LoadGroupFilter");
    return 0;
}
