#pragma once

#include "widgets/ambrellineargradient.h"

#include <QToolButton>

class QMenu;

// The framework's tool button. A Shift- or Control-click is reported as shiftClicked() instead
// of clicked(); the right button checks a checkable button; a context menu can be attached;
// with a checked look that has a colour set it draws itself as a rounded text badge.
class AmbrelToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit AmbrelToolButton(QWidget *parent = nullptr, const char *name = nullptr);

    // Badge mode: the checked look has a colour set.
    bool isBadge() const { return (checkedLook.fill & 0xFF) != 0; }

    QSize sizeHint() const override;

    bool shiftPressHit = false;
    QMenu *contextMenu = nullptr; // not owned; owners set it
    // Owners assign the looks and call update().
    AmbrelLinearGradient normalLook;
    AmbrelLinearGradient hoverLook;
    AmbrelLinearGradient auxiliaryLook;
    AmbrelLinearGradient checkedLook;

signals:
    void shiftClicked();

public slots:
    void openPopup();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// Changes the label of a tool button and, with alsoToolTip, its tool tip. A badge button whose
// text changed loses its tool tip: the badge shows the text itself.
void setTextLabel(QAbstractButton *button, const QString &text, bool alsoToolTip);
// A text that a button shows as it is, a window's title say: each '&' doubled, so that none
// marks a mnemonic ("R&D.c" would show as "RD.c").
QString plainButtonText(const QString &text);
