/*
 * Fills a box layout with the frame's child widgets as they are created. Children reach place() by
 * two routes: childEvent() through placeLater(), and the sweep in event() when the box is
 * polished. Whichever comes first adds the child, and the other then finds it already laid out.
 */
#include "compat/q3hbox.h"

#include "compat/q3childplacement.h"

#include <QBoxLayout>
#include <QChildEvent>

Q3HBox::Q3HBox(QWidget *parent, const char *name, Qt::WindowFlags f)
    : Q3HBox(Qt::Horizontal, parent, name, f)
{}

Q3HBox::Q3HBox(Qt::Orientation orientation, QWidget *parent, const char *name, Qt::WindowFlags f)
    : QFrame(parent, f)
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                            : QBoxLayout::TopToBottom,
                              this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

Q3HBox::~Q3HBox() = default;

void Q3HBox::setMargin(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

int Q3HBox::margin() const
{
    // setMargin() gives all four sides the same value, so the left one stands for them all.
    return m_layout->contentsMargins().left();
}

void Q3HBox::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

int Q3HBox::spacing() const
{
    return m_layout->spacing();
}

bool Q3HBox::event(QEvent *e)
{
    // A box shown before the event loop ran must already hold its children, in the order
    // they were made, so that its size hint counts them.
    if (e->type() == QEvent::Polish) {
        for (QObject *object : children()) {
            // The layout is itself a child object of the box, so objects that are not widgets are
            // passed over.
            if (object->isWidgetType())
                place(static_cast<QWidget *>(object));
        }
    }
    return QFrame::event(e);
}

void Q3HBox::childEvent(QChildEvent *e)
{
    QFrame::childEvent(e);
    Q3ChildPlacement::placeLater(this, e, [this](QWidget *child) { place(child); });
}

void Q3HBox::place(QWidget *child)
{
    // Without the indexOf() test a child offered by both routes would be added twice.
    if (Q3ChildPlacement::isPlaceable(this, child) && m_layout->indexOf(child) < 0)
        m_layout->addWidget(child);
}
