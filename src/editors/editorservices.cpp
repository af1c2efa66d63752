#include "editors/editorservices.h"

EditorMainWindow::~EditorMainWindow() = default;

EditorBreakpoints::~EditorBreakpoints() = default;

EditorFindDialogs::~EditorFindDialogs() = default;
