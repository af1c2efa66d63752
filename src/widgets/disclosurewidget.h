#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class Q3Accel;
class QToolButton;
class TitleLabel;

// A clickable heading with a small chevron button that reveals or conceals the widgets
// registered with it. Every change of state emits exactly one signal, also when the state
// does not change. The heading text's '&' letter with Alt toggles it.
class DisclosureWidget : public QWidget
{
    Q_OBJECT

public:
    DisclosureWidget(QWidget *parent, bool buttonOnRight);
    // Builds the heading; a new heading is concealed and has emitted concealed() once.
    void initialise(double fontScale);

    void addWidget(QWidget *widget);
    bool isConcealed() const { return m_concealed; }
    int registeredWidgetCount() const { return m_widgets.size(); }
    QString concealTooltip() const { return m_concealTooltip; }
    QString revealTooltip() const { return m_revealTooltip; }

    TitleLabel *headingLabel() const { return m_label; }
    QToolButton *toggleButton() const { return m_button; }
    Q3Accel *accelerator() const { return m_accel; }

    // When false the toggle button shows only while the mouse is over the heading; owners
    // that set it true also show the button.
    bool buttonAlwaysShown = false;

public slots:
    virtual void setConcealed(bool concealed);
    virtual void reveal();
    virtual void conceal();
    virtual void setText(const QString &text);
    virtual void setConcealTooltip(const QString &text);
    virtual void setRevealTooltip(const QString &text);
    void toggle();

signals:
    void revealed();
    void concealed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();
    void updateToolTip();

    TitleLabel *m_label = nullptr;
    QToolButton *m_button = nullptr;
    QList<QPointer<QWidget>> m_widgets;
    QString m_concealTooltip;
    QString m_revealTooltip;
    Q3Accel *m_accel = nullptr;
    bool m_concealed = true;
    bool m_buttonOnRight;
    QIcon m_revealedIcon;
    QIcon m_concealedIcon;
};
