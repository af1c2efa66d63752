#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QHelpEvent;
class QWidget;

namespace QTx {

// Asks its owner for a tip when the watched widget wants one: maybeTip() is called with the
// position in widget coordinates and answers with tip(). Key presses hide any tip.
class ToolTip : public QObject
{
public:
    explicit ToolTip(QWidget *widget);

    // Only from within maybeTip(): shows the text for as long as the pointer stays in rect.
    void tip(const QRect &rect, const QString &text);

    QHelpEvent *currentEvent = nullptr;

protected:
    virtual void maybeTip(const QPoint &position) = 0;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
};

} // namespace QTx
