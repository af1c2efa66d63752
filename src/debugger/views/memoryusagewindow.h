#pragma once

#include "debugger/views/refreshwhenshown.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>
#include <QtGlobal>

class QShowEvent;

// One memory segment, or one linked section below its segment, drawn as its name, its address
// range, a meter of the bytes it takes and a line of text under the meter.
class MeterListViewItem : public AmbrelListViewItem
{
public:
    struct MeterRange
    {
        quint32 offset = 0;
        quint32 length = 0;
        QColor colour;
    };

    MeterListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    MeterListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);

    void setup() override;
    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    // Appends the range at offset of length bytes: green as far as it lies inside a segment of
    // segmentSize bytes, red beyond.
    void addMeterRange(quint32 offset, quint32 length, quint32 segmentSize);

    QString name;
    QString rangeText;
    QString usageText;
    quint32 meterScale = 0; // what the full meter width stands for
    QVector<MeterRange> meterRanges;
    bool isSegmentRow = false;
};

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
