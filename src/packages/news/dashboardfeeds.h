#pragma once

#include <QPointer>
#include <QWidget>

class AmbrelListView;
class HistoryManager;
class Q3ListViewItem;
class QTimer;
class TitleLabel;

// The news on the dashboard: the newest items of the feeds the user follows, as feed rows
// (title row, then the description and its "Published" line). The list is filled again a
// moment after the feed store changes, once for a burst of changes, so a feed read in many
// steps does not refill it at every step. A click on a title row emits linkClicked with the
// item's address; the address came with a downloaded feed, so the receiver treats it as a
// page's link, not as the user's own.
class DashboardFeeds : public QWidget
{
    Q_OBJECT

public:
    // The rows shown at most: the dashboard is a greeting, not a feed reader.
    static constexpr int maximumRows = 50;

    explicit DashboardFeeds(HistoryManager *store, QWidget *parent = nullptr);
    ~DashboardFeeds() override;

    AmbrelListView *list() const { return m_list; }
    // How often the list was filled.
    int fills() const { return m_fills; }

signals:
    void linkClicked(const QString &address);

public slots:
    void populate();
    // Fills the list a moment later; calls before that are merged into one fill.
    void scheduleFill();

private:
    void rowClicked(Q3ListViewItem *row);

    QPointer<HistoryManager> m_store;
    TitleLabel *m_heading = nullptr;
    AmbrelListView *m_list = nullptr;
    QTimer *m_fillTimer = nullptr;
    int m_fills = 0;
};
