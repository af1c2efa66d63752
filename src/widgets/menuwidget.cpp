#include "widgets/menuwidget.h"

MenuWidget::MenuWidget(QWidget *parent)
    : QWidget(parent)
{}

MenuWidget::~MenuWidget() = default;
