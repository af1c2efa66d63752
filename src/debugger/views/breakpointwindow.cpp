/*
 * Keeps the list of breakpoints and exception entries, grouped under top-level rows, and carries
 * their states to the debugger back end. User commands find or add a row and go through
 * changeState, which announces the change and calls applyState; applyState is where a row meets
 * the back end, and applyAll runs it over the whole list. Outside a session only the rows change,
 * so applyAll has to run in a session for the back end to catch up. Removed rows are parked in a
 * shared list, because they may still hold placements to withdraw.
 */
#include "debugger/views/breakpointwindow.h"

#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/breakpointgroupitem.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/callswindow.h"
#include "debugger/views/debuggermainwindow.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "properties/propertyclass.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The QPointer turns null when the window is destroyed, so instance never returns a dead window.
// The window constructed last is the one it gives.
QPointer<BreakpointWindow> &currentBreakpointWindow()
{
    static QPointer<BreakpointWindow> window;
    return window;
}

// The number is the rtti of BreakpointListItem; this test has to come before each static_cast to
// that class.
bool isBreakpointRow(const Q3ListViewItem *item)
{
    return item && item->rtti() == 0x4000;
}

bool isGroupRow(const Q3ListViewItem *item)
{
    return item && item->rtti() == 0x4001;
}

} // namespace

// Passing the last child as the predecessor appends the row; Q3ListView would otherwise put it
// first in the group.
BreakpointListItem::BreakpointListItem(Q3ListViewItem *group, bool user)
    : AmbrelListViewItem(group, group ? group->lastChild() : nullptr)
    , userBreakpoint(user)
{}

DebuggerBreakpoint *BreakpointListItem::placementIn(DebuggerBackEnd *backEnd) const
{
    for (const auto &placement : placements) {
        if (placement.first == backEnd)
            return placement.second;
    }
    return nullptr;
}

void BreakpointListItem::updateLocationText()
{
    QString text;
    if (!expression.isEmpty())
        text = expression;
    else if (file.isEmpty())
        text = QStringLiteral("disassembly");
    else
        text = QStringLiteral("%1, line %2")
                       .arg(QString::fromLocal8Bit(
                               QFileInfo(file.toString()).fileName().toLocal8Bit()))
                       .arg(line);
    if (hardware) {
        if (!action.isEmpty())
            text += QStringLiteral(" - ") + action;
        if (!hardwareOption.isEmpty())
            text += QStringLiteral(" - ") + hardwareOption;
    }
    setText(0, text);
    // Trace rows get green text to go with the green pictures that setRowPicture gives them.
    setTextColor(0, isTrace() ? QColor(0, 128, 0) : QColor());
}

void BreakpointListItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int align)
{
    // The font is set at each paint, so a change of the highlighted flag shows as soon as the row
    // is painted again.
    setBold(highlighted);
    AmbrelListViewItem::paintCell(p, cg, column, width, align);
}

BreakpointGroupItem::BreakpointGroupItem(Q3ListView *list, const QString &name)
    : AmbrelListViewItem(list, list ? list->lastChild() : nullptr)
{
    setText(0, name);
    setOpen(true);
}

int BreakpointGroupItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // Between an exception group and an ordinary one the kind decides and the names are not
    // compared. The sign turns with the direction: the exception group counts as greater when
    // ascending and as smaller when descending.
    if (isGroupRow(other)) {
        const bool otherException = static_cast<BreakpointGroupItem *>(other)->exceptionGroup;
        if (exceptionGroup && !otherException)
            return ascending ? 1 : -1;
        if (!exceptionGroup && otherException)
            return ascending ? -1 : 1;
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

const QPixmap *BreakpointGroupItem::pixmap(int column) const
{
    if (m_picture)
        return m_picture;
    return column == 0 ? handPixmap() : nullptr;
}

BreakpointWindow::BreakpointWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
    , m_list(new AmbrelListView(this, "breakpoint-list"))
{
    setObjectName(QStringLiteral("Breakpoints"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    m_list->addColumn(QStringLiteral("Location"));
    m_list->header()->setStretchEnabled(true, 0);
    m_list->setRootIsDecorated(true);
    m_list->setAllColumnsShowFocus(true);
    // With sorting off, groups and rows keep the order in which they were added.
    m_list->setSorting(-1);
    connect(m_list,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::contextMenuRequested),
            this,
            &BreakpointWindow::contextMenuRequested);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &BreakpointWindow::doubleClicked);
    createCommands();
    // Index 0 puts the tool bar above the list, which is already in the layout.
    layout->insertWidget(0, m_toolBar);
    currentBreakpointWindow() = this;
}

BreakpointWindow::~BreakpointWindow()
{
    // Rows withdrawn earlier belong to this window's list no more; they go with it.
    QList<BreakpointListItem *> &removed = removedBreakpoints();
    // The list is shared and static, so it is emptied as well; otherwise a window made later would
    // find pointers to deleted rows in it.
    qDeleteAll(removed);
    removed.clear();
}

BreakpointWindow *BreakpointWindow::instance()
{
    return currentBreakpointWindow();
}

QList<BreakpointListItem *> &BreakpointWindow::removedBreakpoints()
{
    static QList<BreakpointListItem *> removed;
    return removed;
}

bool BreakpointWindow::debugging() const
{
    // A session counts only if a back end is registered too, so code that has tested debugging()
    // may use backEnd() without a null check.
    const int state = Service<MainWindowInterface>::get().debugState();
    return (state == 2 || state == 3) && backEnd();
}

DebuggerBackEnd *BreakpointWindow::backEnd() const
{
    return Service<DebuggerBackEnd>::registered();
}

QList<BreakpointListItem *> BreakpointWindow::rows() const
{
    // Returns a snapshot of the two levels. Callers can therefore change states while they walk
    // it, even when that takes rows out of their groups.
    QList<BreakpointListItem *> out;
    for (Q3ListViewItem *group = m_list->firstChild(); group; group = group->nextSibling()) {
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
            if (isBreakpointRow(row))
                out << static_cast<BreakpointListItem *>(row);
        }
    }
    return out;
}

BreakpointListItem *BreakpointWindow::find(const Path &file, int line) const
{
    for (BreakpointListItem *row : rows()) {
        // A line of -1 stands for any line, so the first row of the file is returned.
        if (row->file == file && (line == -1 || row->line == line))
            return row;
    }
    return nullptr;
}

BreakpointState BreakpointWindow::getState(const Path &file, int line, bool *trace) const
{
    BreakpointListItem *row = find(file, line);
    // The flag is written in both cases, and is false when there is no row. A missing row reads as
    // BreakpointRemoved, so callers need no separate test for it.
    if (trace)
        *trace = row && row->isTrace();
    return row ? row->state : BreakpointRemoved;
}

bool BreakpointWindow::getMarginTip(const Path &file, int line, QString &text) const
{
    BreakpointListItem *row = find(file, line);
    if (!row)
        return false;
    // The back end's description is used only for a resolved placement; otherwise the tip is the
    // message that applyState left on the row, which may be empty.
    DebuggerBreakpoint *placed = row->placementIn(backEnd());
    text = placed && placed->resolved() ? placed->description() : row->message;
    return true;
}

void BreakpointWindow::showRow(Q3ListViewItem *row)
{
    m_list->setSelected(row, true);
    // The row becomes current as well as selected, since selectedBreakpoint and selectedGroup fall
    // back to the current row when none is selected.
    m_list->setCurrentItem(row);
    m_list->ensureItemVisible(row);
}

void BreakpointWindow::selectBreakpoint(const Path &file, int line)
{
    if (BreakpointListItem *row = find(file, line))
        showRow(row);
}

BreakpointListItem *BreakpointWindow::findByText(const QString &text) const
{
    for (BreakpointListItem *row : rows()) {
        // Compares with the text as displayed, including the action and option that
        // updateLocationText appends for hardware rows.
        if (row->text(0) == text)
            return row;
    }
    return nullptr;
}

void BreakpointWindow::setRowPicture(BreakpointListItem *row)
{
    const bool trace = row->isTrace();
    switch (row->state) {
    case BreakpointEnabled:
        row->setPixmap(0, trace ? *greenCirclePixmap() : *breakpointPixmap());
        break;
    case BreakpointDisabled:
        row->setPixmap(0, trace ? *greenRingPixmap() : *disabledBreakpointPixmap());
        break;
    case BreakpointUnresolved:
        row->setPixmap(0, trace ? *greenQuestionCirclePixmap() : *unresolvedBreakpointPixmap());
        break;
    case BreakpointRemoved:
        // A removed row leaves the list in applyState, so it needs no picture.
        break;
    }
}

// Brings a row, and during a session the back end, to the given state. The row may end in another
// state than the one asked for: enabling a user breakpoint without getting a resolved placement
// gives BreakpointUnresolved. That state takes the same path as BreakpointEnabled when it is
// applied again, so each later applyAll makes a new attempt.
void BreakpointWindow::applyState(BreakpointListItem *row, BreakpointState state)
{
    DebuggerBackEnd *debugger = backEnd();
    if (debugging()) {
        // An exception entry comes from the back end's own categories, so during a session it can
        // be switched off but not removed.
        if (state == BreakpointRemoved && !row->userBreakpoint)
            return;
        // Disabling withdraws the placement just as removing does; only the row remembers the
        // difference. Enabling the row again therefore places a new breakpoint.
        if (state == BreakpointRemoved || state == BreakpointDisabled) {
            if (row->userBreakpoint) {
                for (int i = 0; i < row->placements.size(); ++i) {
                    if (row->placements[i].first == debugger) {
                        debugger->removeBreakpoint(row->placements[i].second);
                        row->placements.removeAt(i);
                        // The search has to stop here, as removeAt has shifted the entries behind
                        // index i.
                        break;
                    }
                }
            } else {
                debugger->setExceptionCaught(row->expression, false);
                // The list mirrors what is switched on in the back end, so that updateExceptions
                // can restore it after rebuilding the rows.
                m_enabledExceptions.removeAll(row->expression);
            }
        } else if (!row->userBreakpoint) {
            debugger->setExceptionCaught(row->expression, true);
            if (!m_enabledExceptions.contains(row->expression))
                m_enabledExceptions << row->expression;
        } else {
            try {
                DebuggerBreakpoint *placed = row->placementIn(debugger);
                if (placed) {
                    // An existing placement is switched on instead of being placed again, which
                    // lets applyAll run any number of times without creating duplicates.
                    placed->enable(true);
                } else {
                    // The back end is given the path that debugFileName returns, not the row's
                    // own. If that path is empty and the row has no expression, neither call below
                    // is made and the row ends unresolved.
                    const Path mapped = Service<DebuggerMainWindow>::get().debugFileName(row->file);
                    if (row->expression.isEmpty() && !mapped.isEmpty()) {
                        placed = debugger->placeSourceBreakpoint(QString(),
                                                                 mapped,
                                                                 row->line,
                                                                 row->ignoreCount,
                                                                 row->hardware,
                                                                 false,
                                                                 row->action,
                                                                 row->hardwareOption);
                    } else if (!row->expression.isEmpty()) {
                        // The expression is passed with the selected frame and the row's position
                        // as its context.
                        DebugContext context;
                        context.frame = Service<DebuggerMainWindow>::get().selectedFrame();
                        context.file = mapped;
                        context.line = row->line;
                        placed = debugger->placeExpressionBreakpoint(context,
                                                                     row->expression,
                                                                     row->triggerType,
                                                                     row->ignoreCount,
                                                                     row->hardware,
                                                                     false,
                                                                     row->action,
                                                                     row->hardwareOption);
                    }
                    if (placed) {
                        row->placedInHardware = placed->usesHardware();
                        // Without this pair, placementIn could not find the breakpoint again, and
                        // a later disable or removal would have nothing to withdraw.
                        row->placements.append(qMakePair(debugger, placed));
                    }
                }
                // A breakpoint may be placed and still be unresolved. It then stays in placements,
                // and its message explains the state in the margin tip.
                if (placed && placed->resolved()) {
                    row->message.clear();
                    state = BreakpointEnabled;
                } else {
                    if (placed)
                        row->message = placed->message();
                    state = BreakpointUnresolved;
                }
            } catch (const DebuggerBreakpointFailure &failure) {
                // A failure ends on the row and is not passed on, so one breakpoint that cannot be
                // placed does not keep applyAll from reaching the others.
                row->message = failure.message();
                state = BreakpointUnresolved;
            } catch (const HException &failure) {
                row->message = QString::fromLocal8Bit(failure.message);
                state = BreakpointUnresolved;
            }
        }
    }
    row->state = state;
    Q3ListViewItem *group = row->parent();
    if (state == BreakpointRemoved) {
        // A row without a parent was parked by an earlier removal. Its placement has just been
        // withdrawn if a session runs, and returning here keeps it from being appended to the
        // removed list twice.
        if (!group)
            return;
        // The count is taken while the row is still a child, so 1 means that this is the last one
        // and the group is about to be empty.
        if (group->text(0) == QLatin1String("Breakpoints") && group->childCount() == 1)
            group->setVisible(false);
        // The row is taken out but not deleted: one removed outside a session may still hold a
        // placement, which applyAll withdraws later. From here on the removed list owns it until
        // the window is destroyed.
        group->takeItem(row);
        removedBreakpoints().append(row);
        return;
    }
    // The default group is hidden while it is empty, so it has to be shown once a row in it is
    // applied.
    if (group)
        group->setVisible(true);
    setRowPicture(row);
    row->updateLocationText();
}

void BreakpointWindow::changeState(BreakpointListItem *row, BreakpointState state)
{
    // The signal goes out while the row still has its old state and its place in the list.
    // applyAll calls applyState directly and so sends no such signal.
    emit sourceBreakpointStateChanged(row->file, row->line);
    applyState(row, state);
}

void BreakpointWindow::applyAll()
{
    // The rows are applied in three passes: hardware breakpoints with a chosen option, then other
    // hardware breakpoints, then the rest. The most specific requests thus reach the back end
    // first, whatever the order in the list.
    const QList<BreakpointListItem *> all = rows();
    for (BreakpointListItem *row : all) {
        if (row->hardware && !row->hardwareOption.isEmpty())
            applyState(row, row->state);
    }
    for (BreakpointListItem *row : all) {
        if (row->hardware && row->hardwareOption.isEmpty())
            applyState(row, row->state);
    }
    for (BreakpointListItem *row : all) {
        if (!row->hardware)
            applyState(row, row->state);
    }
    // Withdraws the placements of rows that were removed while no session was running; outside a
    // session this pass changes nothing.
    const QList<BreakpointListItem *> removed = removedBreakpoints();
    for (BreakpointListItem *row : removed)
        applyState(row, BreakpointRemoved);
    repaintCallStack();
    Service<DebuggerMainWindow>::get().updateEditor(true);
}

void BreakpointWindow::repaintCallStack()
{
    // The calls window may not exist, in which case there is nothing to repaint.
    if (CallsWindow *calls = CallsWindow::instance())
        calls->listView()->triggerUpdate();
}

void BreakpointWindow::afterChange()
{
    repaintCallStack();
    Service<DebuggerMainWindow>::get().updateEditor(false);
}

BreakpointGroupItem *BreakpointWindow::createGroup(const QString &group)
{
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        // The name identifies a group, so asking for an existing name returns that group and no
        // second one is made.
        if (isGroupRow(item) && item->text(0) == group)
            return static_cast<BreakpointGroupItem *>(item);
    }
    return new BreakpointGroupItem(m_list, group);
}

BreakpointGroupItem *BreakpointWindow::defaultGroup()
{
    if (!m_defaultGroupItem) {
        m_defaultGroupItem = createGroup(QStringLiteral("Breakpoints"));
        m_defaultGroupItem->setBold(true);
        // An empty default group stays hidden until applyState shows it with its first row.
        m_defaultGroupItem->setVisible(m_defaultGroupItem->childCount() > 0);
        // The default group becomes active only when this pointer is filled, not at each call, so
        // a group that the user made active later stays so.
        setActiveGroup(m_defaultGroupItem);
    }
    return m_defaultGroupItem;
}

BreakpointGroupItem *BreakpointWindow::activeGroup()
{
    if (!m_activeGroupItem)
        defaultGroup();
    // The active group can still be null here: after the active group was deleted, an existing
    // default group is returned by defaultGroup without being made active. The second call covers
    // that case.
    return m_activeGroupItem ? m_activeGroupItem : defaultGroup();
}

void BreakpointWindow::setActiveGroup(BreakpointGroupItem *item)
{
    // The previous group is touched here, so whoever deletes a group must first clear
    // m_activeGroupItem if it points to it.
    if (m_activeGroupItem) {
        m_activeGroupItem->setBold(false);
        m_activeGroupItem->repaint();
    }
    m_activeGroupItem = item;
    if (item) {
        item->setBold(true);
        item->repaint();
    }
}

void BreakpointWindow::setActiveGroup()
{
    if (BreakpointGroupItem *group = selectedGroup())
        setActiveGroup(group);
}

BreakpointListItem *BreakpointWindow::selectedBreakpoint() const
{
    Q3ListViewItem *item = m_list->selectedItem();
    if (!item)
        item = m_list->currentItem();
    return isBreakpointRow(item) ? static_cast<BreakpointListItem *>(item) : nullptr;
}

BreakpointGroupItem *BreakpointWindow::selectedGroup() const
{
    Q3ListViewItem *item = m_list->selectedItem();
    if (!item)
        item = m_list->currentItem();
    return isGroupRow(item) ? static_cast<BreakpointGroupItem *>(item) : nullptr;
}

BreakpointListItem *
BreakpointWindow::addBreakpoint(const Path &file, int line, const QString &expression)
{
    // The row gets no picture and nothing is placed yet; the callers here follow up with
    // changeState, which does both as far as the session allows.
    auto *row = new BreakpointListItem(activeGroup(), true);
    row->file = file;
    row->line = line;
    row->expression = expression;
    row->updateLocationText();
    return row;
}

void BreakpointWindow::setBreakpoint(const Path &filename, int lineNumber, BreakpointState state)
{
    if (BreakpointListItem *row = find(filename, lineNumber)) {
        changeState(row, state);
        applyAll();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem *added = addBreakpoint(filename, lineNumber, QString());
        changeState(added, BreakpointEnabled);
        m_list->setSelected(added, true);
        m_list->ensureItemVisible(added);
    }
    afterChange();
}

void BreakpointWindow::setBreakpoint(const Path &filename,
                                     int lineNumber,
                                     const QString &expression,
                                     BreakpointState state)
{
    if (BreakpointListItem *row = findByText(expression)) {
        changeState(row, state);
        applyAll();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem *added = addBreakpoint(filename, lineNumber, expression);
        changeState(added, BreakpointEnabled);
        m_list->setSelected(added, true);
        m_list->ensureItemVisible(added);
    }
    afterChange();
}

void BreakpointWindow::setBreakpoint(uint address, BreakpointState state)
{
    // The address becomes the expression, in lower-case hexadecimal without padding: 255 gives
    // "0xff". The same form is used for the search, so a second call for that address finds the
    // first row.
    const QString text = QStringLiteral("0x") + QString::number(address, 16);
    if (BreakpointListItem *row = findByText(text)) {
        changeState(row, state);
        applyAll();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem *added = addBreakpoint(Path(), -1, text);
        // Has to be set before changeState, which hands the trigger type to the back end when it
        // places the breakpoint.
        added->triggerType = QStringLiteral("Execute");
        changeState(added, BreakpointEnabled);
        m_list->setSelected(added, true);
        m_list->ensureItemVisible(added);
    }
    afterChange();
}

void BreakpointWindow::setBreakpoint(const Path &filename,
                                     int lineNumber,
                                     const QString &expression)
{
    // Adds a row without searching for an equal one first, and leaves the refresh of call stack
    // and editor to the caller.
    BreakpointListItem *added = addBreakpoint(filename, lineNumber, expression);
    changeState(added, BreakpointEnabled);
    m_list->setSelected(added, true);
    m_list->ensureItemVisible(added);
}

void BreakpointWindow::toggleBreakpoint(const Path &filename, int lineNumber)
{
    if (BreakpointListItem *row = find(filename, lineNumber)) {
        changeState(row, BreakpointRemoved);
        // applyAll is not needed here, as changeState has already withdrawn this row's placement
        // during a session.
        afterChange();
    } else {
        setBreakpoint(filename, lineNumber, BreakpointEnabled);
    }
}

void BreakpointWindow::toggleBreakpointEnable()
{
    BreakpointListItem *row = selectedBreakpoint();
    if (!row)
        return;
    // Everything but a disabled row is switched off, including an unresolved one.
    changeState(row, row->state == BreakpointDisabled ? BreakpointEnabled : BreakpointDisabled);
    applyAll();
    afterChange();
}

void BreakpointWindow::deleteBreakpoint()
{
    BreakpointListItem *row = selectedBreakpoint();
    // Exception entries are kept; they can only be switched off.
    if (!row || !row->userBreakpoint)
        return;
    changeState(row, BreakpointRemoved);
    applyAll();
    afterChange();
}

void BreakpointWindow::del()
{
    deleteBreakpoint();
}

void BreakpointWindow::bulk(Q3ListViewItem *first, BreakpointState state)
{
    for (Q3ListViewItem *row = first; row;) {
        // The sibling is fetched first, because removal takes the row out of the group and its
        // link to the next row is then lost.
        Q3ListViewItem *next = row->nextSibling();
        if (isBreakpointRow(row))
            changeState(static_cast<BreakpointListItem *>(row), state);
        row = next;
    }
}

void BreakpointWindow::disableAllBreakpoints()
{
    for (Q3ListViewItem *group = m_list->firstChild(); group; group = group->nextSibling())
        bulk(group->firstChild(), BreakpointDisabled);
    afterChange();
}

void BreakpointWindow::enableAllBreakpoints()
{
    for (Q3ListViewItem *group = m_list->firstChild(); group; group = group->nextSibling())
        bulk(group->firstChild(), BreakpointEnabled);
    afterChange();
}

void BreakpointWindow::deleteAllBreakpoints()
{
    for (Q3ListViewItem *group = m_list->firstChild(); group; group = group->nextSibling())
        bulk(group->firstChild(), BreakpointRemoved);
    afterChange();
}

void BreakpointWindow::disableBreakpointGroup()
{
    if (BreakpointGroupItem *group = selectedGroup()) {
        bulk(group->firstChild(), BreakpointDisabled);
        afterChange();
    }
}

void BreakpointWindow::enableBreakpointGroup()
{
    if (BreakpointGroupItem *group = selectedGroup()) {
        bulk(group->firstChild(), BreakpointEnabled);
        afterChange();
    }
}

void BreakpointWindow::goToSource()
{
    BreakpointListItem *row = selectedBreakpoint();
    // An expression row has no source line to show, and neither has one without a file.
    if (!row || !row->expression.isEmpty() || row->file.isEmpty() || row->line == 0)
        return;
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    main.locateBookmark(Bookmark(debuggerWindow.debugFileName(row->file), row->line - 1));
}

void BreakpointWindow::doubleClicked()
{
    BreakpointListItem *row = selectedBreakpoint();
    if (!row)
        return;
    // A double click shows the source of a user breakpoint, but switches an exception entry on or
    // off, as that has no source.
    if (row->userBreakpoint) {
        goToSource();
        return;
    }
    changeState(row, row->state == BreakpointDisabled ? BreakpointEnabled : BreakpointDisabled);
    applyAll();
    afterChange();
}

void BreakpointWindow::nextBreakpoint()
{
    Q3ListViewItem *current = m_list->selectedItem();
    Q3ListViewItem *next = current ? current->nextSibling() : nullptr;
    if (!next)
        next = m_list->firstChild();
    if (next)
        showRow(next);
    goToSource();
}

void BreakpointWindow::previousBreakpoint()
{
    Q3ListViewItem *current = m_list->selectedItem();
    Q3ListViewItem *previous = current ? current->itemAbove() : nullptr;
    if (!previous)
        previous = m_list->lastItem();
    if (previous)
        showRow(previous);
    goToSource();
}

void BreakpointWindow::newBreakpointGroup()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this,
                                               QStringLiteral("New Breakpoint Group"),
                                               QStringLiteral("Group name:"),
                                               QLineEdit::Normal,
                                               QString(),
                                               &ok);
    if (!ok)
        return;
    // Entering the name of an existing group makes that group active instead of adding another.
    BreakpointGroupItem *group = createGroup(name);
    setActiveGroup(group);
    m_list->setSelected(group, true);
    m_list->ensureItemVisible(group);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    BreakpointGroupItem *group = selectedGroup();
    if (!group)
        return;
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Critical,
            this,
            QString(),
            QStringLiteral("Confirm delete"),
            QStringLiteral("Delete breakpoint group '%1'?").arg(group->text(0)),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    // Anything but an explicit Yes keeps the group; No is also the default and the Escape answer.
    if (answer != AmbrelDialog::Yes)
        return;
    // Deleting a Q3ListViewItem deletes its children, so the breakpoints are first moved to the
    // removed list, where applyAll can still withdraw their placements.
    bulk(group->firstChild(), BreakpointRemoved);
    // Both pointers have to be cleared before the group is deleted, or the next use of the active
    // or default group would reach a dead item. defaultGroup makes a new one when it is needed.
    if (m_activeGroupItem == group)
        m_activeGroupItem = nullptr;
    if (m_defaultGroupItem == group)
        m_defaultGroupItem = nullptr;
    delete group;
    afterChange();
}

void BreakpointWindow::editorLinesChanged(const Path &filename, int line, int delta)
{
    bool any = false;
    for (BreakpointListItem *row : rows()) {
        if (row->file != filename)
            continue;
        if (delta > 0) {
            if (row->line >= line) {
                row->line += delta;
                row->updateLocationText();
            }
        } else if (row->line >= line && row->line < line - delta) {
            changeState(row, BreakpointRemoved);
            any = true;
        } else if (row->line >= line - delta) {
            row->line += delta;
            row->updateLocationText();
            any = true;
        }
    }
    if (delta <= 0 && any) {
        applyAll();
        afterChange();
    }
}

void BreakpointWindow::updateExceptions()
{
    for (Q3ListViewItem *item = m_list->firstChild(); item;) {
        // The sibling has to be read before the item is deleted.
        Q3ListViewItem *next = item->nextSibling();
        if (isGroupRow(item) && static_cast<BreakpointGroupItem *>(item)->exceptionGroup) {
            if (m_activeGroupItem == item)
                m_activeGroupItem = nullptr;
            delete item;
        }
        item = next;
    }
    DebuggerBackEnd *debugger = backEnd();
    // Returning before the enabled list is touched keeps the user's choices until a back end is
    // there again.
    if (!debugger)
        return;
    // The copy is needed because the list is emptied and then filled again, row by row, from the
    // new entries.
    const QStringList previous = m_enabledExceptions;
    m_enabledExceptions.clear();
    // The back end's defaults count on the first refresh only: after that an empty list means
    // that the user switched every exception off.
    const bool first = !m_exceptionsInitialised;
    // Set only after a back end was found, so a refresh without one does not use up the first-time
    // defaults.
    m_exceptionsInitialised = true;
    QStringList categories;
    debugger->exceptionCategories(categories);
    for (const QString &category : qAsConst(categories)) {
        BreakpointGroupItem *group = createGroup(category);
        group->setGroupPixmap(documentErrorPixmap());
        group->exceptionGroup = true;
        if (group->childCount() > 0)
            continue;
        QStringList names;
        debugger->exceptionNames(category, names);
        for (const QString &name : qAsConst(names)) {
            auto *row = new BreakpointListItem(group, false);
            row->expression = name;
            const bool enabled
                    = first ? debugger->isExceptionCaughtByDefault(name) : previous.contains(name);
            applyState(row, enabled ? BreakpointEnabled : BreakpointDisabled);
            // applyState records an enabled exception only during a session, so outside one it is
            // recorded here; otherwise the next refresh would show it as disabled.
            if (!debugging() && enabled && !m_enabledExceptions.contains(name))
                m_enabledExceptions << name;
            row->updateLocationText();
        }
    }
}
