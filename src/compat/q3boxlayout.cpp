/*
 * Gives box layouts an explicit margin and spacing in place of the style's defaults, whichever of
 * the three constructors is used.
 */
#include "compat/q3boxlayout.h"

namespace {
void applyDefaults(QBoxLayout *layout, int margin, int spacing, const char *name)
{
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    if (name)
        layout->setObjectName(QString::fromLatin1(name));
}
} // namespace

Q3BoxLayout::Q3BoxLayout(
        Direction direction, QWidget *parent, int margin, int spacing, const char *name)
    : QBoxLayout(direction, parent)
{
    applyDefaults(this, margin, spacing, name);
}

Q3BoxLayout::Q3BoxLayout(Direction direction, QLayout *parentLayout, int spacing, const char *name)
    : QBoxLayout(direction)
{
    applyDefaults(this, 0, spacing, name);
    // A null parent leaves the layout unplaced, as the last constructor does.
    if (parentLayout)
        parentLayout->addItem(this);
}

Q3BoxLayout::Q3BoxLayout(Direction direction, int spacing, const char *name)
    : QBoxLayout(direction)
{
    applyDefaults(this, 0, spacing, name);
}

int Q3BoxLayout::margin() const
{
    const QMargins m = contentsMargins();
    // The left side stands for all four as long as they are set together, as applyDefaults and
    // setMargin do.
    return m.left();
}
