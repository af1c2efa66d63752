#pragma once

#include "build/ambrelbuilder.h"
#include "build/ambrelidler.h"
#include "mainwindow/buildcommands.h"

#include <QPointer>

#include <memory>
#include <vector>

class TextIconLabel;

// What the main window keeps for its build commands: the builders that run a build's jobs,
// the idler every build reports through, the status field and the last run's result.
class BuildCommandsState
{
public:
    std::vector<std::unique_ptr<AmbrelBuilder>> builders;
    std::unique_ptr<AmbrelIdler> idler;
    BuildCommands::Options options;
    BuildCommands::StatusSlots statusSlots;
    QPointer<TextIconLabel> statusField;
    int lastBuildResult = 0;
    // One-shot: the next build keeps the build log's rows.
    bool keepBuildLog = false;
    // One-shot: the program was just built for the debug session that starts next.
    bool builtForDebugging = false;
    bool operationCancelled = false;
    // A build, clean or export runs (the window handles events meanwhile).
    bool running = false;
};
