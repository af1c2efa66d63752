#pragma once

#include <QFont>
#include <QLabel>

// A title row inside a menu: bold text on a rounded bar, with an optional small badge at the
// right end that owners set in badgeText.
class MenuTitle : public QLabel
{
public:
    MenuTitle(const QString &text,
              QWidget *parent = nullptr,
              Qt::WindowFlags flags = Qt::WindowFlags());
    explicit MenuTitle(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString badgeText;
    QFont badgeFont;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();
};
