#pragma once

#include "foundation/matchiterator.h"
#include "widgets/ambrelcombobox.h"

// A combo box whose drop-down holds narrowing rows (MatchListBoxItem) that its user fills; it
// tells which entry the user picked.
class MatchComboBox : public AmbrelComboBox
{
    Q_OBJECT

public:
    explicit MatchComboBox(QWidget *parent = nullptr, const char *name = nullptr);

signals:
    void matchActivated(const MatchData &match);

public slots:
    // When the drop-down row at index is a narrowing row: closes the drop-down (without its
    // signals) and emits matchActivated with the row's entry. Other rows do nothing.
    void matchActivated(int index);
    // Opens the drop-down again over rows its user has just refilled, keeping the typing in
    // the kit's line edit.
    void refreshMatchesAndPopup();
};
