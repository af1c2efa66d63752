#pragma once

#include "packages/downloads/downloadinfo.h"
#include "packages/packagemanagerprogresswidget.h"
#include "packages/packagemanagersummarywidget.h"
#include "packages/packagesystempackageinfo.h"
#include "widgets/ambrelwizard.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class AmbrelProgressBar;
class PackageHtmlView;
class PackageManagerListView;
class PackageManagerListViewItem;
class PackageManagerPackagesWidget;
class QLabel;

// The wizard through which the user installs, updates, reinstalls, removes and downloads
// packages: the actions are chosen in the package list, summarised, and carried out after a
// look for modified files: downloads through the downloads window, removals and installations
// through the package service. Everything runs on the GUI thread; the Progress page runs the
// event loop while it waits.
class PackageManagerDialog : public AmbrelWizard
{
    Q_OBJECT

public:
    explicit PackageManagerDialog(QWidget *parent = nullptr);
    ~PackageManagerDialog() override;

    void setDefaultAction(int action);
    void setStatusFilter(PackageSystemPackageInfo::PackageStatus status);
    bool packagesVisible() const;
    void installPackages(const QStringList &names);
    void installPackages(const QVector<QString> &names);
    void updatePackage(const QString &name);
    void updateAllPackages();
    void setPageTitle(QWidget *page, const QString &title);
    // The chosen actions as HTML lists; with finished, each entry's result.
    QString actionSummary(bool finished) const;

    PackageManagerPackagesWidget *packagesPage() const { return m_packages; }
    PackageManagerSummaryWidget *summaryPage() const { return m_summary; }
    PackageManagerProgressWidget *progressPage() const { return m_progress; }
    PackageManagerSummaryWidget *finishedPage() const { return m_finished; }
    PackageManagerListView *listView() const;
    bool isCancelled() const { return m_cancelled; }
    unsigned removeCount() const { return m_removeCount; }
    unsigned downloadCount() const { return m_downloadCount; }
    unsigned installCount() const { return m_installCount; }

public slots:
    void setDownloadProgress(const DownloadInfo &info);
    void setPackageProgress(int total, int done);
    void pageSelected(const QString &title);
    void reject() override;
    void actionsChanged();

private slots:
    void packageListChanged();

private:
    void runProgress();
    void summarise();
    // Runs pending events once; false when the run was cancelled or the dialog is going.
    bool keepGoing();
    PackageSystemPackageInfo *recordOf(const PackageManagerListViewItem *row) const;
    void setStatusText(const QString &text);

    PackageManagerPackagesWidget *m_packages = nullptr;
    PackageManagerSummaryWidget *m_summary = nullptr;
    PackageManagerProgressWidget *m_progress = nullptr;
    PackageManagerSummaryWidget *m_finished = nullptr;
    bool m_cancelled = false;
    unsigned m_removeCount = 0;
    unsigned m_downloadCount = 0;
    unsigned m_installCount = 0;
    bool m_analyseModifiedFiles = true;
    int m_downloadsDone = 0;
    unsigned m_progressBase = 0;
    QElapsedTimer m_downloadClock;
    qint64 m_lastRateUpdate = 0;
    // While the Progress page works the rows must stay: a new package list waits for it.
    bool m_running = false;
    bool m_refreshPending = false;
    // The packages whose downloads this run started; a download's context is its position
    // here plus one, so that a late report never reaches a row that has gone.
    QStringList m_downloadNames;
};
