#pragma once

#include <QWidget>

// The line of the menus, in the palette's mid colour, three pixels thick.
class AmbrelMenuSeparator : public QWidget
{
public:
    explicit AmbrelMenuSeparator(QWidget *parent = nullptr, int orientation = 1);

    QSize sizeHint() const override;

    int orientation; // 1: horizontal line

protected:
    void paintEvent(QPaintEvent *event) override;
};
