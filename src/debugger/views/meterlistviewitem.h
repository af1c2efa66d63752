#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QtGlobal>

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
