#pragma once

#include "packages/help/helpsystem.h"
#include "widgets/ambrellistview.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

class QMenu;

// The tree of help contents, with an index of its entries by address for lookups.
class ContentsListView : public AmbrelListView
{
    Q_OBJECT

public:
    explicit ContentsListView(QWidget *parent = nullptr);

    // The entry whose address (normal form) is url, or null; the index is built on first use.
    ContentsListViewItem *findUrlItem(const QString &url);
    void clearUrlIndex() { m_urlIndex.clear(); }
    // The context menu's entries for the entry.
    void fillContextMenu(QMenu &menu, Q3ListViewItem *item);

public slots:
    void showContextMenu(Q3ListViewItem *item, const QPoint &point, int column);
    void addToBookmarks();
    void openWithExternalBrowser();

private:
    QVector<ContentsListViewItem *> m_urlIndex;
};
