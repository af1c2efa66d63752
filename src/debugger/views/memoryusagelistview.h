#pragma once

#include "widgets/ambrellistview.h"

#include <QWidget>
#include <QtGlobal>

// The memory usage window's list: a left click opens or closes a segment row, and a segment's
// context menu hides or shows its sections.
class MemoryUsageListView : public AmbrelListView
{
    Q_OBJECT

public:
    explicit MemoryUsageListView(QWidget *parent = nullptr, const char *name = nullptr);

public slots:
    void mouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &point, int column);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
};
