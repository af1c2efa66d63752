#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>

class QMouseEvent;
class QToolButton;
struct LinkBookmark;

// What both link buttons share: set-up, height, painting and the drag threshold.
namespace LinkButtonSupport {

// The link text colour.
QColor linkColor();

// Pointing-hand cursor, auto-raise and the font scaled by fontScale; a scale that is not a
// positive finite number, or gives less than one point, leaves the font as it is.
void setUp(QToolButton *button, double fontScale);

// The larger of the font's line spacing + 2 and 18.
int minimumHeight(const QToolButton *button);

// Paints background, pictures (either may be null) and the elided text, underlined under the
// mouse unless noUnderline.
void paint(QToolButton *button,
           const QString &text,
           const QPixmap *pixmap,
           const QPixmap *trailingPixmap,
           bool noUnderline);

// True when the move went far enough from the press to drag the bookmark away; the drag has
// then been started and the event accepted.
bool dragOnMove(QToolButton *button,
                QMouseEvent *event,
                const QPoint &pressPosition,
                const LinkBookmark &bookmark);

} // namespace LinkButtonSupport
