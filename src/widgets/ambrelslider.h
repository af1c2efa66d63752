#pragma once

#include "widgets/widgetstrip.h"

class QSlider;
class QToolButton;

// A slider between a minus and a plus button that step it; menus built from descriptions use
// it for integer settings.
class AmbrelSlider : public WidgetStrip
{
    Q_OBJECT

public:
    explicit AmbrelSlider(QWidget *parent = nullptr,
                          const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    QToolButton *increaseButton = nullptr;
    QToolButton *decreaseButton = nullptr;
    QSlider *slider = nullptr;

public slots:
    void increaseClicked();
    void decreaseClicked();
};
