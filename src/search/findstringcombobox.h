#pragma once

#include "search/findcombobox.h"

// The find text field on the environment's find history, with the regular-expression pieces.
class FindStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit FindStringComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    // On other history and regular-expression options (find in files has its own).
    FindStringComboBox(EnvironmentPropertyValue *history,
                       EnvironmentPropertyValue *regularExpression,
                       QWidget *parent,
                       const char *name);

private:
    void addInsertItems();
};
