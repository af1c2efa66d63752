#pragma once

#include "widgets/ambrellineargradient.h"
#include "widgets/ambreltoolbutton.h"

#include <QPointer>

// The button of a window in a window group: a dock window's tab in the dock button bar, or an
// editor's document button in the title bar. A mouse press makes its window current and
// focused; the button itself never toggles on a click.
class WindowGroupButton : public AmbrelToolButton
{
    Q_OBJECT

public:
    WindowGroupButton(QWidget *window, QWidget *parent, const char *name = nullptr);
    ~WindowGroupButton() override;

    QWidget *window() const { return m_window; }

    // Replaces each look that differs from the one it has (repainting then), sets the text
    // and clears the tool tip.
    void setLooks(const AmbrelLinearGradient &plain,
                  const AmbrelLinearGradient &spare,
                  const AmbrelLinearGradient &hover,
                  const AmbrelLinearGradient &checked,
                  const QString &text);
    // The plain look, and one look for the three others.
    void setLooks(const AmbrelLinearGradient &plain,
                  const AmbrelLinearGradient &others,
                  const QString &text);

    // Whether two looks differ in what a button shows: text colour, the stops (colour and
    // position, in order) and the four edge colours; the kind number is not compared.
    static bool looksDiffer(const AmbrelLinearGradient &a, const AmbrelLinearGradient &b);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

// Gives a tool button the four looks (plain, spare, hover, checked), replacing and repainting
// only those that differ, then the text, and clears its tool tip.
void setButtonLooks(AmbrelToolButton *button,
                    const AmbrelLinearGradient &plain,
                    const AmbrelLinearGradient &spare,
                    const AmbrelLinearGradient &hover,
                    const AmbrelLinearGradient &checked,
                    const QString &text);

// The buttons that groups drop while the parking switch is set: hidden, kept for reuse.
QList<QWidget *> &parkedButtons();
bool &parkingButtons();
