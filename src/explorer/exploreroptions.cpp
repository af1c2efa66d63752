/*
 * Copies environment options into the one ExplorerOptions object that current() returns. reload()
 * looks each option up by its position and writes a field only when the table has a value for it.
 * A missing option therefore keeps the field's previous content, which before the first successful
 * read is the default from the struct.
 */
#include "explorer/exploreroptions.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

ExplorerOptions &ExplorerOptions::current()
{
    // Constructed on the first call and the same object ever after, so references to it stay valid
    // across reload(), which changes fields in place.
    static ExplorerOptions options;
    return options;
}

void ExplorerOptions::reload()
{
    if (!environmentSettings)
        return;
    ExplorerOptions &o = current();
    // For an absent option the field is left alone: dependencyRows, for example, stays 1 until a
    // value is found.
    const auto readBool = [](int position, bool &field) {
        if (const EnvironmentPropertyValue *value = environmentSettings->option(position))
            field = value->toBool();
    };
    const auto readInt = [](int position, int &field) {
        if (const EnvironmentPropertyValue *value = environmentSettings->option(position))
            field = value->toInt();
    };
    namespace E = EnvironmentOption;
    readInt(E::SizeUnitStyle, o.byteSizeUnits);
    if (const EnvironmentPropertyValue *value
        = environmentSettings->option(E::FavouriteFilePatterns))
        o.favouriteFilePatterns = value->toStringList();
    readBool(E::ExplorerShowFolderFileCount, o.showFolderFileCount);
    readBool(E::ExplorerShowSolutionProjectCount, o.showSolutionProjectCount);
    readBool(E::ExplorerColourRowsByKind, o.colourRowsByKind);
    readBool(E::ExplorerMarkExternalFiles, o.markExternalFiles);
    readBool(E::ExplorerMarkDynamicFolders, o.markDynamicFolders);
    readBool(E::ExplorerShowModifiedOptions, o.showModifiedOptions);
    readBool(E::ExplorerShowSizes, o.showSizes);
    readInt(E::ExplorerSizeFormat, o.sizeFormat);
    readBool(E::ExplorerCountReadOnlyAsCode, o.countReadOnlyAsCode);
    readInt(E::ExplorerDependencyRows, o.dependencyRows);
    readInt(E::ExplorerOptionRows, o.optionRows);
    readBool(E::ExplorerShowCommonOptions, o.showCommonOptions);
    readBool(E::ExplorerShowOutputFiles, o.showOutputFiles);
    readBool(E::ExplorerShowSourceControlColumn, o.showSourceControlColumn);
    readBool(E::ExplorerShowSourceControlIcons, o.showSourceControlIcons);
    readBool(E::ExplorerDependencyScan, o.dependencyScanOption);
    readBool(E::ExplorerScrollToCurrentFile, o.scrollToCurrentFile);
}
