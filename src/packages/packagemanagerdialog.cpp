/*
 * Drives a four-page wizard that lets the user pick packages, lists the planned actions, carries
 * them out and reports each result. The action on each list row becomes a set of operation bits
 * when the summary page is selected, and the progress page then runs separate download, remove and
 * install passes over those bits. The passes run inside the page-selection handler and pump the
 * event loop, so cancelling, download reports and list changes arrive while they are on the stack.
 * A row's status text carries failure between passes: once it is set, the later passes skip the
 * row and the final page prints it.
 */
#include "packages/packagemanagerdialog.h"

#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "packages/downloads/downloadservice.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packagemanagerpackageswidget.h"
#include "packages/packagemanagerquestions.h"
#include "packages/packageoptions.h"
#include "packages/packagesystem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelprogressbar.h"
#include "widgets/messagetext.h"
#include "widgets/textformatting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using Row = PackageManagerListViewItem;

// These titles are also keys: pageSelected() compares the selected page's title with them to
// choose what to do. The last one has no page of its own; runProgress() puts it on the summary
// page for a while.
const char selectTitle[] = "Select Packages";
const char summaryTitle[] = "Summary";
const char progressTitle[] = "Progress";
const char finishedTitle[] = "Finished";
const char modifiedTitle[] = "Modified Files";

// setText() only schedules a paint, and the passes in runProgress() can block for long before
// events are handled again, so the label is painted at once.
void showNow(QLabel *label, const QString &text)
{
    label->setText(text);
    label->repaint();
}

} // namespace

// Serves both the summary and the finished page. The details view stays hidden until setDetails()
// receives some text, and the closing stretch keeps the contents at the top.
PackageManagerSummaryWidget::PackageManagerSummaryWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addSpacing(30);
    heading = new QLabel(this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    details = new PackageHtmlView(this);
    details->hide();
    layout->addWidget(details);
    footer = new QLabel(this);
    footer->setWordWrap(true);
    layout->addWidget(footer);
    layout->addStretch(100);
}

// Empty text hides the view instead of showing an empty box; its previous contents stay in it but
// are not visible.
void PackageManagerSummaryWidget::setDetails(const QString &html)
{
    if (html.isEmpty()) {
        details->hide();
        return;
    }
    details->setText(html);
    details->show();
}

PackageManagerProgressWidget::PackageManagerProgressWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(64, 64, 64, 64);
    layout->setSpacing(8);
    // This stretch and the equal one at the end centre the status, bar and detail lines
    // vertically.
    layout->addStretch(100);
    status = new QLabel(this);
    layout->addWidget(status);
    progress = new AmbrelProgressBar(this);
    // Only a starting range: each pass in runProgress() sets its own total before it reports
    // steps.
    progress->setTotalSteps(100);
    progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    progress->setFrameStyle(0);
    layout->addWidget(progress);
    detail = new QLabel(this);
    layout->addWidget(detail);
    layout->addStretch(100);
}

// Builds the pages in the order the user walks them and fixes which buttons work on each. The
// progress page has none of the three enabled, because runProgress() itself moves on when it is
// done. The package system may be absent, which is why its signals are connected conditionally and
// later uses test the pointer.
PackageManagerDialog::PackageManagerDialog(QWidget *parent)
    : AmbrelWizard(parent, "Package Manager", true, "Package Manager Dialog", QSize(800, 600))
{
    setWindowTitle(QStringLiteral("Package Manager"));
    m_packages = new PackageManagerPackagesWidget(this);
    m_summary = new PackageManagerSummaryWidget(this);
    m_progress = new PackageManagerProgressWidget(this);
    m_finished = new PackageManagerSummaryWidget(this);
    addPage(m_packages, QLatin1String(selectTitle));
    addPage(m_summary, QLatin1String(summaryTitle));
    addPage(m_progress, QLatin1String(progressTitle));
    addPage(m_finished, QLatin1String(finishedTitle));
    // Stays disabled until actionsChanged() finds a row with something to do.
    setNextEnabled(m_packages, false);
    setFinishEnabled(m_packages, false);
    setBackEnabled(m_summary, true);
    setNextEnabled(m_summary, true);
    setFinishEnabled(m_summary, false);
    setBackEnabled(m_progress, false);
    setNextEnabled(m_progress, false);
    setFinishEnabled(m_progress, false);
    setBackEnabled(m_finished, false);
    setNextEnabled(m_finished, false);
    setFinishEnabled(m_finished, true);

    connect(listView(),
            &PackageManagerListView::actionsChanged,
            this,
            &PackageManagerDialog::actionsChanged);
    connect(this, &AmbrelWizard::selected, this, &PackageManagerDialog::pageSelected);
    if (packageSystem) {
        connect(packageSystem,
                &PackageSystem::packageListChanged,
                this,
                &PackageManagerDialog::packageListChanged);
        connect(packageSystem,
                &PackageSystem::progress,
                this,
                &PackageManagerDialog::setPackageProgress);
    }
}

PackageManagerDialog::~PackageManagerDialog() = default;

PackageManagerListView *PackageManagerDialog::listView() const
{
    return m_packages->listView();
}

// Looks the record up by name on each call instead of keeping it in the row. The result is null
// without a package system and may be null for a name the list does not know, so callers fall back
// to the row's own text or count the step as failed.
PackageSystemPackageInfo *
PackageManagerDialog::recordOf(const PackageManagerListViewItem *row) const
{
    return packageSystem ? packageSystem->packageList().findPackage(row->packageName) : nullptr;
}

// While runProgress() is on the stack it holds row pointers, and running downloads are identified
// by their position in m_downloadNames. Refreshing or clearing then would pull both away, so the
// change is only noted and pageSelected() catches up afterwards.
void PackageManagerDialog::packageListChanged()
{
    if (m_running) {
        m_refreshPending = true;
        return;
    }
    m_downloadNames.clear();
    m_packages->refresh();
}

void PackageManagerDialog::setDefaultAction(int action)
{
    listView()->defaultAction = action;
}

// The option menu and the list are set together so that the menu shows the filter in force.
void PackageManagerDialog::setStatusFilter(PackageSystemPackageInfo::PackageStatus status)
{
    m_packages->setOptionMenu(status);
    listView()->setStatusFilter(status);
}

bool PackageManagerDialog::packagesVisible() const
{
    for (const Row *row : listView()->packageItems()) {
        if (row->isVisible())
            return true;
    }
    return false;
}

// Marks each named package for installation and goes straight to the summary page. Names without a
// row are skipped; the first one found becomes the selected, visible row. When none is found, the
// selection and the page stay as they are.
void PackageManagerDialog::installPackages(const QStringList &names)
{
    Row *first = nullptr;
    for (const QString &name : names) {
        Row *row = listView()->findPackageItem(name);
        if (!row)
            continue;
        listView()->installItem(row);
        if (!first)
            first = row;
    }
    if (!first)
        return;
    listView()->clearSelection();
    listView()->setSelected(first, true);
    listView()->ensureItemVisible(first);
    showPage(m_summary);
}

void PackageManagerDialog::installPackages(const QVector<QString> &names)
{
    installPackages(QStringList(names.toList()));
}

void PackageManagerDialog::updatePackage(const QString &name)
{
    Row *row = listView()->findPackageItem(name);
    if (!row)
        return;
    listView()->updateItem(row);
    listView()->clearSelection();
    listView()->setSelected(row, true);
    listView()->ensureItemVisible(row);
    showPage(m_summary);
}

// Unlike updatePackage(), this only marks rows and leaves the current page showing.
void PackageManagerDialog::updateAllPackages()
{
    listView()->updateItems(listView()->packageItems());
}

void PackageManagerDialog::setPageTitle(QWidget *page, const QString &title)
{
    setTitle(page, title);
}

// Scans all rows each time, since clearing one row's action must not disable the button while
// another row still has one.
void PackageManagerDialog::actionsChanged()
{
    bool any = false;
    for (const Row *row : listView()->packageItems())
        any |= row->action != Row::NoAction;
    setNextEnabled(m_packages, any);
}

// Selecting a page is what starts its work. Returning to the package list restores the summary
// page's title and turns the modified-files check back on, so a changed selection is summarised
// and checked afresh.
void PackageManagerDialog::pageSelected(const QString &title)
{
    if (title == QLatin1String(selectTitle)) {
        setPageTitle(m_summary, QLatin1String(summaryTitle));
        m_analyseModifiedFiles = true;
    } else if (title == QLatin1String(summaryTitle)) {
        summarise();
    } else if (title == QLatin1String(modifiedTitle)) {
        // The user has now seen the report, so the next visit to the progress page skips the check
        // and goes on to the real work. The counts and operation bits from summarise() are kept,
        // as this branch does not recompute them.
        m_analyseModifiedFiles = false;
    } else if (title == QLatin1String(progressTitle)) {
        m_running = true;
        runProgress();
        m_running = false;
        // Catches up on a list change put off during the run. The finished page does its own
        // refresh, and a cancelled dialog needs none.
        if (m_refreshPending && !m_cancelled && currentPage() != m_finished) {
            m_refreshPending = false;
            packageListChanged();
        }
    } else if (title == QLatin1String(finishedTitle)) {
        m_finished->heading->setText(QStringLiteral("<p>The installation has finished:</p>"));
        // The result list is built before the refresh below, because it reads the action and
        // status of the rows as the run left them.
        m_finished->setDetails(actionSummary(true));
        m_refreshPending = false;
        m_downloadNames.clear();
        m_packages->refresh();
    }
}

// Turns each row's action into operation bits and counts the rows per operation. One install plus
// one update gives 2 downloads, 1 removal and 2 installations. The passes in runProgress() size
// their bars from these counts and pick rows by these bits, so the two must be set together.
void PackageManagerDialog::summarise()
{
    m_removeCount = m_downloadCount = m_installCount = 0;
    for (Row *row : listView()->packageItems()) {
        switch (row->action) {
        case Row::Install:
            row->operations = Row::DownloadOperation | Row::InstallOperation;
            ++m_downloadCount;
            ++m_installCount;
            break;
        case Row::DownloadOnly:
            row->operations = Row::DownloadOperation;
            ++m_downloadCount;
            break;
        case Row::Remove:
            row->operations = Row::RemoveOperation;
            ++m_removeCount;
            break;
        case Row::Reinstall:
        case Row::Update:
            row->operations = Row::DownloadOperation | Row::RemoveOperation | Row::InstallOperation;
            ++m_removeCount;
            ++m_downloadCount;
            ++m_installCount;
            break;
        default:
            // Clears bits left from an earlier visit, so a row the user has since deselected is
            // not processed.
            row->operations = 0;
            break;
        }
    }
    const bool any = m_removeCount || m_downloadCount || m_installCount;
    setNextEnabled(m_summary, any);
    if (any) {
        m_summary->heading->setText(
                QStringLiteral("<p>The package manager will carry out the following actions:</p>"));
        m_summary->setDetails(actionSummary(false));
        m_summary->footer->setText(QStringLiteral(
                "<p>Click the <b>Next</b> button to proceed, the <b>Back</b> button to change "
                "selection or the <b>Cancel</b> button to terminate the installation.</p>"));
    } else {
        m_summary->heading->setText(QStringLiteral("<p>No actions have been selected.</p>"));
        m_summary->setDetails(QString());
        m_summary->footer->setText(
                QStringLiteral("<p>Click the <b>Back</b> button to change selection or the "
                               "<b>Cancel</b> button to terminate the installation.</p>"));
    }
}

// Called between packages so that a press of Cancel can be delivered; reject() sets the flag while
// events are handled here. A false result means the caller must return without starting another
// step.
bool PackageManagerDialog::keepGoing()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_cancelled;
}

void PackageManagerDialog::setStatusText(const QString &text)
{
    showNow(m_progress->status, text);
}

// Runs up to four passes in order: check for modified files, download, remove, install. All
// downloads end before anything is removed, so a package whose download fails keeps its installed
// version. Each early return leaves the page where it is, except for the report of modified files,
// which moves to the summary page.
void PackageManagerDialog::runProgress()
{
    AmbrelProgressBar *bar = m_progress->progress;
    const QList<Row *> rows = listView()->packageItems();
    m_progress->detail->clear();

    if (m_analyseModifiedFiles && m_removeCount) {
        bar->reset();
        bar->setTotalSteps(int(m_removeCount));
        bar->repaint();
        QString report;
        int done = 0;
        for (Row *row : rows) {
            if (!(row->operations & Row::RemoveOperation) || !row->status.isEmpty())
                continue;
            const PackageSystemPackageInfo *record = recordOf(row);
            const QString title = record ? record->title : row->text(0);
            setStatusText(QStringLiteral("Analysing ") + title);
            const QStringList files = record ? record->modifiedFiles() : QStringList();
            bar->setProgress(++done);
            if (!files.isEmpty()) {
                report += QStringLiteral("<p><b>") + MessageText::escaped(title)
                          + QStringLiteral("</b></p><ul>");
                for (const QString &file : files)
                    report += QStringLiteral("<li>") + MessageText::escaped(file)
                              + QStringLiteral("</li>");
                report += QStringLiteral("</ul>");
            }
            if (!keepGoing())
                return;
        }
        if (!report.isEmpty()) {
            // The title must change before the page is shown. Under its usual title, selecting the
            // page would run summarise() and replace this report with the action list.
            setPageTitle(m_summary, QLatin1String(modifiedTitle));
            m_summary->heading->setText(
                    QStringLiteral("The following modified files will be removed:"));
            m_summary->setDetails(report);
            showPage(m_summary);
            return;
        }
    }

    if (m_downloadCount) {
        setStatusText(QStringLiteral("Downloading Packages"));
        m_downloadsDone = 0;
        m_downloadClock.start();
        m_lastRateUpdate = 0;
        bar->reset();
        // Each download counts 100 steps, matching the per-row percentages that
        // setDownloadProgress() adds up. With three downloads at 100, 40 and 0 percent the bar
        // stands at 140 of 300.
        bar->setTotalSteps(int(m_downloadCount) * 100);
        const QString server = packageSystem ? packageSystem->serverBase() : QString();
        const QString folder
                = packageSystem ? packageSystem->packagesRoot() + QStringLiteral("/downloads")
                                : QString();
        for (Row *row : rows) {
            if (!(row->operations & Row::DownloadOperation))
                continue;
            const PackageSystemPackageInfo *record = recordOf(row);
            m_downloadNames << row->packageName;
            // The name is appended first, so the list's size is its position counted from one: the
            // first download carries 1 and maps back to index 0. A null context therefore never
            // names a download.
            void *context = reinterpret_cast<void *>(quintptr(m_downloadNames.size()));
            const bool started = record
                                 && Service<DownloadService>::get().downloadWithProgress(
                                         QUrl(server + QLatin1Char('/') + record->fileName),
                                         Path(folder),
                                         context,
                                         DownloadService::Hidden | DownloadService::ReplaceTarget,
                                         this,
                                         SLOT(setDownloadProgress(DownloadInfo)),
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr);
            if (!started) {
                // A download that never starts would never report: it ends here.
                row->status = QStringLiteral(
                        "Cannot download package (the download could not be started)");
                // Counts as a full share of the bar, like a finished download.
                row->percent = 100;
                ++m_downloadsDone;
            }
        }
        // Waits for completions, failed ones included, and sleeps between events instead of
        // spinning. The count must match the rows carrying the download bit, or the loop would not
        // end by itself.
        while (m_downloadsDone < int(m_downloadCount)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (m_cancelled)
                return;
        }
        m_progress->detail->clear();
    }

    if (m_removeCount) {
        m_progressBase = 0;
        bar->reset();
        bar->setTotalSteps(int(m_removeCount) * 100);
        for (Row *row : rows) {
            // A row whose download failed already has a status and is passed over, which protects
            // the copy now installed.
            if (!(row->operations & Row::RemoveOperation) || !row->status.isEmpty())
                continue;
            const PackageSystemPackageInfo *record = recordOf(row);
            setStatusText(QStringLiteral("Removing ") + (record ? record->title : row->text(0)));
            const QStringList failures = packageSystem
                                                 ? packageSystem->removePackage(row->packageName)
                                                 : QStringList();
            // A package that was only to be removed reports what stayed behind; one that is
            // installed again gets those files replaced.
            if (!failures.isEmpty() && row->action == Row::Remove)
                row->status
                        = QStringLiteral("Cannot remove ") + failures.join(QStringLiteral(", "));
            // Moves the base to the end of this package's share, so the next package's own
            // progress is added on top of it.
            m_progressBase += 100;
            bar->setProgress(int(m_progressBase));
            if (!keepGoing())
                return;
        }
    }

    if (m_installCount) {
        m_progressBase = 0;
        bar->reset();
        bar->setTotalSteps(int(m_installCount) * 100);
        for (Row *row : rows) {
            if (!(row->operations & Row::InstallOperation) || !row->status.isEmpty())
                continue;
            PackageSystemPackageInfo *record = recordOf(row);
            setStatusText(QStringLiteral("Installing ") + (record ? record->title : row->text(0)));
            bool installed = false;
            if (record && packageSystem) {
                // Prefers the file the download reported; without one, it takes the list's file
                // name in the downloads folder that the download pass also uses.
                const QString archive = row->hasDownload && !row->download.file.isEmpty()
                                                ? row->download.file.toString()
                                                : packageSystem->packagesRoot()
                                                          + QStringLiteral("/downloads/")
                                                          + record->fileName;
                QString name = row->packageName;
                // The service checks the archive against the list's checksums before it
                // installs anything.
                installed = packageSystem->installDownloadedPackage(*record, archive, name, true);
            }
            // Also reached when there is no record or no package system, so the row cannot appear
            // as OK on the last page.
            if (!installed)
                row->status = QStringLiteral("Installation failed");
            m_progressBase += 100;
            bar->setProgress(int(m_progressBase));
            if (!keepGoing())
                return;
        }
    }

    // Shown even when single packages failed; actionSummary() then lists each error beside its
    // package.
    showPage(m_finished);
}

// Places one package's progress inside the whole pass. During the second package, 30 of 120 gives
// 100 + 25 = 125. The division is done in floating point because whole numbers would give 0 until
// the package is complete, and a total of zero or less is ignored.
void PackageManagerDialog::setPackageProgress(int total, int done)
{
    if (total <= 0)
        return;
    m_progress->progress->setProgress(
            int(m_progressBase + unsigned(double(done) / double(total) * 100.0)));
}

// Takes each report of a running download, finds its row through the context number, then updates
// the row, the bar and the transfer rate. A number outside the name list, such as one arriving
// after packageListChanged() cleared it, is ignored.
void PackageManagerDialog::setDownloadProgress(const DownloadInfo &info)
{
    const int index = int(reinterpret_cast<quintptr>(info.context)) - 1;
    Row *row = index >= 0 && index < m_downloadNames.size()
                       ? listView()->findPackageItem(m_downloadNames.at(index))
                       : nullptr;
    if (!row)
        return;
    row->download = info;
    row->hasDownload = true;
    if (info.complete) {
        // Set for failures as well, so the bar can still reach its end when a download breaks off.
        row->percent = 100;
        if (!info.error.isEmpty())
            row->status
                    = QStringLiteral("Cannot download package (") + info.error + QLatin1Char(')');
        const PackageSystemPackageInfo *record = recordOf(row);
        // A missing record or an empty sum in the list leaves nothing to compare with, and the
        // check is skipped.
        const QString expected = record ? record->md5.trimmed() : QString();
        // A failed download keeps its own reason: a sum over a missing or partial file
        // would only hide it.
        if (info.error.isEmpty() && PackageOptions::flag(PackageOptions::verifyDownloads, true)
            && !expected.isEmpty()) {
            const QString path = info.file.toString();
            const QString sum = fileMd5(info.file);
            // Digests are hexadecimal: the letter case of the list's text does not matter.
            if (sum.compare(expected, Qt::CaseInsensitive) == 0) {
                if (traceLevelMask & 4)
                    traceMessage(nullptr,
                                 1,
                                 "Verified correct MD5 sum for %s (%s)",
                                 qPrintable(path),
                                 qPrintable(sum));
            } else {
                if (traceLevelMask & 4)
                    traceMessage(nullptr,
                                 1,
                                 "Incorrect MD5 sum for %s (expected %s got %s)",
                                 qPrintable(path),
                                 qPrintable(expected),
                                 qPrintable(sum));
                // This status keeps the row out of the remove and install passes.
                row->status = QStringLiteral("MD5 verification failed");
            }
        }
        // Counts finished downloads whatever their result, which is what the waiting loop in
        // runProgress() needs.
        ++m_downloadsDone;
    } else if (info.done != -1 && info.total != -1 && info.total != 0) {
        // For example, 512 of 2048 bytes gives 25. When either figure is -1 or the total is zero,
        // no share can be worked out and the row counts as 0.
        row->percent = int(double(info.done) / double(info.total) * 100.0);
    } else {
        row->percent = 0;
    }

    // Both sums are taken afresh over all downloading rows, so repeated reports for one row are
    // not added twice. Rows that have not reported yet add no bytes.
    int overall = 0;
    qint64 received = 0;
    for (const Row *each : listView()->packageItems()) {
        if (!(each->operations & Row::DownloadOperation))
            continue;
        overall += each->percent;
        if (each->hasDownload && each->download.done > 0)
            received += each->download.done;
    }
    m_progress->progress->setProgress(overall);

    if (m_downloadsDone == int(m_downloadCount)) {
        m_progress->detail->clear();
        return;
    }
    const qint64 elapsed = m_downloadClock.isValid() ? m_downloadClock.elapsed() : 0;
    // The text changes at most about once a second, which keeps it readable, and an elapsed time
    // of zero would divide by zero below.
    if (elapsed - m_lastRateUpdate <= 1000 || elapsed <= 0)
        return;
    // Bytes per millisecond times 1000, averaged since the downloads began. 3000000 bytes in 2000
    // ms give 1500000 per second, which is above 1048576, so the unit is M; the whole part is 1
    // and the remainder 451424 gives the digit 4, for 1.4 MB/sec.
    const qint64 rate = received * 1000 / elapsed;
    const qint64 divisor = rate > 1048576 ? 1048576 : 1024;
    const QString unit = divisor == 1048576 ? QStringLiteral("M") : QStringLiteral("K");
    m_progress->detail->setText(QStringLiteral("%1.%2 %3%4")
                                        .arg(formatThousands(rate / divisor, false))
                                        .arg((rate % divisor) * 10 / divisor)
                                        .arg(unit, QStringLiteral("B"))
                                + QStringLiteral("/sec"));
    m_lastRateUpdate = elapsed;
}

// Builds the HTML for both the summary and the finished page; only the latter adds OK or the error
// to each line. Titles and status texts are escaped because they are placed inside markup.
QString PackageManagerDialog::actionSummary(bool finished) const
{
    struct List
    {
        int action;
        const char *heading;
        QString entries;
    };
    // The order here is the order of the groups on the page. A row whose action is not in the
    // table, such as NoAction, is left out.
    List lists[] = {{Row::Install, "<p>Download and install:<ul>", {}},
                    {Row::DownloadOnly, "<p>Download:<ul>", {}},
                    {Row::Update, "<p>Download and update:<ul>", {}},
                    {Row::Remove, "<p>Remove:<ul>", {}},
                    {Row::Reinstall, "<p>Reinstall:<ul>", {}}};
    for (const Row *row : listView()->packageItems()) {
        for (List &list : lists) {
            if (list.action != row->action)
                continue;
            const PackageSystemPackageInfo *record = recordOf(row);
            QString line = row->text(0);
            if (record) {
                // The installed version wins when there is one: with 1.2 installed and 1.4
                // available, the line shows 1.2.
                const PackageVersion &version = record->installedVersion.isNull()
                                                        ? record->availableVersion
                                                        : record->installedVersion;
                line = record->title + QLatin1Char(' ') + version.toString();
            }
            list.entries += QStringLiteral("<li>") + MessageText::escaped(line);
            if (finished) {
                if (row->status.isEmpty())
                    list.entries += QStringLiteral(" : <b>OK</b>");
                else
                    list.entries += QStringLiteral(" : <font color=\"#ff0000\"><b>ERROR</b> - ")
                                    + MessageText::escaped(row->status) + QStringLiteral("</font>");
            }
            list.entries += QStringLiteral("</li>");
        }
    }
    QString html;
    // Groups without entries are dropped, so no heading stands alone, and with no matching rows
    // the result is empty and setDetails() hides the view.
    for (const List &list : lists) {
        if (!list.entries.isEmpty())
            html += QLatin1String(list.heading) + list.entries + QStringLiteral("</ul></p>");
    }
    return html;
}

// Asks first only on the progress page, where work is under way; any answer but Yes lets the run
// continue.
void PackageManagerDialog::reject()
{
    if (currentPage() == m_progress) {
        const int answer = Service<PackageManagerQuestions>::get().ask(
                AmbrelMessageBox::Warning,
                this,
                QStringLiteral("Package Manager"),
                QStringLiteral("Cancel Installation?"),
                QStringLiteral("This operation will stop the installation.\n\nDo you want to "
                               "stop the installation?"),
                AmbrelDialog::Yes | AmbrelDialog::Default,
                AmbrelDialog::No);
        if (answer != AmbrelDialog::Yes)
            return;
    }
    // Set before the dialog closes, because this call usually arrives from event handling inside
    // runProgress(). Closing does not unwind that function; it returns when it next tests the
    // flag, so the dialog object must live until then.
    m_cancelled = true;
    AmbrelWizard::reject();
}
