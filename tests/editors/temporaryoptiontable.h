#pragma once

// The environment's option table in a temporary folder, as the running environment's settings
// for the life of the object.

#include "foundation/path.h"
#include "properties/environmentsettings.h"

#include <QTemporaryDir>

#include <memory>

struct TemporaryOptionTable
{
    QTemporaryDir dir;
    std::unique_ptr<EnvironmentSettings> settings;

    TemporaryOptionTable()
    {
        settings = std::make_unique<EnvironmentSettings>(Path(dir.filePath("environment.xml")),
                                                         Path(dir.filePath("windows.xml")));
        environmentSettings = settings.get();
        settings->makeOptionTable();
    }
    ~TemporaryOptionTable() { environmentSettings = nullptr; }
    TemporaryOptionTable(const TemporaryOptionTable &) = delete;
    TemporaryOptionTable &operator=(const TemporaryOptionTable &) = delete;
    EnvironmentPropertyValue *option(int position) const { return settings->option(position); }
};
