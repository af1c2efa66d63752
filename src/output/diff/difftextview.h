#pragma once

#include "output/diff/difflayout.h"
#include "output/textlogwidget.h"

#include <QColor>
#include <QString>

#include <vector>

class DiffDisplayWidget;
class Q3PopupMenu;

// One side of a file comparison: numbered lines coloured by what happened to them, the
// selection painted over plain text only so that a located difference keeps its colours,
// and the difference commands in the context menu.
class DiffTextView : public TextLogWidget
{
    Q_OBJECT

public:
    explicit DiffTextView(DiffDisplayWidget *display, const char *name = nullptr);

    // The row text of a line: its number right-aligned in numberWidth characters with a
    // blank before it, a blank, the colour's escape, the text and the escape of black.
    QString formatLine(int number, int colour, const QString &text) const;
    // Appends one numbered row.
    void addLine(int number, int colour, const QString &text);
    // Appends the rows of a comparison in one batch; alignment rows stay empty.
    void addRows(const std::vector<DiffLayout::Row> &rows);

    int numberWidth() const { return m_numberWidth; }
    void setNumberWidth(int width) { m_numberWidth = width; }

    QColor selectionColor() const override;
    // Always: the located difference is shown selected in both views.
    bool isActive() const override;

    // The context menu: the base's entries, then the difference commands the owner has.
    void fillDiffMenu(Q3PopupMenu *menu);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DiffDisplayWidget *m_display;
    int m_numberWidth = 4;
    QColor m_selectionColour{224, 224, 224};
};
