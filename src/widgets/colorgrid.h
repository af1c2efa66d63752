#pragma once

#include "compat/q3grid.h"

#include <QColor>
#include <QString>
#include <QVector>

// The 40 standard colours as swatches, 8 to a row. Choosing one checks it, reports it and
// closes the popup menu the grid sits in.
class ColorGrid : public Q3Grid
{
    Q_OBJECT

public:
    struct StandardColor
    {
        const char *name;
        QColor color;
    };

    explicit ColorGrid(QWidget *parent = nullptr);

    // The standard colours in display order, made on first use.
    static const QVector<StandardColor> &standardColors();

signals:
    void colorChanged(const QColor &color);

public slots:
    void setColor(const QColor &color);
};
