#pragma once

#include "widgets/ambrelframe.h"

// A frame that lights up its box while the mouse is over it and reports left clicks.
class ActiveFrame : public AmbrelFrame
{
    Q_OBJECT

public:
    // A parent is required: the frame takes over its background.
    explicit ActiveFrame(QWidget *parent,
                         const char *name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void clicked();

protected:
    void drawFrame(QPainter *painter) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
