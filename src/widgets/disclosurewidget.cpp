/*
 * Keeps one concealed flag and makes the registered widgets, chevron, tooltips and label follow
 * it. Clicks on the heading or button and the text's shortcut all end in toggle(), which calls
 * reveal() or conceal(); these set the flag, run applyState() and then emit their signal.
 * initialise() has to run once after construction, before the other methods are used.
 */
#include "widgets/disclosurewidget.h"

#include "compat/q3accel.h"
#include "compat/q3boxlayout.h"
#include "widgets/embeddedimages.h"
#include "widgets/titlelabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

// The label, button and accelerator stay null until initialise() builds them.
DisclosureWidget::DisclosureWidget(QWidget *parent, bool buttonOnRight)
    : QWidget(parent)
    , m_buttonOnRight(buttonOnRight)
{}

void DisclosureWidget::initialise(double fontScale)
{
    m_concealed = true;
    auto *layout = new Q3HBoxLayout(this);
    m_label = new TitleLabel(QString(), this, fontScale);
    m_accel = new Q3Accel(this);
    connect(m_accel, &Q3Accel::activated, this, &DisclosureWidget::toggle);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("disclosure-no-background"));
    m_button->setAutoRaise(true);
    m_button->setAutoFillBackground(false);
    // The heading keeps the button's place while it waits for the mouse, so the text does
    // not jump when the button appears.
    QSizePolicy buttonPolicy = m_button->sizePolicy();
    buttonPolicy.setRetainSizeWhenHidden(true);
    m_button->setSizePolicy(buttonPolicy);
    if (m_buttonOnRight) {
        layout->addWidget(m_label, 100);
        layout->addWidget(m_button, 0);
        layout->addSpacing(5);
        layout->setSpacing(5);
    } else {
        // Wide enough for its chevron: a narrower button would clip the picture to a sliver.
        m_button->setFixedWidth(chevronUpCirclePixmap()->width() + 8);
        layout->addWidget(m_button, 0);
        layout->addWidget(m_label, 100);
        layout->setSpacing(0);
    }
    const QPixmap *up = chevronUpCirclePixmap();
    m_revealedIcon = QIcon(*up);
    m_concealedIcon = QIcon(*chevronDownCirclePixmap());
    m_button->setIconSize(up->size());
    buttonAlwaysShown = false;
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &DisclosureWidget::toggle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    // The heading is at least 22 pixels high, and more when the label or the chevron picture needs
    // it.
    setMinimumHeight(qMax(m_label->height(), qMax(up->height(), 22)));
    // Comes last because applyState() uses the label, the button and both icons.
    conceal();
}

void DisclosureWidget::addWidget(QWidget *widget)
{
    // Null and already registered widgets are ignored, so each widget is switched once per change.
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.append(widget);
    widget->setVisible(!m_concealed);
    m_button->setIcon(m_concealed ? m_concealedIcon : m_revealedIcon);
    updateToolTip();
    update();
}

void DisclosureWidget::applyState()
{
    m_button->setIcon(m_concealed ? m_concealedIcon : m_revealedIcon);
    for (const QPointer<QWidget> &widget : qAsConst(m_widgets)) {
        // The list does not own its widgets: a QPointer turns null when its widget is destroyed,
        // and the entry is then passed over.
        if (widget)
            widget->setVisible(!m_concealed);
    }
    // The secondary text shows only while the content is concealed; the label repaints only when
    // that changes.
    if (m_label->showSecondaryText != m_concealed) {
        m_label->showSecondaryText = m_concealed;
        m_label->update();
    }
    updateToolTip();
}

void DisclosureWidget::reveal()
{
    m_concealed = false;
    applyState();
    // The signal follows applyState(), so listeners find the widgets already visible.
    emit revealed();
}

void DisclosureWidget::conceal()
{
    m_concealed = true;
    applyState();
    emit concealed();
}

void DisclosureWidget::setConcealed(bool concealed)
{
    if (concealed)
        conceal();
    else
        reveal();
}

void DisclosureWidget::toggle()
{
    if (m_concealed)
        reveal();
    else
        conceal();
}

void DisclosureWidget::setText(const QString &text)
{
    // The old key goes first, so a new text never leaves the previous shortcut active; a text
    // without a shortcut has none.
    m_accel->clear();
    const QKeySequence key = Q3Accel::shortcutKey(text);
    if (!key.isEmpty())
        m_accel->insertItem(key, 0);
    if (m_label->text != text) {
        m_label->text = text;
        m_label->update();
    }
}

void DisclosureWidget::setConcealTooltip(const QString &text)
{
    m_concealTooltip = text;
    updateToolTip();
}

void DisclosureWidget::setRevealTooltip(const QString &text)
{
    m_revealTooltip = text;
    updateToolTip();
}

void DisclosureWidget::updateToolTip()
{
    // The whole heading toggles, so the whole heading tells what a click does.
    const QString tip = m_concealed ? m_revealTooltip : m_concealTooltip;
    m_button->setToolTip(tip);
    m_label->setToolTip(tip);
    setToolTip(tip);
}

void DisclosureWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        toggle();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DisclosureWidget::enterEvent(QEvent *event)
{
    if (!buttonAlwaysShown)
        m_button->show();
    update();
    QWidget::enterEvent(event);
}

void DisclosureWidget::leaveEvent(QEvent *event)
{
    if (!buttonAlwaysShown) {
        // The pointer may have moved only onto the label or the button, which still counts as
        // being over the heading; hiding the button then would take it from under the mouse.
        QWidget *under = QApplication::widgetAt(QCursor::pos());
        if (under != this && under != m_label && under != m_button)
            m_button->hide();
    }
    update();
    QWidget::leaveEvent(event);
}

void DisclosureWidget::paintEvent(QPaintEvent *)
{
    // A visible button shows its own chevron, so nothing is painted beneath it.
    if (!m_button || m_button->isVisible())
        return;
    // While the round button waits for the mouse, a plain chevron marks the heading as one
    // that opens and closes, pointing the way a click will move the content.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlpha(150);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In the hidden button's place, so that it never runs into the heading text.
    const qreal cx = m_button->geometry().center().x() + 0.5;
    const qreal cy = height() / 2.0;
    // y grows downwards, so a positive dy puts the tip below the ends. At height 22, cy is 11:
    // concealed gives ends at 9.4 and the tip at 13.4, pointing down; revealed gives 12.6 and 8.6,
    // pointing up.
    const qreal dy = m_concealed ? 1.6 : -1.6;
    const QPointF points[3]
            = {QPointF(cx - 4, cy - dy), QPointF(cx, cy + dy * 1.5), QPointF(cx + 4, cy - dy)};
    p.drawPolyline(points, 3);
}
