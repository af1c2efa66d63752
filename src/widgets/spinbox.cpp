/*
 * Only constructs the spin box; the number base changes nothing here.
 */
#include "widgets/spinbox.h"

SpinBox::SpinBox(QWidget *parent)
    : QSpinBox(parent)
{}
