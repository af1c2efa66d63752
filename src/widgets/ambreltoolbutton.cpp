/*
 * Divides a button's mouse input and drawing between QToolButton and its own handling. Left
 * presses and releases with Shift or Control are kept from the base class and joined by
 * shiftPressHit, so that they end in shiftClicked() and not in clicked(). Size and painting both
 * branch on isBadge(): a badge is measured and drawn from its text, while other buttons keep the
 * look of the style.
 */
#include "widgets/ambreltoolbutton.h"

#include "widgets/ambrelpopupmenu.h"
#include "widgets/listitempainter.h"
#include "widgets/widgetstrip.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

bool withShiftOrControl(const QMouseEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

AmbrelToolButton::AmbrelToolButton(QWidget *parent, const char *name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    WidgetStrip::adoptPixmapSize(this);
}

QSize AmbrelToolButton::sizeHint() const
{
    if (!isBadge())
        return QToolButton::sizeHint();
    // QRect's right() is left() plus width minus 1, so a text 50 wide and 14 high gives 49 + 20 by
    // 13 + 12, that is 69 by 25.
    const QRect bounds = fontMetrics().boundingRect(text());
    return QSize(bounds.right() - bounds.left() + 20, bounds.bottom() - bounds.top() + 12);
}

void AmbrelToolButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && isCheckable()) {
        event->accept();
        // The right button can check but not uncheck, and setChecked() sends no clicked().
        setChecked(true);
        return;
    }
    if (event->button() == Qt::LeftButton && withShiftOrControl(event)) {
        shiftPressHit = hitButton(event->pos());
        event->accept();
        return;
    }
    shiftPressHit = false;
    QToolButton::mousePressEvent(event);
}

void AmbrelToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && withShiftOrControl(event)) {
        // Both ends of the click must hit the button; dragging off it before the release cancels
        // the click.
        const bool hit = shiftPressHit && hitButton(event->pos());
        shiftPressHit = false;
        event->accept();
        if (hit)
            emit shiftClicked();
        return;
    }
    shiftPressHit = false;
    QToolButton::mouseReleaseEvent(event);
}

void AmbrelToolButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (contextMenu) {
        event->accept();
        contextMenu->popup(event->globalPos());
        return;
    }
    // The base handler ignores the event, which passes it on to the parent.
    QWidget::contextMenuEvent(event);
}

void AmbrelToolButton::openPopup()
{
    if (auto *popupMenu = qobject_cast<AmbrelPopupMenu *>(menu()))
        clearMenuShortcuts(popupMenu);
    // showMenu() returns after the menu has closed, so the shortcuts have to be cleared before it.
    showMenu();
}

void AmbrelToolButton::paintEvent(QPaintEvent *)
{
    if (isBadge()) {
        QPainter painter(this);
        // Checked wins over hovered.
        const AmbrelLinearGradient &look = isChecked()                        ? checkedLook
                                           : testAttribute(Qt::WA_UnderMouse) ? hoverLook
                                                                              : normalLook;
        paintBadge(look, &painter, text(), font(), rect(), Qt::AlignCenter, 6, 2, 8, -1.0, 0);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The menu is opened by the owner's own means; no arrow is drawn.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void setTextLabel(QAbstractButton *button, const QString &text, bool alsoToolTip)
{
    if (!button)
        return;
    const bool changed = text != button->text();
    button->setText(text);
    if (alsoToolTip)
        button->setToolTip(text);
    auto *toolButton = qobject_cast<AmbrelToolButton *>(button);
    if (changed && toolButton && (toolButton->hoverLook.fill & 0xFF) != 0) {
        button->update();
        // This also drops a tool tip set just above from the same text.
        button->setToolTip(QString());
    }
    button->updateGeometry();
}

QString plainButtonText(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}
