// The package manager's list with 5,000 packages of 40 vendors: the rows built under their
// vendor groups, then a search typed one character at a time ("board 1" and back to empty),
// the list filtered and painted after every key. Against a QTreeWidget doing the same: the
// same rows and texts under the same groups, flattened at the first key and grouped again when
// the search is cleared, every word matched by the package's own test, the first visible row
// selected and scrolled to, the columns but the title fitted to their texts once the rows are
// built, and the window painted after every key. The package records are read once before any
// timing; both sides build their rows from them. Prints the time ratio (below 1.0: the package list
// is faster).

#include "packages/packagemanagerlistview.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "properties/environmentsettings.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVector>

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
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.resize(viewSize);
        list.show();
        list.refresh(true);
        benchmark::DoNotOptimize(list.grab());
        QString text;
        for (const char c : typed) {
            if (!c)
                break;
            text += QLatin1Char(c);
            list.filterStringChanged(text);
            benchmark::DoNotOptimize(list.grab());
        }
        while (!text.isEmpty()) {
            text.chop(1);
            list.filterStringChanged(text);
            benchmark::DoNotOptimize(list.grab());
        }
        benchmark::DoNotOptimize(list.selectedItems().size());
    }
}

QString typeColumnText(int type)
{
    QString text = PackageSystemPackageInfo::typeText(type);
    text.replace(text.indexOf(QLatin1String(" Package")), 8, QString());
    return text == QLatin1String("Package") ? QString() : text;
}

void QTreeWidget_LoadGroupFilter(benchmark::State &state)
{
    generated();
    const QColor installed(134, 210, 126);
    const QColor update(244, 151, 88);
    for (auto _ : state) {
        QTreeWidget tree;
        tree.setAttribute(Qt::WA_DontShowOnScreen);
        tree.resize(viewSize);
        tree.setColumnCount(5);
        tree.setHeaderLabels({"Title", "Version", "Type", "Status", "Action"});
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree.setAllColumnsShowFocus(true);
        tree.header()->setStretchLastSection(false);
        tree.header()->setSectionResizeMode(0, QHeaderView::Stretch);
        tree.setSortingEnabled(true);
        tree.sortByColumn(0, Qt::AscendingOrder);
        tree.show();
        QHash<QString, QTreeWidgetItem *> groups;
        QVector<QPair<QTreeWidgetItem *, const PackageSystemPackageInfo *>> rows;
        const auto build = [&](bool grouped) {
            // Sorting on every insert would be quadratic: the rows are sorted once when built.
            tree.setSortingEnabled(false);
            tree.clear();
            groups.clear();
            rows.clear();
            for (const PackageSystemPackageInfo *package : packageSystem->packageList().byTitle()) {
                const QString groupName = package->groupName();
                QString title = package->title;
                if (grouped && title.startsWith(groupName))
                    title = title.mid(groupName.size() + 1);
                const PackageVersion &version = package->installedVersion.isNull()
                                                        ? package->availableVersion
                                                        : package->installedVersion;
                const QString status = PackageSystemPackageInfo::statusText(package->status());
                const QStringList texts{title,
                                        version.toString(),
                                        typeColumnText(package->type),
                                        status,
                                        QStringLiteral("No Action")};
                QTreeWidgetItem *row = nullptr;
                if (grouped) {
                    QTreeWidgetItem *&group = groups[groupName];
                    if (!group) {
                        group = new QTreeWidgetItem(&tree, {groupName});
                        group->setExpanded(true);
                    }
                    row = new QTreeWidgetItem(group, texts);
                } else {
                    row = new QTreeWidgetItem(&tree, texts);
                }
                if (status == QLatin1String("Installed"))
                    row->setForeground(3, installed);
                else if (status == QLatin1String("Update Available"))
                    row->setForeground(3, update);
                rows.append({row, package});
            }
            tree.setSortingEnabled(true);
            // The other columns fit their texts once per build, as the package list's do.
            for (int column = 1; column < 5; ++column)
                tree.resizeColumnToContents(column);
        };
        QString text;
        const auto filter = [&] {
            const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QTreeWidgetItem *first = nullptr;
            for (const auto &row : qAsConst(rows)) {
                bool shown = true;
                for (const QString &word : words)
                    shown = shown && row.second->matches(word);
                if (shown && row.second->isLegacy()
                    && row.second->status() == PackageSystemPackageInfo::NotInstalled)
                    shown = false;
                row.first->setHidden(!shown);
                // Only a selected row needs deselecting, as in the package list: calling it
                // on every hidden row makes the peer do work ours does not.
                if (!shown && row.first->isSelected())
                    row.first->setSelected(false);
            }
            for (QTreeWidgetItem *group : qAsConst(groups)) {
                bool any = false;
                for (int i = 0; i < group->childCount() && !any; ++i)
                    any = !group->child(i)->isHidden();
                group->setHidden(!any);
            }
            for (QTreeWidgetItemIterator it(&tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
                if ((*it)->childCount() == 0) {
                    first = *it;
                    break;
                }
            }
            if (first && tree.selectedItems().isEmpty()) {
                first->setSelected(true);
                tree.setCurrentItem(first);
                tree.scrollToItem(first);
            }
            benchmark::DoNotOptimize(tree.grab());
        };
        build(true);
        filter();
        for (const char c : typed) {
            if (!c)
                break;
            if (text.isEmpty())
                build(false);
            text += QLatin1Char(c);
            filter();
        }
        while (!text.isEmpty()) {
            text.chop(1);
            if (text.isEmpty())
                build(true);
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
