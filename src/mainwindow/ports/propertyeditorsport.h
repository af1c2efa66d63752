#pragma once

#include "propertyeditors/propertyeditorsmainwindow.h"

namespace MainWindowPorts {

// The main window as the property editors see it (PropertyEditorsMainWindow). The window has
// no editors of its own yet and answers as NullPropertyEditorsMainWindow.
class PropertyEditorsPort final : public PropertyEditorsMainWindow
{
public:
    bool hasCustomPropertyEditor(const PropertyClass *propertyClass) const override;
    PropertyEditor *customPropertyEditor(const PropertyClass *propertyClass,
                                         QWidget *parent) override;
};

} // namespace MainWindowPorts
