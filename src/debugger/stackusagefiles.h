#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The stack usage and call graph files that gcc writes for each compiled unit when it is
// given -fstack-usage (a ".su" file) and -fcallgraph-info=su (a ".ci" file, in the VCG
// format), read so that an executable's functions get their frame sizes and callees.
namespace StackUsageFiles {

// One function of a unit's call graph: a function the unit defines, or one that it calls and
// defines elsewhere (frameSize -1, no callees).
struct Function
{
    QString name;         // the assembler name, as the symbol table has it
    bool local = false;   // not public: the name is unique only within the unit
    int frameSize = -1;   // bytes, -1 when the unit does not define the function
    QVector<int> callees; // indexes into the unit's functions, in call order, each once
};

// One unit's call graph (".ci").
struct CallGraph
{
    QString unit; // the source file as the compiler was given it
    QVector<Function> functions;
};

// One line of a ".su" file: "file:line:column:name<TAB>size<TAB>qualifiers".
struct StackUsage
{
    QString file;
    int line = 0;
    QString name; // C: the function's name; C++: its signature
    int frameSize = 0;
};

// Reads a ".ci" text; false when it holds no graph. Damaged lines are skipped.
bool parseCallGraph(const QByteArray &text, CallGraph &graph);
// Reads a ".su" text; lines that do not have the form are skipped.
QVector<StackUsage> parseStackUsage(const QByteArray &text);

// The ".ci" and ".su" files in the folder and its subfolders (hidden folders and links to
// folders are not followed), newest first; the walk stops after a few levels and a bounded
// number of entries so that a build folder inside a large tree stays quick.
QStringList findFiles(const QString &folder);

} // namespace StackUsageFiles
