/*
 * Builds a find field whose insert list offers regular-expression pieces. The two constructors
 * differ only in which history and regular-expression options they hand to the base class; both
 * then run addInsertItems once, which names the field and passes a fixed table to the base row by
 * row, in the order shown.
 */
#include "search/findstringcombobox.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

namespace {} // namespace

FindStringComboBox::FindStringComboBox(QWidget *parent, const char *name)
    : FindComboBox(environmentOption(EnvironmentOption::FindHistory),
                   environmentOption(EnvironmentOption::FindRegularExpression),
                   parent,
                   false,
                   name)
{
    addInsertItems();
}

FindStringComboBox::FindStringComboBox(EnvironmentPropertyValue *history,
                                       EnvironmentPropertyValue *regularExpression,
                                       QWidget *parent,
                                       const char *name)
    : FindComboBox(history, regularExpression, parent, false, name)
{
    addInsertItems();
}

void FindStringComboBox::addInsertItems()
{
    setDescription(QStringLiteral("Find"));
    const struct
    {
        const char *label;
        const char *text;
        // Zero or negative: how far the caret belongs before the end of the inserted text. "{,}"
        // with -2 leaves it before the comma, for a lower bound, and with -1 after the comma, for
        // an upper one.
        int adjustment;
    } items[] = {
            {"Any Character", ".", 0},
            {"Digit Character", "\\d", 0},
            {"Non-digit Character", "\\D", 0},
            {"Word Character", "\\w", 0},
            {"Non-word Character", "\\W", 0},
            {"Whitespace Character", "\\s", 0},
            {"Non-whitespace Character", "\\S", 0},
            {"", "", 0},
            {"Character in Range", "[]", -1},
            {"Character Not in Range", "[^]", -1},
            {"Beginning of Line", "^", 0},
            {"End of Line", "$", 0},
            {"Word Boundry", "\\b", 0},
            {"Non-word Boundry", "\\B", 0},
            {"Positive Lookahead", "(?=)", -1},
            {"Negative Lookahead", "(?!)", -1},
            {"", "", 0},
            {"0 or 1 Matches", "?", 0},
            {"0 or More Matches", "*", 0},
            {"1 or More Matches", "+", 0},
            {"n Matches", "{}", -1},
            {"At Least n Matches", "{,}", -2},
            {"At Most n Matches", "{,}", -1},
            {"", "", 0},
            {"Capture Text", "()", -1},
    };
    // Rows with an empty label and text go through the same call; they stand between the groups of
    // pieces.
    for (const auto &item : items)
        addInsertItem(
                QString::fromLatin1(item.label), QString::fromLatin1(item.text), item.adjustment);
}
