/*
 * Shows the help contents as a tree, searches the help index, and follows the entry or result the
 * user picks. Typing starts a timer whose search fills the result list, and the stack shows either
 * that list or the tree, with the topic actions moving in whichever is on show. Changes in the
 * package register start a second timer, which rebuilds the package entries under their
 * categories. The topic map, the address index and the search index all hold plain pointers to
 * tree entries, so they must be emptied before entries are deleted. A link carries along whether
 * it belongs to the environment's own help, which decides how it is followed.
 */
#include "packages/help/helpcontentswindow.h"

#include "compat/q3header.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "output/historymanager.h"
#include "packages/help/helpsearchlistitem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

HelpContentsWindow *helpContentsWindow = nullptr;

namespace {

const QString packagePages = QStringLiteral("dynamic://packages");

ContentsListViewItem *asContents(Q3ListViewItem *item)
{
    return dynamic_cast<ContentsListViewItem *>(item);
}

// Every contents entry below the list, in pre-order.
void collectEntries(Q3ListViewItem *first, QVector<ContentsListViewItem *> &out)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (ContentsListViewItem *entry = asContents(item))
            out.append(entry);
        collectEntries(item->firstChild(), out);
    }
}

// Letters and digits of ASCII and a few signs make up words; anything above code 127 splits them.
bool isSearchWordCharacter(QChar c)
{
    const ushort code = c.unicode();
    if (code > 127)
        return false;
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
           || (code >= '0' && code <= '9') || QByteArrayLiteral("!#$%&-/@\\_").contains(char(code));
}

struct SearchResult
{
    QString title;
    QString link;
    quint64 weight = 0;
    bool own = true;
};

// A link of the environment's own help runs as the user's own; any other opens pages and
// files and runs no command.
void follow(const QString &link, bool own)
{
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    if (own)
        main.linkClicked(link);
    else
        main.outsideLinkClicked(link);
}

} // namespace

ContentsListView::ContentsListView(QWidget *parent)
    : AmbrelListView(parent, "help-contents")
{
    addColumn(QStringLiteral("Title"));
    header()->hide();
    setRootIsDecorated(true);
    setSorting(-1);
    setResizeMode(Q3ListView::LastColumn);
    connect(this,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::contextMenuRequested),
            this,
            &ContentsListView::showContextMenu);
}

// A binary search over entries sorted by resolved address. The sort is stable and starts from
// pre-order, so of several entries with one address the first in the tree is returned. The index
// holds plain pointers: whoever adds or deletes entries must call clearUrlIndex(), or the lookup
// misses new entries and touches deleted ones.
ContentsListViewItem *ContentsListView::findUrlItem(const QString &url)
{
    if (m_urlIndex.isEmpty()) {
        collectEntries(firstChild(), m_urlIndex);
        // Called for its side effect: it fills in resolvedLink, which the sort and the search
        // compare.
        for (ContentsListViewItem *entry : qAsConst(m_urlIndex))
            entry->linkAddress(true);
        std::stable_sort(m_urlIndex.begin(),
                         m_urlIndex.end(),
                         [](ContentsListViewItem *a, ContentsListViewItem *b) {
                             return a->resolvedLink < b->resolvedLink;
                         });
    }
    const auto it = std::lower_bound(m_urlIndex.cbegin(),
                                     m_urlIndex.cend(),
                                     url,
                                     [](ContentsListViewItem *entry, const QString &link) {
                                         return entry->resolvedLink < link;
                                     });
    return it != m_urlIndex.cend() && (*it)->resolvedLink == url ? *it : nullptr;
}

void ContentsListView::fillContextMenu(QMenu &menu, Q3ListViewItem *item)
{
    ContentsListViewItem *entry = asContents(item);
    if (!entry)
        return;
    const QString link = entry->linkAddress(true);
    const QString scheme = QUrl(link).scheme();
    if (!link.isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("file")
            || (scheme.isEmpty() && QDir::isAbsolutePath(link))))
        menu.addAction(QStringLiteral("&Open With External Browser"),
                       this,
                       &ContentsListView::openWithExternalBrowser);
}

void ContentsListView::showContextMenu(Q3ListViewItem *item, const QPoint &point, int)
{
    // The menu's action works on the selected entry, not on the one clicked, so the clicked one
    // must be selected first.
    if (item)
        setSelected(item, true);
    AmbrelPopupMenu menu(this);
    fillContextMenu(menu, item);
    if (!menu.actions().isEmpty())
        menu.exec(point);
}

void ContentsListView::addToBookmarks() {}

void ContentsListView::openWithExternalBrowser()
{
    if (ContentsListViewItem *entry = asContents(selectedItem()))
        Service<MainWindowInterface>::get().externalBrowserShowURL(entry->linkAddress(true));
}

HelpSearchListItem::HelpSearchListItem(Q3ListView *list, Q3ListViewItem *after)
    : AmbrelListViewItem(list, after)
{}

const QPixmap *HelpSearchListItem::pixmap(int column) const
{
    return column == 0 ? helpPixmap() : nullptr;
}

// The search field is created inside the toolbar, so the toolbar member has to be declared ahead
// of it: members are built in the order of their declaration. The package register may be null;
// the window then has no package entries and waits for no changes.
HelpContentsWindow::HelpContentsWindow(HistoryManager *packageRegister, QWidget *parent)
    : AmbrelDockWindow(parent)
    , m_register(packageRegister)
    , m_contents(new ContentsListView(this))
    , m_results(new AmbrelListView(this, "help-search-results"))
    , m_stack(new QStackedWidget(this))
    , m_noHelp(new QLabel(this))
    , m_toolBar(new QToolBar(this))
    , m_searchEdit(new AmbrelLineEdit(m_toolBar, "help-search"))
    , m_nextTopic(new QAction(QStringLiteral("&Next Topic"), this))
    , m_previousTopic(new QAction(QStringLiteral("&Previous Topic"), this))
{
    setObjectName(QStringLiteral("Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchEdit->setPlaceholderText(QStringLiteral("Search help"));
    connect(m_searchEdit, &QLineEdit::textChanged, this, &HelpContentsWindow::offerClearButton);
    m_toolBar->addWidget(m_searchEdit);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_noHelp);
    layout->addWidget(m_stack);
    // Said when no help at all was found, in place of an empty tree.
    m_noHelp->setObjectName(QStringLiteral("no-help"));
    m_noHelp->setTextFormat(Qt::PlainText);
    m_noHelp->setWordWrap(true);
    m_noHelp->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_noHelp->setMargin(8);
    m_noHelp->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noHelp->hide();
    // The first widget added is the one the stack shows, so the window opens on the tree.
    m_stack->addWidget(m_contents);
    m_stack->addWidget(m_results);
    m_results->addColumn(QStringLiteral("Title"));
    m_results->header()->hide();
    m_results->setSorting(-1);
    m_results->setAllColumnsShowFocus(true);
    m_results->setResizeMode(Q3ListView::LastColumn);
    m_nextTopic->setIcon(QIcon(*forwardPixmap()));
    m_previousTopic->setIcon(QIcon(*backPixmap()));

    m_searchTimer.setSingleShot(true);
    m_packageTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &HelpContentsWindow::doSearch);
    connect(&m_packageTimer, &QTimer::timeout, this, &HelpContentsWindow::populatePackages);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &HelpContentsWindow::searchTextChanged);
    connect(m_searchEdit, &QLineEdit::editingFinished, this, &HelpContentsWindow::editingFinished);
    connect(m_nextTopic, &QAction::triggered, this, &HelpContentsWindow::nextTopic);
    connect(m_previousTopic, &QAction::triggered, this, &HelpContentsWindow::previousTopic);
    connect(m_results,
            qOverload<Q3ListViewItem *>(&Q3ListView::clicked),
            this,
            &HelpContentsWindow::resultClicked);
    connect(m_contents,
            qOverload<Q3ListViewItem *>(&Q3ListView::clicked),
            this,
            &HelpContentsWindow::contentsClicked);
    connect(m_contents,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &HelpContentsWindow::contentsDoubleClicked);
    if (m_register)
        connect(m_register,
                &HistoryManager::changed,
                this,
                &HelpContentsWindow::deferredPopulatePackages);
    helpContentsWindow = this;
    updateTopicActions();
}

HelpContentsWindow::~HelpContentsWindow()
{
    // Another window may have put itself here since; its pointer must stay.
    if (helpContentsWindow == this)
        helpContentsWindow = nullptr;
}

bool HelpContentsWindow::showsResults() const
{
    return m_stack->currentWidget() == m_results;
}

// Numbers other than 0 and 1 give the board category. The result is null before the packages are
// first filled in and after dropCategories().
ContentsListViewItem *HelpContentsWindow::category(int which) const
{
    switch (which) {
    case 0:
        return m_libraries;
    case 1:
        return m_cpuSupport;
    default:
        return m_boardSupport;
    }
}

// The map is built on the first lookup after contentsChanged() or clear(). Entries that were given
// no topic number share the key 0. An unknown topic gives null, which the search passes over.
ContentsListViewItem *HelpContentsWindow::entryForTopic(int topicId)
{
    if (m_topics.isEmpty()) {
        QVector<ContentsListViewItem *> entries;
        collectEntries(m_contents->firstChild(), entries);
        // In pre-order, the first entry of a topic stays.
        for (ContentsListViewItem *entry : qAsConst(entries)) {
            if (!m_topics.contains(entry->topicId))
                m_topics.insert(entry->topicId, entry);
        }
    }
    return m_topics.value(topicId);
}

// Must run before entries are deleted: it drops the pointers to them in all three lookups. The
// words and pages of the search index stay, and their entries are looked up again by topic number
// at the next search.
void HelpContentsWindow::contentsChanged()
{
    m_topics.clear();
    m_contents->clearUrlIndex();
    m_index.forgetEntries();
}

void HelpContentsWindow::clear()
{
    m_topics.clear();
    m_contents->clearUrlIndex();
    m_contents->clear();
    m_index.clear();
    // Clearing the tree has deleted the categories with the rest; a pointer left here would make
    // the next filling use a deleted entry.
    m_libraries = m_cpuSupport = m_boardSupport = nullptr;
}

QString HelpContentsWindow::homePage()
{
    return installDirectory() + QStringLiteral("/html/home.htm");
}

ContentsListViewItem *HelpContentsWindow::findUrl(const QString &url)
{
    return m_contents->findUrlItem(absoluteHelpPath(url));
}

// The list runs from the entry outwards, link before title. An entry "Editing" under "Guide" gives
// the link of Editing, "Editing", the link of Guide, "Guide".
QStringList HelpContentsWindow::path(Q3ListViewItem *item)
{
    QStringList trail;
    for (; item; item = item->parent()) {
        ContentsListViewItem *entry = asContents(item);
        trail << (entry ? entry->linkAddress(true) : item->text(1)) << item->text(0);
    }
    return trail;
}

// Brings the tree to the entry of the page on show and returns it. When no entry is found, the
// search, the open branches and the current entry stay as they were.
ContentsListViewItem *HelpContentsWindow::syncContents(const QString &url)
{
    ContentsListViewItem *entry = m_contents->findUrlItem(absoluteHelpPath(url));
    const int hash = url.indexOf(QLatin1Char('#'));
    if (!entry && hash >= 0)
        entry = m_contents->findUrlItem(url.left(hash));
    if (entry) {
        // Changing the text starts the search timer, and the search with no words then brings the
        // tree back in place of the results.
        m_searchEdit->clear();
        for (Q3ListViewItem *parent = entry->parent(); parent; parent = parent->parent())
            parent->setOpen(true);
        m_contents->setCurrentItem(entry);
        m_contents->ensureItemVisible(entry);
    }
    updateTopicActions();
    return entry;
}

// In the result list the next row counts whatever it holds. In the tree the search goes on past
// entries without a link, such as plain headings. Since itemBelow() goes by the rows as displayed,
// entries inside a closed branch are not reached.
Q3ListViewItem *HelpContentsWindow::nextItem() const
{
    if (showsResults()) {
        Q3ListViewItem *row = m_results->selectedItem();
        if (!row)
            row = m_results->currentItem();
        return row ? row->itemBelow() : nullptr;
    }
    Q3ListViewItem *item = m_contents->selectedItem();
    if (!item)
        item = m_contents->currentItem();
    for (item = item ? item->itemBelow() : nullptr; item; item = item->itemBelow()) {
        ContentsListViewItem *entry = asContents(item);
        if (entry && !entry->linkAddress(true).isEmpty())
            return entry;
    }
    return nullptr;
}

Q3ListViewItem *HelpContentsWindow::previousItem() const
{
    if (showsResults()) {
        Q3ListViewItem *row = m_results->selectedItem();
        if (!row)
            row = m_results->currentItem();
        return row ? row->itemAbove() : nullptr;
    }
    Q3ListViewItem *item = m_contents->selectedItem();
    if (!item)
        item = m_contents->currentItem();
    for (item = item ? item->itemAbove() : nullptr; item; item = item->itemAbove()) {
        ContentsListViewItem *entry = asContents(item);
        if (entry && !entry->linkAddress(true).isEmpty())
            return entry;
    }
    return nullptr;
}

// Both depend on the selected or current row and on which list is shown, so this has to follow
// each change of either.
void HelpContentsWindow::updateTopicActions()
{
    m_nextTopic->setEnabled(nextItem() != nullptr);
    m_previousTopic->setEnabled(previousItem() != nullptr);
}

// Cuts the text at every character that is no word character. "printf() file_name" gives "printf"
// and "file_name", while "don't" gives "don" and "t". Case is kept here and lowered at the lookup.
// Text with no word character gives an empty list, which ends the search.
QStringList HelpContentsWindow::searchWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (isSearchWordCharacter(c)) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

void HelpContentsWindow::offerClearButton()
{
    // The clear button shows only over text: it comes with the first, since its picture costs
    // the desktop theme's lookups at the start.
    if (!m_searchEdit->text().isEmpty() && !m_searchEdit->isClearButtonEnabled())
        m_searchEdit->setClearButtonEnabled(true);
}

void HelpContentsWindow::search(const QString &text)
{
    {
        // With its signals blocked, the field neither starts the timer nor offers the clear
        // button, so the button is offered by hand below. Stopping the timer keeps an earlier
        // keystroke from running the search a second time.
        const QSignalBlocker blocker(m_searchEdit);
        m_searchEdit->setText(text);
    }
    offerClearButton();
    m_searchTimer.stop();
    doSearch();
}

// A page counts when it holds any of the words, not all of them: words missing from the index are
// skipped, and each word found adds its weight to the page's address. A page with weight 5 for one
// word and 3 for another ends at 8. Without words the tree comes back and the old rows stay behind
// it.
void HelpContentsWindow::doSearch()
{
    const QStringList words = searchWords(m_searchEdit->text());
    if (words.isEmpty()) {
        m_stack->setCurrentWidget(m_contents);
        updateTopicActions();
        return;
    }
    m_results->clear();
    // The weights of one address add up; the results go by weight, and in address order
    // where the weights are equal.
    QVector<SearchResult> results;
    QHash<QString, int> resultByLink;
    for (const QString &word : words) {
        HelpIndexWordList *list = m_index.find(word.toLower());
        if (!list)
            continue;
        for (HelpIndexPage &page : list->pages) {
            // The entry found is kept in the index for later searches, until contentsChanged()
            // makes it forget. Pages whose topic has no entry in the tree give no result.
            if (!page.entry)
                page.entry = entryForTopic(page.topicId);
            if (!page.entry)
                continue;
            const QString link = page.entry->linkAddress(true);
            // A negative weight counts as 0; converted to unsigned as it is, it would become huge
            // and put the page on top.
            const quint64 weight = quint64(qMax(0, page.weight));
            const auto known = resultByLink.constFind(link);
            const bool own = page.entry->isOwnHelp();
            if (known != resultByLink.constEnd()) {
                results[*known].weight += weight;
                // One outside entry is enough to make the whole result an outside one, so an
                // address shared with a package never gains the rights of the environment's own
                // help.
                results[*known].own = results[*known].own && own;
            } else {
                // The size before the append is the index the new result is about to get.
                resultByLink.insert(link, results.size());
                results.append(SearchResult{page.entry->text(0), link, weight, own});
            }
        }
    }
    // Sorting by link first and then stably by weight leaves equal weights in link order. With
    // a.htm at 3, b.htm at 7 and c.htm at 3 the rows become b.htm, a.htm, c.htm.
    std::sort(results.begin(), results.end(), [](const SearchResult &a, const SearchResult &b) {
        return a.link < b.link;
    });
    std::stable_sort(
            results.begin(), results.end(), [](const SearchResult &a, const SearchResult &b) {
                return a.weight > b.weight;
            });
    HelpSearchListItem *last = nullptr;
    for (const SearchResult &result : qAsConst(results)) {
        // Each row goes in after the previous one, which keeps the sorted order because the list's
        // own sorting is off. A row takes copies of the title and link and no pointer to the
        // entry, so it outlasts a refresh of the packages.
        last = new HelpSearchListItem(m_results, last);
        last->setText(0, result.title);
        last->setText(1, result.link);
        last->setText(2, QString::number(result.weight, 16));
        last->ownHelp = result.own;
    }
    if (Q3ListViewItem *first = m_results->firstChild()) {
        m_results->setSelected(first, true);
        m_results->setCurrentItem(first);
    }
    m_stack->setCurrentWidget(m_results);
    updateTopicActions();
}

void HelpContentsWindow::find()
{
    focusSearchEdit();
}

void HelpContentsWindow::focusSearchEdit()
{
    Service<MainWindowInterface>::get().focusWindow(this);
    m_toolBar->show();
    m_searchEdit->clear();
    m_searchEdit->setFocus();
}

void HelpContentsWindow::searchTextChanged()
{
    // Starting again with each change puts the search off until half a second after the last
    // keystroke.
    m_searchTimer.start(500);
}

void HelpContentsWindow::editingFinished()
{
    if (QWidget *shown = m_stack->currentWidget())
        shown->setFocus();
}

void HelpContentsWindow::deferredPopulatePackages()
{
    // Unlike the search timer, a running one is left alone. A burst of register changes is
    // gathered into one refresh a second after the first, and steady changes cannot put it off for
    // ever.
    if (!m_packageTimer.isActive())
        m_packageTimer.start(1000);
}

void HelpContentsWindow::nextTopic()
{
    setTopic(nextItem());
}

void HelpContentsWindow::previousTopic()
{
    setTopic(previousItem());
}

void HelpContentsWindow::followResult(Q3ListViewItem *row)
{
    if (!row)
        return;
    // A row of any other kind counts as outside help, the narrower of the two ways to follow a
    // link.
    const auto *result = dynamic_cast<HelpSearchListItem *>(row);
    follow(row->text(1), result && result->ownHelp);
}

void HelpContentsWindow::followEntry(ContentsListViewItem *entry)
{
    follow(entry->linkAddress(true), entry->isOwnHelp());
}

void HelpContentsWindow::resultClicked(Q3ListViewItem *item)
{
    if (!item)
        return;
    followResult(item);
    updateTopicActions();
}

// A single click follows a link within the help view. External entries wait for
// contentsDoubleClicked(), so that passing over them opens nothing outside. A link to a solution
// file asks first, as loading it replaces the one in use; Cancel is both the default and the
// Escape answer.
void HelpContentsWindow::contentsClicked(Q3ListViewItem *item)
{
    updateTopicActions();
    ContentsListViewItem *entry = asContents(item);
    if (!entry)
        return;
    const QString link = entry->linkAddress(true);
    if (link.isEmpty() || entry->external)
        return;
    const QString suffix = QFileInfo(link).suffix();
    if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Change solution?"),
                QStringLiteral("You selected a solution file.  Continue and load '%1'?")
                        .arg(MessageText::escaped(entry->text(0))),
                AmbrelDialog::Ok,
                AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
        if (answer != AmbrelDialog::Ok)
            return;
    }
    followEntry(entry);
}

void HelpContentsWindow::contentsDoubleClicked(Q3ListViewItem *item)
{
    ContentsListViewItem *entry = asContents(item);
    if (entry && entry->external && !entry->linkAddress(true).isEmpty())
        followEntry(entry);
}

// Moves to the item and then treats it as clicked, but only if it belongs to the list on show.
// Stepping onto an external entry therefore selects its row without opening it.
void HelpContentsWindow::setTopic(Q3ListViewItem *item)
{
    if (!item)
        return;
    if (!showsResults() && item->listView() == m_contents) {
        m_contents->setCurrentItem(item);
        m_contents->ensureItemVisible(item);
        contentsClicked(item);
    } else if (showsResults() && item->listView() == m_results) {
        m_results->setCurrentItem(item);
        m_results->setSelected(item, true);
        m_results->ensureItemVisible(item);
        followResult(item);
    }
    updateTopicActions();
}

// The board test comes first, so a title that names both board and CPU support lands under the
// boards. A title with none of these phrases counts as a library.
ContentsListViewItem *HelpContentsWindow::categoryFor(const QString &packageTitle)
{
    if (packageTitle.contains(QLatin1String("Board Support")))
        return m_boardSupport;
    if (packageTitle.contains(QLatin1String("CPU Support"))
        || packageTitle.contains(QLatin1String("Core Support")))
        return m_cpuSupport;
    return m_libraries;
}

// Deleting a category deletes the entries below it, so contentsChanged() must have run. The
// pointers return to null, which makes the next filling create the categories anew.
void HelpContentsWindow::dropCategories()
{
    delete m_libraries;
    delete m_cpuSupport;
    delete m_boardSupport;
    m_libraries = m_cpuSupport = m_boardSupport = nullptr;
}

void HelpContentsWindow::populatePackages()
{
    fillPackageEntries();
    showWhetherHelpIsInstalled();
}

void HelpContentsWindow::showWhetherHelpIsInstalled()
{
    bool empty = true;
    // Hidden entries do not count: categories without packages are hidden, and a tree holding
    // nothing else is as good as empty. The loop stops at the first visible one.
    for (Q3ListViewItem *item = m_contents->firstChild(); item && empty; item = item->nextSibling())
        empty = !item->isVisible();
    if (empty) {
        m_noHelp->setText(
                QStringLiteral("No help is installed.\n\nThe help pages and their index belong "
                               "in the folder %1, which holds none. Reinstall the environment "
                               "to restore its help.")
                        .arg(QDir::toNativeSeparators(QFileInfo(homePage()).path())));
    }
    m_noHelp->setVisible(empty);
    m_stack->setVisible(!empty);
    m_searchEdit->setEnabled(!empty);
}

// Rebuilds what lies below the three categories from the register. The categories themselves are
// kept between runs and only their children deleted, so they hold their place in the tree. Records
// sharing a package text share one package entry, and within it those of one category share a
// group.
void HelpContentsWindow::fillPackageEntries()
{
    // A refresh still pending would only repeat this one.
    m_packageTimer.stop();
    // Entries are about to go: no search may keep one it found.
    contentsChanged();
    for (ContentsListViewItem **category : {&m_libraries, &m_cpuSupport, &m_boardSupport}) {
        if (*category) {
            // Deleting a child takes it out of its parent, so firstChild() moves on until none is
            // left.
            while (Q3ListViewItem *child = (*category)->firstChild())
                delete child;
            continue;
        }
        const QString title = category == &m_libraries    ? QStringLiteral("Libraries")
                              : category == &m_cpuSupport ? QStringLiteral("CPU Support")
                                                          : QStringLiteral("Board Support");
        *category = new ContentsListViewItem(m_contents, title, packagePages);
        (*category)->showInstalledCount = true;
    }
    // The loop below compares each record only with the one before, so it relies on this order: by
    // package, then category, then title. Out of order, one package would get several entries.
    const QList<Bookmark> entries
            = m_register ? m_register->sortedEntries(BookmarkSortKeys{Bookmark::PackagesColumn,
                                                                      Bookmark::CategoryColumn,
                                                                      Bookmark::TitleColumn},
                                                     9999)
                         : QList<Bookmark>();
    if (entries.isEmpty()) {
        dropCategories();
        return;
    }
    ContentsListViewItem *package = nullptr;
    ContentsListViewItem *group = nullptr;
    QString packageText;
    for (const Bookmark &entry : entries) {
        if (!package || entry.packages != packageText) {
            packageText = entry.packages;
            // The first part makes the address and the second the title: "a b;My Library" gives
            // the title "My Library" and an address ending in "/docs/a%20b". A missing part comes
            // out empty.
            const QStringList parts = packageText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            Bookmark packageRecord = entry;
            packageRecord.title = parts.value(1);
            packageRecord.location = packagePages + QStringLiteral("/docs/")
                                     + QString::fromLatin1(QUrl::toPercentEncoding(parts.value(0)));
            package = new ContentsListViewItem(categoryFor(packageRecord.title), packageRecord);
            package->setDragEnabled(true);
            // A new package must start its own group, even if its first category is the one the
            // last package ended with.
            group = nullptr;
        }
        // A contents file is no entry itself: what it holds is loaded below the package entry, and
        // without a help system it is passed over.
        if (entry.location.endsWith(QLatin1String("contents.bin"))) {
            if (helpSystem)
                helpSystem->loadIndexFile(entry.location, package);
            continue;
        }
        const QString name
                = entry.category.isEmpty() ? QStringLiteral("Uncategorized") : entry.category;
        if (!group || group->bookmark.category != name) {
            // The copy keeps the package's fields and stores the category name as compared, not as
            // titled. For "ZZ" the title reads "Other Files" while the category stays "ZZ";
            // otherwise the next "ZZ" record would not match and would open another group.
            Bookmark groupRecord = package->bookmark;
            groupRecord.title = name == QLatin1String("ZZ") ? QStringLiteral("Other Files") : name;
            groupRecord.category = name;
            groupRecord.location = name == QLatin1String("Package Documentation")
                                           ? package->bookmark.location
                                           : QString();
            group = new ContentsListViewItem(package, groupRecord);
            group->setOpen(true);
            // A group without an address has a null location and cannot be dragged; the
            // documentation group has the package's address and can.
            group->setDragEnabled(!groupRecord.location.isNull());
        }
        auto *file = new ContentsListViewItem(group, entry);
        file->setDragEnabled(!entry.location.isNull());
    }
    // All three exist here, since an empty register has returned above. This comes after the
    // filling because only then is it known which have children, and a category hidden in an
    // earlier run shows again once it has some.
    for (ContentsListViewItem *category : {m_libraries, m_cpuSupport, m_boardSupport})
        category->setVisible(category->childCount() > 0);
}
