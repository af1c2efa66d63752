/*
 * Lets the user narrow the source browser's symbols by typing and jump to the chosen one's
 * definition. The matcher walks the browser's two-level list and hands out entries that point at
 * its rows, remembering the browser and its row generation. The dialog compares that generation on
 * a click to decide whether those pointers may still be used. While no solution is loaded or the
 * browser is not indexed, a timer polls and keeps the no-match text current; the first ready poll
 * rebuilds the list.
 */
#include "search/gotosymboldialog.h"

#include "compat/q3listbox.h"
#include "compat/q3listview.h"
#include "foundation/service.h"
#include "search/navigationservices.h"
#include "search/sourcebrowserwindow.h"
#include "widgets/ambrellineedit.h"
#include "widgets/matchlistboxitem.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTimerEvent>

namespace {

// Cuts at the first parenthesis, so "open(int)" gives "open"; text without one comes back whole.
QString nameBeforeParenthesis(const QString &text)
{
    const int open = text.indexOf(QLatin1Char('('));
    return open < 0 ? text : text.left(open);
}

SourceBrowserWindow *currentBrowser()
{
    return Service<NavigationServices>::get().sourceBrowserWindow();
}

bool hasLoadedSolution()
{
    return Service<NavigationServices>::get().hasSolution();
}

} // namespace

QList<MatchData> SymbolMatcher::match(const QString &pattern)
{
    QList<MatchData> entries;
    SourceBrowserWindow *browser = currentBrowser();
    m_browser = browser;
    if (!browser)
        return entries;
    // Taken before the rows are read, as entry.object below is valid only for this generation.
    m_generation = browser->rowGeneration();
    const QString lowerPattern = pattern.toLower();
    QHash<QString, int> counts;
    for (Q3ListViewItem *header = browser->listView()->firstChild(); header;
         header = header->nextSibling()) {
        for (Q3ListViewItem *item = header->firstChild(); item; item = item->nextSibling()) {
            auto *row = dynamic_cast<SourceBrowserListViewItem *>(item);
            if (!row)
                continue;
            const QString bare = row->bareName();
            // The search ignores case and accepts a match anywhere in the name; an empty pattern
            // matches every row at position 0.
            const int at = bare.toLower().indexOf(lowerPattern);
            if (at < 0)
                continue;
            MatchData entry;
            entry.matchStart = at;
            entry.matchLength = pattern.length();
            entry.text = row->text(0);
            entry.key = bare;
            entry.object = row;
            if (const QPixmap *picture = row->pixmap(0))
                entry.pixmap = *picture;
            entries.append(entry);
            ++counts[bare];
        }
    }
    // A second pass is needed because uniqueness is known only once all rows are counted. A bare
    // name found once is shown alone; if two rows share "open", both keep their full row text to
    // tell them apart.
    for (MatchData &entry : entries) {
        if (counts.value(entry.key) == 1)
            entry.text = entry.key;
    }
    return entries;
}

SourceBrowserWindow *SymbolMatcher::browser() const
{
    return m_browser;
}

GotoSymbolDialog::GotoSymbolDialog(const QString &startText,
                                   QWidget *parent,
                                   const char *name,
                                   Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(new SymbolMatcher, parent, name, flags, true)
{
    ensurePolished();
    AmbrelLineEdit *field = searchField();
    if (!startText.isEmpty()) {
        // Set before the list is first made, so that the list already answers it.
        const QSignalBlocker blocker(field);
        field->setText(startText);
    }
    if (field->placeholderText() != QLatin1String("Search Symbols")) {
        field->setPlaceholderText(QStringLiteral("Search Symbols"));
        field->description = QStringLiteral("Search Symbols");
        field->update();
    }
    const SourceBrowserWindow *browser = currentBrowser();
    if (!hasLoadedSolution() || !browser || browser->state() != SourceBrowserWindow::Indexed) {
        // Calls the handler directly with id 0, which it lets through, so the no-match text is set
        // before the list is first filled instead of 100 ms later.
        QTimerEvent first(0);
        timerEvent(&first);
        m_timerId = startTimer(100);
    }
    refreshMatches(true);
}

GotoSymbolDialog::~GotoSymbolDialog() = default;

void GotoSymbolDialog::timerEvent(QTimerEvent *event)
{
    // Timers other than the poll belong to the base class.
    if (event->timerId() != 0 && event->timerId() != m_timerId) {
        ChoiceNarrowingWidget::timerEvent(event);
        return;
    }
    const SourceBrowserWindow *browser = currentBrowser();
    const bool indexed = browser && browser->state() == SourceBrowserWindow::Indexed;
    const QString text = !hasLoadedSolution() ? QStringLiteral("No project loaded")
                         : !indexed           ? QStringLiteral("Not indexed")
                                              : QStringLiteral("No matches");
    AmbrelLineEdit *field = searchField();
    // Replaces the status only where the field still shows the old no-match text, so other
    // messages survive. This must run before noMatchText is overwritten.
    if (text != noMatchText && field->statusText == noMatchText)
        field->setStatus(text);
    noMatchText = text;
    if (!hasLoadedSolution() || !indexed)
        return;
    ++m_readyPolls;
    // Only the first ready poll stops the timer and rebuilds the list.
    if (m_readyPolls == 1) {
        if (m_timerId != 0)
            killTimer(m_timerId);
        m_timerId = 0;
        refreshMatches(true);
    }
}

void GotoSymbolDialog::itemClicked(Q3ListBoxItem *item)
{
    auto *chosen = dynamic_cast<MatchListBoxItem *>(item);
    if (!chosen)
        return;
    // A copy, because the item may go away with the dialog on close.
    const MatchData entry = chosen->match();
    SBLocation location;
    const auto *symbolMatcher = static_cast<const SymbolMatcher *>(matcher());
    const QPointer<SourceBrowserWindow> browser = symbolMatcher->browser();
    if (!browser) {
        close();
        return;
    }
    // The entry's row is used only while the browser still has the rows the list was made
    // from; after a refresh the symbol is looked up again by its text.
    const SourceBrowserListViewItem *row = nullptr;
    if (browser->rowGeneration() == symbolMatcher->generation()) {
        row = static_cast<const SourceBrowserListViewItem *>(entry.object);
    } else {
        row = browser->findRow(entry.text);
        // The entry showed only its bare name, which may differ from the row's full text, so the
        // first row whose text before the parenthesis equals the key is taken.
        if (!row && entry.text == entry.key) {
            for (Q3ListViewItem *header = browser->listView()->firstChild(); header && !row;
                 header = header->nextSibling()) {
                for (Q3ListViewItem *other = header->firstChild(); other;
                     other = other->nextSibling()) {
                    if (nameBeforeParenthesis(other->text(0)) == entry.key) {
                        row = dynamic_cast<SourceBrowserListViewItem *>(other);
                        break;
                    }
                }
            }
        }
    }
    if (row && row->symbol()) {
        location.file = row->symbol()->file;
        location.line = row->symbol()->line - 1;
        location.column = row->symbol()->column - 1;
    }
    // Closing may delete the dialog: nothing of it is used afterwards.
    close();
    // The QPointer turns null if closing destroyed the browser.
    if (browser)
        browser->goToCursor(location, QStringLiteral("Definition"));
}
