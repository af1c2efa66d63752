#pragma once

#include <QToolButton>

// A tool button drawn as its text with an on/off switch at its right. Subclasses set state
// (1 on, 2 between, anything else off) and repaint.
class CheckSlider : public QToolButton
{
    Q_OBJECT

public:
    explicit CheckSlider(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    int state = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};
