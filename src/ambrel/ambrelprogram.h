#pragma once

#include <QString>
#include <QStringList>

// The environment's program: the start-up, the one main window, the files and solutions named
// on the command line, the event loop, and the crash reporter for a process that fails.
struct AmbrelCommandLine
{
    // "--enable-crash-tests": the crash-test commands act.
    bool crashTests = false;
    // Files and solutions to open, in order.
    QStringList paths;
    // Options the program does not know, reported and ignored.
    QStringList unknownOptions;
};

// Reads the arguments after the program name: the options, then everything else as a path
// ("--" ends the options).
AmbrelCommandLine parseCommandLine(const QStringList &arguments);

// The arguments as the system's bytes (QFile::decodeName), so that a name that is not valid
// UTF-8 still names its file.
QStringList decodedArguments(char **argv, int count);

int ambrelMain(int argc, char **argv);
