#pragma once

#include <QColor>
#include <QToolButton>

// A small swatch button. An invalid colour stands for "automatic" and is shown hatched.
// Clicking reports the colour and closes the popup menu the swatch sits in.
class StaticColorToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit StaticColorToolButton(QWidget *parent = nullptr, const QColor &color = QColor());

    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorChanged(const QColor &color);

public slots:
    // Stores the colour only: no repaint, no signal.
    void setColor(const QColor &color);
    void selected();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // With the text-beside-icon style a button with a text shows it beside its swatch.
    bool showsLabel() const;

    QColor m_color;
};
