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
    Q_OBJECT

public:
    FluentPanel(const QString &caption, WidgetStrip *strip);

    // The current column; when there is none, a new one (spacing 2) is added to the columns
    // row and becomes current.
    Q3VBoxLayout *column();
    // Places a tool button in the replacement layout when one is set (no alignment), else in
    // the current column, aligned left.
    void addButton(QWidget *button);

    Q3VBoxLayout *outerLayout = nullptr;
    Q3HBoxLayout *columnsRow = nullptr;
    Q3VBoxLayout *currentColumn = nullptr; // made by the first tool button
    QBoxLayout *replacementLayout = nullptr;
    QColor borderColor;
    FluentPanelLabel *captionLabel = nullptr;

protected:
    void drawFrame(QPainter *painter) override;
};
