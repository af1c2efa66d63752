/*
 * Builds a fixed-width strip that takes its background mode from the tool bar, when given one.
 */
#include "properties/toolbardecoration.h"

#include "compat/q3frame.h"

ToolBarDecoration::ToolBarDecoration(QWidget *toolBar)
    : QWidget(toolBar)
{
    setFixedWidth(3);
    if (toolBar)
        Q3Compat::setBackgroundMode(this, Q3Compat::backgroundMode(toolBar));
}

ToolBarDecoration::~ToolBarDecoration() = default;
