#include "projects/projectservices.h"

#include <utility>

namespace ProjectServices {

namespace {

ExplorerFileAdder &fileAdder()
{
    static ExplorerFileAdder adder;
    return adder;
}

BuildConfigurationLookup &configurationLookup()
{
    static BuildConfigurationLookup lookup;
    return lookup;
}

} // namespace

void setExplorerFileAdder(ExplorerFileAdder adder)
{
    fileAdder() = std::move(adder);
}

ProjectElement *addFileThroughExplorer(void *projectItem, const Path &file)
{
    return fileAdder() ? fileAdder()(projectItem, file) : nullptr;
}

void setBuildConfigurationLookup(BuildConfigurationLookup lookup)
{
    configurationLookup() = std::move(lookup);
}

QString buildConfiguration()
{
    return configurationLookup() ? configurationLookup()() : QStringLiteral("Common");
}

} // namespace ProjectServices
