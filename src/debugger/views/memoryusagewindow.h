#pragma once

#include "debugger/views/memoryusagelistview.h"
#include "debugger/views/refreshwhenshown.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>
#include <QtGlobal>

class QShowEvent;

// How the linked executable fills the target's memory: a row with a meter per memory segment,
// and below it a row per section linked into it.
class MemoryUsageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MemoryUsageWindow(QWidget *parent = nullptr);

    MemoryUsageListView *listView() const { return m_list; }
    bool isUpToDate() const { return m_content.isUpToDate(); }

public slots:
    void update();
    void invalidate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MemoryUsageListView *m_list;
    RefreshWhenShown m_content;
};
