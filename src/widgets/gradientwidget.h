#pragma once

#include "widgets/ambrellineargradient.h"

#include <QWidget>

// A plain widget that shows a look over its whole area, top to bottom.
class GradientWidget : public QWidget
{
public:
    explicit GradientWidget(QWidget *parent = nullptr);

    void setGradient(const AmbrelLinearGradient &look);

    AmbrelLinearGradient look;

protected:
    void paintEvent(QPaintEvent *event) override;
};
