#include "widgets/plainlinkbutton.h"

#include "widgets/linkbuttonsupport.h"

#include <QMouseEvent>

PlainLinkButton::PlainLinkButton(QWidget *parent,
                                 const QString &text,
                                 QObject *receiver,
                                 const char *member,
                                 double fontScale)
    : QToolButton(parent)
    , text(text)
{
    if (receiver && member)
        connect(this, SIGNAL(clicked()), receiver, member);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    LinkButtonSupport::setUp(this, fontScale);
}

QSize PlainLinkButton::sizeHint() const
{
    return minimumSizeHint();
}

QSize PlainLinkButton::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text), LinkButtonSupport::minimumHeight(this));
}

void PlainLinkButton::mousePressEvent(QMouseEvent *event)
{
    pressPosition = event->pos();
    QToolButton::mousePressEvent(event);
}

void PlainLinkButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!LinkButtonSupport::dragOnMove(this, event, pressPosition, bookmark))
        QAbstractButton::mouseMoveEvent(event);
}

void PlainLinkButton::paintEvent(QPaintEvent *)
{
    LinkButtonSupport::paint(this, text, nullptr, nullptr, noUnderline);
}
