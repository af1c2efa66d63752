#pragma once

#include "widgets/qtxtooltip.h"

#include <QString>

class VariableViewItem;

// The tool tip of a variable view: resting on a row shows its expression as a heading over a
// table of its number in the data-tip formats, its address, size and type.
class VariableViewDynamicTip : public QTx::ToolTip
{
public:
    explicit VariableViewDynamicTip(QWidget *viewport);

    // The tip's rich text for the row; empty when it has nothing to show.
    static QString tipText(const VariableViewItem *row);

protected:
    void maybeTip(const QPoint &point) override;

private:
    QWidget *m_viewport;
};
