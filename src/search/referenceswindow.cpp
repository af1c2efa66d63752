/*
 * Finds the uses of a symbol one file at a time and lists them in a log, where they can be
 * filtered and replaced. findReferences() resets the state and schedules next(), which starts a
 * query for the current file, polls until the model has answered, moves the records into the log
 * and goes on to the next file. finish() closes the file groups once the files run out or m_stop
 * is set. m_pending tells whether a query is outstanding, and m_generation cuts off queued steps
 * of an older search. Replacing works from the bookmarks stored in the rows, so it needs no table
 * once the search is over.
 */
#include "search/referenceswindow.h"

#include "codemodel/codemodel.h"
#include "compat/q3listview.h"
#include "editcore/codebufferposition.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/resultrows.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/searchbox.h"
#include "widgets/textformatting.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

bool referencesModelAvailable()
{
    return Service<CodeModel>::registered() != nullptr;
}

} // namespace

ReferencesWindow::ReferencesWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
{
    setObjectName(QString::fromLatin1(name ? name : "references-window"));
    setWindowTitle(QStringLiteral("References"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_searchBox = new SearchBox(this, "references-search", SearchBox::ClearButton);
    m_searchBox->lineEdit->setPlaceholderText(QStringLiteral("Search within results"));
    m_searchBox->lineEdit->description = QStringLiteral("Search within results");
    layout->addWidget(m_searchBox);

    auto *replaceRow = new QHBoxLayout;
    replaceRow->setContentsMargins(2, 0, 2, 0);
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("references-replacement"));
    m_replacement->setPlaceholderText(QStringLiteral("Replace with"));
    m_replaceButton = new QPushButton(QStringLiteral("Replace"), this);
    m_replaceAllButton = new QPushButton(QStringLiteral("Replace All"), this);
    // The replacement field starts empty; selectionChanged() enables the buttons once it has text.
    m_replaceButton->setEnabled(false);
    m_replaceAllButton->setEnabled(false);
    replaceRow->addWidget(m_replacement, 1);
    replaceRow->addWidget(m_replaceButton);
    replaceRow->addWidget(m_replaceAllButton);
    layout->addLayout(replaceRow);

    m_log = new BuildLog(this, "references-results");
    layout->addWidget(m_log, 1);

    connect(m_searchBox, &SearchBox::cancelClicked, this, &ReferencesWindow::stopFind);
    connect(m_searchBox->lineEdit, &QLineEdit::textChanged, this, &ReferencesWindow::filterResults);
    connect(m_log->listView(),
            qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged),
            this,
            &ReferencesWindow::selectionChanged);
    // Whether a replacement is possible depends on the text as well as on the row, so typing runs
    // the same check as a change of selection.
    connect(m_replacement, &QLineEdit::textChanged, this, [this] {
        selectionChanged(m_log->listView()->currentItem());
    });
    connect(m_replaceButton, &QPushButton::clicked, this, &ReferencesWindow::replaceClicked);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &ReferencesWindow::replaceAllClicked);
    connect(m_log, &BuildLog::locateBookmark, this, [](const Bookmark &bookmark) {
        Service<EditorMainWindow>::get().locateBookmark(bookmark);
    });
}

ReferencesWindow::~ReferencesWindow()
{
    // Queued steps die with this object, as it is their timer context, but a query in the model
    // has to be cancelled by hand.
    if (m_pending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
    }
}

void ReferencesWindow::findReferences(const QString &key, const QString &text)
{
    bool hasProject = false;
    findReferences(key, text, Service<NavigationServices>::get().activeProjectFiles(&hasProject));
}

void ReferencesWindow::findReferences(const QString &key,
                                      const QString &text,
                                      QList<NavigationFile> files)
{
    // A query of the search this one replaces is dropped with its list: its answer, when it
    // comes, goes nowhere.
    if (m_pending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
    }
    m_pending = false;
    m_records.reset();
    // A step the old search has already queued carries the old number and returns without calling
    // next().
    ++m_generation;

    m_key = key;
    m_text = text;
    m_log->listView()->setEmptyText(QStringLiteral("Searching..."), ResultRows::emptyLook);
    // The table points to group rows of the log, so the two are emptied together.
    m_log->clear();
    m_table.clear();
    m_resultCount = 0;
    m_filesWithResults = 0;
    Service<NavigationServices>::get().showWindow(this);

    AmbrelLineEdit *field = m_searchBox->lineEdit;
    field->progress = 0.0;
    m_searchBox->setButtonMode(SearchBox::CancelButton);
    // The button is shown even with an empty field, because during a search it is what leads to
    // stopFind().
    m_searchBox->clearButton->setVisible(true);
    field->description = QStringLiteral("Searching...");
    field->setPlaceholderText(field->description);
    field->update();

    m_files = std::move(files);
    m_stop = false;
    if (!m_files.isEmpty()) {
        m_searching = true;
        m_done = 0;
        m_current = 0;
        schedule();
        return;
    }
    m_stop = true;
    m_searching = false;
    field->description = QStringLiteral("Search within results");
    field->setPlaceholderText(field->description);
    field->progress = 0.0;
    field->update();
    m_log->listView()->setEmptyText(QStringLiteral("No results"), ResultRows::emptyLook);
    m_log->clear();
    m_table.clear();
}

// Queues one call of next() for the event loop. The number is captured by value: a step queued
// under 4 does nothing if a new search has made it 5 by the time it fires.
void ReferencesWindow::schedule()
{
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            next();
    });
}

// Only raises the flag. A running search has a step queued, and that step sees the flag and calls
// finish(), so the search ends shortly after this returns, not within it.
void ReferencesWindow::stopFind()
{
    m_stop = true;
}

// One step of the search. Each path through a running search either schedules another step or
// calls finish(); a path that did neither would leave the window searching forever.
void ReferencesWindow::next()
{
    if (!m_searching)
        return;
    // Tested before the model is polled, so that a stop takes effect even while a query is
    // unanswered.
    if (m_stop || m_current >= m_files.size()) {
        finish();
        return;
    }
    CodeModel *model = Service<CodeModel>::registered();
    if (!model) {
        // Losing the model counts as an interruption, so the summary does not claim a complete
        // search.
        m_stop = true;
        finish();
        return;
    }
    // Not ready yet: m_pending and m_current stay as they are, and the next step asks again.
    if ((m_pending && !model->referencesReady()) || model->isBusy()) {
        schedule();
        return;
    }
    if (!m_pending) {
        startQuery();
        return;
    }
    takeRecords();
    // Counts the files done before this one: with 4 files it reads 0, 0.25, 0.5 and 0.75, and
    // finish() sets it back to 0. The size cannot be zero here, as m_current is below it.
    m_searchBox->lineEdit->progress = double(m_done) / double(m_files.size());
    m_searchBox->lineEdit->update();
    ++m_done;
    ++m_current;
    if (m_current < m_files.size())
        schedule();
    else
        finish();
}

// Needs a registered model and m_current within m_files, both of which next() has checked. Each
// query gets a list of its own.
void ReferencesWindow::startQuery()
{
    m_records = std::make_shared<CodeModelReferences>();
    Service<CodeModel>::registered()->queryReferences(
            m_files.at(m_current).arguments, m_key, m_records);
    m_pending = true;
    schedule();
}

void ReferencesWindow::takeRecords()
{
    m_pending = false;
    const CodeModelReferences records = m_records ? *m_records : CodeModelReferences();
    m_records.reset();
    for (const CodeModelReference &record : records) {
        // A record without a file has no group to go into and nothing to open.
        if (record.file.isEmpty())
            continue;
        // One spelling per file, since the path is the table's key: "src/a/../b.h" and "src/b.h"
        // share a group.
        const QString file = QDir::cleanPath(QDir::fromNativeSeparators(record.file));
        auto entry = m_table.find(file);
        const QPair<int, int> position(record.line, record.column);
        // The table lasts for the whole search, so a use in a header that is reported again for
        // another source file is listed and counted once.
        if (entry != m_table.end() && entry->positions.contains(position))
            continue;
        // The first use in a file opens its group and reads its text once for all later rows. If
        // the file cannot be read, the lines stay empty and the rows have no source text.
        if (entry == m_table.end()) {
            FileResults results;
            results.group = m_log->beginGroup(nullptr,
                                              abbreviatePath(QDir::toNativeSeparators(file), 0, 40),
                                              BuildLogItem::OpenRow,
                                              -1);
            QFile source(file);
            if (source.open(QIODevice::ReadOnly | QIODevice::Text)) {
                const QString contents = QString::fromUtf8(source.readAll());
                if (!contents.isEmpty())
                    results.lines = contents.split(QLatin1Char('\n'));
            }
            ++m_filesWithResults;
            entry = m_table.insert(file, results);
        }
        entry->positions.append(position);

        // Records count lines and columns from 1, the list and trimLine() from 0. A line past the
        // end of the text gives an empty row text rather than a bad access.
        const int index = record.line - 1;
        const QString line
                = index >= 0 && index < entry->lines.size() ? entry->lines.at(index) : QString();
        const ResultRows::Trimmed trimmed
                = ResultRows::trimLine(line, record.column - 1, m_text.length());
        Bookmark bookmark;
        // The bookmark keeps the position in the untrimmed line, because replaceAt() selects by
        // it. The trimmed start and length serve the highlight alone.
        bookmark.location = file;
        bookmark.line = record.line;
        bookmark.column = record.column;
        bookmark.title = trimmed.text;
        bookmark.severity = 1;
        bookmark.length = m_text.length();
        m_log->addResult(
                entry->group, bookmark, BuildLogItem::MonospaceText, trimmed.start, trimmed.length);
        ++m_resultCount;
    }
}

void ReferencesWindow::finish()
{
    // Only a stopped search can still have a query out; after the last file takeRecords() has
    // already cleared m_pending.
    if (m_stop && m_pending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
    }
    m_pending = false;
    m_records.reset();
    m_searching = false;
    ++m_generation;
    // Groups stay open until here, since a later source file may still add uses to a header listed
    // earlier.
    for (const FileResults &results : qAsConst(m_table))
        m_log->endGroup(results.group, QString(), QStringLiteral("%1 references"));
    if (m_table.isEmpty())
        m_log->listView()->setEmptyText(QStringLiteral("No results"), ResultRows::emptyLook);
    ResultRows::addClosingRow(m_log, m_stop);
    m_log->scrollToTop();
    // The rows live on in the log; the table was needed only to sort and compare incoming records.
    m_table.clear();

    AmbrelLineEdit *field = m_searchBox->lineEdit;
    field->progress = 0.0;
    m_searchBox->setButtonMode(SearchBox::ClearButton);
    m_searchBox->textChanged(field->text());
    const QString summary = ResultRows::summary(m_stop ? QStringLiteral("Interrupted")
                                                       : QStringLiteral("Search complete"),
                                                m_resultCount,
                                                m_filesWithResults,
                                                true);
    field->description = summary;
    field->setPlaceholderText(summary);
    field->update();
    // Rows added since the field was last edited have not been tested against its text yet.
    if (!field->text().isEmpty())
        filterResults();
    // Comes last, so that receivers find the final counts and isSearching() false.
    emit searchFinished();
}

void ReferencesWindow::filterResults()
{
    if (!referencesModelAvailable())
        return;
    m_hidden = ResultRows::filter(m_log, m_searchBox->lineEdit, false);
}

// Replaces the use at one row and returns whether it did. Rows already replaced, rows without a
// location, files that open no editor and text that no longer matches give false and keep their
// bookmark.
bool ReferencesWindow::replaceAt(BuildLogItem *row)
{
    Bookmark bookmark = std::as_const(*row).bookmark();
    if (bookmark.hits != 0 || bookmark.location.isEmpty())
        return false;
    CodeEdit *editor = Service<EditorMainWindow>::get().locateTextEditor(
            Path(bookmark.location), bookmark.line, bookmark.column);
    if (!editor)
        return false;
    const CodeBufferPosition from(bookmark.line - 1, bookmark.column - 1);
    const CodeBufferPosition to(bookmark.line - 1, bookmark.column - 1 + bookmark.length);
    editor->setSelection(CodeEditSelection(from, to));
    // The positions are those of the search: text edited since then is left alone rather
    // than overwritten at the wrong place.
    if (editor->selectedText() != m_text)
        return false;
    const QString replacement = m_replacement->text();
    editor->replaceSelection(replacement);
    // Marks the row as done, so that neither button replaces it a second time.
    bookmark.hits = 1;
    row->setBookmark(bookmark);
    row->setDragEnabled(!bookmark.location.isEmpty());

    // Later uses on the same line moved with the replacement.
    const int shift = replacement.length() - bookmark.length;
    // With "foo" replaced by "count" the shift is 2, and a use at column 20 of the same line moves
    // to 22. Without this the selected text would no longer match and that use would be refused.
    // Siblings are enough to look at, as a group holds one file.
    if (shift == 0 || !row->parent())
        return true;
    for (Q3ListViewItem *other = row->parent()->firstChild(); other; other = other->nextSibling()) {
        auto *result = dynamic_cast<BuildLogItem *>(other);
        if (!result || result == row)
            continue;
        Bookmark moved = std::as_const(*result).bookmark();
        if (moved.hits == 0 && moved.location == bookmark.location && moved.line == bookmark.line
            && moved.column > bookmark.column) {
            moved.column += shift;
            result->setBookmark(moved);
        }
    }
    return true;
}

void ReferencesWindow::replaceClicked()
{
    if (auto *row = dynamic_cast<BuildLogItem *>(m_log->listView()->currentItem())) {
        // Top rows are file headings or the closing row, not uses. The step to the next result
        // follows even if nothing was replaced.
        if (row->parent())
            replaceAt(row);
    }
    m_log->locateNext();
}

// Goes through the rows of every group, whether or not the filter shows them. Each replacement
// corrects the columns of the rows still to come on its line.
void ReferencesWindow::replaceAllClicked()
{
    for (Q3ListViewItem *top = m_log->listView()->firstChild(); top; top = top->nextSibling()) {
        for (Q3ListViewItem *row = top->firstChild(); row; row = row->nextSibling()) {
            if (auto *result = dynamic_cast<BuildLogItem *>(row))
                replaceAt(result);
        }
    }
    // The current row may just have been replaced, which disables its button.
    selectionChanged(m_log->listView()->currentItem());
}

// The slots go through the virtual functions, so a subclass can change where the step leads.
void ReferencesWindow::findPrevClicked()
{
    findPrevious();
}

void ReferencesWindow::findNextClicked()
{
    findNext();
}

void ReferencesWindow::findPrevious()
{
    m_log->locatePrevious();
}

void ReferencesWindow::findNext()
{
    m_log->locateNext();
}

// Sets both buttons. An empty replacement disables them, so uses cannot be deleted this way.
// Replace also needs a result row not yet replaced; item may be null, which the cast passes on as
// null.
void ReferencesWindow::selectionChanged(Q3ListViewItem *item)
{
    if (m_replacement->text().isEmpty()) {
        m_replaceButton->setEnabled(false);
        m_replaceAllButton->setEnabled(false);
        return;
    }
    m_replaceAllButton->setEnabled(true);
    auto *row = dynamic_cast<BuildLogItem *>(item);
    m_replaceButton->setEnabled(row && row->parent() && std::as_const(*row).bookmark().hits == 0);
}
