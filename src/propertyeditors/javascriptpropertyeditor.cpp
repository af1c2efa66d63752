/*
 * Shows a script as one row per line and joins the rows with newlines when the text is read back.
 */
#include "propertyeditors/javascriptpropertyeditor.h"

#include "properties/propertyvalue.h"
#include "propertyeditors/qpathlistedit.h"

void JavaScriptPropertyEditor::createEditingWidget(QGridLayout *grid, int row)
{
    StringListPropertyEditor::createEditingWidget(grid, row);
    // This follows the base call so that these rows are the ones left showing.
    if (value())
        pathListEdit()->setPaths(
                value()->effectiveText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

QString JavaScriptPropertyEditor::text() const
{
    return pathListEdit() ? pathListEdit()->paths().join(QLatin1Char('\n')) : QString();
}
