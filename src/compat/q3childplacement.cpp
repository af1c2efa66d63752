/*
 * Delays the placing of newly added children and decides which children count and which grid cell
 * each one gets.
 */
#include "compat/q3childplacement.h"

#include <QChildEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Q3ChildPlacement {

void placeLater(QWidget *container, QChildEvent *e, const std::function<void(QWidget *)> &place)
{
    if (e->type() != QEvent::ChildAdded || !e->child()->isWidgetType())
        return;
    QPointer<QWidget> child = static_cast<QWidget *>(e->child());
    // Container as context cancels the call if it is destroyed first; the QPointer covers the
    // child.
    QTimer::singleShot(0, container, [container, child, place] {
        if (child && isPlaceable(container, child))
            place(child);
    });
}

bool isPlaceable(const QWidget *container, const QWidget *child)
{
    return child->parentWidget() == container && !child->isWindow()
           && !child->objectName().startsWith(QLatin1String("qt_"));
}

// With strips = 3, k = 5 gives column 2, row 1 horizontally and column 1, row 2 vertically. strips
// must not be 0.
QPoint gridCell(int k, int strips, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? QPoint(k % strips, k / strips)
                                         : QPoint(k / strips, k % strips);
}

} // namespace Q3ChildPlacement
