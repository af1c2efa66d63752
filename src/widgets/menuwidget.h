#pragma once

#include <QWidget>

// A plain container for widgets shown beside a menu bar's menus (its corner widget).
class MenuWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MenuWidget(QWidget *parent = nullptr);
    ~MenuWidget() override;
};
