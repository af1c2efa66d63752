#include "mainwindow/ports/propertyeditorsport.h"

namespace MainWindowPorts {

bool PropertyEditorsPort::hasCustomPropertyEditor(const PropertyClass *propertyClass) const
{
    Q_UNUSED(propertyClass)
    return false;
}

PropertyEditor *PropertyEditorsPort::customPropertyEditor(const PropertyClass *propertyClass,
                                                          QWidget *parent)
{
    Q_UNUSED(propertyClass)
    Q_UNUSED(parent)
    return nullptr;
}

} // namespace MainWindowPorts
