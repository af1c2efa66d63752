#pragma once

#include "packages/downloads/downloadinfo.h"
#include "packages/packagemanagerlistviewitem.h"
#include "packages/packagesystempackageinfo.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

class Q3ListViewItem;
class QMenu;

// Every package the package service knows, one row each, optionally under vendor group rows,
// with search words, a status filter and the rules that spread a chosen action to the
// packages that the chosen one needs or that need it. Everything runs on the GUI thread.
class PackageManagerListView : public AmbrelListView
{
    Q_OBJECT

public:
    enum Column { TitleColumn, VersionColumn, TypeColumn, StatusColumn, ActionColumn };

    explicit PackageManagerListView(QWidget *parent = nullptr);
    ~PackageManagerListView() override;

    // The package rows that are selected and visible, in list order.
    QList<PackageManagerListViewItem *> selectedItems() const;
    // Every package row in list order, hidden ones included.
    QList<PackageManagerListViewItem *> packageItems() const;
    PackageManagerListViewItem *findPackageItem(const QString &name) const;
    void applyFilters(bool selectFirst);

    void installItems(const QList<PackageManagerListViewItem *> &items);
    void removeItems(const QList<PackageManagerListViewItem *> &items);
    void reinstallItems(const QList<PackageManagerListViewItem *> &items);
    void updateItems(const QList<PackageManagerListViewItem *> &items);
    void cancelItems(const QList<PackageManagerListViewItem *> &items);
    void installItem(PackageManagerListViewItem *item);
    void updateItem(PackageManagerListViewItem *item);
    // Steps the row's action as a click does.
    void toggleAction(PackageManagerListViewItem *item);

    QString filterText() const { return m_filterText; }
    bool grouped() const { return m_grouped; }
    int defaultAction = 0;

signals:
    void actionsChanged();
    // The context menu, filled, just before it pops up.
    void contextMenuReady(QMenu *menu);

public slots:
    void clear() override;
    void filterStringChanged(const QString &text);
    void setStatusFilter(PackageSystemPackageInfo::PackageStatus status);
    void clearStatusFilter();
    bool statusFilterEnabled() const { return m_statusFilterOn; }
    int statusFilter() const { return m_statusFilter; }
    bool showLegacyPackages() const { return m_showLegacy; }
    void setShowLegacyPackages(bool show);
    void refresh(bool selectFirst);
    void refresh() { refresh(true); }
    void refreshPackageList();
    void packageListRefreshDownloadError(const DownloadInfo &info);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column);
    void mouseButtonClicked(int button, Q3ListViewItem *item, const QPoint &pos, int column);
    void doubleClicked(Q3ListViewItem *item, const QPoint &pos, int column);
    void installSelected();
    void removeSelected();
    void reinstallSelected();
    void updateSelected();
    void cancelSelected();
    void selectAll();
    void headerClicked(int column);

private:
    bool rowVisible(const PackageManagerListViewItem *row, const QStringList &words) const;
    // Rows of the packages in the set (those that have one), in set order.
    QList<PackageManagerListViewItem *> rowsOf(const PackageInfoSet &set) const;
    void spreadInstall(PackageManagerListViewItem *row);
    void spreadUpdate(PackageManagerListViewItem *row);
    // The Yes/No dependency question; true for Yes.
    bool askAboutRows(const QString &heading,
                      const QString &lead,
                      const QString &title,
                      const QString &middle,
                      const QList<PackageManagerListViewItem *> &rows,
                      const QString &tail);

    QString m_filterText;
    bool m_statusFilterOn = false;
    bool m_showLegacy = false;
    int m_statusFilter = PackageSystemPackageInfo::NotInstalled;
    bool m_grouped = true;
    QHash<QString, PackageManagerListViewItem *> m_rows;
};
