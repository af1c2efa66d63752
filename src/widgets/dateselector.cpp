/*
 * Shows one month as a grid of days and lets the user pick a date by mouse or keyboard. The
 * selected date and the shown month are separate state: the arrows move only the month, while
 * setSelectedDate moves both. Painting and mouse handling use the same rectangle and cell-to-date
 * helpers, so a click hits what is drawn there. A held arrow repeats through scrollTimer, which
 * scroll restarts until the release clears the scrolling flag.
 */
#include "widgets/dateselector.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int DateArrowWidth = 20;
constexpr int Columns = 7;
// Six weeks are needed at worst: a 31-day month that starts on a Sunday has six cells before it
// and takes 37, more than five rows hold.
constexpr int Rows = 6;

int monthLength(const QDate &firstOfMonth)
{
    switch (firstOfMonth.month()) {
    case 2:
        return QDate::isLeapYear(firstOfMonth.year()) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

} // namespace

// Steps from first to first by whole month lengths, so the day of the month never matters: 31
// January and a count of 1 give 1 February. A count of 0 yields the first of the date's own month,
// which is how shownMonth is set.
QDate monthsLater(const QDate &date, int count)
{
    QDate result(date.year(), date.month(), 1);
    for (int i = 0; i < count; ++i)
        result = result.addDays(monthLength(result));
    return result;
}

DateSelector::DateSelector(QWidget *parent, const QDate &date)
    : QWidget(parent)
    , shownMonth(monthsLater(date, 0))
    , scrollTimer(new QTimer(this))
    , m_selected(date)
{
    // Single-shot, so the first wait after a press can differ from the waits between repeats.
    scrollTimer->setSingleShot(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(scrollTimer, &QTimer::timeout, this, &DateSelector::scroll);
}

DateSelector::~DateSelector() = default;

void DateSelector::setSelectedDate(const QDate &date)
{
    m_selected = date;
    shownMonth = monthsLater(date, 0);
    update();
}

void DateSelector::nextMonth()
{
    const QDate next = monthsLater(shownMonth, 1);
    // Equal only if the step led nowhere, as with an invalid month; then no repaint is needed.
    if (next == shownMonth)
        return;
    shownMonth = next;
    update();
}

void DateSelector::previousMonth()
{
    // The day before the first of a month always lies in the previous month, so no month length is
    // needed, and January leads to December of the year before.
    const QDate dayBefore = shownMonth.addDays(-1);
    const QDate previous(dayBefore.year(), dayBefore.month(), 1);
    if (previous == shownMonth)
        return;
    shownMonth = previous;
    update();
}

void DateSelector::scroll()
{
    // The release only clears the flag, so the shot still pending ends here without moving the
    // month.
    if (!scrolling) {
        scrollTimer->stop();
        return;
    }
    if (scrollDirection <= 0)
        previousMonth();
    else
        nextMonth();
    // Each step arms the next, giving a repeat about every 100 milliseconds while the arrow is
    // held.
    scrollTimer->start(100);
}

QSize DateSelector::sizeHint() const
{
    const QFontMetrics fm(font());
    // A column is as wide as its widest weekday name, so the names never run together.
    int widest = fm.horizontalAdvance(QStringLiteral("88"));
    for (int d = 1; d <= Columns; ++d)
        widest = std::max(widest, fm.horizontalAdvance(dayName(d)));
    const int cell = widest + 10;
    // A sample with a long month name and wide digits, plus both arrows, stands for the widest
    // title.
    const int title
            = fm.horizontalAdvance(QStringLiteral("September 8888")) + 2 * DateArrowWidth + 8;
    // The two extra rows hold the title and the weekday names.
    return QSize(std::max(cell * Columns, title), cellHeight() * (Rows + 2));
}

int DateSelector::cellHeight() const
{
    return fontMetrics().height() + 4;
}

QRect DateSelector::previousArrowRect() const
{
    return QRect(0, 0, DateArrowWidth, cellHeight());
}

QRect DateSelector::nextArrowRect() const
{
    return QRect(width() - DateArrowWidth, 0, DateArrowWidth, cellHeight());
}

// Cells are numbered row by row from 0, below the two heading rows. At width 210 and cell height
// 20, cell 9 is in column 2 of the second week, at x 60, y 60.
QRect DateSelector::dayRect(int cell) const
{
    const int w = width() / Columns;
    const int h = cellHeight();
    return QRect((cell % Columns) * w, (cell / Columns + 2) * h, w, h);
}

// March 2024 begins on a Friday, day 5, so the grid starts four days earlier on 26 February; cell
// 4 is 1 March and cell 41 is 7 April.
QDate DateSelector::dateOfCell(int cell) const
{
    // The grid starts on the Monday of the week holding the first of the month.
    const QDate start = shownMonth.addDays(1 - shownMonth.dayOfWeek());
    return start.addDays(cell);
}

QString DateSelector::dayName(int weekday) const
{
    return locale().dayName(weekday, QLocale::ShortFormat);
}

void DateSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int h = cellHeight();
    p.fillRect(rect(), palette().base());
    // The month arrows: small filled chevrons centred in their buttons.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                               QPalette::ButtonText));
    for (const QRect &arrow : {previousArrowRect(), nextArrowRect()}) {
        const QPointF c = QRectF(arrow).center();
        // Half the chevron's width, kept to a quarter of the row height so that it fits with small
        // fonts.
        const qreal r = std::min(4.0, h / 4.0);
        // The sign turns the chevron: a negative tip points left for the previous month, a
        // positive one right.
        const qreal tip = arrow == previousArrowRect() ? -r : r;
        const QPointF points[3] = {QPointF(c.x() + tip, c.y()),
                                   QPointF(c.x() - tip, c.y() - r * 1.2),
                                   QPointF(c.x() - tip, c.y() + r * 1.2)};
        p.drawPolygon(points, 3);
    }
    p.restore();
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(0, 0, width(), h),
               Qt::AlignCenter,
               QLocale().standaloneMonthName(shownMonth.month()) + QLatin1Char(' ')
                       + QString::number(shownMonth.year()));
    const int w = width() / Columns;
    for (int d = 1; d <= Columns; ++d)
        p.drawText(QRect((d - 1) * w, h, w, h), Qt::AlignCenter, dayName(d));
    for (int cell = 0; cell < Columns * Rows; ++cell) {
        const QDate day = dateOfCell(cell);
        const QRect r = dayRect(cell);
        // Tested before the month, so a selected day from a neighbouring month is highlighted
        // rather than greyed.
        if (day == m_selected) {
            p.fillRect(r, palette().highlight());
            p.setPen(palette().color(QPalette::HighlightedText));
        } else if (day.month() != shownMonth.month()) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        } else {
            p.setPen(palette().color(QPalette::Text));
        }
        p.drawText(r, Qt::AlignCenter, QString::number(day.day()));
        if (day == m_selected && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

void DateSelector::keyPressEvent(QKeyEvent *event)
{
    // Without a selection the keys start from the first of the shown month.
    QDate next = m_selected.isValid() ? m_selected : shownMonth;
    switch (event->key()) {
    case Qt::Key_Left:
        next = next.addDays(-1);
        break;
    case Qt::Key_Right:
        next = next.addDays(1);
        break;
    case Qt::Key_Up:
        next = next.addDays(-Columns);
        break;
    case Qt::Key_Down:
        next = next.addDays(Columns);
        break;
    case Qt::Key_PageUp:
        // addMonths shortens the day where needed: from 31 March 2024 this goes to 29 February.
        next = next.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        next = next.addMonths(1);
        break;
    case Qt::Key_Home:
        next = QDate(next.year(), next.month(), 1);
        break;
    case Qt::Key_End:
        next = QDate(next.year(), next.month(), next.daysInMonth());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Moving with the keys changes the selection silently; these keys confirm it, and only
        // when there is one.
        if (m_selected.isValid())
            emit dateSelected();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // setSelectedDate also switches the shown month, so the selection stays in view when a key
    // crosses a month's end.
    if (next.isValid())
        setSelectedDate(next);
}

void DateSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool back = previousArrowRect().contains(event->pos());
    if (back || nextArrowRect().contains(event->pos())) {
        // Remembered for scroll, which repeats in this direction; the first step is taken at once
        // below.
        scrollDirection = back ? -1 : 1;
        if (back)
            previousMonth();
        else
            nextMonth();
        // A held arrow starts repeating after a short pause.
        scrolling = true;
        scrollTimer->start(400);
        return;
    }
    // A press on the weekday names or beside the cells matches none and changes nothing.
    for (int cell = 0; cell < Columns * Rows; ++cell) {
        if (dayRect(cell).contains(event->pos())) {
            setSelectedDate(dateOfCell(cell));
            // Sent after the selection is stored, so a connected slot already finds the new date.
            emit dateSelected();
            return;
        }
    }
}

void DateSelector::mouseReleaseEvent(QMouseEvent *)
{
    // The timer is left running on purpose of no further step: its next shot sees the flag and
    // stops.
    scrolling = false;
}
