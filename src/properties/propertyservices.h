#pragma once

// What the property layer needs of the layers above it, as small interfaces whose
// default-constructed objects are the safe defaults. The providers derive from them and the
// environment's start-up (startup/environmentstartup.cpp) registers them with
// Service<Interface>::set() and withdraws them at stop; tests register fakes with a
// Service<Interface>::Registration. What the actions and the GUI builder need of the main window
// is in widgets/mainwindowinterface.h. Not owned; GUI thread only.

#include <QString>

class PropertyValue;

namespace PropertyServices {

// The dialogs that edit a single property value, provided by the property editors' layer
// (propertyeditors/propertyeditorrunner.h). PropertyValue::runEditor goes through it.
class EditorDialogs
{
public:
    virtual ~EditorDialogs();
    // Edits the value in the modal dialog that fits its class: result gets the edited text
    // (also after a cancel), accepted whether the user accepted. The value is never changed.
    // Both arrive cleared and false; the default edits nothing and leaves them so.
    virtual void run(const PropertyValue *value, QString &result, bool &accepted);
};

} // namespace PropertyServices
