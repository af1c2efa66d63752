/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "propertyeditors/propertyeditorsmainwindow.h"

PropertyEditorsMainWindow::~PropertyEditorsMainWindow() = default;
