/*
 * Lays out a group box's children in a grid once a strip count is given. setColumnLayout() creates
 * the grid, and until then children stay unmanaged. Child widgets and spacers draw their cells
 * from the same counter, m_placed, so a spacer pushes later children on by one cell.
 */
#include "compat/q3groupbox.h"

#include "compat/q3childplacement.h"

#include <QChildEvent>
#include <QGridLayout>

Q3GroupBox::Q3GroupBox(QWidget *parent, const char *name) : QGroupBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3GroupBox::Q3GroupBox(const QString &title, QWidget *parent, const char *name)
    : Q3GroupBox(parent, name)
{
    setTitle(title);
}

Q3GroupBox::Q3GroupBox(int strips, Qt::Orientation orientation, QWidget *parent,
                       const char *name)
    : Q3GroupBox(parent, name)
{
    setColumnLayout(strips, orientation);
}

Q3GroupBox::Q3GroupBox(int strips, Qt::Orientation orientation, const QString &title,
                       QWidget *parent, const char *name)
    : Q3GroupBox(strips, orientation, parent, name)
{
    setTitle(title);
}

Q3GroupBox::~Q3GroupBox() = default;

void Q3GroupBox::setColumnLayout(int strips, Qt::Orientation orientation)
{
    m_strips = strips;
    m_orientation = orientation;
    // The grid is made once. A later call changes only the strips and orientation used for further
    // cells, while items already placed stay where they are.
    if (strips <= 0 || m_grid)
        return;
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(11, 11, 11, 11);
    m_grid->setSpacing(6);
}

void Q3GroupBox::setInsideMargin(int margin)
{
    // Margins set before the grid exists are not remembered.
    if (m_grid)
        m_grid->setContentsMargins(margin, margin, margin, margin);
}

void Q3GroupBox::setInsideSpacing(int spacing)
{
    if (m_grid)
        m_grid->setSpacing(spacing);
}

void Q3GroupBox::addSpace(int size)
{
    if (!m_grid || m_strips <= 0)
        return;
    const QPoint cell = Q3ChildPlacement::gridCell(m_placed++, m_strips, m_orientation);
    // The layout takes ownership of the spacer.
    m_grid->addItem(new QSpacerItem(size, size, QSizePolicy::Fixed, QSizePolicy::Fixed),
                    cell.y(), cell.x());
}

void Q3GroupBox::place(QWidget *child)
{
    // The check comes before m_placed is advanced, so a child that is already in the grid leaves
    // no empty cell behind.
    if (!m_grid || m_strips <= 0 || m_grid->indexOf(child) >= 0)
        return;
    const QPoint cell = Q3ChildPlacement::gridCell(m_placed++, m_strips, m_orientation);
    m_grid->addWidget(child, cell.y(), cell.x());
}

void Q3GroupBox::childEvent(QChildEvent *e)
{
    QGroupBox::childEvent(e);
    Q3ChildPlacement::placeLater(this, e, [this](QWidget *child) { place(child); });
}
