#include "mainwindow/ports/propertyeditorsport.h"

namespace MainWindowPorts {

// The window supplies no editors of its own: every property class is edited by the standard
// editors of the property layer.
bool PropertyEditorsPort::hasCustomPropertyEditor(const PropertyClass *propertyClass) const
{
    Q_UNUSED(propertyClass)
    return false;
}

PropertyEditor *PropertyEditorsPort::customPropertyEditor(const PropertyClass *propertyClass,
                                                          QWidget *parent)
{
    // None of its own (see above): the runner then uses the standard editor.
    Q_UNUSED(propertyClass)
    Q_UNUSED(parent)
    return nullptr;
}

} // namespace MainWindowPorts
