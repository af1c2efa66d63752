#pragma once

#include <QFrame>

class QGridLayout;

// A frame that lays its child widgets out in a grid, in the order they are made: n per
// row (horizontal) or n per column (vertical).
class Q3Grid : public QFrame
{
    Q_OBJECT

public:
    explicit Q3Grid(int n, QWidget *parent = nullptr, const char *name = nullptr,
                    Qt::WindowFlags f = Qt::WindowFlags());
    Q3Grid(int n, Qt::Orientation orientation, QWidget *parent = nullptr,
           const char *name = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3Grid() override;

    void setSpacing(int spacing);
    QGridLayout *gridLayout() const { return m_layout; }

protected:
    void childEvent(QChildEvent *e) override;

private:
    QGridLayout *m_layout;
    int m_strips;
    Qt::Orientation m_orientation;
    int m_placed = 0;
};
