/*
 * Shows the store's news in a list and refills that list as the store changes. The constructor
 * fills it once directly; later changed() signals go through scheduleFill, whose timer then calls
 * populate. populate clears the list and builds it anew, so a row pointer must not be kept across
 * a fill. A click and the Return key both reach rowClicked, which goes from the row back to its
 * record and emits the address.
 */
#include "packages/news/dashboardfeeds.h"

#include "compat/q3header.h"
#include "output/bookmark.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "output/rsslistviewitem.h"
#include "widgets/ambrellistview.h"
#include "widgets/titlelabel.h"

#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The news list lays its rows out again when its width changes.
class FeedListView : public AmbrelListView
{
public:
    using AmbrelListView::AmbrelListView;

protected:
    void viewportResizeEvent(QResizeEvent *event) override
    {
        AmbrelListView::viewportResizeEvent(event);
        RSSListViewItem::layoutItems(this);
    }
};

} // namespace

DashboardFeeds::DashboardFeeds(HistoryManager *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_heading(new TitleLabel(QStringLiteral("News"), this, 1.1))
    , m_list(new FeedListView(this, "dashboardFeeds"))
    , m_fillTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("dashboardFeeds"));
    m_heading->textColor = QColor(90, 103, 121);
    m_list->addColumn(QStringLiteral("Title"));
    m_list->header()->hide();
    // Column -1 turns sorting off, so the rows keep the order in which populate adds them.
    m_list->setSorting(-1, true);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setAllColumnsShowFocus(true);
    m_list->setMinimumHeight(240);
    m_list->setEmptyText(QStringLiteral("No news"), 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(2);
    layout->addWidget(m_heading);
    layout->addWidget(m_list, 1);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(250);
    connect(m_fillTimer, &QTimer::timeout, this, &DashboardFeeds::populate);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::clicked),
            this,
            &DashboardFeeds::rowClicked);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::returnPressed),
            this,
            &DashboardFeeds::rowClicked);
    if (store)
        connect(store, &HistoryManager::changed, this, &DashboardFeeds::scheduleFill);
    populate();
}

DashboardFeeds::~DashboardFeeds() = default;

void DashboardFeeds::scheduleFill()
{
    // A running timer is not started again: a steady stream of changes cannot put the fill off,
    // which comes 250 ms after the first change.
    if (!m_fillTimer->isActive())
        m_fillTimer->start();
}

void DashboardFeeds::populate()
{
    ++m_fills;
    // A direct call also covers a fill that is still waiting, so the pending one is dropped.
    m_fillTimer->stop();
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // The QPointer is null when no store was given or the store has been destroyed; the list then
    // stays empty.
    if (m_store) {
        const QList<Bookmark> news = m_store->sortedEntries(
                BookmarkSortKeys{Bookmark::PublishedColumn, Bookmark::TitleColumn, 0}, maximumRows);
        addFeedRows(m_list, nullptr, news);
    }
    RSSListViewItem::layoutItems(m_list);
    m_list->setUpdatesEnabled(true);
    m_list->triggerUpdate();
}

void DashboardFeeds::rowClicked(Q3ListViewItem *row)
{
    // A row without a record or with an empty address emits nothing.
    const Bookmark *entry = historyEntryOf(row);
    if (entry && !entry->location.isEmpty())
        emit linkClicked(entry->location);
}
