/*
 * Builds a grid of colour swatches from a fixed table and keeps their check marks in step with the
 * chosen colour. A swatch's colorChanged leads to setColor, which closes a surrounding popup,
 * updates the swatches and passes the colour on through the grid's own colorChanged. Code that
 * sets the colour from outside takes the same path, so it causes the signal too.
 */
#include "widgets/colorgrid.h"

#include "widgets/staticcolortoolbutton.h"

#include <QGridLayout>

const QVector<ColorGrid::StandardColor> &ColorGrid::standardColors()
{
    static const QVector<StandardColor> colors = {
            {"Black", QColor(0, 0, 0)},
            {"Brown", QColor(153, 51, 0)},
            {"Olive Green", QColor(51, 51, 0)},
            {"Dark Green", QColor(0, 51, 0)},
            {"Dark Teal", QColor(0, 51, 102)},
            {"Dark Blue", QColor(0, 0, 128)},
            {"Indigo", QColor(51, 51, 153)},
            {"Gray-80%", QColor(51, 51, 51)},
            {"Dark Red", QColor(128, 0, 0)},
            {"Orange", QColor(255, 102, 0)},
            {"Dark Yellow", QColor(128, 128, 0)},
            {"Green", QColor(0, 128, 0)},
            {"Teal", QColor(0, 128, 128)},
            {"Blue", QColor(0, 0, 255)},
            {"Blue-Gray", QColor(102, 102, 153)},
            {"Grey-50%", QColor(128, 128, 128)},
            {"Red", QColor(255, 0, 0)},
            {"Light Orange", QColor(255, 153, 0)},
            {"Lime", QColor(153, 204, 0)},
            {"Sea Green", QColor(51, 153, 102)},
            {"Aqua", QColor(51, 204, 204)},
            {"Light Blue", QColor(51, 102, 255)},
            {"Violet", QColor(128, 0, 128)},
            {"Gray-40%", QColor(153, 153, 153)},
            {"Pink", QColor(255, 0, 255)},
            {"Gold", QColor(255, 204, 0)},
            {"Yellow", QColor(255, 255, 0)},
            {"Bright Green", QColor(0, 255, 0)},
            {"Turquoise", QColor(0, 255, 255)},
            {"Sky Blue", QColor(0, 204, 255)},
            {"Plum", QColor(153, 51, 102)},
            {"Grey-25%", QColor(192, 192, 192)},
            {"Rose", QColor(255, 153, 204)},
            {"Tan", QColor(255, 204, 153)},
            {"Light Yellow", QColor(255, 255, 153)},
            {"Light Green", QColor(204, 255, 204)},
            {"Light Turquoise", QColor(204, 255, 255)},
            {"Pale Blue", QColor(153, 204, 255)},
            {"Lavender", QColor(204, 153, 255)},
            {"White", QColor(255, 255, 255)},
    };
    return colors;
}

ColorGrid::ColorGrid(QWidget *parent)
    : Q3Grid(8, parent)
{
    gridLayout()->setSpacing(1);
    // Counts the swatches in reading order: the tenth has placed 9 and lands in row 1, column 1,
    // both counted from 0.
    int placed = 0;
    for (const StandardColor &entry : standardColors()) {
        auto *swatch = new StaticColorToolButton(this, entry.color);
        // Placed at once rather than when the grid gets its child events: a menu measures the
        // grid as soon as it is added, and an empty layout made it a few pixels high.
        gridLayout()->addWidget(swatch, placed / 8, placed % 8);
        ++placed;
        // Text and tool tip are the hex form, such as #993300 for Brown; the table's name is not
        // used here.
        swatch->setText(entry.color.name());
        swatch->setToolTip(entry.color.name());
        connect(swatch, &StaticColorToolButton::colorChanged, this, &ColorGrid::setColor);
    }
}

void ColorGrid::setColor(const QColor &color)
{
    QWidget *parent = parentWidget();
    // Only a visible grid closes its menu, so setting the colour while the menu is hidden leaves
    // the menu alone.
    if (isVisible() && parent && parent->inherits("Q3PopupMenu"))
        parent->close();
    for (QObject *child : children()) {
        if (child->inherits("StaticColorToolButton")) {
            auto *swatch = static_cast<StaticColorToolButton *>(child);
            // Every swatch is set, not just the new one, so the earlier choice loses its mark. The
            // table's colours all differ, so at most one matches, and a colour outside the table
            // clears them all.
            swatch->setChecked(swatch->color() == color);
        }
    }
    // Sent even when the colour is unchanged, so a receiver that calls back into setColor must
    // stop the loop itself.
    emit colorChanged(color);
}
