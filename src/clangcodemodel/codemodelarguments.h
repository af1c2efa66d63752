#pragma once

#include <QString>
#include <QStringList>

class ProjectElement;
class ProjectSystem;

// The compiler arguments the code model parses a file of the solution with, taken from the
// project system's properties of the file's element in a configuration, with their macros
// expanded (project, global and system macros, as the builders expand them).
//
// The main window gives the code model the arguments of an editor's file through
// codeModelFileArguments(), with its active build configuration and active project; the
// references window and the source browser, which walk the project's elements themselves, call
// codeModelArguments() and add "-working-directory=" and the file as the code model expects.

// Appends the options of the element's file: the language of a ".h" header (C++ when the
// project compiles C++), the language standard the tool chain's compiler uses by default unless
// the options name one, the tool chain's target, the preprocessor definitions ("-D"), the user
// include directories ("-I") and those of the additional compiler options that bear on parsing
// (-std, -D, -U, -I and the other include options, -include, -f and -m options, -W warnings).
void codeModelArguments(ProjectSystem &system,
                        ProjectElement *element,
                        const QString &configuration,
                        QStringList &arguments);

// The whole argument list for a file: the element of the solution that the file is, else the
// fallback element (the active project); codeModelArguments() of it, then
// "-working-directory=" with the element's project directory, then the file's path. Empty when
// there is neither an element nor a fallback.
QStringList codeModelFileArguments(ProjectSystem &system,
                                   const QString &filePath,
                                   const QString &configuration,
                                   ProjectElement *fallback);
// The same for a file parsed with the arguments of an element that need not be its own (a
// header opened from a source file of the project); empty without an element.
QStringList codeModelElementArguments(ProjectSystem &system,
                                      ProjectElement *element,
                                      const QString &configuration,
                                      const QString &filePath);
