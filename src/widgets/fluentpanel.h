#pragma once

#include "compat/q3frame.h"

#include <QLabel>

class Q3HBoxLayout;
class Q3VBoxLayout;
class QBoxLayout;
class WidgetStrip;

// The caption at the bottom of a fluent panel.
class FluentPanelLabel : public QLabel
{
public:
    using QLabel::QLabel;
};

// A boxed group of tool buttons in columns, with its caption at the bottom, placed in a
// tool strip. The GUI builder fills it a column at a time.
class FluentPanel : public Q3Frame
{
public:
    FluentPanel(const QString &caption, WidgetStrip *strip);

    Q3VBoxLayout *outerLayout = nullptr;
    Q3HBoxLayout *columnsRow = nullptr;
    Q3VBoxLayout *currentColumn = nullptr; // made by the first tool button
    QBoxLayout *replacementLayout = nullptr;
    QColor borderColor;
    FluentPanelLabel *captionLabel = nullptr;

protected:
    void drawFrame(QPainter *painter) override;
};
