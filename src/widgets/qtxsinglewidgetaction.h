#pragma once

#include <QWidgetAction>

namespace QTx {

// A menu action that hosts one widget and reports when that widget is closed.
class SingleWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit SingleWidgetAction(QWidget *widget);
    SingleWidgetAction(QWidget *widget, QObject *parent);

signals:
    void widgetClosed();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

// Wraps the widget in a new action owned by the menu and appends it; returns the index as
// given (the action always goes to the end).
int insertSingleWidgetAction(QWidget *menu, QWidget *widget, int index);

} // namespace QTx
