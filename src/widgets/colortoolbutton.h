#pragma once

#include <QColor>
#include <QPointer>
#include <QToolButton>

class ColorGrid;
class Q3PopupMenu;
class StaticColorToolButton;

// A tool button that shows the current colour under its picture and offers, from its arrow,
// the standard colours, "Automatic" (the invalid colour) and "More Colors...".
class ColorToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorToolButton(QWidget *parent = nullptr, const char *name = nullptr);
    ~ColorToolButton() override;

    QColor color() const { return m_color; }
    // Defined where the guarded types are complete, as QPointer needs them to be.
    ColorGrid *grid() const;
    StaticColorToolButton *automaticButton() const;
    Q3PopupMenu *colorMenu() const { return m_menu; }

signals:
    void colorChanged(const QColor &color);

public slots:
    void setColor(const QColor &color);
    virtual void chooseColor();
    void menuAboutToShow();
    void mousePressEvent(QMouseEvent *event) override;
    QRect buttonRect() const;
    QRect dropdownRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    Q3PopupMenu *m_menu = nullptr;
    QPointer<ColorGrid> m_grid;
    QPointer<StaticColorToolButton> m_automatic;
};
