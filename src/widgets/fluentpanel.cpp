/*
 * Stacks a row of button columns above a caption and joins the finished panel to its strip's row.
 * Columns are made on demand, and the frame is drawn here instead of by the base class.
 */
#include "widgets/fluentpanel.h"

#include "compat/q3boxlayout.h"
#include "widgets/widgetstrip.h"

#include <QPainter>

FluentPanel::FluentPanel(const QString &caption, WidgetStrip *strip)
    : Q3Frame(strip)
{
    captionLabel = new FluentPanelLabel(caption, this);
    // Ignoring the caption's width keeps a long text from widening the panel beyond its buttons.
    captionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    captionLabel->setAlignment(Qt::AlignCenter);

    outerLayout = new Q3VBoxLayout(this, 2);
    columnsRow = new Q3HBoxLayout(0);
    outerLayout->addLayout(columnsRow, 100);
    outerLayout->addSpacing(1);
    outerLayout->addWidget(captionLabel, 0, Qt::AlignBottom);

    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    if (strip && strip->rowLayout)
        strip->rowLayout->addWidget(this, 0);
}

Q3VBoxLayout *FluentPanel::column()
{
    if (!currentColumn) {
        currentColumn = new Q3VBoxLayout(2);
        columnsRow->addLayout(currentColumn, 0);
    }
    return currentColumn;
}

void FluentPanel::addButton(QWidget *button)
{
    // Fetched before the test, so a current column exists even when the button goes to the
    // replacement layout.
    Q3VBoxLayout *stack = column();
    if (replacementLayout)
        replacementLayout->addWidget(button);
    else
        stack->addWidget(button, 0, Qt::AlignLeft);
}

void FluentPanel::drawFrame(QPainter *painter)
{
    const QColor pen = borderColor.isValid() ? borderColor : palette().color(QPalette::Mid);
    const QPen saved = painter->pen();
    painter->setPen(pen);
    if (frameStyle() == (QFrame::HLine | QFrame::Plain)) {
        const QRect r = frameRect();
        const int y = r.height() / 2;
        painter->drawLine(r.left(), y, r.right() + 1, y);
        painter->setPen(saved);
    } else if (frameStyle() != 0) {
        painter->setBrush(Qt::NoBrush);
        // One less each way keeps the right and bottom lines inside: a width of 100 is drawn from
        // 0 to 99.
        painter->drawRect(0, 0, width() - 1, height() - 1);
    }
}
