#pragma once

#include "propertyeditors/stringlistpropertyeditor.h"

// Edits a script property: its lines as written, one a line, empty lines dropped.
class JavaScriptPropertyEditor : public StringListPropertyEditor
{
    Q_OBJECT

public:
    using StringListPropertyEditor::StringListPropertyEditor;

    // Shows the script's lines. A script is kept as lines, not as an encoded list: decoding
    // it would split statements at their ";" and lose them when the text is stored back.
    void createEditingWidget(QGridLayout *grid, int row) override;
    QString text() const override;
};
