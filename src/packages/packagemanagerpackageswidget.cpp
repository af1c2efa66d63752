/*
 * Builds a page for browsing packages: a toolbar with search box, refresh button and filter menu,
 * above the package list and an HTML pane. Search text and menu choices go to the list as filters,
 * and the list's selection signal comes back to fill the pane, with details for one row and totals
 * otherwise. The pane's content is built as HTML fragments by the helpers at the top and wrapped
 * into a styled document on display. m_shown names the package on display and must be cleared
 * whenever the pane shows something else or the data may have changed. Showing the page can also
 * start a question about downloading a newer list.
 */
#include "packages/packagemanagerpackageswidget.h"

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packagemanagerquestions.h"
#include "packages/packageoptions.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "properties/dropdownaction.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/embeddedimages.h"
#include "widgets/messagetext.h"
#include "widgets/searchbox.h"
#include "widgets/widgetstrip.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char pageInfoStyleSheet[]
        = "h3, h4 { margin: 0px 2px 0px 2px; } table { margin: 0px 0px 1em 0px; }";

// Leaves the table open, so rows can be appended. The heading is inserted as HTML; twoColumns
// makes it span the label and value cells that pageInfoRow() writes.
QString pageTableHead(const QString &heading, bool twoColumns)
{
    return QStringLiteral("<table width=\"100%\"><tr><th")
           + (twoColumns ? QStringLiteral(" colspan=\"2\"") : QString()) + QStringLiteral(">")
           + heading + QStringLiteral("</th></tr>");
}

// Both arguments go in as markup, so the caller must escape plain text first, as is done for the
// author and the package titles.
QString pageInfoRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td><p><b>") + label + QStringLiteral("</b></p></td><td>") + value
           + QStringLiteral("</td></tr>\n");
}

// The installed version wins: with 1.2 installed and 1.3 available this gives 1.2. The available
// version is used only when nothing is installed.
QString pageVersionText(const PackageSystemPackageInfo *package)
{
    return (package->installedVersion.isNull() ? package->availableVersion
                                               : package->installedVersion)
            .toString();
}

// One title and version per line, in set order. An empty set gives an empty string, so callers
// test the set first to avoid a row with no value.
QString pageVersionLines(const PackageInfoSet &set)
{
    QStringList lines;
    for (const PackageSystemPackageInfo *package : set)
        lines << MessageText::escaped(package->title) + QLatin1Char(' ') + pageVersionText(package);
    return lines.join(QStringLiteral("<br/>"));
}

} // namespace

// The font size is written for both body and table, so table text gets the same size as the rest.
// The extra style sheet comes after these rules and can therefore override them. Pass a font sized
// in points: pointSize() returns -1 for one sized in pixels.
QString
packageHtmlDocument(const QFont &font, const QString &extraStyleSheet, const QString &fragment)
{
    const QString size = QStringLiteral("font-size: ") + QString::number(font.pointSize())
                         + QStringLiteral("pt;");
    return QStringLiteral("<html><head><style>body { font-family: ") + font.family()
           + QStringLiteral("; ") + size + QStringLiteral(" }table { ") + size
           + QStringLiteral(" }") + extraStyleSheet + QStringLiteral("</style></head><body>")
           + fragment + QStringLiteral("</body></html>");
}

PackageHtmlView::PackageHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    // Generated pages hold texts from the downloaded list: nothing in them is followed.
    setOpenLinks(false);
    // QTextBrowser still emits anchorClicked() with link opening off, so a link acts only where
    // code handles that signal.
    setOpenExternalLinks(false);
}

// The font and extraStyleSheet are read at the time of the call, so set the style sheet before the
// text, as the page's constructor does.
void PackageHtmlView::setText(const QString &fragment)
{
    m_fragment = fragment;
    m_document = packageHtmlDocument(font(), extraStyleSheet, fragment);
    setHtml(m_document);
}

QString packageStatusHtml(const PackageSystemPackageInfo &package)
{
    if (package.status() == PackageSystemPackageInfo::UpdateAvailable) {
        // The name comes from the package list: it is percent-encoded so that it cannot leave
        // the link.
        return QStringLiteral("<a href=\"aw://update-package/")
               + QString::fromLatin1(QUrl::toPercentEncoding(package.name))
               + QStringLiteral("\">Update Available</a>");
    }
    return PackageSystemPackageInfo::statusText(package.status());
}

// Returns a reference to one value shared by the whole process, so callers can write through it
// and a page created later still sees the last check. It starts out null and is not stored between
// runs; showEvent() then seeds it from the list file.
QDateTime &lastPackageCheck()
{
    static QDateTime when;
    return when;
}

PackageManagerPackagesWidget::PackageManagerPackagesWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);

    m_strip = new WidgetStrip(this, "package-manager-toolbar");
    m_search = new SearchBox(m_strip, "package-manager-filter", SearchBox::ClearButton);
    m_search->setFixedWidth(220);
    m_search->lineEdit->setPlaceholderText(QStringLiteral("Search Packages"));
    // Escape stays in the box (its close signal is left unconnected) so that it does not
    // cancel the dialog.
    m_search->escapeMode = SearchBox::EscapeCloses;
    m_strip->rowLayout->addWidget(m_search);
    m_strip->rowLayout->addStretch(100);
    auto *refreshButton = new QToolButton(m_strip);
    refreshButton->setAutoRaise(true);
    refreshButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refreshButton->setToolTip(QStringLiteral("Refresh Package List"));
    m_strip->rowLayout->addWidget(refreshButton);

    m_menu = new AmbrelPopupMenu(this);
    m_menu->insertItem(QStringLiteral("Display All"), DisplayAll);
    m_menu->insertItem(QStringLiteral("Display Not Installed"), DisplayNotInstalled);
    m_menu->insertItem(QStringLiteral("Display Installed"), DisplayInstalled);
    m_menu->insertItem(QStringLiteral("Display Updates"), DisplayUpdates);
    m_menu->addSeparator();
    m_menu->insertItem(QStringLiteral("Include Legacy Packages"), IncludeLegacy);
    // Matches the state a new list starts in: no status filter, and legacy packages left out, so
    // that entry stays unchecked.
    m_menu->setItemChecked(DisplayAll, true);
    // The signal and slot are matched by name at run time, so renaming optionMenuSelected() would
    // still compile but leave the menu without effect.
    connect(m_menu, SIGNAL(activated(int)), this, SLOT(optionMenuSelected(int)));
    auto *options = new DropdownAction(QStringLiteral("Display Options"),
                                       QIcon(*chevronDownCirclePixmap()),
                                       QStringLiteral("Display Options"),
                                       QKeySequence(),
                                       this,
                                       m_menu,
                                       "package-manager-display-options");
    options->setPopupOnClick(true);
    options->addTo(m_strip);
    layout->addWidget(m_strip);

    m_list = new PackageManagerListView(this);
    layout->addWidget(m_list, 100);

    m_information = new PackageHtmlView(this);
    m_information->setObjectName(QStringLiteral("package-manager-information"));
    m_information->extraStyleSheet = QLatin1String(pageInfoStyleSheet);
    // The stretch factors 100 and 40 give the list about 71% of the shared height and the pane
    // about 29%.
    layout->addWidget(m_information, 40);

    connect(m_list, SIGNAL(selectionChanged()), this, SLOT(selectionChanged()));
    connect(refreshButton,
            &QToolButton::clicked,
            m_list,
            &PackageManagerListView::refreshPackageList);
    connect(m_search->lineEdit,
            &QLineEdit::textChanged,
            m_list,
            &PackageManagerListView::filterStringChanged);
    m_search->keyTarget = m_list;
    m_search->forwardReturn = false;

    // Comes after the pane exists and the signals are connected, because a selection change during
    // the fill runs selectionChanged(), which writes to the pane.
    m_list->refresh(true);
    // Has to follow the refresh, so that the warning replaces whatever the refresh put into the
    // pane. A missing package service is treated like an empty list.
    if (!packageSystem || packageSystem->packageList().count() == 0) {
        QString text = pageTableHead(QStringLiteral("<h3>Warning</h3>"), false)
                       + QStringLiteral("<tr><td>");
        // With automatic checks on, an empty list points to a failed download, so the text deals
        // with the connection; with them off, it explains how to get a list.
        if (PackageOptions::flag(PackageSystem::autoCheckOption, false)) {
            // Falls back to the built-in server, so the manual download hint names an address even
            // without a package service.
            const QString server = packageSystem
                                           ? packageSystem->serverBase()
                                           : QString::fromLatin1(PackageSystem::defaultServer);
            text += QStringLiteral("<p>") + QString::fromLatin1(productShortName())
                    + QStringLiteral(" has been unable to download a list of available "
                                     "packages.</p>")
                    + QStringLiteral("<p>If you use a proxy server for HTTP communication, please "
                                     "make sure that the <b>Environment > Internet Options > HTTP "
                                     "Proxy Host</b> and <b>Environment > Internet Options > HTTP "
                                     "Proxy Port</b> environment settings are correctly "
                                     "configured.")
                    + QStringLiteral("<p>If this computer has no Internet access then you can "
                                     "still install the packages by downloading them from <b>")
                    + MessageText::escaped(server)
                    + QStringLiteral("/index.htm</b> on a machine that does have Internet access, "
                                     "copying them over to this machine and manually installing "
                                     "them using <b>Tools > Packages > Manually Install "
                                     "Packages...</b>.</p>");
        } else {
            text += QStringLiteral(
                    "<p>No packages are visible because the <b>Internet Options > Automatically "
                    "Check For Packages</b> environment option is set to <b>No</b></p><p>Click "
                    "the refresh button to download the latest list of packages or set the "
                    "<b>Internet Options > Automatically Check For Packages</b> environment "
                    "option to <b>Yes</b> in order to automatically update the package "
                    "list.</p>");
        }
        text += QStringLiteral("</td></tr>");
        m_information->setText(text);
    }
    // firstChild() is null for an empty list, which then needs no scrolling.
    if (Q3ListViewItem *first = m_list->firstChild())
        m_list->ensureItemVisible(first);
}

PackageManagerPackagesWidget::~PackageManagerPackagesWidget() = default;

// Without clearing m_shown, selecting the same package again would return early in
// selectionChanged() and leave its old versions in the pane.
void PackageManagerPackagesWidget::refresh()
{
    m_shown.clear();
    m_list->refresh(true);
}

// Call this before changing the list's filter: the entry to uncheck is worked out from the filter
// still in force. Going from Display Installed to Display Updates unchecks the first, then checks
// the second. Unchecking first also keeps the mark when the current entry is chosen again. The
// status value doubles as the menu id here, so the two enums must stay aligned.
void PackageManagerPackagesWidget::setOptionMenu(int id)
{
    m_menu->setItemChecked(m_list->statusFilterEnabled() ? m_list->statusFilter() : DisplayAll,
                           false);
    m_menu->setItemChecked(id, true);
}

void PackageManagerPackagesWidget::optionMenuSelected(int id)
{
    // The legacy entry is a toggle of its own and leaves the status filter and its check mark
    // alone.
    if (id == IncludeLegacy) {
        const bool show = !m_list->showLegacyPackages();
        m_menu->setItemChecked(IncludeLegacy, show);
        m_list->setShowLegacyPackages(show);
        return;
    }
    setOptionMenu(id);
    if (id == DisplayAll)
        m_list->clearStatusFilter();
    else if (id >= DisplayNotInstalled && id <= DisplayUpdates)
        m_list->setStatusFilter(PackageSystemPackageInfo::PackageStatus(id));
}

void PackageManagerPackagesWidget::selectionChanged()
{
    // Holds only rows that are visible as well as selected, so a selected row hidden by a filter
    // doesn't count.
    const QList<PackageManagerListViewItem *> selected = m_list->selectedItems();
    if (selected.size() != 1) {
        showTotals(selected);
        return;
    }
    const PackageSystemPackageInfo *package = selected.first()->package;
    // Compares names, not pointers, since package records last only until the service's list
    // changes. Returning here saves rebuilding a page that is already on display.
    if (package->name == m_shown)
        return;
    m_information->setEnabled(true);
    QString text = pageTableHead(QStringLiteral("<h3>Package Information</h3>"), true);
    // The description is HTML (the reader writes markup into the ones it makes up); the view
    // runs no script and follows no link.
    text += pageInfoRow(QStringLiteral("Description"), package->description);
    // A version that is null gets no row, so a package that isn't installed shows only the latest
    // version.
    if (!package->installedVersion.isNull())
        text += pageInfoRow(QStringLiteral("Installed Version"),
                            package->installedVersion.toString());
    if (!package->availableVersion.isNull())
        text += pageInfoRow(QStringLiteral("Latest Version"), package->availableVersion.toString());
    text += pageInfoRow(QStringLiteral("Author"), MessageText::escaped(package->author));
    PackageInfoSet closure;
    package->collectDependencies(closure);
    QStringList required;
    for (const PackageSystemPackageInfo *dependency : closure)
        required << MessageText::escaped(dependency->title);
    if (!required.isEmpty())
        text += pageInfoRow(QStringLiteral("Required Additional Packages"),
                            required.join(QStringLiteral("<br/>")));
    if (!package->replacedBy.isEmpty())
        text += pageInfoRow(QStringLiteral("Replaced By"), pageVersionLines(package->replacedBy));
    if (!package->replaces.isEmpty())
        text += pageInfoRow(QStringLiteral("Replaces"), pageVersionLines(package->replaces));
    // Closed here because the document and the release notes below are HTML blocks of their own,
    // not rows.
    text += QStringLiteral("</table>");
    // The two HTML fields are shown as HTML; the view runs no script and follows no link.
    for (const auto &document : package->documents) {
        // Only the first document with this title is shown; without one, the release notes follow
        // directly.
        if (document.first == QLatin1String("Supported Targets")) {
            text += document.second;
            break;
        }
    }
    text += package->releaseNotes;
    m_information->setText(text);
    m_shown = package->name;
}

void PackageManagerPackagesWidget::showTotals(const QList<PackageManagerListViewItem *> &selected)
{
    // Take A selected, then A and B, then A again: without this, the last step would find A still
    // in m_shown and leave the totals on display.
    m_shown.clear();
    m_information->setEnabled(true);
    int total = 0;
    int installed = 0;
    int updates = 0;
    if (packageSystem) {
        // Counts the service's whole list, not the rows, so filters don't alter these totals. The
        // counts overlap: an installed package with an update adds one to each of the three.
        for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
            ++total;
            installed += package->installedVersion.isNull() ? 0 : 1;
            updates += package->status() == PackageSystemPackageInfo::UpdateAvailable ? 1 : 0;
        }
    }
    QString text = pageTableHead(QStringLiteral("<h3>Package Information</h3>"), true);
    text += pageInfoRow(QStringLiteral("Total Packages"), QString::number(total));
    text += pageInfoRow(QStringLiteral("Total Packages Installed"), QString::number(installed));
    text += pageInfoRow(QStringLiteral("Total Packages With Updates Available"),
                        QString::number(updates));
    // A single selected row gets the detail page instead, and with none selected these rows would
    // all be zero.
    if (selected.size() >= 2) {
        int selectedInstalled = 0;
        int selectedUpdates = 0;
        for (const PackageManagerListViewItem *row : selected) {
            selectedInstalled += row->package->installedVersion.isNull() ? 0 : 1;
            selectedUpdates
                    += row->package->status() == PackageSystemPackageInfo::UpdateAvailable ? 1 : 0;
        }
        text += pageInfoRow(QStringLiteral("Total Selected Packages"),
                            QString::number(selected.size()));
        text += pageInfoRow(QStringLiteral("Total Selected Packages Installed"),
                            QString::number(selectedInstalled));
        text += pageInfoRow(QStringLiteral("Total Selected Packages With Updates Available"),
                            QString::number(selectedUpdates));
    }
    text += QStringLiteral("</table>");
    m_information->setText(text);
}

void PackageManagerPackagesWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events recur when the page is hidden and shown again; the focus moves to the search box
    // only the first time.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_search->lineEdit->setFocus();
    }
    // No question when checks run automatically, when the prompt is turned off, or when there is
    // no service to download with.
    if (PackageOptions::flag(PackageSystem::autoCheckOption, false)
        || !PackageOptions::flag(PackageOptions::checkPrompt, true) || !packageSystem)
        return;
    const QFileInfo list(packageSystem->packagesRoot()
                         + QStringLiteral("/downloads/available_packages.xml"));
    QDateTime &last = lastPackageCheck();
    // The first time in a process, the list file's modification time stands for the last check.
    if (last.isNull() && list.exists())
        last = list.lastModified();
    const QDateTime now = QDateTime::currentDateTime();
    // Compares calendar days, not hours: a check at 23:50 is one day old at 00:10 and the question
    // comes up. Without a list file the date doesn't matter, and each show that gets this far
    // asks.
    if (list.exists() && last.date().daysTo(now.date()) <= 0)
        return;
    // Delayed so that the question doesn't open inside the show event. With this as context
    // object, the timer does nothing once the page is destroyed.
    QTimer::singleShot(100, this, &PackageManagerPackagesWidget::displayCheckForPackagesDialog);
    // Writes through the reference to the shared time. It is set before any answer, so while the
    // list file exists a No also holds for the rest of the day.
    last = now;
}

void PackageManagerPackagesWidget::displayCheckForPackagesDialog()
{
    // The manager may have closed in the moment before the question: it would ask over the
    // window, about a list that nothing shows.
    if (!isVisible())
        return;
    // Tied to the same option that showEvent() tests before it starts the timer.
    PackageOptions::RememberedFlag prompt(PackageOptions::checkPrompt, true);
    const int answer = Service<PackageManagerQuestions>::get().ask(
            AmbrelMessageBox::Warning,
            this,
            QString(),
            QStringLiteral("Check For Packages"),
            QStringLiteral("Do you want to download the latest list of packages now?"),
            AmbrelDialog::Yes | AmbrelDialog::Default,
            AmbrelDialog::No,
            &prompt);
    if (answer == AmbrelDialog::Yes)
        QMetaObject::invokeMethod(m_list, "refreshPackageList", Qt::QueuedConnection);
}
