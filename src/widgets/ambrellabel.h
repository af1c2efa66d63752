#pragma once

#include "widgets/ambrellineargradient.h"

#include <QLabel>

// The kit's label: an optional colour look painted behind the text, and double clicks and
// context-menu requests reported as signals.
class AmbrelLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AmbrelLabel(const QString &text = QString(),
                         QWidget *parent = nullptr,
                         const char *name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    // Takes the look and the text colour it carries (also an invalid one).
    void setGradient(const AmbrelLinearGradient &look);

    AmbrelLinearGradient look;

signals:
    void contextMenuRequested(const QPoint &globalPos);
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Paints the look into the contents rectangle, left to right, when it has a kind.
    void paintLook(QPainter *painter) const;
};
