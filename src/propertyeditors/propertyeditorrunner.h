#pragma once

#include "properties/propertyservices.h"

#include <QString>

#include <functional>

class PropertyClass;
class PropertyEditor;
class PropertyValue;
class QWidget;

// Runs the dialog that fits a property value's type: the editors of this layer, the colour
// chooser and the font dialog.
namespace PropertyEditorRunner {

// The main window's own editor for a property class, or null to use the standard one. The
// editor is made with the given parent; the runner deletes it after the edit.
using CustomEditorHook
        = std::function<PropertyEditor *(const PropertyClass *propertyClass, QWidget *parent)>;
// An empty function (the default) answers "none" for every class.
void setCustomEditorHook(CustomEditorHook hook);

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
