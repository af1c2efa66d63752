#pragma once

#include "widgets/linkbookmark.h"

#include <QToolButton>

// A hyperlink-styled text button without pictures, elided to its width, underlined under the
// mouse.
class PlainLinkButton : public QToolButton
{
public:
    PlainLinkButton(QWidget *parent,
                    const QString &text,
                    QObject *receiver,
                    const char *member,
                    double fontScale = 1.0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString text;
    bool noUnderline = false;
    LinkBookmark bookmark;
    QPoint pressPosition;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
