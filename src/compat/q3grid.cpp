/*
 * Puts each new child widget into the next cell of a grid layout. childEvent() hands the event to
 * placeLater(), whose callback turns the running count m_placed into a cell.
 */
#include "compat/q3grid.h"

#include "compat/q3childplacement.h"

#include <QChildEvent>
#include <QGridLayout>

Q3Grid::Q3Grid(int n, QWidget *parent, const char *name, Qt::WindowFlags f)
    : Q3Grid(n, Qt::Horizontal, parent, name, f)
{
}

Q3Grid::Q3Grid(int n, Qt::Orientation orientation, QWidget *parent, const char *name,
               Qt::WindowFlags f)
    : QFrame(parent, f), m_layout(new QGridLayout(this)), m_strips(qMax(1, n)),
      m_orientation(orientation)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

Q3Grid::~Q3Grid() = default;

void Q3Grid::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void Q3Grid::childEvent(QChildEvent *e)
{
    QFrame::childEvent(e);
    Q3ChildPlacement::placeLater(this, e, [this](QWidget *child) {
        // A child already laid out must not use up a second cell.
        if (m_layout->indexOf(child) >= 0)
            return;
        const QPoint cell = Q3ChildPlacement::gridCell(m_placed++, m_strips, m_orientation);
        // The cell's y is the row, which addWidget takes first.
        m_layout->addWidget(child, cell.y(), cell.x());
    });
}
