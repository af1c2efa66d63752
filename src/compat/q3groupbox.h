#pragma once

#include <QGroupBox>

class QGridLayout;

// A titled group box that, given a number of strips, lays its child widgets out by
// itself in the order they are made: 'strips' per row for Horizontal, per column for
// Vertical.
class Q3GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit Q3GroupBox(QWidget *parent = nullptr, const char *name = nullptr);
    Q3GroupBox(const QString &title, QWidget *parent = nullptr, const char *name = nullptr);
    Q3GroupBox(int strips, Qt::Orientation orientation, QWidget *parent = nullptr,
               const char *name = nullptr);
    Q3GroupBox(int strips, Qt::Orientation orientation, const QString &title,
               QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3GroupBox() override;

    void setColumnLayout(int strips, Qt::Orientation orientation);
    int columns() const { return m_strips; }
    Qt::Orientation orientation() const { return m_orientation; }
    void setInsideMargin(int margin);
    void setInsideSpacing(int spacing);
    void addSpace(int size);

protected:
    void childEvent(QChildEvent *e) override;

private:
    void place(QWidget *child);

    QGridLayout *m_grid = nullptr;
    int m_strips = 0;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_placed = 0;
};

// A group box whose children stand side by side.
class Q3HGroupBox : public Q3GroupBox
{
    Q_OBJECT

public:
    explicit Q3HGroupBox(QWidget *parent = nullptr, const char *name = nullptr)
        : Q3GroupBox(1, Qt::Vertical, parent, name)
    {}
    Q3HGroupBox(const QString &title, QWidget *parent = nullptr, const char *name = nullptr)
        : Q3GroupBox(1, Qt::Vertical, title, parent, name)
    {}
};

// A group box whose children stand one above the other.
class Q3VGroupBox : public Q3GroupBox
{
    Q_OBJECT

public:
    explicit Q3VGroupBox(QWidget *parent = nullptr, const char *name = nullptr)
        : Q3GroupBox(1, Qt::Horizontal, parent, name)
    {}
    Q3VGroupBox(const QString &title, QWidget *parent = nullptr, const char *name = nullptr)
        : Q3GroupBox(1, Qt::Horizontal, title, parent, name)
    {}
};
