#pragma once

#include "compat/q3frame.h"

#include <QColor>
#include <QPointer>

class QSizeGrip;

// The kit's plain frame: a one-pixel box (or line) in a chosen colour or the palette's mid
// colour, and an optional size grip kept in the bottom-right corner.
class AmbrelFrame : public Q3Frame
{
public:
    explicit AmbrelFrame(QWidget *parent = nullptr,
                         const char *name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    void addSizeGrip();

    // Invalid means the palette's mid colour. Owners set it and call update().
    QColor frameColor;
    QSizeGrip *sizeGrip = nullptr;

protected:
    void drawFrame(QPainter *painter) override;
    void resizeEvent(QResizeEvent *event) override;

    QColor penColor() const;
};
