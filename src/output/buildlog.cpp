/*
 * Collects build output as a tree of rows and as plain text, showing one of the two at a time.
 * Lines enter through processOutput(), where a parser may turn them into diagnostics, or through
 * addMessage() and the group calls; addResult() fills the tree only. Stepping walks m_located,
 * whose slot number a row carries as its rtti(). beginGroup() and endGroup() move m_currentGroup,
 * the default parent, down and up. Bookmarks leave through locateBookmark() with their lines
 * mapped by the line tracker. Deleted rows report to rowDeleted(), which drops the pointers kept
 * to them.
 */
#include "output/buildlog.h"

#include "compat/q3action.h"
#include "compat/q3header.h"
#include "editcore/linetracker.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmarkdragobject.h"
#include "output/buildlogitem.h"
#include "output/diagnosticparser.h"
#include "output/outputlog.h"
#include "output/outputmainwindow.h"
#include "output/outputservices.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/svgiconengine.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QResizeEvent>
#include <QScrollBar>

#include <utility>

namespace {

// The category of the entries made by addMessage() and addProcessedOutput(); a bookmark given to
// addResult() keeps its own.
const QString buildResults = QStringLiteral("Build Results");

// The time diagnostics are stamped with. Asking the system for the local time costs a time
// zone look-up each time; rows arriving within a few milliseconds share one stamp.
QDateTime publishedNow()
{
    // The timer restarts only when the stamp is renewed, not when it is reused, so a steady flow
    // of rows cannot keep an old stamp alive: of rows at 0, 4 and 12 ms the first two share a
    // stamp and the third takes a new one.
    static QElapsedTimer age;
    static QDateTime now;
    if (!age.isValid() || age.elapsed() >= 10) {
        now = QDateTime::currentDateTime();
        age.start();
    }
    return now;
}

// A diagnostic's row reads as the compiler printed it, "main.c:6:15: expected expression", so
// that the place shows without opening the row; a title that already names its place (an
// include chain's "In file included from main.c:3") keeps its own words.
QString diagnosticText(const Bookmark &diagnostic)
{
    // Without a file or a positive line there is no place to put in front, so the title stands
    // alone.
    if (diagnostic.location.isEmpty() || diagnostic.line <= 0)
        return diagnostic.title;
    QString place = QFileInfo(diagnostic.location).fileName() + QLatin1Char(':')
                    + QString::number(diagnostic.line);
    if (diagnostic.title.contains(place))
        return diagnostic.title;
    // The column joins only after the check above, so a title that names just file and line is
    // already enough to be left as it is.
    if (diagnostic.column > 0)
        place += QLatin1Char(':') + QString::number(diagnostic.column);
    return place + QLatin1String(": ") + diagnostic.title;
}

// Stepping stops only where there is a place to open: an entry without a location (a
// message, or a note the log was given as text) is passed over.
bool isSteppable(const StoredBookmark &entry)
{
    return !entry.location().isEmpty();
}

// A yes/no choice; a settings file from when it was a number holds a count, any but 0 meaning yes.
bool plainStepping()
{
    if (!environmentSettings)
        return false;
    const EnvironmentPropertyValue *value
            = environmentSettings->option(EnvironmentOption::BuildLogPlainStepping);
    // Text that is no number converts to 0, so it means no unless toBool() says otherwise. Without
    // settings or without the option the answer is no as well.
    return value && (value->toBool() || value->effectiveText().toInt() != 0);
}

// Every BuildLogItem from row up to the top.
template<typename Visit>
void forEachUpwards(BuildLogItem *row, Visit visit)
{
    // The row itself is visited first, and a null row visits nothing, so callers can pass the
    // parent of a top-level row. Items of other classes are skipped but the climb goes on past
    // them.
    for (Q3ListViewItem *item = row; item; item = item->parent()) {
        if (auto *logRow = dynamic_cast<BuildLogItem *>(item))
            visit(logRow);
    }
}

} // namespace

BuildLogListView::BuildLogListView(BuildLog *log, QWidget *parent, const char *name)
    : AmbrelListView(parent, name)
    , m_log(log)
{}

Q3DragObject *BuildLogListView::dragObject()
{
    // Only a row whose bookmark has a severity above 0 can be dragged; for anything else, or
    // without a selection, a null drag object is returned.
    const auto *row = dynamic_cast<BuildLogItem *>(selectedItem());
    if (!row || row->bookmark().severity <= 0)
        return nullptr;
    return new BookmarkDragObject(viewport(), row->bookmark());
}

BuildLog::BuildLog(QWidget *parent, const char *name)
    : QStackedWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));

    m_listView = new BuildLogListView(this, this, "build-log-list-view");
    m_listView->addColumn(QStringLiteral("Message"), -1);
    m_listView->addColumn(QStringLiteral("Status"), -1);
    // Column 0 takes what the status column leaves; long rows wrap or are cut, never widen it.
    m_listView->setColumnWidthMode(0, Q3ListView::Manual);
    m_listView->header()->setStretchEnabled(true, 0);
    m_listView->listFlags = 0;
    // Sorting is off, so rows stay where they were inserted. newRowAfter() and bottomVisibleRow()
    // depend on that order.
    m_listView->setSorting(-1);
    m_listView->setRootIsDecorated(false);
    m_listView->setAllColumnsShowFocus(true);
    m_listView->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    m_listView->setColumnWidthMode(1, Q3ListView::Manual);
    m_listView->setColumnWidth(1, 180);
    m_listView->header()->hide();

    m_lineTracker = new FileLineTracker(this, "output-log-file-line-tracker", false);
    m_textView = new OutputLog(this);
    // A step may print without end: the plain text keeps its newest lines and says how many
    // went before them. Rows of diagnostics are kept whatever the text drops.
    m_textView->setDropNotice(QStringLiteral("(%1 earlier lines of output not kept)"));
    m_textView->setMaximumLines(MaximumTextLines);
    addWidget(m_listView);
    addWidget(m_textView);

    // These connections go by signature text: a slot whose name or parameter types change must be
    // changed here too, as a mismatch shows only at run time.
    connect(m_listView,
            SIGNAL(doubleClicked(Q3ListViewItem *)),
            this,
            SLOT(taskDoubleClicked(Q3ListViewItem *)));
    connect(m_listView,
            SIGNAL(returnPressed(Q3ListViewItem *)),
            this,
            SLOT(taskDoubleClicked(Q3ListViewItem *)));
    connect(m_listView,
            SIGNAL(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(taskContextMenuRequested(Q3ListViewItem *, const QPoint &, int)));
    connect(m_listView,
            SIGNAL(mouseButtonPressed(int, Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(taskMouseButtonPressed(int, Q3ListViewItem *, const QPoint &, int)));
    setCurrentWidget(m_listView);
}

BuildLog::~BuildLog()
{
    // The rows report their deletion to this log: they go while it is whole.
    delete m_listView;
}

void BuildLog::setParser(std::unique_ptr<DiagnosticParser> parser)
{
    // The log owns the parser and frees the previous one here. A null parser is allowed:
    // processOutput() then only writes plain text.
    m_parser = std::move(parser);
}

bool BuildLog::isMainBuildLog() const
{
    return Service<MainWindowInterface>::get().mainBuildLog() == this;
}

void BuildLog::rowDeleted(BuildLogItem *row)
{
    // Any deletion moves the generation on, which is how an open context menu learns that its row
    // pointer may be stale.
    ++m_rowGeneration;
    if (m_currentGroup == row)
        m_currentGroup = nullptr;
    if (m_lastTopLevel == row)
        m_lastTopLevel = nullptr;
    // A row's number does not prove that the slot is its own, since rows without an entry share
    // their number with the next entry. The slot itself stays, so stepping can still reach the
    // place without a row, and later slots keep their numbers.
    const int index = row->rtti();
    if (index >= 0 && index < locatedCount() && m_located[size_t(index)].row == row)
        m_located[size_t(index)].row = nullptr;
}

BuildLogItem *BuildLog::newRow(BuildLogItem *parent)
{
    BuildLogItem *row = newRowAfter(parent);
    // The back pointer is set here for both kinds of parent, so rows should be made through
    // newRow() and not through newRowAfter() directly.
    row->m_log = this;
    return row;
}

BuildLogItem *BuildLog::newRowAfter(BuildLogItem *parent)
{
    // The number is the slot the next appendLocated() will fill. A caller that wants the row to
    // own it must append before making another row. A group row takes no slot: with 7 entries
    // present it gets 7, and so does the first row made after it.
    const int index = locatedCount();
    if (parent) {
        // The parent remembers its last child, which saves a walk over all siblings for each row
        // added to a large group.
        auto *row = new BuildLogItem(parent, parent->lastChild(), index);
        parent->m_lastChild = row;
        return row;
    }
    // The remembered row is good only while it is still the last one at top level; if something
    // now follows it, or it has gained a parent, the end is searched for again.
    if (m_lastTopLevel && (m_lastTopLevel->parent() || m_lastTopLevel->nextSibling()))
        m_lastTopLevel = nullptr;
    if (!m_lastTopLevel) {
        Q3ListViewItem *last = nullptr;
        for (Q3ListViewItem *item = m_listView->firstChild(); item; item = item->nextSibling())
            last = item;
        m_lastTopLevel = dynamic_cast<BuildLogItem *>(last);
        if (last && !m_lastTopLevel) {
            // A row of another class at the end: insert after it all the same.
            auto *row = new BuildLogItem(m_listView, last, index);
            m_lastTopLevel = row;
            return row;
        }
    }
    auto *row = new BuildLogItem(m_listView, m_lastTopLevel, index);
    m_lastTopLevel = row;
    return row;
}

BuildLogItem *BuildLog::bottomVisibleRow() const
{
    // Starts from the remembered last row when nothing follows it, and otherwise walks the top
    // level to find the last one.
    Q3ListViewItem *row
            = m_lastTopLevel && !m_lastTopLevel->nextSibling() ? m_lastTopLevel : nullptr;
    if (!row) {
        for (Q3ListViewItem *item = m_listView->firstChild(); item; item = item->nextSibling())
            row = item;
    }
    // Goes down through open rows to the last child each time, since that is what is seen lowest.
    // A closed row ends the descent whatever it contains. An empty list gives null.
    while (row && row->isOpen() && row->firstChild()) {
        auto *logRow = dynamic_cast<BuildLogItem *>(row);
        Q3ListViewItem *last = logRow ? logRow->lastChild() : nullptr;
        if (!last) {
            for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
                last = child;
        }
        row = last;
    }
    return dynamic_cast<BuildLogItem *>(row);
}

bool BuildLog::isScrolledToBottom() const
{
    const QScrollBar *bar = m_listView->verticalScrollBar();
    // A missing or hidden scroll bar counts as being at the bottom.
    return !bar || !bar->isVisible() || bar->value() >= bar->maximum();
}

BuildLogItem *BuildLog::placeRow(BuildLogItem *parent)
{
    if (parent)
        return newRow(parent);
    Q3ListViewItem *selected = m_listView->selectedItem();
    // Decided before the new row exists, because afterwards the bottom row would be the new one
    // and the comparison could not match. The selection follows the output only when there is none
    // or it is on the bottom row; a row picked higher up stays selected.
    const bool follow = !selected || selected == bottomVisibleRow();
    BuildLogItem *row = newRow(nullptr);
    if (follow) {
        m_listView->setSelected(row, true);
        m_listView->setCurrentItem(row);
    }
    return row;
}

void BuildLog::applyLookFlags(BuildLogItem *row, int flags)
{
    // At most one look is applied, and the completed one wins when both flags are set. With
    // neither flag the row keeps its look.
    if (flags & BuildLogItem::CompletedLook)
        setGradient(row, AmbrelLinearGradient(AmbrelLinearGradient::Completed));
    else if (flags & BuildLogItem::InterruptedLook)
        setGradient(row, AmbrelLinearGradient(AmbrelLinearGradient::Failed));
}

void BuildLog::keepVisible(BuildLogItem *row, bool wasAtBottom)
{
    // A hidden log has nothing to scroll; laying out every row for each new one would make
    // filling a large hidden log quadratic.
    if (!row->parent() && wasAtBottom && m_listView->isVisible())
        m_listView->ensureItemVisible(row);
}

namespace {

// The picture of a group row by what it counts: errors, warnings, notes or none.
const QPixmap *groupPicture(const BuildLogItem *group)
{
    // The worst kind decides: one error among ten warnings gives the error picture, and the green
    // dot is left for a group with none of the three.
    return (group->fatalCount() > 0 || group->errorCount() > 0) ? errorPixmap()
           : group->warningCount() > 0                          ? warningPixmap()
           : group->noteCount() > 0                             ? messagePixmap()
                                                                : greenDotPixmap();
}

} // namespace

void BuildLog::countIntoAncestors(BuildLogItem *from, int kind)
{
    forEachUpwards(from, [kind](BuildLogItem *row) {
        // The return further down ends only the visit to this row. The climb continues, so the
        // ancestors above are still counted and refreshed.
        row->count(kind);
        row->refresh();
        // A group's picture follows its counts as they come, not only once it ends: a group
        // that a failure cut short never ends, and a green mark beside its errors would be
        // untrue. Top-level groups paint their state themselves.
        if (!row->parent() || row->childCount() == 0 || !row->customPixmap().isNull())
            return;
        const QPixmap *picture = groupPicture(row);
        // Pictures are compared by cache key, so a group that gets its hundredth warning is not
        // given the same picture again.
        const QPixmap *shown = row->pixmap(0);
        if (!shown || shown->cacheKey() != picture->cacheKey())
            row->setPixmap(0, *picture);
    });
}

void BuildLog::appendLocated(std::shared_ptr<const StoredBookmark> bookmark, BuildLogItem *row)
{
    // The new slot is the old size of the list, the number newRowAfter() gave to the row if no
    // entry was added in between.
    m_located.push_back(LocatedEntry{std::move(bookmark), row});
}

void BuildLog::trackLine(const Bookmark &bookmark)
{
    m_lineTracker->track(Path(bookmark.location), bookmark.line);
}

BuildLogItem *
BuildLog::addMessage(int buildIndex, BuildLogItem *parent, const QString &text, int flags)
{
    // "Idle" is a tick and not a message: it moves the animation of the parent and the rows above
    // it, and adds neither text nor row nor entry. The parent comes back in place of a new row,
    // which callers must tell apart.
    if (text == QLatin1String("Idle")) {
        forEachUpwards(parent, [](BuildLogItem *row) {
            if (row->advanceAnimation())
                row->repaint();
        });
        return parent;
    }
    addPlainOutput(buildIndex, text);

    // Read before the row is added, because a new row can lengthen the scroll range and the old
    // position would no longer be the end.
    const bool wasAtBottom = isScrolledToBottom();
    BuildLogItem *row = placeRow(parent);
    row->setMessage(text);
    row->refresh();
    row->applyFlags(uint(flags));

    // The kind within the flags serves as picture choice, as counter and as severity of the entry:
    // 2 is a note, 3 a warning, 4 and 5 are errors. A kind without a case, such as 1, leaves the
    // picture alone.
    const int kind = flags & BuildLogItem::KindMask;
    switch (kind) {
    case 0:
        row->setPixmap(
                0, (flags & BuildLogItem::MonospaceText) ? *textLinesPixmap() : *greenDotPixmap());
        break;
    case 2:
        row->setPixmap(0, *messagePixmap());
        break;
    case 3:
        row->setPixmap(0, *warningPixmap());
        break;
    case 4:
    case 5:
        row->setPixmap(0, *errorPixmap());
        break;
    default:
        break;
    }

    // Counting starts at the parent, so the message row does not count itself.
    // addProcessedOutput() and addResult() start at the row instead.
    if (!(flags & BuildLogItem::NotCounted))
        countIntoAncestors(parent, kind);
    if (flags & BuildLogItem::CompletedAtOnce)
        row->markCompleted();
    applyLookFlags(row, flags);

    // The entry has no location, so stepping and messagesAtLine() pass over it, but it still fills
    // the slot whose number the row carries.
    Bookmark entry;
    entry.category = buildResults;
    entry.title = text;
    entry.published = publishedNow();
    entry.severity = kind;
    appendLocated(std::make_shared<StoredBookmark>(std::move(entry)), row);
    keepVisible(row, wasAtBottom);
    return row;
}

BuildLogItem *BuildLog::addMessage(const QString &text, int flags)
{
    return addMessage(0, m_currentGroup, text, flags);
}

BuildLogItem *BuildLog::addCompleted(BuildLogItem *parent, const QString &text, int flags)
{
    BuildLogItem *row = addMessage(0, parent, text, flags);
    // "Idle" adds no row and answers the parent, which must not be completed by it.
    if (row && row != parent)
        row->markCompleted();
    return row;
}

BuildLogItem *BuildLog::addError(const QString &text, int flags)
{
    // The kind is or-ed in, so the caller's flags should leave those bits clear: a 1 passed along
    // would turn the 4 into a 5. As with the other short forms, the row is marked completed at
    // once.
    return addCompleted(m_currentGroup, text, flags | 4);
}

BuildLogItem *BuildLog::addError(BuildLogItem *parent, const QString &text, int flags)
{
    return addCompleted(parent, text, flags | 4);
}

BuildLogItem *BuildLog::addWarning(const QString &text, int flags)
{
    return addCompleted(m_currentGroup, text, flags | 3);
}

BuildLogItem *BuildLog::addNote(const QString &text, int flags)
{
    return addCompleted(m_currentGroup, text, flags | 2);
}

BuildLogItem *BuildLog::addSuccess(const QString &text, int flags)
{
    return addCompleted(m_currentGroup, text, flags);
}

BuildLogItem *
BuildLog::addSuccess(const QString &text, int flags, const QDateTime &start, int steps)
{
    BuildLogItem *row = addMessage(0, m_currentGroup, text, flags);
    // The same test as in addCompleted(): for "Idle" the answer is the current group, which must
    // not get these times and steps.
    if (row && row != m_currentGroup) {
        row->setStartTime(start);
        row->setStepTotal(steps);
        // Total and done get the same number, so the row stands for work that has run through all
        // its steps.
        row->setStepsDone(steps);
        row->markCompleted();
    }
    return row;
}

BuildLogItem *BuildLog::addGroupRow(
        BuildLogItem *parent, const QString &text, int flags, int buildIndex, bool withLook)
{
    // Group rows are written to the plain text like messages, but they are neither counted nor
    // given a slot in m_located, so stepping does not stop at them.
    addPlainOutput(buildIndex, text);
    const bool wasAtBottom = isScrolledToBottom();
    BuildLogItem *row = placeRow(parent);
    row->setMessage(text);
    row->refresh();
    row->applyFlags(uint(flags));
    row->setPixmap(0, *greenDotPixmap());
    if (withLook)
        applyLookFlags(row, flags);
    keepVisible(row, wasAtBottom);
    return row;
}

BuildLogItem *BuildLog::beginGroup(const QString &text, int flags, int buildIndex)
{
    // The new group goes under the current one and becomes the current one itself; each call
    // therefore needs an endGroup() without a group argument to come back up.
    m_currentGroup = addGroupRow(m_currentGroup, text, flags, buildIndex, true);
    return m_currentGroup;
}

BuildLogItem *
BuildLog::beginGroup(BuildLogItem *parent, const QString &text, int flags, int buildIndex)
{
    // The group is only returned, m_currentGroup stays as it is. The caller keeps the pointer,
    // passes it as parent, and ends it with the overload that takes a group. The look flags are
    // not applied here.
    return addGroupRow(parent, text, flags, buildIndex, false);
}

void BuildLog::endGroup(BuildLogItem *group, const QString &status, const QString &badge)
{
    if (!group)
        return;
    group->markCompleted();
    if (!status.isEmpty()) {
        // The status goes to the row and also as a line of its own to the plain text, which has no
        // status column.
        group->setStatusText(status);
        m_textView->append(status + QLatin1Char('\n'));
    }
    // A null badge leaves the row's badge as it is, while an empty one that is not null replaces
    // it. "%1" becomes the number of direct children: "%1 files" on a group with three children
    // reads "3 files".
    if (!badge.isNull())
        group->setBadge(
                QString(badge).replace(QLatin1String("%1"), QString::number(group->childCount())));
    // Top-level groups and groups with a picture of their own are left alone, by the same rule as
    // in countIntoAncestors().
    if (group->parent() && group->customPixmap().isNull())
        group->setPixmap(0, *groupPicture(group));
}

void BuildLog::endGroup(const QString &status, const QString &badge)
{
    // Without a current group the call does nothing, so one end too many does no harm.
    BuildLogItem *group = m_currentGroup;
    if (!group)
        return;
    endGroup(group, status, badge);
    // Ending a top-level group leaves no current group, and the next row goes to the top level.
    m_currentGroup = dynamic_cast<BuildLogItem *>(group->parent());
}

void BuildLog::endGroup(BuildLogItem *group, const Bookmark &location)
{
    if (!group)
        return;
    endGroup(group);
    // A group that got no rows becomes a row to open itself: it takes the location and can be
    // dragged if there is one. With children, those carry the places and the given location is not
    // used.
    if (group->childCount() == 0) {
        group->setBookmark(location);
        group->setDragEnabled(!location.location.isEmpty());
    }
}

BuildLogItem *BuildLog::processOutput(const QString &line, bool isErrorOutput)
{
    return processOutput(0, m_parser.get(), m_currentGroup, line, isErrorOutput);
}

BuildLogItem *BuildLog::processOutput(int buildIndex,
                                      DiagnosticParser *parser,
                                      BuildLogItem *parent,
                                      const QString &line,
                                      bool isErrorOutput)
{
    // The line goes to the plain text before the parser sees it, so the text holds lines that the
    // parser skips or cannot read. Those lines return null and add no row.
    addPlainOutput(buildIndex, line);
    if (!parser || parser->skip(line))
        return nullptr;
    Bookmark diagnostic;
    if (!parser->parse(line, diagnostic, isErrorOutput))
        return nullptr;
    return addProcessedOutput(buildIndex, parent, diagnostic);
}

BuildLogItem *
BuildLog::addProcessedOutput(int buildIndex, BuildLogItem *parent, Bookmark diagnostic)
{
    Q_UNUSED(buildIndex)
    BuildLogItem *row = newRow(parent);
    row->setMessage(diagnosticText(diagnostic));
    row->refresh();

    if (parent && diagnostic.title.startsWith(QLatin1String("Info:"))
        && parent->message().startsWith(QLatin1String("Linking"))) {
        // Starts above the parent: the rows around the linking step are opened, while the step's
        // own row keeps its state.
        for (Q3ListViewItem *up = parent->parent(); up; up = up->parent()) {
            if (dynamic_cast<BuildLogItem *>(up))
                up->setOpen(true);
        }
    }
    // An error is what the user has to read: it is shown, not folded behind its group's badge.
    if (diagnostic.severity >= 4) {
        // Starts at the parent itself, so that the new row is visible at every level.
        for (Q3ListViewItem *up = parent; up; up = up->parent()) {
            if (dynamic_cast<BuildLogItem *>(up))
                up->setOpen(true);
        }
    }

    // Added to the flags the row already has, so none of them is lost.
    row->applyFlags(row->flags() | BuildLogItem::WrapText);

    diagnostic.category = buildResults;
    diagnostic.published = publishedNow();
    // Severity and location are read here because the bookmark is moved into the row below and
    // must not be used after that.
    const int severity = diagnostic.severity;
    const bool located = !diagnostic.location.isEmpty();
    // Only a line that can be opened and is more than plain output is followed through later edits
    // of its file.
    if (located && severity > 0 && diagnostic.line > 0)
        trackLine(diagnostic);
    row->setBookmark(std::move(diagnostic));
    row->setDragEnabled(located);

    // Counting starts at the row, which thus holds its own severity in its counters. It has no
    // children yet, so the picture step passes over it.
    countIntoAncestors(row, severity);

    // A diagnostic of severity 0 shows as a row but gets no slot. The slot shares the bookmark
    // with the row instead of holding a second copy.
    if (severity > 0)
        appendLocated(row->sharedBookmark(), row);
    return row;
}

void BuildLog::addPlainOutput(int buildIndex, const QString &text)
{
    // Output of a numbered build is marked with its number: index 2 turns "done" into "2> done".
    // Index 0 writes the text as it is.
    if (buildIndex > 0)
        m_textView->append(QString::number(buildIndex) + QLatin1String("> ") + text
                           + QLatin1Char('\n'));
    else
        m_textView->append(text + QLatin1Char('\n'));
}

BuildLogItem *BuildLog::addResult(const Bookmark &result, int flags)
{
    // A position of -1 with length 0 means that nothing in the row is highlighted.
    return addResult(m_currentGroup, result, flags, -1, 0);
}

BuildLogItem *BuildLog::addResult(const Bookmark &result, int flags, int position, int length)
{
    return addResult(m_currentGroup, result, flags, position, length);
}

BuildLogItem *BuildLog::addResult(
        BuildLogItem *group, const Bookmark &result, int flags, int position, int length)
{
    // Unlike messages and diagnostics, results are not written to the plain text.
    const bool wasAtBottom = isScrolledToBottom();
    BuildLogItem *row = placeRow(group);
    row->setBookmark(result);
    row->setDragEnabled(!result.location.isEmpty());

    QString text = result.title;
    if (flags & BuildLogItem::Compact) {
        const QString path = QDir::fromNativeSeparators(result.location);
        text = path + QLatin1Char(':') + result.title;
        // The position counts within the title, so it moves by the path and the colon put in
        // front. With "src/a.c" and the title "int x;", position 4 becomes 4 + 7 + 1 = 12, still
        // the "x". A negative position stays as it is.
        if (position >= 0)
            position += path.length() + 1;
    }
    row->setMessage(text);
    row->refresh();
    row->applyFlags(uint(flags));
    const QColor color(0, 102, 204);
    // The row is repainted only if the highlight differs from what it already has.
    if (row->highlightStart != position || row->highlightLength != length
        || row->highlightColor != color) {
        row->highlightStart = position;
        row->highlightLength = length;
        row->highlightColor = color;
        row->repaint();
    }
    keepVisible(row, wasAtBottom);
    if (!result.location.isEmpty() && result.line > 0)
        trackLine(result);
    countIntoAncestors(row, result.severity);
    // Results get a slot whatever their severity, so stepping reaches those with severity 0 too.
    appendLocated(row->sharedBookmark(), row);
    return row;
}

void BuildLog::terminated(BuildLogItem *row)
{
    if (row)
        row->markCompleted(true);
}

void BuildLog::setGradient(BuildLogItem *row, const AmbrelLinearGradient &look)
{
    if (row)
        row->setLook(look);
}

void BuildLog::setPixmap(BuildLogItem *row, const QPixmap &picture)
{
    if (row)
        row->setCustomPixmap(picture);
}

void BuildLog::clear()
{
    m_lineTracker->clear();
    // Both row pointers are dropped before the rows go, so nothing points at a deleted row even
    // for a moment.
    m_currentGroup = nullptr;
    m_lastTopLevel = nullptr;
    m_listView->clear();
    m_textView->clear();
    // The rows are gone by now, each having reported to rowDeleted(). The parser and the chosen
    // view are kept for the next build.
    m_located.clear();
    m_currentLocatedIndex = -1;
    // Sent last, so that receivers find an empty log.
    emit cleared();
}

void BuildLog::fileLinesChanged(const Path &file, int line, int delta)
{
    m_lineTracker->changed(file, line, delta);
}

void BuildLog::showView(int mode)
{
    m_viewMode = mode;
    // Mode 1 shows the plain text, and any other value shows the list. Both views are filled all
    // the time, so switching loses nothing.
    setCurrentWidget(mode == 1 ? static_cast<QWidget *>(m_textView) : m_listView);
}

void BuildLog::scrollToTop()
{
    // Both views move, the hidden one included, so that a later switch also starts at the top.
    if (Q3ListViewItem *first = m_listView->firstChild()) {
        m_listView->setSelected(first, true);
        m_listView->setCurrentItem(first);
        m_listView->ensureItemVisible(first);
    }
    m_textView->setContentsPos(0, 0);
}

void BuildLog::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // The list has its new width, and its header too; the list view left the stretching message
    // column as it was while it handled its resize, so a log resized in view (a pane that grows
    // with its window) would keep the rows of its old width.
    m_listView->header()->adjustHeaderSize();
    if (Q3ListViewItem *current = m_listView->currentItem())
        m_listView->ensureItemVisible(current);
}

Bookmark BuildLog::mappedBookmark(const Bookmark &bookmark) const
{
    Bookmark copy = bookmark;
    int mapped = 0;
    // Only positive lines are looked up; anything else stays at 0 and takes the branch without a
    // position. The row's own bookmark is not changed, as the mapping works on a copy.
    if (copy.line > 0)
        mapped = m_lineTracker->currentLine(Path(copy.location), copy.line);
    if (mapped > 0) {
        copy.line = mapped;
    } else {
        // The line is gone (or was never known): open the file without a position.
        copy.line = 0;
        copy.column = -1;
        copy.length = -1;
    }
    return copy;
}

void BuildLog::locate(int index)
{
    // Stored before the range check on purpose: the -1 of a finished search resets the stepping,
    // and the next locateNext() starts again from the first entry.
    m_currentLocatedIndex = index;
    if (index < 0 || index >= locatedCount())
        return;
    const LocatedEntry &entry = m_located[size_t(index)];
    // The row may have been deleted since. The place is still sent out then, only without a
    // selection.
    if (entry.row) {
        m_listView->setSelected(entry.row, true);
        m_listView->setCurrentItem(entry.row);
        m_listView->ensureItemVisible(entry.row);
    }
    emit locateBookmark(mappedBookmark(entry.bookmark->bookmark()));
}

int BuildLog::locateNextIndex() const
{
    const int n = locatedCount();
    if (n == 0)
        return -1;
    // Plain stepping goes through the entries in the order they came, whatever their severity.
    if (plainStepping()) {
        for (int next = qMax(0, m_currentLocatedIndex + 1); next < n; ++next) {
            if (isSteppable(*m_located[size_t(next)].bookmark))
                return next;
        }
        return -1;
    }
    const bool hasCurrent = m_currentLocatedIndex >= 0 && m_currentLocatedIndex < n;
    // By severity, all entries of one level come before the next lower one. For severities 3, 4,
    // 3, 4, all with title and location, the stops are 1, 3, 0, 2: both errors first, then from
    // the top again for the warnings. Without a current entry the search begins at 5, the highest
    // level looked for.
    int sought = hasCurrent ? m_located[size_t(m_currentLocatedIndex)].bookmark->severity() : 5;
    int from = hasCurrent ? m_currentLocatedIndex + 1 : 0;
    for (; sought >= 0; --sought) {
        for (int i = qMax(0, from); i < n; ++i) {
            const StoredBookmark &b = *m_located[size_t(i)].bookmark;
            if (b.severity() == sought && !b.title().isEmpty() && isSteppable(b))
                return i;
        }
        // Only the first level continues from the current entry; each lower level is searched from
        // the start of the list.
        from = 0;
    }
    return -1;
}

int BuildLog::locatePreviousIndex() const
{
    const int n = locatedCount();
    if (n == 0)
        return -1;
    const auto *selected = dynamic_cast<BuildLogItem *>(m_listView->selectedItem());
    // Without a selected row, stepping back starts past the last entry, so that the last
    // entry itself is the first one found.
    const int start = selected ? selected->rtti() : n;
    if (plainStepping()) {
        // A selected group row carries the number of the entry after it, so stepping back from it
        // looks at the entries that came before the group. The upper bound n covers a group at the
        // end, which has no entry after it.
        for (int previous = qMin(start < 0 ? n : start, n) - 1; previous >= 0; --previous) {
            if (isSteppable(*m_located[size_t(previous)].bookmark))
                return previous;
        }
        return -1;
    }
    const bool hasCurrent = m_currentLocatedIndex >= 0 && m_currentLocatedIndex < n;
    int sought = hasCurrent ? m_located[size_t(m_currentLocatedIndex)].bookmark->severity() : 5;
    // With a current entry the search starts before the selected row's entry; without one it
    // starts at that entry itself, never after it.
    int from = hasCurrent ? start - 1 : qMin(start, n - 1);
    for (; sought >= 0; --sought) {
        if (from < n) {
            for (int i = from; i >= 0; --i) {
                const StoredBookmark &b = *m_located[size_t(i)].bookmark;
                if (b.severity() == sought && !b.title().isEmpty() && isSteppable(b))
                    return i;
            }
        }
        // The lower levels are searched from the last entry back. With severities 3, 4, 3, 4 and
        // entry 3 current and selected, the stops are 1, then 2, then 0. The level goes down in
        // this direction too.
        from = n - 1;
    }
    return -1;
}

void BuildLog::reachedEnd(bool forward)
{
    const bool main = isMainBuildLog();
    if (main) {
        emit note(forward ? QStringLiteral("No more errors")
                          : QStringLiteral("No previous errors"));
        Service<OutputServices::Editors>::get().closeDiagnosticPopup();
    } else {
        emit note(forward ? QStringLiteral("No more tags") : QStringLiteral("No previous tags"));
    }
    // Without a selection the next step back starts at the end of the list; together with the
    // index reset by locate(-1) this lets stepping wrap round on the next call.
    if (Q3ListViewItem *selected = m_listView->selectedItem())
        m_listView->setSelected(selected, false);
}

void BuildLog::locateNext()
{
    const int index = locateNextIndex();
    // Called for -1 as well, because locate() then resets the current index; reachedEnd() runs
    // afterwards.
    locate(index);
    if (index == -1)
        reachedEnd(true);
}

void BuildLog::locatePrevious()
{
    const int index = locatePreviousIndex();
    locate(index);
    if (index == -1)
        reachedEnd(false);
}

void BuildLog::activateRow(BuildLogItem *row)
{
    if (!row || std::as_const(*row).bookmark().location.isEmpty())
        return;
    const int index = row->rtti();
    // Opening a row makes it the place to step on from, but only if the slot belongs to it. A
    // group row that shares its number with the next entry must not move the stepping position.
    if (index >= 0 && index < locatedCount() && m_located[size_t(index)].row == row)
        m_currentLocatedIndex = index;
    emit locateBookmark(mappedBookmark(std::as_const(*row).bookmark()));
}

void BuildLog::taskDoubleClicked(Q3ListViewItem *item)
{
    activateRow(dynamic_cast<BuildLogItem *>(item));
}

void BuildLog::taskMouseButtonPressed(int button,
                                      Q3ListViewItem *item,
                                      const QPoint &globalPos,
                                      int column)
{
    // The list draws no expanders at the top level, so a left press near the left edge of a
    // top-level row with children stands in for one.
    if (button != Qt::LeftButton || column != 0 || !item || item->parent()
        || item->childCount() == 0) {
        return;
    }
    const QPoint local = m_listView->mapFromGlobal(globalPos);
    // The zone is 30 pixels wide, measured from the inner edge of the list: a press at 12 toggles
    // the row, one at 30 does not.
    if (local.x() - m_listView->contentsRect().left() >= 30)
        return;
    item->setOpen(!item->isOpen());
}

void BuildLog::fillContextMenu(AmbrelPopupMenu *menu, BuildLogItem *row)
{
    if (row)
        menu->insertItem(*copyIcon(), QStringLiteral("&Copy Line"), this, SLOT(copy()));
    menu->insertItem(QStringLiteral("Copy &All"), this, SLOT(copyAll()));
    const int clearId = menu->insertItem(QStringLiteral("Clea&r"), this, SLOT(clear()));
    // Clearing stays visible in the menu but is disabled while the debug state is 1.
    menu->setItemEnabled(clearId, Service<MainWindowInterface>::get().debugState() != 1);
    if (row && !std::as_const(*row).bookmark().location.isEmpty()) {
        const Bookmark &bookmark = std::as_const(*row).bookmark();
        QString text
                = QStringLiteral("&Locate \"%1\"").arg(QFileInfo(bookmark.location).fileName());
        if (bookmark.line >= 1)
            text += QStringLiteral(", line %1").arg(bookmark.line);
        menu->insertSeparator();
        const int locateId = menu->insertItem(text);
        // Rows may be deleted while the menu is open: a deletion changes the generation.
        const quint64 generation = m_rowGeneration;
        connect(menu->findItem(locateId), &QAction::triggered, this, [this, row, generation] {
            // The check covers the deletion of any row, not just this one: after a clear during
            // the open menu the choice does nothing, and the captured pointer is not touched.
            if (generation == m_rowGeneration)
                activateRow(row);
        });
    }
    if (isMainBuildLog()) {
        const QList<Q3Action *> actions = Service<OutputMainWindow>::get().buildActions();
        if (!actions.isEmpty()) {
            menu->insertSeparator();
            for (Q3Action *action : actions) {
                // The actions belong to the main window and are only added to this menu; a null
                // entry in the list is skipped.
                if (action)
                    action->addTo(menu);
            }
        }
    }
}

void BuildLog::taskContextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column)
{
    Q_UNUSED(column)
    AmbrelPopupMenu menu(this);
    fillContextMenu(&menu, dynamic_cast<BuildLogItem *>(item));
    // exec() returns once the menu has closed, so the menu can live on the stack. Events are still
    // handled meanwhile, which is why rows can vanish while it is open.
    menu.exec(pos);
}

void BuildLog::copy()
{
    if (Q3ListViewItem *selected = m_listView->selectedItem())
        QApplication::clipboard()->setText(selected->text(0));
}

void BuildLog::copyAll()
{
    QStringList lines;
    // Depth first in tree order, without recursion: logs can nest deeply.
    Q3ListViewItem *item = m_listView->firstChild();
    int depth = 0;
    while (item) {
        // Two spaces of indentation per level, from column 0 alone. Rows inside closed groups are
        // copied too, since the walk follows the tree and not what is visible.
        lines.append(QString(2 * depth, QLatin1Char(' ')) + item->text(0));
        if (item->firstChild()) {
            item = item->firstChild();
            ++depth;
            continue;
        }
        // After the last child the walk climbs until some ancestor has a next sibling, taking one
        // off the depth for each level. Climbing past the top level gives null and ends the outer
        // loop.
        while (item && !item->nextSibling()) {
            item = item->parent();
            --depth;
        }
        if (item)
            item = item->nextSibling();
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool BuildLog::messagesAtLine(const QString &file, int line, QString &text) const
{
    // Emptied first, so the caller's text holds nothing old when no entry matches and the answer
    // is false.
    text = QString();
    const Path path(file);
    for (const LocatedEntry &entry : m_located) {
        const StoredBookmark &b = *entry.bookmark;
        if (b.location().isEmpty() || !(Path(b.location()) == path))
            continue;
        int entryLine = b.line();
        // The stored line is mapped by the tracker before it is compared, so the caller passes the
        // line as it stands in the file now. A negative line means none and is compared unmapped.
        if (entryLine >= 0)
            entryLine = m_lineTracker->currentLine(path, entryLine);
        if (entryLine != line)
            continue;
        // Several entries on one line give one title per row of text, in the order they were
        // logged.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += b.title();
    }
    return !text.isEmpty();
}
