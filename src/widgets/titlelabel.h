#pragma once

#include "widgets/ambrellineargradient.h"

#include <QLabel>
#include <QPixmap>

// A heading line: optional picture, title, grey secondary text and a rule running to the
// right edge, optionally on a look. Owners set the fields and call update().
class TitleLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TitleLabel(const QString &text = QString(),
                        QWidget *parent = nullptr,
                        double fontScale = 1.0);

    virtual void setLineColor(const QColor &color);

    QSize sizeHint() const override;

    QPixmap pixmap;
    QString text;
    QString secondaryText;
    QColor textColor;
    int pixmapPosition = 1; // 1: picture left of the title; 2: picture at the right edge
    int spacing = 0;
    bool showSecondaryText = true;
    AmbrelLinearGradient look;
    bool paintLook = false;
    QColor lineColor;

protected:
    void paintEvent(QPaintEvent *event) override;
};
