#pragma once

#include "widgets/linkbookmark.h"

#include <QToolButton>

// A hyperlink-styled button with a picture in front of its text and an optional second picture
// after it. The text is elided to the width and underlined under the mouse; the button can be
// dragged away as its bookmark.
class LinkButton : public QToolButton
{
public:
    // For a bookmark: its icon in front, its location as tool tip.
    LinkButton(QWidget *parent,
               const QString &text,
               const LinkBookmark &bookmark,
               double fontScale = 1.0);
    // For an action: clicked() goes to the receiver's member.
    LinkButton(QWidget *parent,
               const QString &text,
               QObject *receiver,
               const char *member,
               const QPixmap &pixmap,
               double fontScale = 1.0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString text;
    QPixmap pixmap;
    QPixmap trailingPixmap;
    bool noUnderline = false;
    LinkBookmark bookmark;
    QPoint pressPosition;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp(double fontScale);
};
