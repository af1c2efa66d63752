/*
 * Keeps a current colour, paints it as a bar under the icon and lets the user change it from a
 * drop-down menu. The menu is filled when it is first about to show. Its grid and automatic button
 * report to setColor, as does the colour dialog once a colour is accepted, so setColor is the one
 * place where the colour changes and colorChanged is emitted. An invalid colour means automatic
 * and has no bar.
 */
#include "widgets/colortoolbutton.h"

#include "compat/q3popupmenu.h"
#include "widgets/colorgrid.h"
#include "widgets/staticcolortoolbutton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace {

constexpr int ArrowWidth = 9;
constexpr int BarHeight = 4;

// The menu owns the action and the action takes ownership of the widget, so callers may pass
// widgets without a parent.
void addWidgetAction(QMenu *menu, QWidget *widget)
{
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(widget);
    menu->addAction(action);
}

} // namespace

ColorToolButton::ColorToolButton(QWidget *parent, const char *name)
    : QToolButton(parent)
    , m_menu(new Q3PopupMenu(this, "color-menu"))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setMenu(m_menu);
    setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_menu, &QMenu::aboutToShow, this, &ColorToolButton::menuAboutToShow);
}

ColorToolButton::~ColorToolButton() = default;

ColorGrid *ColorToolButton::grid() const
{
    return m_grid;
}

StaticColorToolButton *ColorToolButton::automaticButton() const
{
    return m_automatic;
}

void ColorToolButton::menuAboutToShow()
{
    // The grid stands for the whole menu: once it exists, the entries are in place and must not be
    // added again.
    if (m_grid)
        return;

    m_grid = new ColorGrid;
    connect(m_grid, &ColorGrid::colorChanged, this, &ColorToolButton::setColor);
    // This makes the grid emit colorChanged back into setColor, which returns early because the
    // colour is already m_color.
    m_grid->setColor(m_color);
    m_grid->gridLayout()->setContentsMargins(5, 5, 5, 5);
    addWidgetAction(m_menu, m_grid);

    // Its colour is the invalid one, so choosing it resets the button to automatic.
    m_automatic = new StaticColorToolButton(nullptr, QColor());
    m_automatic->setText(tr("Automatic"));
    m_automatic->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_automatic->setToolTip(tr("Automatic"));
    m_automatic->setMinimumHeight(20);
    m_automatic->setChecked(!m_color.isValid());
    connect(m_automatic, &StaticColorToolButton::colorChanged, this, &ColorToolButton::setColor);
    addWidgetAction(m_menu, m_automatic);

    m_menu->addSeparator();

    auto *more = new QToolButton;
    more->setAutoRaise(true);
    more->setText(tr("More Colors..."));
    connect(more, &QToolButton::clicked, this, &ColorToolButton::chooseColor);
    addWidgetAction(m_menu, more);
}

void ColorToolButton::setColor(const QColor &color)
{
    // Comes before the early return, so the check mark is put right even when the colour stays the
    // same.
    if (m_automatic)
        m_automatic->setChecked(!color.isValid());
    if (color == m_color)
        return;
    // Must be stored before the grid is told: the grid's signal re-enters setColor, and the
    // comparison above ends that second call.
    m_color = color;
    if (m_grid)
        m_grid->setColor(color);
    if (!text().isEmpty()) {
        // The tool tip gains the colour's hex name only if the button has a text and some ancestor
        // is a Q3MainWindow.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (w->inherits("Q3MainWindow")) {
                setToolTip(text() + QLatin1String(" (") + color.name() + QLatin1Char(')'));
                break;
            }
        }
    }
    update();
    emit colorChanged(color);
}

void ColorToolButton::chooseColor()
{
    // The entry is a plain button inside a widget action, so the menu is closed here before the
    // dialog opens.
    m_menu->close();
    const QColor chosen = QColorDialog::getColor(
            m_color.isValid() ? m_color : Qt::white, window(), tr("More Colors"));
    // A cancelled dialog returns an invalid colour, which setColor would take as automatic; the
    // check keeps the current colour instead.
    if (chosen.isValid())
        setColor(chosen);
}

QRect ColorToolButton::buttonRect() const
{
    if (menu() && popupMode() == QToolButton::MenuButtonPopup)
        return rect().adjusted(0, 0, -ArrowWidth, 0);
    return rect();
}

// Together with buttonRect this splits the width without overlap: at width 32 the button covers x
// 0 to 22 and the arrow 23 to 31. Without a menu it is empty and contains no point.
QRect ColorToolButton::dropdownRect() const
{
    if (menu() && popupMode() == QToolButton::MenuButtonPopup)
        return QRect(width() - ArrowWidth, 0, ArrowWidth, height());
    return QRect();
}

void ColorToolButton::mousePressEvent(QMouseEvent *event)
{
    // A press on the arrow opens the menu and never reaches the base class, so it does not count
    // as a press of the button itself.
    if (event->button() == Qt::LeftButton && dropdownRect().contains(event->pos())) {
        showMenu();
        return;
    }
    QToolButton::mousePressEvent(event);
}

QSize ColorToolButton::sizeHint() const
{
    // Room under the picture for the colour bar.
    return QToolButton::sizeHint() + QSize(0, BarHeight + 1);
}

void ColorToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The picture is drawn in the part above the bar, so the bar never covers it.
    const bool withBar = m_color.isValid();
    // The frame is drawn without icon and text, because the label is drawn separately in a smaller
    // rectangle.
    QStyleOptionToolButton frame = option;
    frame.icon = QIcon();
    frame.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, frame);
    QStyleOptionToolButton label = option;
    const QRect button = buttonRect();
    label.rect = withBar ? button.adjusted(0, 0, 0, -(BarHeight + 1)) : button;
    label.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    // Tests the untouched option, since the label has just lost these states, and moves the label
    // by the style's pressed offset.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        label.rect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                             style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    p.drawControl(QStyle::CE_ToolButtonLabel, label);
    if (!withBar)
        return;
    // The current colour as a bar under the picture.
    const QRect bar(
            button.left() + 3, button.bottom() - BarHeight - 1, button.width() - 6, BarHeight);
    p.fillRect(bar, m_color);
    p.setPen(QColor(0, 0, 0, 60));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, so
    // shrinking it keeps the outline on the bar.
    p.drawRect(bar.adjusted(0, 0, -1, -1));
}
