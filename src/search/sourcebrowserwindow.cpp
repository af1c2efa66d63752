/*
 * Indexes the active project's files one at a time through the code model and shows the symbols in
 * a grouped tree that can be filtered. update() gathers the files and starts a run; next() then
 * advances it in steps queued by zero-delay timers, so the event loop keeps running between them.
 * finishIndexing() sorts the symbols, builds the tree and applies the filter. Rows hold bare
 * pointers into m_symbols, so the rows must be deleted before the symbols are cleared. Stopping
 * only sets a flag, which the next queued step acts on.
 */
#include "search/sourcebrowserwindow.h"

#include "codemodel/codemodel.h"
#include "compat/q3listview.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserheaderitem.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"
#include "widgets/textformatting.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int browserEmptyLook = 0xF21;

// "run(int)" gives "run"; text without a parenthesis comes back whole. The filter uses it too, so
// parameter lists are not searched.
QString textBeforeParenthesis(const QString &text)
{
    const int open = text.indexOf(QLatin1Char('('));
    return open < 0 ? text : text.left(open);
}

struct SymbolGroup
{
    const char *title;
    QPixmap *(*picture)(); // null for no picture
};

// The group and picture of a kind, or null for kinds the browser does not list.
const SymbolGroup *groupOfKind(int kind)
{
    // The groups are static because buildTree() uses their addresses as map keys: two kinds share
    // a header only when they yield the same pointer.
    static const SymbolGroup classes{"Classes", symbolKeyPairPixmap};
    static const SymbolGroup functions{"Functions", symbolMethodPixmap};
    static const SymbolGroup variables{"Variables", symbolFieldPixmap};
    static const SymbolGroup typedefs{"Typedefs", symbolKeyPairPixmap};
    static const SymbolGroup macros{"Macros", nullptr};
    switch (kind) {
    case CodeModelKind::Class:
        return &classes;
    case CodeModelKind::Function:
    case CodeModelKind::Method:
    case CodeModelKind::Constructor:
    case CodeModelKind::Destructor:
    case CodeModelKind::ConversionFunction:
    case CodeModelKind::FunctionTemplate:
        return &functions;
    case CodeModelKind::Variable:
        return &variables;
    case CodeModelKind::Typedef:
        return &typedefs;
    case CodeModelKind::MacroDefinition:
        return &macros;
    default:
        return nullptr;
    }
}

// The log severity of a diagnostic's: none, note, warning, error, fatal.
int logSeverity(int diagnosticSeverity)
{
    static const int severities[] = {0, 2, 3, 4, 5};
    // The diagnostic's value is the index, so an error, 3, becomes 4; a value outside 0 to 4
    // becomes 0.
    return diagnosticSeverity >= 0 && diagnosticSeverity < 5 ? severities[diagnosticSeverity] : 0;
}

} // namespace

// The cast needs a header that really is an AmbrelListViewItem; buildTree() passes a
// SourceBrowserHeaderItem. The symbol is read at once and then kept as a bare pointer, so it must
// not be null and must outlive the row.
SourceBrowserListViewItem::SourceBrowserListViewItem(Q3ListViewItem *header,
                                                     const CodeModelSymbol *symbol)
    : AmbrelListViewItem(header, static_cast<AmbrelListViewItem *>(header)->lastItem())
    , m_symbol(symbol)
{
    setText(0, symbol->displayText);
    setText(1, symbol->key);
    if (const SymbolGroup *group = groupOfKind(symbol->kind)) {
        if (group->picture)
            setPixmap(0, *group->picture());
    }
}

QString SourceBrowserListViewItem::bareName() const
{
    return textBeforeParenthesis(text(0));
}

SourceBrowserHeaderItem::SourceBrowserHeaderItem(Q3ListView *view, const QString &text)
    : AmbrelListViewItem(view, static_cast<AmbrelListView *>(view)->lastItem())
{
    setText(0, text);
    renderStyle = Title;
    setOpen(true);
}

// A matchCount of 0 stands for "no filter count", so the badge falls back to the number of
// children: 1204 rows below "Functions" read "1,204 functions". The noun is the header's own title
// in lower case.
QString SourceBrowserHeaderItem::badgeText(int column, int index) const
{
    Q_UNUSED(index)
    if (column != 0)
        return QString();
    if (matchCount != 0)
        return QStringLiteral("%1 matches").arg(matchCount);
    return QStringLiteral("%1 %2").arg(formatThousands(childCount(), false), text(0).toLower());
}

SourceBrowserWindow::SourceBrowserWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
{
    setObjectName(QString::fromLatin1(name ? name : "source-browser"));
    setWindowTitle(QStringLiteral("Source Navigator"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    m_refreshAction = toolBar->addAction(QIcon(*startPixmap()), QStringLiteral("Refresh"));
    m_stopAction = toolBar->addAction(QIcon(*stopPixmap()), QStringLiteral("Stop"));
    toolBar->addSeparator();
    m_definitionAction = toolBar->addAction(QStringLiteral("Go To Definition"));
    m_declarationAction = toolBar->addAction(QStringLiteral("Go To Declaration"));
    m_referencesAction = toolBar->addAction(QStringLiteral("Find References"));
    layout->addWidget(toolBar);

    m_filterBox = new SearchBox(this, "source-browser-filter", SearchBox::ClearButton);
    m_filterBox->lineEdit->setPlaceholderText(QStringLiteral("Filter symbols"));
    m_filterBox->lineEdit->description = QStringLiteral("Filter symbols");
    layout->addWidget(m_filterBox);

    m_listView = new AmbrelListView(this, "source-browser-symbols");
    m_listView->addColumn(QStringLiteral("Symbol"));
    m_listView->addColumn(QStringLiteral("Key"));
    m_listView->setRootIsDecorated(true);
    layout->addWidget(m_listView, 1);

    m_statusText = QStringLiteral("No project");
    m_listView->setEmptyText(QStringLiteral("No project"), browserEmptyLook);
    // Stop waits for a run, and the three symbol commands wait for selectionChanged() to find a
    // symbol row.
    m_stopAction->setEnabled(false);
    m_definitionAction->setEnabled(false);
    m_declarationAction->setEnabled(false);
    m_referencesAction->setEnabled(false);

    connect(m_refreshAction, &QAction::triggered, this, &SourceBrowserWindow::refresh);
    connect(m_stopAction, &QAction::triggered, this, &SourceBrowserWindow::stop);
    connect(m_definitionAction,
            &QAction::triggered,
            this,
            qOverload<>(&SourceBrowserWindow::goToDefinition));
    connect(m_declarationAction, &QAction::triggered, this, &SourceBrowserWindow::goToDeclaration);
    connect(m_referencesAction,
            &QAction::triggered,
            this,
            qOverload<>(&SourceBrowserWindow::findReferences));
    connect(m_filterBox->lineEdit,
            &QLineEdit::textChanged,
            this,
            &SourceBrowserWindow::filterTextChanged);
    connect(m_listView,
            qOverload<>(&Q3ListView::selectionChanged),
            this,
            &SourceBrowserWindow::selectionChanged);
    connect(m_listView,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            [this](Q3ListViewItem *item) {
                // A double click on a group header makes the cast give null; locationOf() then
                // answers line -1 and goToCursor() does nothing.
                goToDefinition(dynamic_cast<SourceBrowserListViewItem *>(item));
            });
}

SourceBrowserWindow::~SourceBrowserWindow()
{
    if (m_parsePending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
    }
    // The list view is a child widget, deleted by the base class destructor after m_symbols has
    // gone. Clearing it here keeps rows from outliving the records they point to.
    clearRows();
}

bool SourceBrowserWindow::indexingAvailable()
{
    return Service<CodeModel>::registered() != nullptr;
}

// An unchanged state sends no signal, so calling invalidate() twice in a row emits stateChanged at
// most once.
void SourceBrowserWindow::setState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SourceBrowserWindow::clearRows()
{
    m_listView->clear();
    ++m_rowGeneration;
}

// Queues one call of next() for the current run. update() raises m_generation, so a step that
// captured 1 does nothing once the number is 2, instead of advancing the new run as well. With
// this as the timer's context, a queued step is dropped when the window is destroyed.
void SourceBrowserWindow::schedule()
{
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            next();
    });
}

SourceBrowserListViewItem *SourceBrowserWindow::selectedRow() const
{
    return dynamic_cast<SourceBrowserListViewItem *>(m_listView->currentItem());
}

SBLocation SourceBrowserWindow::locationOf(const SourceBrowserListViewItem *row)
{
    SBLocation location;
    if (row && row->symbol()) {
        location.file = row->symbol()->file;
        location.line = row->symbol()->line - 1;
        location.column = row->symbol()->column - 1;
    }
    return location;
}

// The comparison is exact and case-sensitive and takes in rows the filter has hidden. When several
// rows show the same text, the first in list order is returned.
SourceBrowserListViewItem *SourceBrowserWindow::findRow(const QString &text) const
{
    for (Q3ListViewItem *header = m_listView->firstChild(); header;
         header = header->nextSibling()) {
        for (Q3ListViewItem *row = header->firstChild(); row; row = row->nextSibling()) {
            if (row->text(0) == text)
                return dynamic_cast<SourceBrowserListViewItem *>(row);
        }
    }
    return nullptr;
}

void SourceBrowserWindow::goToDefinition()
{
    goToDefinition(selectedRow());
}

void SourceBrowserWindow::goToDefinition(SourceBrowserListViewItem *row)
{
    goToCursor(locationOf(row), QStringLiteral("Definition"));
}

void SourceBrowserWindow::goToDeclaration()
{
    goToCursor(locationOf(selectedRow()), QStringLiteral("Definition"));
}

void SourceBrowserWindow::findReferences()
{
    const SourceBrowserListViewItem *row = selectedRow();
    if (!row || !row->symbol())
        return;
    ReferencesWindow *references = Service<NavigationServices>::get().referencesWindow();
    // The references highlight and replace the name itself, not a function's parameter list.
    if (references)
        references->findReferences(row->symbol()->key, row->bareName());
}

// Drops the present index at once, even when the window is hidden, but queues a new run only for a
// visible window.
void SourceBrowserWindow::refresh()
{
    invalidate();
    if (isVisible() && !m_updatePending) {
        m_updatePending = true;
        QTimer::singleShot(0, this, [this] {
            // Two quick refreshes queue two timers. The first to fire runs update(), which clears
            // the flag, so the second finds nothing to do; invalidate() withdraws a queued update
            // in the same way.
            if (m_updatePending)
                update();
        });
    }
}

void SourceBrowserWindow::goToCursor(const SBLocation &location, const QString &text)
{
    Q_UNUSED(text)
    if (location.line < 0)
        return;
    Bookmark bookmark;
    bookmark.location = location.file;
    bookmark.line = location.line + 1;
    bookmark.column = location.column + 1;
    bookmark.severity = 0;
    Service<EditorMainWindow>::get().goToBookmarkWithSnapback(bookmark);
}

// The kept record is either a definition or a declaration, so at most one of the two go-to
// commands is enabled. A header or an empty selection disables all three.
void SourceBrowserWindow::selectionChanged()
{
    const SourceBrowserListViewItem *row = selectedRow();
    const CodeModelSymbol *symbol = row ? row->symbol() : nullptr;
    m_definitionAction->setEnabled(symbol && symbol->isDefinition);
    m_declarationAction->setEnabled(symbol && !symbol->isDefinition);
    m_referencesAction->setEnabled(symbol != nullptr);
}

void SourceBrowserWindow::showLog()
{
    NavigationServices &services = Service<NavigationServices>::get();
    services.showOutputPane(QStringLiteral("Source Navigator"));
    Service<EditorMainWindow>::get().showOutputWindow();
}

// Hides QWidget::update(): called on this class it starts an indexing run rather than a repaint.
// Without an active project it returns before touching the rows or the state.
void SourceBrowserWindow::update()
{
    m_updatePending = false;
    bool hasProject = false;
    QList<NavigationFile> files
            = Service<NavigationServices>::get().activeProjectFiles(&hasProject);
    if (!hasProject)
        return;
    if (!indexingAvailable()) {
        m_statusText = QStringLiteral("No indexer");
        m_listView->setEmptyText(m_statusText, browserEmptyLook);
        return;
    }
    // A parse left over from the previous run must be dropped, or next() would take its result for
    // that of the first new file.
    if (m_parsePending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
        m_parsePending = false;
    }
    ++m_generation;
    setState(Indexing);
    m_listView->setEmptyText(QStringLiteral("No project"), browserEmptyLook);
    clearRows();
    m_symbols.clear();

    // The output window may own the log and delete it. The QPointer then reads null, and a new log
    // is made and added as a pane again.
    if (m_log) {
        m_log->clear();
    } else {
        m_log = new BuildLog(this, "source-navigator-log");
        m_log->hide();
        Service<NavigationServices>::get().addOutputPane(QStringLiteral("Source Navigator"), m_log);
    }
    m_refreshAction->setEnabled(false);
    m_stopAction->setEnabled(true);
    m_startTime = QDateTime::currentDateTime();
    // invalidate() and stop() leave this flag set, and refresh() goes through invalidate();
    // without the reset the first step would end the run.
    m_stop = false;
    m_files = std::move(files);
    // Kept apart from the list because finishIndexing() empties m_files before it writes the total
    // to the closing log row.
    m_total = m_files.size();
    if (!m_files.isEmpty()) {
        m_begun = 0;
        m_current = 0;
        m_parsePending = false;
        schedule();
    } else {
        // A project without files goes from Indexing straight back to NotIndexed, with no step
        // queued.
        invalidate();
    }
}

// Returns the window to its unindexed state but leaves the code model alone: a parse under way is
// cancelled by the queued next(), which sees m_stop. selectionChanged() is called directly so that
// the symbol commands go off with the rows.
void SourceBrowserWindow::invalidate()
{
    m_statusText = QStringLiteral("No project");
    m_listView->setEmptyText(QStringLiteral("No project"), browserEmptyLook);
    clearRows();
    m_symbols.clear();
    m_updatePending = false;
    m_stop = true;
    setState(NotIndexed);
    m_refreshAction->setEnabled(true);
    m_stopAction->setEnabled(false);
    selectionChanged();
}

// With no step queued the flag has no effect, and the next update() clears it.
void SourceBrowserWindow::stop()
{
    m_stop = true;
}

// Does one step for the file at m_current. An existing file needs at least two: one starts the
// parse and sets m_parsePending, a later one collects the result and moves on. Two such files go
// start 0, collect 0, start 1, collect 1, finish. Each path that leaves work to do must call
// schedule(), or the run stands still.
void SourceBrowserWindow::next()
{
    CodeModel *model = Service<CodeModel>::registered();
    if (m_stop) {
        if (m_parsePending && model)
            model->cancel();
        m_parsePending = false;
        m_files.clear();
        invalidate();
        return;
    }
    if (m_files.isEmpty() || m_current >= m_files.size())
        return;
    // The code model can be withdrawn during a run. Setting the flag and queuing another step lets
    // the m_stop branch above do the ending.
    if (!model) {
        stop();
        schedule();
        return;
    }
    // Polls until the result is ready. isBusy() is tested without a pending parse too, so no new
    // parse starts while the model is still at work.
    if ((m_parsePending && !model->indexReady()) || model->isBusy()) {
        schedule();
        return;
    }
    const NavigationFile &file = m_files.at(m_current);
    if (m_parsePending) {
        m_parsePending = false;
        if (m_parsedSymbols) {
            // Each symbol gets its own allocation, so its address stays the same while the vector
            // grows and is sorted; the rows later rely on that address.
            for (const CodeModelSymbol &symbol : qAsConst(*m_parsedSymbols))
                m_symbols.push_back(std::make_unique<CodeModelSymbol>(symbol));
        }
        m_parsedSymbols.reset();
        if (m_diagnostics && !m_diagnostics->isEmpty())
            logDiagnostics(file);
        m_diagnostics.reset();
    } else if (QFileInfo::exists(file.path)) {
        ++m_begun;
        // The fraction counts files begun, not finished: with 4 files it shows 0.25 while the
        // first is still being parsed and 1.0 during the last.
        m_listView->setEmptyText(QStringLiteral("Indexing"),
                                 0,
                                 m_total == 0 ? 0.0f : float(m_begun) / float(m_total));
        // New holders for each file keep one file's results apart from the next. The window keeps
        // its share of both until the collecting step has read them.
        m_parsedSymbols = std::make_shared<CodeModelSymbols>();
        m_diagnostics = std::make_shared<CodeModelDiagnostics>();
        model->indexFile(
                {}, file.arguments, false, false, false, QString(), m_parsedSymbols, m_diagnostics);
        m_parsePending = true;
        schedule();
        return;
    } else {
        // A missing file is logged and counted as begun, then skipped; it does not end the run.
        ++m_begun;
        m_log->beginGroup(QStringLiteral("Parsing ") + file.path, 0, -1);
        m_log->addMessage(-1, m_log->groupItem(), QStringLiteral("Cannot access file"), 0x100400);
        m_log->endGroup();
    }
    ++m_current;
    if (m_current < m_files.size()) {
        schedule();
        return;
    }
    finishIndexing();
}

// Called only when there are diagnostics, so a file without them leaves no group in the log. The
// group's first line is the argument list the file was parsed with.
void SourceBrowserWindow::logDiagnostics(const NavigationFile &file)
{
    BuildLogItem *group = m_log->beginGroup(QStringLiteral("Parsing ") + file.path, 0, -1);
    m_log->addMessage(-1, group, file.arguments.join(QLatin1Char(' ')), 0x100400);
    for (const CodeModelDiagnostic &diagnostic : qAsConst(*m_diagnostics)) {
        QString path = diagnostic.file;
        // Relative paths are taken from the file's working directory: /work/build and ../src/a.cpp
        // give /work/build/../src/a.cpp. An empty path stays empty rather than turning into a
        // folder.
        if (!path.isEmpty() && QDir::isRelativePath(path))
            path = file.workingDirectory + QLatin1Char('/') + path;
        Bookmark bookmark;
        bookmark.location = path;
        bookmark.line = diagnostic.line;
        bookmark.column = diagnostic.column;
        bookmark.title = diagnostic.message;
        bookmark.severity = logSeverity(diagnostic.severity);
        bookmark.length = 0;
        m_log->addResult(group, bookmark, 0, -1, 0);
    }
    m_log->endGroup();
}

void SourceBrowserWindow::finishIndexing()
{
    m_files.clear();
    // Sorting by key puts the records of one symbol next to each other, which buildTree() depends
    // on. Records with equal keys come in no fixed order.
    std::sort(m_symbols.begin(),
              m_symbols.end(),
              [](const std::unique_ptr<CodeModelSymbol> &a,
                 const std::unique_ptr<CodeModelSymbol> &b) { return a->key < b->key; });
    // What the list says when it stays empty, also after later filtering.
    m_statusText = QStringLiteral("Project indexed");
    m_listView->setEmptyText(m_statusText, AmbrelLinearGradient::Completed);
    // Sorting stays off while the rows are made and is turned on once the tree is complete.
    m_listView->setSorting(-1);
    m_refreshAction->setEnabled(true);
    m_stopAction->setEnabled(false);

    BuildLogItem *row
            = m_log->addMessage(-1, nullptr, QStringLiteral("Project indexed"), 0x1424000);
    if (row) {
        row->setStartTime(m_startTime);
        row->setStepTotal(m_total);
        row->setStepsDone(m_total);
        if (!row->isCompleted()) {
            row->setStatusText(QStringLiteral("Completed"));
            row->markCompleted();
        }
        row->updateTimes();
    }
    m_log->scrollToTop();

    buildTree();
    m_listView->setSorting(0, true);
    m_listView->sort();
    // Announced only after the tree is built and sorted, so a receiver of stateChanged can read
    // the rows. Text already in the filter field is applied to the new rows afterwards.
    setState(Indexed);
    filterTextChanged();
}

// Walks m_symbols in runs of equal keys, from first up to but not including end, and makes at most
// one row for each run. Keys a, a, b give the runs 0 to 2 and 2 to 3. The last definition in a run
// is kept, or its first record when it has none.
void SourceBrowserWindow::buildTree()
{
    QMap<const SymbolGroup *, SourceBrowserHeaderItem *> headers;
    size_t first = 0;
    while (first < m_symbols.size()) {
        size_t end = first + 1;
        while (end < m_symbols.size() && m_symbols[end]->key == m_symbols[first]->key)
            ++end;
        const CodeModelSymbol *kept = m_symbols[first].get();
        for (size_t i = first; i < end; ++i) {
            if (m_symbols[i]->isDefinition)
                kept = m_symbols[i].get();
        }
        // Must move on before the continue below, which would otherwise repeat the same run for
        // ever.
        first = end;
        const SymbolGroup *group = groupOfKind(kept->kind);
        if (!group)
            continue;
        // A group met for the first time gets a null entry in the map, and its header is made
        // then; a group without symbols has no header.
        SourceBrowserHeaderItem *&header = headers[group];
        if (!header)
            header = new SourceBrowserHeaderItem(m_listView, QString::fromLatin1(group->title));
        new SourceBrowserListViewItem(header, kept);
    }
}

// Rebuilds the filtered view from scratch on each change: it shows and unstyles the rows, marks
// those to keep, hides the rest and then counts. Longer and shorter filter texts therefore need no
// separate handling.
void SourceBrowserWindow::filterTextChanged()
{
    if (!indexingAvailable())
        return;
    // An empty tree shows the status text, such as "Project indexed"; "No matches" is for a tree
    // whose rows the filter can hide.
    m_listView->setEmptyText(m_listView->firstChild() ? QStringLiteral("No matches") : m_statusText,
                             browserEmptyLook);
    const QString filter = m_filterBox->lineEdit->text().trimmed().toLower();
    // Signals are held back because moving the current row below could otherwise report a
    // selection change while the filter is half applied.
    const bool signalsWereBlocked = m_listView->blockSignals(true);
    m_listView->setSorting(-1);

    QList<Q3ListViewItem *> rows;
    for (Q3ListViewItem *header = m_listView->firstChild(); header;
         header = header->nextSibling()) {
        rows.append(header);
        for (Q3ListViewItem *row = header->firstChild(); row; row = row->nextSibling())
            rows.append(row);
    }
    for (Q3ListViewItem *row : qAsConst(rows)) {
        row->setVisible(true);
        if (auto *item = dynamic_cast<AmbrelListViewItem *>(row))
            item->clearStyle();
        if (auto *header = dynamic_cast<SourceBrowserHeaderItem *>(row))
            header->matchCount = 0;
    }
    if (!filter.isEmpty()) {
        QSet<Q3ListViewItem *> kept;
        for (Q3ListViewItem *row : qAsConst(rows)) {
            // Headers are tested like symbol rows, so "func" keeps the "Functions" header itself.
            // For "InitWindow(int)" the filter "win" matches at 4 with length 3, and those numbers
            // become the highlight.
            const QString name = textBeforeParenthesis(row->text(0).toLower());
            const int at = name.indexOf(filter);
            if (at < 0)
                continue;
            kept.insert(row);
            if (row->childCount() > 0)
                row->setOpen(true);
            // The parents of a match are kept and opened, since a row below a hidden or closed
            // header would not be seen.
            for (Q3ListViewItem *up = row->parent(); up; up = up->parent()) {
                kept.insert(up);
                up->setOpen(true);
            }
            if (row->parent()) {
                auto *item = static_cast<AmbrelListViewItem *>(row);
                if (item->highlightStart != at || item->highlightLength != filter.length()) {
                    item->highlightStart = at;
                    item->highlightLength = filter.length();
                    item->highlightColor = QColor(Qt::red);
                    item->repaint();
                }
            }
        }
        for (Q3ListViewItem *row : qAsConst(rows)) {
            if (!kept.contains(row))
                row->setVisible(false);
        }
    }
    // A hidden row should not stay current, so the row above takes over, or the one below when
    // there is none above.
    if (Q3ListViewItem *current = m_listView->currentItem()) {
        if (!current->isVisible()) {
            Q3ListViewItem *other = current->itemAbove();
            if (!other)
                other = current->itemBelow();
            m_listView->setCurrentItem(other);
        }
    }
    // Counted after the hiding pass, so only kept rows add to their header. With an empty filter
    // the counts stay 0 and the badges show the totals.
    if (!filter.isEmpty()) {
        for (Q3ListViewItem *row : qAsConst(rows)) {
            if (row->parent() && row->isVisible()) {
                if (auto *header = dynamic_cast<SourceBrowserHeaderItem *>(row->parent()))
                    ++header->matchCount;
            }
        }
    }
    // The badge text is derived from matchCount, a plain field whose change causes no repaint by
    // itself.
    for (Q3ListViewItem *header = m_listView->firstChild(); header; header = header->nextSibling())
        header->repaint();
    if (Q3ListViewItem *current = m_listView->currentItem())
        m_listView->ensureItemVisible(current);
    m_listView->setSorting(0, true);
    // Puts back the earlier setting rather than false, so a caller that had already blocked the
    // signals keeps them blocked.
    m_listView->blockSignals(signalsWereBlocked);
}
