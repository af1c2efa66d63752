#pragma once

#include "debugger/views/displaywindow.h"
#include "widgets/ambrellistviewitem.h"

#include <QtGlobal>

class AmbrelListView;
class QTimer;

// One counted piece of code.
class EListViewItem : public AmbrelListViewItem
{
public:
    EListViewItem(Q3ListView *list, Q3ListViewItem *after, quint32 address);

    quint32 address;
};

// How often the target executed its code, with an optional refresh once a second while the
// target runs.
class ExecutionCountWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit ExecutionCountWindow(QWidget *parent = nullptr);

    AmbrelListView *listView() const { return m_list; }
    bool autoRefreshOn() const { return m_autoRefreshOn; }
    QTimer *timer() const { return m_timer; }

public slots:
    void update() override;
    // The session ended: the rows go (the back end's counts stay).
    void reset() override;
    void timerUpdate();
    void gotoSource(Q3ListViewItem *row);
    void autoRefresh();
    void clear();

private:
    AmbrelListView *m_list;
    QTimer *m_timer;
    bool m_autoRefreshOn = false;
};
