#pragma once

#include <QWidget>
#include <QtGlobal>

class QToolButton;

// A filter toggle: a button with a green check mark while on and a cancel cross while off.
class TraceFilterBox : public QWidget
{
    Q_OBJECT

public:
    TraceFilterBox(const QString &text, bool on, QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    QToolButton *button() const { return m_button; }

signals:
    void filterFlipped();
    void badgeClicked();

public slots:
    void flipFilter();

private:
    void showState();
    bool m_on;
    QToolButton *m_button;
};
