/*
 * The default editor service: run leaves both of its outputs untouched.
 */
#include "properties/propertyservices.h"

namespace PropertyServices {

EditorDialogs::~EditorDialogs() = default;

void EditorDialogs::run(const PropertyValue *, QString &, bool &) {}

} // namespace PropertyServices
