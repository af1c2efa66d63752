#pragma once

#include "search/findcombobox.h"

// The replace text field on the environment's replace history, with the captures to insert.
// An empty replacement counts as a use and is kept in the history.
class ReplaceStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit ReplaceStringComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    // On other history and regular-expression options (find in files has its own).
    ReplaceStringComboBox(EnvironmentPropertyValue *history,
                          EnvironmentPropertyValue *regularExpression,
                          QWidget *parent,
                          const char *name);

    // "Entire Match" ("\0") and "Captured Text 1" to "Captured Text 9" ("\1" to "\9").
    void addInsertItems();
};
