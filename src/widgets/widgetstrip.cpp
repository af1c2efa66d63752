/*
 * Builds a column of rows as the strip's layout and fills the row started last. The constructor
 * calls nextLine(), so rowLayout is set from the start; addSeparator() and clear() work on that
 * row alone, and earlier rows stay in the column. Tool buttons can be tied to the main window's
 * picture size once they have a strip as parent.
 */
#include "widgets/widgetstrip.h"

#include "foundation/service.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/widgetstripseparator.h"

#include <QBoxLayout>
#include <QPointer>
#include <QToolButton>

WidgetStrip::WidgetStrip(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AmbrelFrame(parent, name, flags)
{
    setFrameStyle(0);
    nextLine();
}

void WidgetStrip::nextLine()
{
    if (!rowsLayout) {
        rowsLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        rowsLayout->setSizeConstraint(QLayout::SetMinimumSize);
    }
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignLeft);
    rowsLayout->addLayout(row);
    rowLayout = row;
}

void WidgetStrip::addSeparator()
{
    auto *separator = new WidgetStripSeparator(this);
    separator->setEnabled(false);
    separator->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    rowLayout->addWidget(separator, 0);
}

void WidgetStrip::clear()
{
    while (QLayoutItem *item = rowLayout->takeAt(0)) {
        // takeAt() hands the item over, and deleting a layout item leaves its widget alive, so
        // both are deleted.
        delete item->widget();
        delete item;
    }
}

void WidgetStrip::setUsesBigPixmap(QToolButton *button, bool big)
{
    if (button)
        button->setIconSize(big ? QSize(32, 32) : QSize(22, 22));
}

void WidgetStrip::adoptPixmapSize(QToolButton *button)
{
    MainWindowInterface *main = Service<MainWindowInterface>::registered();
    // The button needs a strip as its parent by now; otherwise nothing is connected.
    if (!main || !button || !qobject_cast<WidgetStrip *>(button->parentWidget()))
        return;
    setUsesBigPixmap(button, main->usesBigPixmaps());
    QPointer<QToolButton> guarded(button);
    // With the button as context the connection ends when the button is deleted.
    QObject::connect(main->notifier(),
                     &MainWindowSignals::pixmapSizeChanged,
                     button,
                     [guarded](bool big) { setUsesBigPixmap(guarded, big); });
}
