/*
 * Keeps a list of user expressions, evaluates them and stores them. A new or retyped expression
 * goes through addWatch(), which has the view evaluate it and, when that throws, leaves a failed
 * row for a later refresh() to try again. Settings and sessions are read through replaceWatches(),
 * which raises m_loading so that rows are added without a save or an edit row in between.
 * m_pendingRow marks the row being retyped, so that a failure is shown in it and not in another
 * row. Changes to the list end in saveWatches(), which writes the settings only if the list
 * differs from them.
 */
#include "debugger/views/watchwindow.h"

#include "compat/q3listview.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/variableformat.h"
#include "debugger/views/variableviewitem.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/parserexception.h"
#include "widgets/mainwindowinterface.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTimer>

namespace {

// The periods in milliseconds, matched by index with the texts below. The combo index is also what
// the settings keep, so reordering the entries would change what a stored index means.
constexpr int watchRefreshPeriods[] = {0, 500, 1000, 2000, 3000, 4000, 5000};
const char *const watchPeriodTexts[] = {"Off", "500 ms", "1 s", "2 s", "3 s", "4 s", "5 s"};

// Returned by reference so that the constructor can claim the pointer and the destructor can
// release it.
WatchWindow *&watchWindowInstance()
{
    static WatchWindow *window = nullptr;
    return window;
}

// Marks the direct children of a row whose expression failed or was replaced, so that the next
// removal of stale rows takes them. The row itself is not marked and stays.
void markChildrenStale(VariableViewItem *row)
{
    for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling()) {
        if (auto *member = dynamic_cast<VariableViewItem *>(child))
            member->markStale();
    }
}

} // namespace

WatchVariableView::WatchVariableView(QWidget *parent)
    : VariableView(parent, UserWatches)
{}

// Evaluates the rows with an expression one after another, each under its own file and line but
// all in the given frame. A row that throws turns into a failed row and the walk goes on with the
// next, so one bad watch does not hide the others.
void WatchVariableView::refresh(const void *frame)
{
    // Only the outermost call saves and restores the sort order. A nested call that saved it again
    // could store the switched-off sorting as the user's choice.
    if (m_refreshDepth++ == 0) {
        // Rows keep their places while they are walked; the user's sort order comes back.
        m_savedSortColumn = sortColumn;
        m_savedSortAscending = sortAscending;
        Q3ListView::setSorting(-1);
    }
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        // The edit row has no expression and is passed over.
        if (!row || row->text(0).isEmpty())
            continue;
        setCurrentParent(row);
        DebugContext context;
        context.frame = frame;
        context.file = row->file;
        context.line = row->line;
        try {
            evaluate(context, row->text(0), row->key());
        } catch (const ParserException &e) {
            // The error text takes the place of the value, and column 1 is closed to typing, as
            // there is no value to assign to. The expression, key, file and line stay, so the next
            // refresh can try again.
            row->state = VariableViewItem::Failed;
            row->clearColumns();
            row->setText(1, e.message());
            row->setRenameEnabled(1, false);
            markChildrenStale(row);
        } catch (const MemoryAccessException &e) {
            row->state = VariableViewItem::Failed;
            row->clearColumns();
            row->setText(1, e.message());
            row->setRenameEnabled(1, false);
            markChildrenStale(row);
        }
    }
    setCurrentParent(nullptr);
    if (--m_refreshDepth == 0) {
        Q3ListView::setSorting(m_savedSortColumn, m_savedSortAscending);
        updateActions(selectedRow());
    }
    // Removal waits until the walk is over, because deleting rows during it could break the chain
    // of siblings.
    deleteStaleItems(firstChild());
    setCurrentParent(nullptr);
    updateActions(selectedRow());
}

WatchWindow::WatchWindow(QWidget *parent)
    : VariableWindow(parent)
{
    setObjectName(QStringLiteral("watch-window"));
    setWindowTitle(QStringLiteral("Watch"));
    // The first window made becomes the program's; a later one leaves the pointer alone while it
    // is set.
    if (!watchWindowInstance())
        watchWindowInstance() = this;
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("&Refresh:"), this);
    m_periodCombo = new QComboBox(this);
    m_periodCombo->setObjectName(QStringLiteral("watch-refresh-period"));
    for (const char *text : watchPeriodTexts)
        m_periodCombo->addItem(QString::fromLatin1(text));
    label->setBuddy(m_periodCombo);
    bar->addWidget(label);
    bar->addWidget(m_periodCombo);
    bar->addStretch(1);
    // Relies on the QVBoxLayout made by VariableWindow's constructor. The bar is added before
    // setView(), which puts it above the view.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    setView(new WatchVariableView(this));
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &WatchWindow::timerUpdate);
    connect(m_periodCombo,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &WatchWindow::comboActivated);
    connect(view(),
            QOverload<Q3ListViewItem *, int, const QString &>::of(&Q3ListView::itemRenamed),
            this,
            &WatchWindow::renamedItem);
    connect(view(),
            QOverload<Q3ListViewItem *, const QPoint &, int>::of(&Q3ListView::clicked),
            this,
            &WatchWindow::clickedItem);
    connect(view(), &VariableView::watchesEdited, this, &WatchWindow::saveWatches);
    // Needs the view, so it comes after setView().
    loadWatches();
    if (EnvironmentPropertyValue *period
        = environmentOption(EnvironmentOption::WatchRefreshPeriod)) {
        // A stored index outside the table is brought to its nearest end: 9 becomes 6, which is "5
        // s", and -1 becomes 0, which is "Off".
        const int index = qBound(0, period->toInt(), int(std::size(watchRefreshPeriods)) - 1);
        m_periodCombo->setCurrentIndex(index);
        // Called directly because setCurrentIndex() does not emit activated(), which reports only
        // the user's choices. Without it the timer would not start.
        comboActivated(index);
    }
}

WatchWindow::~WatchWindow()
{
    // Another window may hold the pointer, so it is cleared only by the one that set it.
    if (watchWindowInstance() == this)
        watchWindowInstance() = nullptr;
}

WatchWindow *WatchWindow::instance()
{
    return watchWindowInstance();
}

WatchVariableView *WatchWindow::watchView() const
{
    // The cast holds because the constructor passes a WatchVariableView to setView().
    return static_cast<WatchVariableView *>(view());
}

int WatchWindow::periodOfIndex(int index)
{
    // Index 2 gives 1000, while -1 and 7 give 0 like "Off", so a wrong index stops the timer
    // instead of reading past the table.
    return index >= 0 && index < int(std::size(watchRefreshPeriods)) ? watchRefreshPeriods[index]
                                                                     : 0;
}

// The name is what the row shows and the key is what identifies it. A key already watched only
// moves the selection. Otherwise the view evaluates the expression, and on failure the row is
// filled in here with the error. renamedItem() calls this with m_pendingRow set, replaceWatches()
// with m_loading set.
void WatchWindow::addWatch(const Path &file, int line, const QString &name, const QString &key)
{
    if (key.isEmpty())
        return;
    VariableView *list = view();
    if (VariableViewItem *row = watchOfKey(key)) {
        list->setSelected(row, true);
        list->ensureItemVisible(row);
        return;
    }
    DebuggerMainWindow &window = Service<DebuggerMainWindow>::get();
    try {
        // Without a parent the new row goes to the top level, where rowsWithKey(nullptr, key)
        // looks for it below.
        list->setCurrentParent(nullptr);
        DebugContext context;
        context.frame = window.selectedFrame();
        context.file = file;
        context.line = line;
        list->evaluate(context, name, key);
        // The edit row stays last (it may be open for typing, so it is moved, not remade).
        Q3ListViewItem *last = list->lastChild();
        if (VariableViewItem *editRow = firstEditRow(); editRow && editRow != last)
            editRow->moveItem(last);
        list->updateActions(dynamic_cast<VariableViewItem *>(list->selectedItem()));
        // The source position is kept in the row because refresh() builds the context from it each
        // time.
        for (VariableViewItem *row : list->rowsWithKey(nullptr, key)) {
            row->setRenameEnabled(0, true);
            row->file = file;
            row->line = line;
        }
    } catch (const ParserException &e) {
        // A QPointer, so it reads as null if the row was deleted during the evaluation; a new row
        // is then made.
        VariableViewItem *row = m_pendingRow;
        if (!row)
            row = new VariableViewItem(list, nullptr);
        // Without a debugger the row's place matters: a watch read back from the settings or
        // added before debugging keeps the order the user gave.
        if (!m_pendingRow && m_loading) {
            Q3ListViewItem *last = list->lastChild();
            // A row cannot be moved behind itself.
            if (last != row)
                row->moveItem(last);
        }
        row->setRenameEnabled(0, true);
        row->reset();
        row->setText(0, name);
        row->clearColumns();
        row->setText(1, e.message());
        row->state = VariableViewItem::Failed;
        row->file = file;
        row->line = line;
        // The failed row gets its key as well, so that watchOfKey() finds it and saveWatches()
        // keeps it.
        row->setKey(key);
        row->format = getDisplayRadix();
    } catch (const MemoryAccessException &e) {
        VariableViewItem *row = m_pendingRow;
        if (!row)
            row = new VariableViewItem(list, nullptr);
        row->setRenameEnabled(0, true);
        row->reset();
        row->setText(0, name);
        row->clearColumns();
        row->setText(1, e.message());
        row->state = VariableViewItem::Failed;
        row->file = file;
        row->line = line;
        row->setKey(key);
        row->format = getDisplayRadix();
    }
    // While the settings are read back, the edit row comes once, after the last watch.
    if (!m_loading)
        list->ensureEditRow();
    saveWatches();
}

// Rows without text are not watches and do not count. With one match the lookup by key is enough;
// with two or more the list is walked, so that the answer follows the order on screen and not that
// of the lookup.
VariableViewItem *WatchWindow::watchOfKey(const QString &key) const
{
    VariableViewItem *found = nullptr;
    int watches = 0;
    for (VariableViewItem *row : view()->rowsWithKey(nullptr, key)) {
        if (!row->text(0).isEmpty()) {
            found = row;
            ++watches;
        }
    }
    if (watches < 2)
        return found;
    // Several rows share the key: the first in the list's order.
    for (Q3ListViewItem *item = view()->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && !row->text(0).isEmpty() && row->key() == key)
            return row;
    }
    return found;
}

VariableViewItem *WatchWindow::firstEditRow() const
{
    // While the watches are read back there is no edit row yet (it comes once, after the last
    // watch): no walk over the watches added so far.
    if (m_loading)
        return nullptr;
    for (Q3ListViewItem *item = view()->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        // The row being retyped is about to become a watch, so it must not be taken for the edit
        // row even if its text is empty.
        if (row && row != m_pendingRow && row->text(0).isEmpty())
            return row;
    }
    return nullptr;
}

// The file and line are ignored and the shown expression is compared, not the key. Of several rows
// with the same expression, only the first goes.
void WatchWindow::removeWatch(const Path &, int, const QString &expression)
{
    VariableView *list = view();
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && !row->text(0).isEmpty() && row->text(0) == expression) {
            row->markStale();
            list->purgeStaleItems();
            list->ensureEditRow();
            list->updateActions(dynamic_cast<VariableViewItem *>(list->selectedItem()));
            saveWatches();
            // The purge may have deleted the item the loop stands on, so the walk must not go on.
            return;
        }
    }
}

// Text typed into column 0 adds or changes a watch, and empty text deletes the row. A retyped row
// is emptied of its children and used again by addWatch(), so it keeps its place, file and line.
void WatchWindow::renamedItem(Q3ListViewItem *item, int column, const QString &text)
{
    // Values typed into column 1 are the view's (an assignment).
    if (column != 0)
        return;
    VariableView *list = view();
    auto *row = dynamic_cast<VariableViewItem *>(item);
    // Trims the ends and reduces inner blanks to one, so " a  +  b " is watched as "a + b", both
    // as name and as key.
    const QString simplified = text.simplified();
    if (!simplified.isEmpty()) {
        for (Q3ListViewItem *other = list->firstChild(); other; other = other->nextSibling()) {
            auto *watch = dynamic_cast<VariableViewItem *>(other);
            if (watch && !watch->text(0).isEmpty() && watch->key() == text) {
                list->setSelected(watch, true);
                // Puts back the text noted by clickedItem() before the edit, so the refused
                // expression does not stay in the row.
                if (item)
                    item->setText(0, m_lastClickedText);
                Service<MainWindowInterface>::get().showStatusMessage(
                        QStringLiteral("'%1' already watched").arg(simplified));
                return;
            }
        }
        if (row) {
            markChildrenStale(row);
            list->purgeStaleItems();
            // Deleting a child takes it out of the row, so firstChild() moves on and the loop
            // ends. The members belonged to the old expression.
            while (Q3ListViewItem *child = row->firstChild())
                delete child;
            list->setReuseRow(row);
            // While this is set, the failure branches of addWatch() fill this row instead of
            // making a new one.
            m_pendingRow = row;
            row->setOpen(false);
            row->setExpandable(false);
            // Copied, because addWatch() takes the file by reference and writes to the row's own
            // file while it runs.
            const Path file = row->file;
            const int line = row->line;
            try {
                addWatch(file, line, simplified, simplified);
            } catch (...) {
                // The marks are cleared on this way out too, or the next failing watch would
                // overwrite this row.
                list->setReuseRow(nullptr);
                m_pendingRow = nullptr;
                throw;
            }
            list->setReuseRow(nullptr);
            m_pendingRow = nullptr;
        }
    } else if (row) {
        delete row;
    }
    // The edit row may just have become a watch or been deleted, so a fresh one is asked for.
    list->ensureEditRow();
    saveWatches();
}

void WatchWindow::clickedItem(Q3ListViewItem *item, const QPoint &, int)
{
    // Noted on every click on a row, since the click comes before the edit that may have to be
    // undone.
    if (item)
        m_lastClickedText = item->text(0);
}

// Moves the watches of a file along with its lines; a positive delta means lines inserted at the
// given line, a negative one lines deleted from there. Rows above that line stay as they are.
void WatchWindow::editorLinesChanged(const Path &file, int line, int delta)
{
    VariableView *list = view();
    bool stale = false;
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (!row || row->text(0).isEmpty() || row->file != file || row->line < line)
            continue;
        if (delta > 0) {
            // With 3 lines inserted at 10, a watch on 10 moves to 13 and one on 9 stays.
            row->line += delta;
        } else if (row->line < line - delta) {
            row->markStale();
            stale = true;
        } else {
            row->line += delta;
        }
    }
    // The watches of deleted lines go with their lines.
    if (stale) {
        // Purged after the walk, which still needs the marked rows to reach their siblings.
        list->purgeStaleItems();
        list->ensureEditRow();
    }
    saveWatches();
}

void WatchWindow::timerUpdate()
{
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    // Only while the target runs: when it is stopped the stop itself refreshed the rows, and
    // without a debugging session every watch would turn into an error.
    if (window.debugState() != 2 || !isVisible() || debuggerWindow.isTargetAccessHeld()
        || view()->isRenaming())
        return;
    // A running target has no selected frame, so the watches are evaluated without one. A skipped
    // tick is made up by the next, as the timer repeats.
    view()->refresh(nullptr);
}

void WatchWindow::comboActivated(int index)
{
    // Stopped first, so that period 0 simply leaves it off.
    m_refreshTimer->stop();
    const int period = periodOfIndex(index);
    if (period > 0)
        m_refreshTimer->start(period);
    if (EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::WatchRefreshPeriod)) {
        // Writes the index and not the period, and only if it differs, so restoring the stored
        // choice does not write it again.
        if (option->toInt() != index)
            option->setValue(QString::number(index));
    }
}

QList<WatchWindow::WatchEntry> WatchWindow::watchEntries() const
{
    QList<WatchEntry> entries;
    for (Q3ListViewItem *item = view()->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (!row || row->text(0).isEmpty())
            continue;
        // The values follow the order of WatchEntry's fields; reordering the fields would change
        // what goes where.
        entries.append({row->line, row->file, row->text(0), row->key()});
    }
    return entries;
}

// m_loading is up from before the clearing until the edit row is back. Meanwhile addWatch()
// neither looks for an edit row nor makes one, and saveWatches() returns at once, so a half-read
// list cannot overwrite the stored one.
void WatchWindow::replaceWatches(const QList<WatchEntry> &entries)
{
    m_loading = true;
    view()->clear();
    // A key given again is the watch already added (as addWatch selects it): left out here,
    // so that a long list costs one pass.
    QSet<QString> keys;
    keys.reserve(entries.size());
    for (const WatchEntry &entry : entries) {
        if (entry.key.isEmpty() || keys.contains(entry.key))
            continue;
        addWatch(entry.file, entry.line, entry.name, entry.key);
        // An entry without a name makes a row that does not count as a watch, so its key is not
        // held against a later entry.
        if (!entry.name.isEmpty())
            keys.insert(entry.key);
    }
    view()->ensureEditRow();
    // Lowered before the save, which would otherwise do nothing.
    m_loading = false;
    saveWatches();
}

void WatchWindow::saveWatches()
{
    EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::WatchExpressions);
    if (!option || m_loading)
        return;
    QStringList entries;
    for (const WatchEntry &entry : watchEntries()) {
        // line, file, name and key; the key comes last and may hold anything.
        entries << QStringList{QString::number(entry.line),
                               entry.file.toString(),
                               entry.name,
                               entry.key}
                           .join(QLatin1Char('\t'));
    }
    // The comparison spares the option a write when nothing has changed, as this is called after
    // many small steps.
    if (option->toStringList() != entries)
        option->setStringList(entries);
}

void WatchWindow::loadWatches()
{
    EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::WatchExpressions);
    QList<WatchEntry> entries;
    if (option) {
        for (const QString &text : option->toStringList()) {
            const QStringList fields = text.split(QLatin1Char('\t'));
            // An entry short of a field cannot be read back and is dropped. A line that is not a
            // number becomes 0.
            if (fields.size() < 4)
                continue;
            // The key may itself hold tabs: "a", tab, "b" splits into fields 3 and 4, and joining
            // from 3 on restores it.
            entries.append({fields[0].toInt(),
                            fields[1].isEmpty() ? Path() : Path(fields[1]),
                            fields[2],
                            fields.mid(3).join(QLatin1Char('\t'))});
        }
    }
    replaceWatches(entries);
}

namespace {

// Shared by save() and load(); under another name the watches of existing sessions would not be
// found.
const QString watchElement = QStringLiteral("Watch");

} // namespace

// The empty list also goes to the settings, through replaceWatches().
void WatchWindow::clear()
{
    replaceWatches({});
}

void WatchWindow::save(QDomDocument &document,
                       QDomElement &element,
                       const QString &sessionDirectory)
{
    for (const WatchEntry &entry : watchEntries()) {
        QDomElement node = document.createElement(watchElement);
        node.setAttribute(QStringLiteral("expression"), entry.name);
        // Left out when equal to the name, which load() takes as the default.
        if (entry.key != entry.name)
            node.setAttribute(QStringLiteral("key"), entry.key);
        if (!entry.file.isEmpty()) {
            node.setAttribute(QStringLiteral("file"),
                              sessionPath(sessionDirectory, entry.file.toString()));
        }
        node.setAttribute(QStringLiteral("line"), entry.line);
        element.appendChild(node);
    }
}

void WatchWindow::load(QDomDocument &, const QDomElement &element, const QString &sessionDirectory)
{
    QList<WatchEntry> entries;
    // The entries are gathered first and then replace the list in one step.
    for (QDomElement node = element.firstChildElement(watchElement); !node.isNull();
         node = node.nextSiblingElement(watchElement)) {
        WatchEntry entry;
        entry.name = node.attribute(QStringLiteral("expression"));
        // A missing or blank expression would make a row that looks like the edit row.
        if (entry.name.trimmed().isEmpty())
            continue;
        entry.key = node.attribute(QStringLiteral("key"), entry.name);
        const QString file = node.attribute(QStringLiteral("file"));
        if (!file.isEmpty())
            entry.file = Path(sessionFilePath(sessionDirectory, file));
        entry.line = node.attribute(QStringLiteral("line")).toInt();
        entries.append(entry);
    }
    replaceWatches(entries);
}
