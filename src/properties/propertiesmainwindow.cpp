/*
 * Defines both interfaces' virtual destructors out of line, in one place.
 */
#include "properties/propertiesmainwindow.h"

CodeTemplateEditor::~CodeTemplateEditor() = default;

PropertiesMainWindow::~PropertiesMainWindow() = default;
