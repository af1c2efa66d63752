#pragma once

// What the project system needs of the project explorer and the main window, which live in
// higher layers, registered at start-up. Nothing has to be registered: without a registration
// no file can be added through the explorer and the active build configuration is "Common".
// Registered functions are called on the GUI thread; tests register fakes and unregister them
// with an empty function.

#include "foundation/path.h"

#include <QString>

#include <functional>

class ProjectElement;

namespace ProjectServices {

// Adds a file element for the path under the project of the explorer item (an item as kept
// by ProjectElement::explorerItem), with its explorer row; the new element, or null when the
// explorer refused (a duplicate, for example).
using ExplorerFileAdder = std::function<ProjectElement *(void *projectItem, const Path &file)>;
void setExplorerFileAdder(ExplorerFileAdder adder);
ProjectElement *addFileThroughExplorer(void *projectItem, const Path &file);

// The name of the main window's active build configuration.
using BuildConfigurationLookup = std::function<QString()>;
void setBuildConfigurationLookup(BuildConfigurationLookup lookup);
QString buildConfiguration();

} // namespace ProjectServices
