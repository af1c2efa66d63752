/*
 * Shows the packages as rows, flat or under vendor groups, and keeps the action chosen for each.
 * refresh() rebuilds the rows from the package system and ends in applyFilters(), which decides
 * what is visible from the search text, the status filter and the legacy switch. Clicks, double
 * clicks and the context menu lead to the ...Items() methods, which mark rows and spread the marks
 * along dependencies, asking the user where a removal or a cancellation touches other packages.
 * Nothing is installed or removed here: the marks are announced through actionsChanged().
 */
#include "packages/packagemanagerlistview.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/qcolorgroup.h"
#include "foundation/service.h"
#include "packages/packagemanagergroupitem.h"
#include "packages/packagemanagerquestions.h"
#include "packages/packageoptions.h"
#include "packages/packagesystem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <memory>

namespace {

// Red, green and blue parts that textColor() hands to QColor for the status column.
const int installedColor[] = {134, 210, 126};
const int updateColor[] = {244, 151, 88};

// Goes through the PackageManagerQuestions service rather than opening a box itself, so whatever
// is registered there gives the answer. Yes is the default button, and the return value is the
// code of the chosen button.
int askYesNo(QWidget *parent, const QString &heading, const QString &text)
{
    return Service<PackageManagerQuestions>::get().ask(AmbrelMessageBox::Warning,
                                                       parent,
                                                       QStringLiteral("Package Manager"),
                                                       heading,
                                                       text,
                                                       AmbrelDialog::Yes | AmbrelDialog::Default,
                                                       AmbrelDialog::No);
}

// Anything but NotInstalled counts, so a package with an update available is installed too. Code
// that must tell the two apart has to ask hasUpdate() as well.
bool isInstalled(const PackageSystemPackageInfo *package)
{
    return package->status() != PackageSystemPackageInfo::NotInstalled;
}

bool hasUpdate(const PackageSystemPackageInfo *package)
{
    return package->status() == PackageSystemPackageInfo::UpdateAvailable;
}

} // namespace

// Group rows

PackageManagerGroupItem::PackageManagerGroupItem(Q3ListView *parent, const QString &name)
    : AmbrelListViewItem(parent, nullptr, name)
{
    // A group is a heading, not a package: it can't join the selection the actions work on, and a
    // double click doesn't fold it.
    setSelectable(false);
    expandOnDoubleClick = false;
}

void PackageManagerGroupItem::setFirstGroup(bool first)
{
    // applyFilters() clears the mark on each group and then sets it on one, so this early return
    // saves repaints for groups that were unmarked already.
    if (m_firstGroup == first)
        return;
    m_firstGroup = first;
    repaint();
}

// Makes the heading at least two text lines plus 16 pixels high, which leaves room for the
// separating line above the name. With a line spacing of 15 that is 46 pixels. The base runs first
// because its height is the lower bound used here.
void PackageManagerGroupItem::setup()
{
    AmbrelListViewItem::setup();
    const QFontMetrics metrics(listView()->font());
    setHeight(qMax(height(), metrics.lineSpacing() * 2 + 16));
}

// Called once per column. Each cell paints its own background and its stretch of the separating
// line, so that the line runs across the whole row; the name is drawn in column 0 only.
void PackageManagerGroupItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q_UNUSED(alignment)
    p->fillRect(0, 0, width, height(), cg.base());
    if (!m_firstGroup) {
        p->setPen(QColor(0xE0, 0xE0, 0xE0));
        // The line sits at half the row height but no lower than 15 pixels: a row of 46 gives 30 /
        // 2 = 15, a row of 20 gives 19 / 2 = 9.
        p->drawLine(0, qMin(30, height() - 1) / 2, width, qMin(30, height() - 1) / 2);
    }
    if (column != 0)
        return;
    QFont font = listView()->font();
    font.setBold(true);
    // The metrics below must come from this enlarged bold font, not the list's own, or the text
    // would be placed and shortened for the wrong size. A 10 point list font gives a 12 point
    // heading.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    p->setFont(font);
    p->setPen(QColor(90, 103, 121));
    const QFontMetrics metrics(font);
    // The list sets a tree step of 40, which gives an indent of 20; a step of 20 or less gives 4.
    // The same x is taken off the width, so a long name is cut with dots at the cell's right edge.
    const int x = listView()->treeStepSize() > 20 ? 20 : 4;
    p->drawText(QRect(x, height() - metrics.height() - 4, width - x, metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(text(0), Qt::ElideRight, width - x));
}

// Package rows

PackageManagerListViewItem::PackageManagerListViewItem(Q3ListView *parent,
                                                       PackageSystemPackageInfo *record,
                                                       bool grouped)
    : AmbrelListViewItem(parent, nullptr)
    , package(record)
    , packageName(record->name)
{
    // This constructor serves flat rows directly under the list, the next one rows under a group.
    // Both leave the column texts to fill(), where grouped decides whether the title is shortened.
    fill(grouped);
}

PackageManagerListViewItem::PackageManagerListViewItem(Q3ListViewItem *parent,
                                                       PackageSystemPackageInfo *record,
                                                       bool grouped)
    : AmbrelListViewItem(parent, nullptr)
    , package(record)
    , packageName(record->name)
{
    fill(grouped);
}

// Writes the column texts from the record once, when the row is made. A later change in the record
// shows only after the row is built again.
void PackageManagerListViewItem::fill(bool grouped)
{
    // Under a heading the vendor name would be repeated in each row, so it is cut from the front
    // together with the one character after it: group "Tools" and title "Tools Editor" give
    // mid(6), which is "Editor". The record's own title stays whole, and the questions and the
    // Title: filter use that one.
    QString title = package->title;
    const QString group = package->groupName();
    if (grouped && title.startsWith(group))
        title = title.mid(group.size() + 1);
    setText(PackageManagerListView::TitleColumn, title);
    // The installed version wins; the available one is shown only while nothing is installed. For
    // a package with an update the column therefore shows the version the user has, not the one on
    // offer.
    const PackageVersion &version = package->installedVersion.isNull() ? package->availableVersion
                                                                       : package->installedVersion;
    setText(PackageManagerListView::VersionColumn, version.toString());
    // The column is already headed Type, so the word Package is dropped: "Example Package" becomes
    // "Example", 8 being the length of " Package" with its space. A type text that is just
    // "Package" has no such space and is emptied by the comparison that follows.
    QString type = PackageSystemPackageInfo::typeText(package->type);
    type.replace(type.indexOf(QLatin1String(" Package")), 8, QString());
    if (type == QLatin1String("Package"))
        type.clear();
    setText(PackageManagerListView::TypeColumn, type);
    setText(PackageManagerListView::StatusColumn,
            PackageSystemPackageInfo::statusText(package->status()));
    setText(PackageManagerListView::ActionColumn, actionText(NoAction));
}

// These texts are more than display: the Action: filter compares what the user typed with the
// beginning of them, so changing a text changes what that filter finds.
QString PackageManagerListViewItem::actionText(int code)
{
    switch (code) {
    case NoAction:
        return QStringLiteral("No Action");
    case Install:
        return QStringLiteral("Install");
    case DownloadOnly:
        return QStringLiteral("Download Only");
    case Remove:
        return QStringLiteral("Remove");
    case Reinstall:
        return QStringLiteral("Reinstall");
    case Update:
        return QStringLiteral("Update");
    default:
        return QStringLiteral("Unknown");
    }
}

// Sets the code and the column text together. Writing the action field directly would leave the
// old text on screen and in the Action: filter. It emits nothing; callers send actionsChanged()
// once they have finished marking.
void PackageManagerListViewItem::setAction(int code)
{
    action = code;
    setText(PackageManagerListView::ActionColumn, actionText(code));
}

// Rows carry no icon in any column.
const QPixmap *PackageManagerListViewItem::pixmap(int) const
{
    return nullptr;
}

// Chooses the colour by the text in the status column, so the two strings here must match what
// statusText() returns. Other statuses and the other columns keep the base colour.
QColor PackageManagerListViewItem::textColor(int column) const
{
    if (column == PackageManagerListView::StatusColumn) {
        const QString status = text(column);
        if (status == QLatin1String("Installed"))
            return QColor(installedColor[0], installedColor[1], installedColor[2]);
        if (status == QLatin1String("Update Available"))
            return QColor(updateColor[0], updateColor[1], updateColor[2]);
    }
    return AmbrelListViewItem::textColor(column);
}

// Gives at most one badge, at index 0 of the title column, for legacy packages; an empty string
// means no badge.
QString PackageManagerListViewItem::badgeText(int column, int index) const
{
    if (column == PackageManagerListView::TitleColumn && index == 0 && package->isLegacy())
        return QStringLiteral(" Legacy ");
    return QString();
}

// The list

PackageManagerListView::PackageManagerListView(QWidget *parent)
    : AmbrelListView(parent, "package-manager-list")
{
    // Columns are numbered in the order they are added, and the rows fill them through the column
    // constants, so this order and the constants must agree.
    for (const char *title : {"Title", "Version", "Type", "Status", "Action"})
        addColumn(QLatin1String(title));
    header()->setStretchEnabled(true, TitleColumn);
    setAllColumnsShowFocus(true);
    setSelectionMode(Extended);
    setItemMargin(1);
    setTreeStepSize(40);
    // Sorting by title is also what allows groups: refresh() builds them only while the title
    // column is the sort column.
    setSorting(TitleColumn, true);
    // Any setting but "No" starts grouped. Under "Smart", filterStringChanged() turns grouping off
    // while there is search text.
    m_grouped = PackageOptions::text(PackageOptions::grouping, QStringLiteral("Smart"))
                != QLatin1String("No");

    // Header clicks sort ascending and rebuild the groups; the base's toggling is not used.
    disconnect(header(), SIGNAL(sectionClicked(int)), this, nullptr);
    connect(header(), &Q3Header::clicked, this, &PackageManagerListView::headerClicked);
    connect(this,
            SIGNAL(contextMenuRequested(Q3ListViewItem *, QPoint, int)),
            this,
            SLOT(contextMenuRequested(Q3ListViewItem *, QPoint, int)));
    connect(this,
            SIGNAL(mouseButtonClicked(int, Q3ListViewItem *, QPoint, int)),
            this,
            SLOT(mouseButtonClicked(int, Q3ListViewItem *, QPoint, int)));
    connect(this,
            SIGNAL(doubleClicked(Q3ListViewItem *, QPoint, int)),
            this,
            SLOT(doubleClicked(Q3ListViewItem *, QPoint, int)));
}

PackageManagerListView::~PackageManagerListView() = default;

// Returns the package rows, hidden ones included, in the order of the iterator. Group rows fail
// the cast and are left out. The iterator wants a list it could change, hence the const_cast in a
// const method.
QList<PackageManagerListViewItem *> PackageManagerListView::packageItems() const
{
    QList<PackageManagerListViewItem *> rows;
    for (Q3ListViewItemIterator it(const_cast<PackageManagerListView *>(this)); it.current();
         ++it) {
        if (auto *row = dynamic_cast<PackageManagerListViewItem *>(it.current()))
            rows << row;
    }
    return rows;
}

// Unlike packageItems() this leaves out hidden rows, so a menu action can't mark a package the
// user doesn't see.
QList<PackageManagerListViewItem *> PackageManagerListView::selectedItems() const
{
    QList<PackageManagerListViewItem *> rows;
    for (PackageManagerListViewItem *row : packageItems()) {
        if (row->isSelected() && row->isVisible())
            rows << row;
    }
    return rows;
}

// Returns null when the list has no row for that name, so callers must check, as rowsOf() does.
PackageManagerListViewItem *PackageManagerListView::findPackageItem(const QString &name) const
{
    return m_rows.value(name);
}

// The name index holds plain pointers to rows the base is about to delete. Emptying both together
// keeps findPackageItem() from handing out a row that has gone.
void PackageManagerListView::clear()
{
    m_rows.clear();
    AmbrelListView::clear();
}

// Deletes the rows and builds new ones, so row pointers kept from before the call are no longer
// valid. Without a package system the list stays empty, and applyFilters() still runs to set the
// text that explains it.
void PackageManagerListView::refresh(bool selectFirst)
{
    clear();
    if (packageSystem) {
        const bool groupRows = m_grouped && sortColumn == TitleColumn;
        QHash<QString, PackageManagerGroupItem *> groups;
        for (PackageSystemPackageInfo *package : packageSystem->packageList().byTitle()) {
            if (!groupRows) {
                m_rows.insert(package->name,
                              new PackageManagerListViewItem(this, package, m_grouped));
                continue;
            }
            const QString name = package->groupName();
            // A reference into the hash: a name seen for the first time yields a null entry, and
            // the assignment below stores the new heading there. Later packages of the same group
            // find it and share it.
            PackageManagerGroupItem *&group = groups[name];
            if (!group) {
                group = new PackageManagerGroupItem(this, name);
                group->setOpen(true);
                // Lower orders come first, so these headings stand ahead of the other vendors
                // instead of in their alphabetical place.
                if (name == QLatin1String("Generic"))
                    group->setOrder(-2);
                else if (name.toLower().startsWith(QLatin1String("korvel")))
                    group->setOrder(-1);
            }
            m_rows.insert(package->name, new PackageManagerListViewItem(group, package, true));
        }
    }
    applyFilters(selectFirst);
}

// Tests the search text alone; the status filter and the legacy switch are applied by the caller.
// A text beginning with one of the known prefixes, in any case, is compared as a whole with the
// start of one field, so "title:foo bar" looks for titles that begin with "foo bar". Otherwise
// each word must match.
bool PackageManagerListView::rowVisible(const PackageManagerListViewItem *row,
                                        const QStringList &words) const
{
    const PackageSystemPackageInfo *package = row->package;
    // Used only as a yes or no: the pointer is non-null when the search text begins with the
    // prefix.
    const auto rest = [this](const char *prefix) -> const QString * {
        return m_filterText.startsWith(QLatin1String(prefix), Qt::CaseInsensitive) ? &m_filterText
                                                                                   : nullptr;
    };
    const auto after = [this](const char *prefix) {
        return m_filterText.mid(int(qstrlen(prefix)));
    };
    // With nothing after the colon the comparison is with an empty start, which fits each row, so
    // the list stays full while the user is still typing the value.
    if (rest("Status:"))
        return row->text(StatusColumn).startsWith(after("Status:"), Qt::CaseInsensitive);
    if (rest("Type:"))
        return PackageSystemPackageInfo::typeText(package->type)
                .startsWith(after("Type:"), Qt::CaseInsensitive);
    if (rest("Action:"))
        return row->text(ActionColumn).startsWith(after("Action:"), Qt::CaseInsensitive);
    if (rest("Title:"))
        return package->title.startsWith(after("Title:"), Qt::CaseInsensitive);
    // Shows the packages that have a dependency whose title begins with the text. This comparison
    // respects case, unlike those above, and a package without dependencies is hidden even when
    // nothing follows the colon.
    if (rest("Depends:")) {
        const QString start = after("Depends:");
        for (const PackageSystemPackageInfo *dependency : package->dependencies) {
            if (dependency->title.startsWith(start, Qt::CaseSensitive))
                return true;
        }
        return false;
    }
    // The words are joined by "and": one that doesn't match hides the row. With no words the loop
    // does nothing and the row is shown.
    for (const QString &word : words) {
        if (!package->matches(word))
            return false;
    }
    return true;
}

// Works out visibility afresh from the current filters, then the groups, then the selection. The
// order matters: a group is shown by what its rows ended up as, and the row to select must lie in
// a shown group.
void PackageManagerListView::applyFilters(bool selectFirst)
{
    const QStringList words = m_filterText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "No matches" answers a search or a display filter over packages there are; an empty
    // list is explained beside it (no package list yet), not as a search that found nothing.
    const bool nothingToFilter = packageItems().isEmpty();
    // A prefix filter counts as a search here too, since its text yields at least one word. Hiding
    // legacy packages does not, so a list emptied by that alone stays without a text.
    setEmptyText(nothingToFilter                        ? QStringLiteral("No list of packages yet")
                 : words.isEmpty() && !m_statusFilterOn ? QString()
                                                        : QStringLiteral("No matches"),
                 0);
    QList<PackageManagerGroupItem *> groups;
    // Starts with everything shown, which brings back headings hidden by the previous filter, and
    // gathers the headings on the same walk.
    for (Q3ListViewItemIterator it(this); it.current(); ++it) {
        it.current()->setVisible(true);
        if (auto *group = dynamic_cast<PackageManagerGroupItem *>(it.current()))
            groups << group;
    }
    const QList<PackageManagerListViewItem *> rows = packageItems();
    for (PackageManagerListViewItem *row : rows) {
        bool visible = rowVisible(row, words);
        const int status = row->package->status();
        // A status filter of Installed also lets through packages with an update, since those are
        // installed as well. Other filters need the exact status.
        if (visible && m_statusFilterOn && status != m_statusFilter)
            visible = m_statusFilter == PackageSystemPackageInfo::Installed
                      && status == PackageSystemPackageInfo::UpdateAvailable;
        // Only legacy packages that are not installed are hidden; an installed one stays listed,
        // so it can still be removed.
        if (visible && !m_showLegacy && row->package->isLegacy()
            && status == PackageSystemPackageInfo::NotInstalled)
            visible = false;
        row->setVisible(visible);
    }
    if (m_grouped && sortColumn == TitleColumn) {
        for (PackageManagerGroupItem *group : groups)
            group->setFirstGroup(false);
        PackageManagerGroupItem *first = nullptr;
        for (Q3ListViewItem *top = firstChild(); top; top = top->nextSibling()) {
            auto *group = dynamic_cast<PackageManagerGroupItem *>(top);
            if (!group)
                continue;
            bool any = false;
            // Stops at the first visible row: one is enough to keep the heading, and a group with
            // none would be an empty heading.
            for (Q3ListViewItem *child = group->firstChild(); child && !any;
                 child = child->nextSibling())
                any = child->isVisible();
            group->setVisible(any);
            if (any && !first)
                first = group;
        }
        if (first)
            first->setFirstGroup(true);
    }
    bool selectionLeft = false;
    PackageManagerListViewItem *firstVisible = nullptr;
    for (PackageManagerListViewItem *row : rows) {
        // A hidden row loses its selection, so that the menu, which counts selected rows, and a
        // later action deal only with what is on screen.
        if (!row->isVisible()) {
            if (row->isSelected())
                setSelected(row, false);
            continue;
        }
        // Rows come in insertion order; the first visible one is the first on screen.
        selectionLeft |= row->isSelected();
    }
    for (Q3ListViewItemIterator it(this); it.current(); ++it) {
        auto *row = dynamic_cast<PackageManagerListViewItem *>(it.current());
        // Flat rows have no parent; a grouped row counts only when its heading is shown too.
        if (row && row->isVisible() && (!row->parent() || row->parent()->isVisible())) {
            firstVisible = row;
            break;
        }
    }
    // A selection that survived the filter is kept, so typing another letter doesn't move it.
    // Otherwise, if the caller wants it, the first visible row is selected, made current and
    // scrolled into view.
    if (!selectionLeft && selectFirst && firstVisible) {
        setSelected(firstVisible, true);
        setCurrentItem(firstVisible);
        ensureItemVisible(firstVisible);
    }
    triggerUpdate();
}

// Under "Smart" the groups exist only while the search is empty. Going from "" to "m" switches
// them off and rebuilds the rows; going from "m" to "ma" only filters again. The new text must be
// stored before refresh(), because the filtering at its end reads it.
void PackageManagerListView::filterStringChanged(const QString &text)
{
    if (PackageOptions::text(PackageOptions::grouping, QStringLiteral("Smart"))
                == QLatin1String("Smart")
        && text.isEmpty() != m_filterText.isEmpty()) {
        m_grouped = text.isEmpty();
        m_filterText = text;
        refresh(true);
        return;
    }
    m_filterText = text;
    applyFilters(true);
}

// Stays in force across refreshes and searches until clearStatusFilter(), and is combined with the
// search text: a row must pass both.
void PackageManagerListView::setStatusFilter(PackageSystemPackageInfo::PackageStatus status)
{
    m_statusFilter = status;
    m_statusFilterOn = true;
    applyFilters(true);
}

void PackageManagerListView::clearStatusFilter()
{
    m_statusFilterOn = false;
    applyFilters(true);
}

void PackageManagerListView::setShowLegacyPackages(bool show)
{
    m_showLegacy = show;
    applyFilters(true);
}

// Drops the rows first, so that none of them holds on to a package record while the package system
// refreshes. The error slot is passed by name and looked up at run time, so renaming it still
// compiles but loses the message.
void PackageManagerListView::refreshPackageList()
{
    clear();
    if (packageSystem)
        packageSystem->refresh(true, this, SLOT(packageListRefreshDownloadError(DownloadInfo)));
}

void PackageManagerListView::packageListRefreshDownloadError(const DownloadInfo &info)
{
    Service<PackageManagerQuestions>::get().ask(AmbrelMessageBox::Warning,
                                                this,
                                                QString(),
                                                QStringLiteral("Package List Download Failed"),
                                                QStringLiteral("Cannot download package list (")
                                                        + info.error + QLatin1Char(')'),
                                                AmbrelDialog::Ok);
}

// Turns packages into their rows. A package without a row is skipped silently, so marks spread
// only to what the list contains, whether or not it is visible.
QList<PackageManagerListViewItem *> PackageManagerListView::rowsOf(const PackageInfoSet &set) const
{
    QList<PackageManagerListViewItem *> rows;
    for (const PackageSystemPackageInfo *package : set) {
        if (PackageManagerListViewItem *row = findPackageItem(package->name))
            rows << row;
    }
    return rows;
}

// Marks what installing this row brings with it: missing dependencies are installed, outdated ones
// updated, and installed packages that any of the newly marked ones uninstall are removed. It
// doesn't mark the row itself and doesn't ask the user.
void PackageManagerListView::spreadInstall(PackageManagerListViewItem *row)
{
    PackageInfoSet removals = row->package->uninstalls;
    PackageInfoSet closure;
    row->package->collectDependencies(closure);
    for (PackageManagerListViewItem *dependency : rowsOf(closure)) {
        const PackageSystemPackageInfo *package = dependency->package;
        if (!isInstalled(package)) {
            // A dependency already marked Install is passed over, along with its uninstalls: when
            // it is one of the rows being installed, installItems() calls this method for it as
            // well.
            if (dependency->action != PackageManagerListViewItem::Install) {
                dependency->setAction(PackageManagerListViewItem::Install);
                for (auto it = package->uninstalls.cbegin(); it != package->uninstalls.cend(); ++it)
                    removals.insert(it.key(), it.value());
            }
        } else if (hasUpdate(package) && dependency->action != PackageManagerListViewItem::Update) {
            dependency->setAction(PackageManagerListViewItem::Update);
        }
    }
    // Runs after the dependencies, once the removals are complete. It can therefore turn an Update
    // just set above into a Remove when a package is in both sets.
    for (PackageManagerListViewItem *removal : rowsOf(removals)) {
        if (isInstalled(removal->package) && removal->action != PackageManagerListViewItem::Remove)
            removal->setAction(PackageManagerListViewItem::Remove);
    }
}

// Marks the requested rows before spreading any of them, so that a requested package which another
// one needs is seen as marked already. Installed packages are ignored, and actionsChanged() is
// sent once at the end even if nothing was marked.
void PackageManagerListView::installItems(const QList<PackageManagerListViewItem *> &items)
{
    for (PackageManagerListViewItem *row : items) {
        if (!isInstalled(row->package))
            row->setAction(PackageManagerListViewItem::Install);
    }
    for (PackageManagerListViewItem *row : items) {
        if (!isInstalled(row->package))
            spreadInstall(row);
    }
    emit actionsChanged();
}

void PackageManagerListView::installItem(PackageManagerListViewItem *item)
{
    installItems({item});
}

// Builds the question as lead, quoted title, middle, one quoted title per line, then tail; the
// callers' texts bring their own line breaks. Any answer but Yes counts as no.
bool PackageManagerListView::askAboutRows(const QString &heading,
                                          const QString &lead,
                                          const QString &title,
                                          const QString &middle,
                                          const QList<PackageManagerListViewItem *> &rows,
                                          const QString &tail)
{
    QString text = lead + QLatin1Char('"') + title + QLatin1Char('"') + middle;
    for (const PackageManagerListViewItem *row : rows)
        text += QStringLiteral("  \"") + row->package->title + QStringLiteral("\"\n");
    text += tail;
    return askYesNo(this, heading, text) == AmbrelDialog::Yes;
}

// Marks the installed rows first and asks afterwards, so packages chosen together don't cause
// questions about each other. If B needs A and both are selected, B is already marked Remove when
// A is checked, and no question appears.
void PackageManagerListView::removeItems(const QList<PackageManagerListViewItem *> &items)
{
    QList<PackageManagerListViewItem *> removed;
    for (PackageManagerListViewItem *row : items) {
        if (isInstalled(row->package)) {
            row->setAction(PackageManagerListViewItem::Remove);
            removed << row;
        }
    }
    for (PackageManagerListViewItem *row : removed) {
        PackageInfoSet closure;
        row->package->collectDependents(closure);
        QList<PackageManagerListViewItem *> needing;
        for (PackageManagerListViewItem *dependent : rowsOf(closure)) {
            if (isInstalled(dependent->package)
                && dependent->action != PackageManagerListViewItem::Remove)
                needing << dependent;
        }
        // No installed package would be left without this one, so there is nothing to ask.
        if (needing.isEmpty())
            continue;
        const bool yes = askAboutRows(
                QStringLiteral("Removing required package"),
                QStringLiteral("You are removing the package "),
                row->package->title,
                QStringLiteral(".\nThis package is required by the following installed "
                               "packages:\n\n"),
                needing,
                QStringLiteral("\nDo you want to remove these packages as well?\n\n"
                               "Click Yes to remove the dependent packages or click No to "
                               "cancel removal of package."));
        if (yes) {
            for (PackageManagerListViewItem *dependent : needing)
                dependent->setAction(PackageManagerListViewItem::Remove);
        } else {
            // No takes back this row only; the other rows of the request keep their marks and are
            // checked in their turn.
            row->setAction(PackageManagerListViewItem::NoAction);
        }
    }
    emit actionsChanged();
}

// The package stays in place, so neither its dependencies nor its dependents are touched and there
// is no question.
void PackageManagerListView::reinstallItems(const QList<PackageManagerListViewItem *> &items)
{
    for (PackageManagerListViewItem *row : items) {
        if (isInstalled(row->package))
            row->setAction(PackageManagerListViewItem::Reinstall);
    }
    emit actionsChanged();
}

// Updates in both directions without asking: dependencies are installed if missing or updated if
// outdated, and dependents are updated if they have an update. Dependents that are not installed
// are left alone.
void PackageManagerListView::spreadUpdate(PackageManagerListViewItem *row)
{
    row->setAction(PackageManagerListViewItem::Update);
    PackageInfoSet dependencies;
    row->package->collectDependencies(dependencies);
    for (PackageManagerListViewItem *dependency : rowsOf(dependencies)) {
        const PackageSystemPackageInfo *package = dependency->package;
        if (!isInstalled(package) && dependency->action != PackageManagerListViewItem::Install)
            dependency->setAction(PackageManagerListViewItem::Install);
        else if (hasUpdate(package) && dependency->action != PackageManagerListViewItem::Update)
            dependency->setAction(PackageManagerListViewItem::Update);
    }
    PackageInfoSet dependents;
    row->package->collectDependents(dependents);
    for (PackageManagerListViewItem *dependent : rowsOf(dependents)) {
        if (hasUpdate(dependent->package)
            && dependent->action != PackageManagerListViewItem::Update)
            dependent->setAction(PackageManagerListViewItem::Update);
    }
}

// Rows without an update are skipped, so a mixed selection can be passed as it is.
void PackageManagerListView::updateItems(const QList<PackageManagerListViewItem *> &items)
{
    for (PackageManagerListViewItem *row : items) {
        if (hasUpdate(row->package))
            spreadUpdate(row);
    }
    emit actionsChanged();
}

void PackageManagerListView::updateItem(PackageManagerListViewItem *item)
{
    updateItems({item});
}

// Clears the marks of the requested rows, then settles the consequences in two passes: first
// packages that were to be installed, then installed ones. A No in either pass puts a mark back on
// the row in question.
void PackageManagerListView::cancelItems(const QList<PackageManagerListViewItem *> &items)
{
    // The old action is saved because setAction() overwrites it and the next pass still needs it.
    // Clearing the rows before any question also keeps packages cancelled together out of each
    // other's lists.
    for (PackageManagerListViewItem *row : items) {
        row->previousAction = row->action;
        row->setAction(PackageManagerListViewItem::NoAction);
    }
    for (PackageManagerListViewItem *row : items) {
        if (row->previousAction != PackageManagerListViewItem::Install)
            continue;
        PackageInfoSet closure;
        row->package->collectDependents(closure);
        QList<PackageManagerListViewItem *> marked;
        // Packages still marked Install that depend on this one would lack it, so the user
        // decides: cancel them too, or keep this installation.
        for (PackageManagerListViewItem *dependent : rowsOf(closure)) {
            if (dependent->action == PackageManagerListViewItem::Install)
                marked << dependent;
        }
        if (marked.isEmpty())
            continue;
        const bool yes = askAboutRows(
                QStringLiteral("Removing required package"),
                QStringLiteral("You are cancelling the installation of the package "),
                row->package->title,
                QStringLiteral(".\nThis package is required by the following packages you have "
                               "selected to install:\n\n"),
                marked,
                QStringLiteral("\nDo you want to cancel the installation of these packages as "
                               "well?\n\nClick Yes to cancel the installation of the dependent "
                               "packages or click No continue installation of package."));
        if (yes) {
            for (PackageManagerListViewItem *dependent : marked)
                dependent->setAction(PackageManagerListViewItem::NoAction);
        } else {
            row->setAction(PackageManagerListViewItem::Install);
        }
    }
    // Looks the other way along the dependencies: a package that stays needs the packages it
    // depends on, so those marked for removal are brought up.
    for (PackageManagerListViewItem *row : items) {
        if (!isInstalled(row->package))
            continue;
        PackageInfoSet closure;
        row->package->collectDependencies(closure);
        QList<PackageManagerListViewItem *> marked;
        for (PackageManagerListViewItem *dependency : rowsOf(closure)) {
            if (isInstalled(dependency->package)
                && dependency->action == PackageManagerListViewItem::Remove)
                marked << dependency;
        }
        if (marked.isEmpty())
            continue;
        const bool yes = askAboutRows(
                QStringLiteral("Removing required package"),
                QStringLiteral("You are cancelling the removal of the package "),
                row->package->title,
                QStringLiteral(".\nThis package is dependent on the following packages you have "
                               "marked for removal:\n\n"),
                marked,
                QStringLiteral("\nDo you want cancel the removal these packages as well?\n\n"
                               "Click Yes to cancel the removal of the dependent packages or "
                               "click No to remove package."));
        if (yes) {
            for (PackageManagerListViewItem *dependency : marked)
                dependency->setAction(PackageManagerListViewItem::NoAction);
        } else {
            row->setAction(PackageManagerListViewItem::Remove);
        }
    }
    emit actionsChanged();
}

// Moves a row to its next action. With a default action set, it switches between that and none.
// Otherwise a package not installed switches between Install and none, and an installed one goes
// through Update (if there is one), Remove and Reinstall back to none. The change goes through the
// same methods as the menu, so marks spread and questions appear here too.
void PackageManagerListView::toggleAction(PackageManagerListViewItem *item)
{
    using Row = PackageManagerListViewItem;
    int target = Row::NoAction;
    if (defaultAction != 0) {
        target = item->action == defaultAction ? Row::NoAction : defaultAction;
    } else if (!isInstalled(item->package)) {
        target = item->action == Row::NoAction ? Row::Install : Row::NoAction;
    } else {
        switch (item->action) {
        case Row::NoAction:
            target = hasUpdate(item->package) ? Row::Update : Row::Remove;
            break;
        case Row::Update:
            target = Row::Remove;
            break;
        case Row::Remove:
            target = Row::Reinstall;
            break;
        default:
            target = Row::NoAction;
            break;
        }
    }
    if (target == item->action)
        return;
    switch (target) {
    case Row::NoAction:
        cancelItems({item});
        break;
    case Row::Install:
        installItem(item);
        break;
    // Reached only when Download Only is the default action, since the normal cycle has no such
    // step. It has no effect on other rows, so it is marked directly.
    case Row::DownloadOnly:
        item->setAction(Row::DownloadOnly);
        emit actionsChanged();
        break;
    case Row::Remove:
        removeItems({item});
        break;
    case Row::Reinstall:
        // With Reinstall as the default action the row may be a package that isn't installed; it
        // is then left unmarked.
        if (isInstalled(item->package))
            item->setAction(Row::Reinstall);
        emit actionsChanged();
        break;
    case Row::Update:
        updateItem(item);
        break;
    default:
        break;
    }
}

void PackageManagerListView::mouseButtonClicked(int button,
                                                Q3ListViewItem *item,
                                                const QPoint &,
                                                int column)
{
    // A click on a heading or on empty space gives null here and does nothing.
    auto *row = dynamic_cast<PackageManagerListViewItem *>(item);
    if (row && button == Qt::LeftButton && (column == TypeColumn || column == StatusColumn))
        toggleAction(row);
}

void PackageManagerListView::doubleClicked(Q3ListViewItem *item, const QPoint &, int)
{
    if (auto *row = dynamic_cast<PackageManagerListViewItem *>(item))
        toggleAction(row);
}

// Offers only the actions that suit at least one selected row. The row under the pointer is
// ignored: the selection decides. A mixed selection may show both Install and Remove, and each of
// those methods skips the rows it doesn't fit.
void PackageManagerListView::contextMenuRequested(Q3ListViewItem *, const QPoint &pos, int)
{
    int notInstalled = 0;
    int installed = 0;
    int updates = 0;
    int withAction = 0;
    for (const PackageManagerListViewItem *row : packageItems()) {
        if (!row->isSelected())
            continue;
        if (isInstalled(row->package))
            ++installed;
        else
            ++notInstalled;
        // Counted besides installed, not instead of it, so a package with an update brings up
        // Update as well as Remove and Reinstall.
        updates += hasUpdate(row->package) ? 1 : 0;
        withAction += row->action != 0 ? 1 : 0;
    }
    auto menu = std::make_unique<AmbrelPopupMenu>(this);
    if (notInstalled)
        menu->insertItem(
                QStringLiteral("&Install Selected Packages"), this, SLOT(installSelected()));
    if (updates)
        menu->insertItem(QStringLiteral("&Update Selected Packages"), this, SLOT(updateSelected()));
    if (installed) {
        menu->insertItem(QStringLiteral("&Remove Selected Packages"), this, SLOT(removeSelected()));
        menu->insertItem(
                QStringLiteral("Re&install Selected Packages"), this, SLOT(reinstallSelected()));
    }
    if (withAction) {
        menu->insertItem(QStringLiteral("&Cancel Action for Selected Packages"),
                         this,
                         SLOT(cancelSelected()));
    }
    menu->addSeparator();
    menu->insertItem(QStringLiteral("Select &All Packages"), this, SLOT(selectAll()));
    menu->insertItem(QStringLiteral("Re&fresh Package List"), this, SLOT(refreshPackageList()));
    // Sent before the menu opens, so that a listener can still add entries. The menu is deleted
    // when this method returns, so the pointer must not be kept.
    emit contextMenuReady(menu.get());
    menu->exec(pos);
}

// This and the slots below take no arguments because the menu connects to them by name; each reads
// the selection when it is called.
void PackageManagerListView::installSelected()
{
    installItems(selectedItems());
}

void PackageManagerListView::removeSelected()
{
    removeItems(selectedItems());
}

void PackageManagerListView::reinstallSelected()
{
    reinstallItems(selectedItems());
}

void PackageManagerListView::updateSelected()
{
    updateItems(selectedItems());
}

void PackageManagerListView::cancelSelected()
{
    cancelItems(selectedItems());
}

// Gives the menu a slot without arguments for the base method, which takes a flag.
void PackageManagerListView::selectAll()
{
    AmbrelListView::selectAll(true);
}

// Sorting is ascending on each click; a second click on the same column doesn't turn it round. The
// rows are rebuilt because groups exist only under the title column, and the first row is not
// selected afterwards.
void PackageManagerListView::headerClicked(int column)
{
    setSorting(column, true);
    refresh(false);
}
