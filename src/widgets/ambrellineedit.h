#pragma once

#include "widgets/ambrellineargradient.h"

#include <QLineEdit>
#include <QRect>

// The kit's line edit. While empty it shows a grey italic description, optionally overlaid by a
// progress bar; at its right end it can show a status badge ("3 of 12", "No matches") that is
// clickable when it has a hover look; and a click that gives it the focus selects all of its
// text instead of placing the cursor.
class AmbrelLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit AmbrelLineEdit(QWidget *parent = nullptr, const char *name = nullptr);

    // Sets the badge text with the default status look (both looks kind 33) and repaints.
    void setStatus(const QString &text);
    // Sets the badge text with the given look as both the status and the hover look.
    void setStatus(const QString &text, const AmbrelLinearGradient &look);

    // Owners write description and progress directly and repaint.
    QString description;
    QString statusText;
    bool showDescriptionWhenFocused = true;
    bool showStatusWhenFocused = true;
    // Set on every focus-in, cleared by the next mouse release: the click that brought the
    // focus keeps the select-all it made.
    bool focusClick = false;
    bool badgeHover = false;
    AmbrelLinearGradient statusLook;
    // An empty hover look (colour set 0) makes the badge not clickable.
    AmbrelLinearGradient hoverLook;
    // Where the badge was last painted; null while no badge is drawn.
    QRect badgeRect;
    // 0 to 1: the part of a progress bar drawn under the description; 0 draws none.
    double progress = 0.0;

public slots:
    virtual void setShowDescriptionWhenFocused(bool show);
    virtual void setShowStatusWhenFocused(bool show);

signals:
    void badgeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool badgeClickable() const { return (hoverLook.fill & 0xFF) != 0; }
};

// The description text of the kit's entry widgets named name: the message text of the name's
// part before the first ':' followed by ".description"; empty without a name or a text.
QString descriptionForName(const char *name);
