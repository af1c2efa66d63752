#pragma once

#include "widgets/kitservices.h"

// The widget kit's layout memory in the environment's settings: every dialog geometry, list
// column width and splitter position becomes an environment value in the store its definition
// names.
class EnvironmentLayoutSettings : public KitServices::Settings
{
public:
    // Null while the environment has no settings object.
    std::unique_ptr<KitServices::LayoutValue>
    createValue(const KitServices::LayoutValueDefinition &valueDefinition) override;
};
