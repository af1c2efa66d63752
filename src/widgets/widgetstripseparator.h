#pragma once

#include <QWidget>

class QStyleOption;

// The style's tool-bar separator, for use between the tools of a strip.
class WidgetStripSeparator : public QWidget
{
public:
    explicit WidgetStripSeparator(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStyleOption styleOption() const;
};
