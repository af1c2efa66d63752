/*
 * Passes parent and name to the base button, adding nothing.
 */
#include "properties/fluenttoolbutton.h"

FluentToolButton::FluentToolButton(QWidget *parent, const char *name)
    : AmbrelToolButton(parent, name)
{}

FluentToolButton::~FluentToolButton() = default;
