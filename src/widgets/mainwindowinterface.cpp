#include "widgets/mainwindowinterface.h"

CodeTemplateEditor::~CodeTemplateEditor() = default;

MainWindowInterface::~MainWindowInterface() = default;
