#pragma once

#include <QPoint>
#include <Qt>

#include <functional>

class QChildEvent;
class QWidget;

namespace Q3ChildPlacement {

// Qt 3 containers took every widget made as their child into their layout. A child
// announced by 'e' is handed to 'place' once its constructor has finished, if it is then
// still a plain child of 'container' (not a window, not one of Qt's own "qt_" helpers).
void placeLater(QWidget *container, QChildEvent *e, const std::function<void(QWidget *)> &place);

// Whether 'child' is one the container lays out: still a plain child of it, not a window and
// not one of Qt's own "qt_" helpers.
bool isPlaceable(const QWidget *container, const QWidget *child);

// Row and column of the k-th child of a grid filled 'strips' per row (Horizontal) or per
// column (Vertical), as (x = column, y = row).
QPoint gridCell(int k, int strips, Qt::Orientation orientation);

} // namespace Q3ChildPlacement
