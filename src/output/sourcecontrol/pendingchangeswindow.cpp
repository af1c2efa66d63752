/*
 * Keeps a flat list with one row for each controlled file that has a pending change, and runs
 * source control operations on the selected rows. Statuses come in through addItem, which creates,
 * refreshes or deletes the row stored under the repository path. Operations go out the other way:
 * the selected rows are matched by path to items of the project window, which does the work. The
 * list view, m_rows and m_last hold pointers to the same rows, so code that adds or deletes a row
 * has to keep all three in step.
 */
#include "output/sourcecontrol/pendingchangeswindow.h"

#include "compat/q3action.h"
#include "foundation/service.h"
#include "output/sourcecontrol/sourcecontrolservices.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int pendingFlags = SourceControlStatus::Modified | SourceControlStatus::UpdateAvailable
                         | SourceControlStatus::Conflict | SourceControlStatus::Removed
                         | SourceControlStatus::Added;

// One matching flag is enough, but the state is tested too: a file that is not Controlled gets no
// row whatever its flags say.
bool isPending(const SourceControlStatus &status)
{
    return status.state == SourceControlStatus::Controlled && (status.flags & pendingFlags);
}

} // namespace

PendingChangesItem::PendingChangesItem(AmbrelListView *list,
                                       Q3ListViewItem *after,
                                       const SourceControlStatus &status)
    : AmbrelListViewItem(list, after)
    , m_status(status)
{}

// The texts and the file icon are read from m_status when asked for, so replacing the copy and
// repainting shows the new status.
void PendingChangesItem::setStatus(const SourceControlStatus &status)
{
    m_status = status;
    repaint();
}

QString PendingChangesItem::text(int column) const
{
    const QString &path = m_status.repositoryPath;
    switch (column) {
    case 0:
        // For "src/a.cpp" the last slash is at 3 and the name starts at 4; without a slash
        // lastIndexOf gives -1, so mid(0) keeps the whole path.
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    case 1:
        return m_status.statusText;
    case 2:
        return m_status.detail;
    case 3:
        return Service<SourceControlProjectWindow>::get().fullPath(path);
    default:
        return QString();
    }
}

const QPixmap *PendingChangesItem::pixmap(int column) const
{
    // The pointer leads into this row's own status copy, so it must not be kept after the row is
    // deleted.
    return column == 0 && !m_status.icon.isNull() ? &m_status.icon : nullptr;
}

const QPixmap *PendingChangesItem::auxiliaryPixmap() const
{
    return &sourceControlStatusPixmap(m_status);
}

PendingChangesWindow::PendingChangesWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PendingChangesWindow"));
    setWindowTitle(QStringLiteral("Pending Changes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_listView = new AmbrelListView(this, "pending-changes");
    for (const char *title : {"Name", "Status", "Detail", "Path"})
        m_listView->addColumn(QString::fromLatin1(title));
    m_listView->setSelectionMode(Q3ListView::Extended);
    m_listView->setAllColumnsShowFocus(true);
    m_listView->setResizeMode(Q3ListView::LastColumn);
    // A negative column turns sorting off, so rows stay in the order in which addItem appends
    // them.
    m_listView->setSorting(-1);
    column->addWidget(m_listView, 1);

    // Shown while the list is empty for a reason the user can mend from here.
    m_emptyBar = new QWidget(this);
    m_emptyBar->setObjectName(QStringLiteral("pending-changes-empty-bar"));
    auto *bar = new QHBoxLayout(m_emptyBar);
    bar->setContentsMargins(8, 4, 8, 4);
    m_emptyHint = new QLabel(m_emptyBar);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyCommand = new QPushButton(m_emptyBar);
    m_emptyCommand->setObjectName(QStringLiteral("pending-changes-empty-command"));
    bar->addWidget(m_emptyHint, 1);
    bar->addWidget(m_emptyCommand);
    connect(m_emptyCommand,
            &QPushButton::clicked,
            this,
            &PendingChangesWindow::emptyCommandTriggered);
    m_emptyBar->hide();
    column->addWidget(m_emptyBar);

    // The operation code doubles as the index into m_actions. Slots without an action stay null,
    // which is why later uses test the pointer. The actions start disabled because nothing is
    // selected yet.
    for (int code = 0; code <= SourceControlGet; ++code) {
        auto *action = new Q3Action(this, qPrintable(sourceControlActionName(code)));
        action->setText(sourceControlOperationName(code));
        action->setMenuText(sourceControlOperationName(code));
        action->setEnabled(false);
        connect(action, &Q3Action::activated, this, [this, code] { runVCS(code); });
        m_actions[size_t(code)] = action;
    }

    connect(m_listView,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &PendingChangesWindow::listViewDoubleClicked);
    connect(m_listView,
            &Q3ListView::contextMenuRequested,
            this,
            &PendingChangesWindow::listViewContextMenuRequested);
    connect(m_listView,
            qOverload<>(&Q3ListView::selectionChanged),
            this,
            &PendingChangesWindow::selectionChanged);
}

PendingChangesWindow::~PendingChangesWindow() = default;

// Four cases: pending with a row updates it in place, pending without one appends a row, not
// pending with a row deletes it, and not pending without one does nothing.
void PendingChangesWindow::addItem(const SourceControlStatus &status)
{
    PendingChangesItem *row = m_rows.value(status.repositoryPath);
    if (isPending(status)) {
        if (row) {
            // The row follows the file (modified, then in conflict...).
            row->setStatus(status);
            return;
        }
        // m_last saves looking up the end of the list for each new row. It is null at first, after
        // clear() and after the last added row was deleted: with rows A, B, C and C deleted, the
        // next file finds B here and goes after it.
        if (!m_last)
            m_last = dynamic_cast<PendingChangesItem *>(m_listView->lastItem());
        m_last = new PendingChangesItem(m_listView, m_last, status);
        m_rows.insert(status.repositoryPath, m_last);
        return;
    }
    if (!row)
        return;
    // Both references to the row are dropped before the delete, since a later addItem would
    // otherwise use a dangling pointer.
    m_rows.remove(status.repositoryPath);
    if (row == m_last)
        m_last = nullptr;
    delete row;
}

void PendingChangesWindow::setEmptyState(const QString &reason,
                                         const QString &hint,
                                         const QString &commandText)
{
    m_listView->setEmptyText(reason, 0xF21);
    m_emptyHint->setText(hint);
    m_emptyCommand->setText(commandText);
    m_emptyBar->setVisible(!commandText.isEmpty());
}

QString PendingChangesWindow::emptyReason() const
{
    return m_listView->emptyText;
}

void PendingChangesWindow::clear()
{
    // The lookups are emptied before the list view destroys the rows they point to; the actions
    // are then recounted for the empty selection.
    m_rows.clear();
    m_last = nullptr;
    m_listView->clear();
    selectionChanged();
}

QList<Q3ListViewItem *> PendingChangesWindow::selectedProjectItems() const
{
    QList<Q3ListViewItem *> items;
    SourceControlProjectWindow &explorer = Service<SourceControlProjectWindow>::get();
    for (Q3ListViewItem *item = m_listView->firstChild(); item; item = item->nextSibling()) {
        // The unchecked cast relies on the list holding nothing but PendingChangesItem rows.
        auto *row = static_cast<PendingChangesItem *>(item);
        if (!row->isSelected())
            continue;
        // A selected row whose path the project window doesn't find is skipped, so the result can
        // be shorter than the selection.
        if (Q3ListViewItem *projectItem = explorer.findItem(row->status().repositoryPath))
            items.append(projectItem);
    }
    return items;
}

Q3Action *PendingChangesWindow::action(int slot) const
{
    return slot >= 0 && slot < SourceControlActionSlots ? m_actions[size_t(slot)] : nullptr;
}

void PendingChangesWindow::fillContextMenu(AmbrelPopupMenu *menu)
{
    // Numbers are indexes into m_actions and -1 stands for a separator, giving eight actions in
    // four groups. The indexes are used without a range check, so each must stay below
    // SourceControlActionSlots.
    const int order[] = {0, 1, 2, -1, 7, -1, 3, 4, -1, 5, 6};
    for (int slot : order) {
        if (slot < 0)
            menu->insertSeparator();
        else if (Q3Action *action = m_actions[size_t(slot)])
            action->addTo(menu);
    }
}

void PendingChangesWindow::listViewDoubleClicked(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<PendingChangesItem *>(item);
    if (!row)
        return;
    SourceControlProjectWindow &explorer = Service<SourceControlProjectWindow>::get();
    Q3ListViewItem *projectItem = explorer.findItem(row->status().repositoryPath);
    if (!projectItem)
        return;
    // Modified alone decides the second argument: a file both modified and behind upstream passes
    // an empty string, one that is only behind passes "HEAD".
    explorer.vcsCompare(projectItem,
                        (row->status().flags & SourceControlStatus::Modified)
                                ? QString()
                                : QStringLiteral("HEAD"));
}

void PendingChangesWindow::listViewContextMenuRequested(Q3ListViewItem *, const QPoint &pos, int)
{
    // The menu can live on the stack because exec returns only once it has closed; the actions
    // belong to the window and outlive it.
    AmbrelPopupMenu menu(this);
    fillContextMenu(&menu);
    menu.exec(pos);
}

void PendingChangesWindow::showLog()
{
    SourceControl::instance().showLog();
}

void PendingChangesWindow::runVCS(int operation)
{
    Service<SourceControlProjectWindow>::get().vcsRunOperation(operation, selectedProjectItems());
}

void PendingChangesWindow::selectAll()
{
    m_listView->selectAll(true);
}

void PendingChangesWindow::selectionChanged()
{
    // The array starts uninitialised, so countSourceControlActions has to fill every slot before
    // the loop reads it.
    int counts[SourceControlActionSlots];
    countSourceControlActions(
            &Service<SourceControlProjectWindow>::get(), selectedProjectItems(), counts);
    for (int k = 0; k < SourceControlActionSlots; ++k) {
        if (m_actions[size_t(k)])
            m_actions[size_t(k)]->setEnabled(counts[k] > 0);
    }
}
