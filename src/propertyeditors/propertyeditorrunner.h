#pragma once

#include "properties/propertyservices.h"

#include <QString>

class PropertyValue;

// Runs the dialog that fits a property value's type: the main window's own editor for the
// class when it has one (PropertyEditorsMainWindow::customPropertyEditor), else the editors of
// this layer, the colour chooser and the font dialog, each with the main window as parent.
namespace PropertyEditorRunner {

// Edits the value in a modal dialog: result gets the edited text, accepted whether the user
// accepted. The value is never changed.
void run(const PropertyValue *value, QString &result, bool &accepted);

} // namespace PropertyEditorRunner

// The dialogs of PropertyEditorRunner as the property layer reaches them through
// PropertyValue::runEditor, registered by the environment's start-up.
class PropertyEditorDialogs : public PropertyServices::EditorDialogs
{
public:
    void run(const PropertyValue *value, QString &result, bool &accepted) override;
};
