/*
 * Passes Qt::Vertical to Q3HBox and adds no behaviour of its own.
 */
#include "compat/q3vbox.h"

Q3VBox::Q3VBox(QWidget *parent, const char *name, Qt::WindowFlags f)
    : Q3HBox(Qt::Vertical, parent, name, f)
{}

Q3VBox::~Q3VBox() = default;
