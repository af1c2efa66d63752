/*
 * Shows a link as a tool button that draws its own text and pictures, with the look, the height
 * and the drag threshold left to LinkButtonSupport. The text stays in the public field and is not
 * given to QToolButton, so changing it or a picture needs an update() to show. A press records its
 * position, against which later moves are measured.
 */
#include "widgets/linkbutton.h"

#include "widgets/linkbuttonsupport.h"

#include <QMouseEvent>

LinkButton::LinkButton(QWidget *parent,
                       const QString &text,
                       const LinkBookmark &bookmark,
                       double fontScale)
    : QToolButton(parent)
    , text(text)
    , pixmap(bookmark.icon)
    , bookmark(bookmark)
{
    setToolTip(bookmark.location);
    setUp(fontScale);
}

LinkButton::LinkButton(QWidget *parent,
                       const QString &text,
                       QObject *receiver,
                       const char *member,
                       const QPixmap &pixmap,
                       double fontScale)
    : QToolButton(parent)
    , text(text)
    , pixmap(pixmap)
{
    if (receiver && member)
        connect(this, SIGNAL(clicked()), receiver, member);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setUp(fontScale);
}

void LinkButton::setUp(double fontScale)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    LinkButtonSupport::setUp(this, fontScale);
}

QSize LinkButton::sizeHint() const
{
    return minimumSizeHint();
}

QSize LinkButton::minimumSizeHint() const
{
    // The 15 pixels are the margins paint() takes, 10 before the text and 5 after: a 16-pixel
    // picture and 60 pixels of text ask for 91, which leaves exactly 60 for the text.
    return QSize(pixmap.width() + fontMetrics().horizontalAdvance(text) + 15,
                 LinkButtonSupport::minimumHeight(this));
}

void LinkButton::mousePressEvent(QMouseEvent *event)
{
    pressPosition = event->pos();
    QToolButton::mousePressEvent(event);
}

void LinkButton::mouseMoveEvent(QMouseEvent *event)
{
    // A move that started a drag is used up and must not reach the base class as well.
    if (!LinkButtonSupport::dragOnMove(this, event, pressPosition, bookmark))
        QAbstractButton::mouseMoveEvent(event);
}

void LinkButton::paintEvent(QPaintEvent *)
{
    LinkButtonSupport::paint(this, text, &pixmap, &trailingPixmap, noUnderline);
}
