/*
 * Paints a description and a status badge over an ordinary QLineEdit and turns presses on the
 * badge into a signal. The setters store texts and looks and repaint; paintEvent then decides from
 * the text, the focus and the free width what is drawn, and leaves the badge's place in badgeRect.
 * The mouse handlers test against that rectangle, so they follow what was last painted.
 * focusInEvent raises focusClick, the press handler obeys it and the release handler lowers it.
 */
#include "widgets/ambrellineedit.h"

#include "widgets/kitservices.h"
#include "widgets/listitempainter.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The look of a plain status badge: grey text on a light band, no edges.
constexpr int statusKind = 33;
// The look of the progress bar drawn under the description.
constexpr int progressKind = 35;
// Room between the status badge and the right edge.
constexpr int BadgeGap = 4;

} // namespace

AmbrelLineEdit::AmbrelLineEdit(QWidget *parent, const char *name)
    : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setDragEnabled(false);
}

void AmbrelLineEdit::setStatus(const QString &text)
{
    if (text == statusText && (statusLook.fill & 0xFF) == 0)
        return;
    statusText = text;
    statusLook = AmbrelLinearGradient(statusKind);
    // Kind 33 is not 0, so badgeClickable() holds for a badge with the default look too.
    hoverLook = AmbrelLinearGradient(statusKind);
    repaint();
}

void AmbrelLineEdit::setStatus(const QString &text, const AmbrelLinearGradient &look)
{
    if (text == statusText && (look.fill & 0xFF) == (statusLook.fill & 0xFF))
        return;
    // An empty text takes the badge away: the repaint below then leaves badgeRect null, and
    // presses there count as presses on the text.
    statusText = text;
    statusLook = AmbrelLinearGradient(look);
    hoverLook = AmbrelLinearGradient(look);
    repaint();
}

// Matters only while the field has the focus; without it an empty field shows its description
// either way.
void AmbrelLineEdit::setShowDescriptionWhenFocused(bool show)
{
    if (show == showDescriptionWhenFocused)
        return;
    showDescriptionWhenFocused = show;
    repaint();
}

void AmbrelLineEdit::setShowStatusWhenFocused(bool show)
{
    if (show == showStatusWhenFocused)
        return;
    showStatusWhenFocused = show;
    repaint();
}

void AmbrelLineEdit::mousePressEvent(QMouseEvent *event)
{
    // Tested before focusClick, so a press on the badge is reported even when the same click
    // brought the focus.
    if (!badgeRect.isNull() && badgeRect.contains(event->pos()) && badgeClickable()) {
        event->accept();
        emit badgeClicked();
        return;
    }
    if (focusClick) {
        // The click that gave the focus keeps the whole text selected.
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void AmbrelLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // QLineEdit was not given the press of a focus click, so it does not get the release either.
    // Lowering the flag afterwards makes the next click an ordinary one.
    if (!focusClick)
        QLineEdit::mouseReleaseEvent(event);
    focusClick = false;
}

void AmbrelLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    QLineEdit::mouseMoveEvent(event);
    if (badgeRect.isNull())
        return;
    if (badgeRect.contains(event->pos()) && badgeClickable()) {
        setCursor(Qt::ArrowCursor);
        // Only a change of hover state repaints, and only the badge's area; paintEvent picks the
        // look from badgeHover.
        if (!badgeHover) {
            badgeHover = true;
            update(badgeRect);
        }
    } else {
        setCursor(Qt::IBeamCursor);
        if (badgeHover) {
            badgeHover = false;
            update(badgeRect);
        }
    }
}

void AmbrelLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
}

void AmbrelLineEdit::focusInEvent(QFocusEvent *event)
{
    // Selects for mouse focus only; for the Tab key QLineEdit makes its own selection.
    if (event->reason() == Qt::MouseFocusReason)
        selectAll();
    QLineEdit::focusInEvent(event);
    focusClick = true;
}

void AmbrelLineEdit::focusOutEvent(QFocusEvent *event)
{
    // What is drawn depends on hasFocus(), so a description or badge hidden during editing comes
    // back here.
    repaint();
    QLineEdit::focusOutEvent(event);
}

void AmbrelLineEdit::leaveEvent(QEvent *event)
{
    // No move event follows once the pointer is outside, so the hover look has to be taken off
    // here.
    if (!badgeRect.isNull() && badgeHover) {
        badgeHover = false;
        update(badgeRect);
    }
    QLineEdit::leaveEvent(event);
}

void AmbrelLineEdit::paintEvent(QPaintEvent *event)
{
    const bool focused = hasFocus();
    const bool showDescription = text().isEmpty() && !description.isEmpty()
                                 && (showDescriptionWhenFocused || !focused);
    const bool showBadge = !statusText.isEmpty() && (showStatusWhenFocused || !focused);

    // The base class paints first; description, bar and badge go on top of its frame and
    // background.
    QLineEdit::paintEvent(event);
    if (!showDescription && !showBadge) {
        badgeRect = QRect();
        return;
    }

    QPainter painter(this);
    if (showDescription) {
        const QRect cr = contentsRect();
        QFont italic = font();
        italic.setItalic(true);
        const int fontHeight = QFontMetrics(italic).height();
        // Centres one line of text. With cr from 0 to 21 and a font height of 16 this gives (21 -
        // 16 + 2) / 2 = 3, so the text covers rows 3 to 18 and leaves three rows free on each
        // side.
        const int top = cr.top() + (cr.bottom() - cr.top() - fontHeight + 2) / 2;
        const QRect textRect(QPoint(cr.left() + 3, top),
                             QPoint(cr.right() - 3, top + fontHeight - 1));

        painter.save();
        painter.setFont(italic);
        QColor pen = palette().color(QPalette::Text);
        pen.setAlpha(128);
        painter.setPen(pen);
        painter.drawText(textRect, Qt::AlignLeft, description);
        painter.restore();

        // The bar covers the start of the description, which is then drawn again in the bar's text
        // colour, clipped to the bar, so the letters change colour exactly at its end. A text
        // width of 200 and a progress of 0.25 give a right edge of 49, a bar 50 pixels wide.
        if (progress != 0.0) {
            const AmbrelLinearGradient bar(progressKind);
            const QRect barRect(QPoint(0, 0),
                                QPoint(int(textRect.width() * progress) - 1, height() - 1));
            bar.paintGradient(&painter, barRect, true, 0);
            painter.save();
            painter.setClipRect(barRect);
            painter.setPen(bar.textColor);
            painter.drawText(textRect, Qt::AlignLeft, description);
            painter.restore();
        }
    }

    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(displayText());
    const int badgeWidth = metrics.horizontalAdvance(statusText + QLatin1Char(' '));
    // The badge gives way to the typed text. In a field 200 wide, a badge of 60 is drawn beside
    // text of up to 119 pixels; at 120 the sum reaches 200 and it disappears.
    if (showBadge && textWidth + badgeWidth + 20 < width()) {
        const AmbrelLinearGradient &look = badgeHover ? hoverLook : statusLook;
        badgeRect = paintBadge(look,
                               &painter,
                               statusText,
                               font(),
                               // A gap keeps the badge off whatever sits to the right.
                               contentsRect().adjusted(0, 0, -BadgeGap, 0),
                               Qt::AlignRight | Qt::AlignVCenter,
                               5,
                               0,
                               7,
                               -1.0,
                               0);
    } else {
        badgeRect = QRect();
    }
}

QString descriptionForName(const char *name)
{
    if (!name)
        return QString();
    return KitServices::message(
            KitServices::objectMessageKey(QString::fromUtf8(name), QStringLiteral(".description")));
}
