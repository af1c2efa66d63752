/*
 * Sets up a find combo box for replacement text, on either the environment's history and
 * regular-expression options or a given pair, and offers the match and its captures for insertion.
 */
#include "search/replacestringcombobox.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

namespace {} // namespace

ReplaceStringComboBox::ReplaceStringComboBox(QWidget *parent, const char *name)
    : FindComboBox(environmentOption(EnvironmentOption::ReplaceHistory),
                   environmentOption(EnvironmentOption::FindRegularExpression),
                   parent,
                   true,
                   name)
{
    setDescription(QStringLiteral("Replace"));
    addInsertItems();
}

ReplaceStringComboBox::ReplaceStringComboBox(EnvironmentPropertyValue *history,
                                             EnvironmentPropertyValue *regularExpression,
                                             QWidget *parent,
                                             const char *name)
    : FindComboBox(history, regularExpression, parent, true, name)
{
    // Neither constructor calls the other, so each sets the description and adds the items itself.
    setDescription(QStringLiteral("Replace"));
    addInsertItems();
}

void ReplaceStringComboBox::addInsertItems()
{
    // The doubled backslash inserts the two characters \0, not a null character.
    addInsertItem(QStringLiteral("Entire Match"), QStringLiteral("\\0"));
    // Capture 3, for example, is listed as "Captured Text 3" and inserts \3.
    for (int capture = 1; capture <= 9; ++capture)
        addInsertItem(QStringLiteral("Captured Text %1").arg(capture),
                      QStringLiteral("\\%1").arg(capture));
}
