#include "widgets/dateselector.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int ArrowWidth = 20;
constexpr int Columns = 7;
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
    scrollTimer->setSingleShot(true);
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
    if (next == shownMonth)
        return;
    shownMonth = next;
    update();
}

void DateSelector::previousMonth()
{
    const QDate dayBefore = shownMonth.addDays(-1);
    const QDate previous(dayBefore.year(), dayBefore.month(), 1);
    if (previous == shownMonth)
        return;
    shownMonth = previous;
    update();
}

void DateSelector::scroll()
{
    if (!scrolling) {
        scrollTimer->stop();
        return;
    }
    if (scrollDirection <= 0)
        previousMonth();
    else
        nextMonth();
    scrollTimer->start(100);
}

QSize DateSelector::sizeHint() const
{
    const QFontMetrics fm(font());
    const int cell = fm.horizontalAdvance(QStringLiteral("88")) + 8;
    return QSize(cell * Columns, cellHeight() * (Rows + 2));
}

int DateSelector::cellHeight() const
{
    return fontMetrics().height() + 4;
}

QRect DateSelector::previousArrowRect() const
{
    return QRect(0, 0, ArrowWidth, cellHeight());
}

QRect DateSelector::nextArrowRect() const
{
    return QRect(width() - ArrowWidth, 0, ArrowWidth, cellHeight());
}

QRect DateSelector::dayRect(int cell) const
{
    const int w = width() / Columns;
    const int h = cellHeight();
    return QRect((cell % Columns) * w, (cell / Columns + 2) * h, w, h);
}

QDate DateSelector::dateOfCell(int cell) const
{
    // The grid starts on the Monday of the week holding the first of the month.
    const QDate start = shownMonth.addDays(1 - shownMonth.dayOfWeek());
    return start.addDays(cell);
}

void DateSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int h = cellHeight();
    p.fillRect(rect(), palette().base());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(previousArrowRect(), Qt::AlignCenter, QStringLiteral("<"));
    p.drawText(nextArrowRect(), Qt::AlignCenter, QStringLiteral(">"));
    p.drawText(QRect(0, 0, width(), h),
               Qt::AlignCenter,
               QLocale().standaloneMonthName(shownMonth.month()) + QLatin1Char(' ')
                       + QString::number(shownMonth.year()));
    const int w = width() / Columns;
    for (int d = 1; d <= Columns; ++d)
        p.drawText(QRect((d - 1) * w, h, w, h),
                   Qt::AlignCenter,
                   QLocale().dayName(d, QLocale::NarrowFormat));
    for (int cell = 0; cell < Columns * Rows; ++cell) {
        const QDate day = dateOfCell(cell);
        const QRect r = dayRect(cell);
        if (day == m_selected) {
            p.fillRect(r, palette().highlight());
            p.setPen(palette().color(QPalette::HighlightedText));
        } else if (day.month() != shownMonth.month()) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        } else {
            p.setPen(palette().color(QPalette::Text));
        }
        p.drawText(r, Qt::AlignCenter, QString::number(day.day()));
    }
}

void DateSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool back = previousArrowRect().contains(event->pos());
    if (back || nextArrowRect().contains(event->pos())) {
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
    for (int cell = 0; cell < Columns * Rows; ++cell) {
        if (dayRect(cell).contains(event->pos())) {
            setSelectedDate(dateOfCell(cell));
            emit dateSelected();
            return;
        }
    }
}

void DateSelector::mouseReleaseEvent(QMouseEvent *)
{
    scrolling = false;
}
