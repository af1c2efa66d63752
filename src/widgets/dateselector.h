#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QTimer;

// The first day of the month that lies count months after the month of date; a count of 0
// or less gives the first day of date's own month.
QDate monthsLater(const QDate &date, int count);

// A month calendar. The arrows in the title step one month; holding an arrow keeps stepping
// every 100 ms until the mouse is released. Clicking a day chooses it and emits
// dateSelected().
class DateSelector : public QWidget
{
    Q_OBJECT

public:
    explicit DateSelector(QWidget *parent = nullptr, const QDate &date = QDate::currentDate());
    ~DateSelector() override;

    QDate selectedDate() const { return m_selected; }
    void setSelectedDate(const QDate &date);
    QDate month() const { return shownMonth; }

    void nextMonth();
    void previousMonth();

    QSize sizeHint() const override;

signals:
    void dateSelected();

public slots:
    void scroll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Arrows move the chosen day, Page Up/Down a month, Home/End to the month's ends;
    // Return, Enter and Space choose the day.
    void keyPressEvent(QKeyEvent *event) override;

public:
    // Always the first day of the month shown.
    QDate shownMonth;
    QTimer *scrollTimer = nullptr;
    bool scrolling = false;
    int scrollDirection = 0;

private:
    QRect previousArrowRect() const;
    QRect nextArrowRect() const;
    QRect dayRect(int cell) const;
    QDate dateOfCell(int cell) const;
    int cellHeight() const;
    QString dayName(int weekday) const;

    QDate m_selected;
};
