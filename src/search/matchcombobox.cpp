/*
 * Turns the index a user activates in the drop-down into the entry behind that row.
 */
#include "search/matchcombobox.h"

#include "compat/q3listbox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/matchlistboxitem.h"

#include <QSignalBlocker>

MatchComboBox::MatchComboBox(QWidget *parent, const char *name)
    : AmbrelComboBox(parent, name)
{
    connect(this,
            QOverload<int>::of(&QComboBox::activated),
            this,
            QOverload<int>::of(&MatchComboBox::matchActivated));
}

void MatchComboBox::matchActivated(int index)
{
    Q3ListBox *box = listBox();
    const auto *row = box ? dynamic_cast<const MatchListBoxItem *>(box->item(index)) : nullptr;
    if (!row)
        return;
    // Copied before the drop-down closes, so the entry no longer depends on its row, which a slot
    // may replace by refilling the list.
    const MatchData match = row->match();
    {
        const QSignalBlocker blocker(box);
        hidePopup();
    }
    emit matchActivated(match);
}

void MatchComboBox::refreshMatchesAndPopup()
{
    // Disabling a widget takes its focus away, so the line edit gets the focus back last.
    setEnabled(false);
    setEnabled(true);
    popup();
    if (lineEdit)
        lineEdit->setFocus(Qt::OtherFocusReason);
}
