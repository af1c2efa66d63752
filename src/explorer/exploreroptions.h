#pragma once

#include <QStringList>

// The environment options the project explorer's rows and refresh read, under the explorer's
// own names. One process-wide copy, read from the environment's option table by reload() (the
// explorer calls it when it starts and when a setting changes); rows read the copy while they
// paint, so painting never parses settings.
struct ExplorerOptions
{
    int byteSizeUnits = 0;
    QStringList favouriteFilePatterns;
    bool showFolderFileCount = true;
    bool showSolutionProjectCount = true;
    bool colourRowsByKind = true;
    bool markExternalFiles = true;
    bool markDynamicFolders = true;
    bool showModifiedOptions = true;
    bool showSizes = false;
    int sizeFormat = 0;
    bool countReadOnlyAsCode = false;
    int dependencyRows = 1;
    int optionRows = 1;
    bool showCommonOptions = false;
    bool showOutputFiles = true;
    bool showSourceControlColumn = false;
    bool showSourceControlIcons = true;
    bool dependencyScanOption = false;
    bool scrollToCurrentFile = true;

    // The copy the explorer reads.
    static ExplorerOptions &current();
    // Reads every option of the table into current(); without an environment settings object
    // the values stay as they are.
    static void reload();
};
