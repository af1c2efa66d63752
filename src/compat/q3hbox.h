#pragma once

#include <QFrame>

class QBoxLayout;

// A frame that lays its child widgets out side by side, in the order they are made, as
// Qt 3's boxes did: a widget made with the box as its parent joins the box's layout without
// being added by hand. Children join when the event loop next runs or, at the latest, when the
// box is polished before it is first shown. The layout starts with margin 0 and spacing 0.
class Q3HBox : public QFrame
{
    Q_OBJECT

public:
    explicit Q3HBox(QWidget *parent = nullptr,
                    const char *name = nullptr,
                    Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3HBox() override;

    void setMargin(int margin);
    int margin() const;
    void setSpacing(int spacing);
    int spacing() const;
    QBoxLayout *boxLayout() const { return m_layout; }

protected:
    // For the vertical box.
    Q3HBox(Qt::Orientation orientation, QWidget *parent, const char *name, Qt::WindowFlags f);

    bool event(QEvent *e) override;
    void childEvent(QChildEvent *e) override;

private:
    void place(QWidget *child);

    QBoxLayout *m_layout;
};
