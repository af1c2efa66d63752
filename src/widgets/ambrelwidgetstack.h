#pragma once

#include "compat/q3widgetstack.h"

// A widget stack that raises one child at a time, announcing it first with aboutToShow().
// Raising null hides the visible child and shows nothing.
class AmbrelWidgetStack : public Q3WidgetStack
{
    Q_OBJECT

public:
    explicit AmbrelWidgetStack(QWidget *parent = nullptr,
                               const char *name = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());

    using Q3WidgetStack::raiseWidget;
    void raiseWidget(QWidget *widget) override;
};
