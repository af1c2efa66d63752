#pragma once

#include "compat/q3frame.h"

#include <QMap>
#include <QPointer>

// A stack of child widgets of which one at a time is raised and fills the stack. Widgets are
// known by an id; the stack never deletes a widget it hides.
class Q3WidgetStack : public Q3Frame
{
    Q_OBJECT

public:
    explicit Q3WidgetStack(QWidget *parent = nullptr,
                           const char *name = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    // Reparents the widget into the stack, hidden. With id -1 (or an id in use) a new
    // negative id is chosen. Returns the id, or -1 for a null widget.
    int addWidget(QWidget *widget, int id = -1);
    void removeWidget(QWidget *widget);

    QWidget *widget(int id) const;
    int id(QWidget *widget) const;
    QWidget *visibleWidget() const { return m_visible; }
    // Hides the visible widget and shows none until the next raise.
    void raiseNone();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void raiseWidget(int id);
    virtual void raiseWidget(QWidget *widget);

signals:
    void aboutToShow(int id);
    void aboutToShow(QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

    QPointer<QWidget> m_visible;

private:
    QSize largestHint(QSize (QWidget::*hint)() const) const;

    QMap<int, QPointer<QWidget>> m_widgets;
    int m_nextAutoId = -2;
};
