#pragma once

#include <QWidget>

// A thin light-grey line between groups of widgets. The creator sets the orientation and
// extent and fixes the widget's height (horizontal) or width (vertical).
class WidgetSeparator : public QWidget
{
public:
    explicit WidgetSeparator(QWidget *parent = nullptr, int orientation = 1, int extent = 3);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int orientation; // 1: horizontal line; anything else: vertical line
    int extent;

protected:
    void paintEvent(QPaintEvent *event) override;
};

namespace SeparatorPainting {
// Base-coloured background and one line: across the middle, or down at x = 1.
void paintLine(QWidget *widget, const QColor &pen, bool horizontal);
} // namespace SeparatorPainting
