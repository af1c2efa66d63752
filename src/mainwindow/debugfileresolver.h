#pragma once

#include "foundation/path.h"
#include "foundation/pathmap.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Turns the source file names the debugger reports (the paths the compiler recorded, often of
// another machine, sometimes relative) into files of this machine, and back. The rules are
// tried in a fixed order: the file map, the name itself, the project, the solution folder,
// the mapped root directories, the search paths, and last the user's answer to a question,
// which the map then remembers. The environment (file checks, the project, the question) comes
// from a Host, so that the rules run without widgets.
//
// A name that climbs out of the folder it is joined to ("../../etc/x.c" below a search
// directory) is never looked for there; it still goes through the other rules (the project, the
// root pairs, the search paths by its file name, the user's answer).
class DebugFileResolver
{
public:
    class Host
    {
    public:
        virtual ~Host();
        // Whether the file exists.
        virtual bool exists(const Path &file) const = 0;
        // The project's file of that name in the active configuration (the element whose
        // path, else whose file name property, equals it), or an empty path.
        virtual Path projectFile(const Path &name) const = 0;
        // The loaded solution's folder; empty without a solution.
        virtual QString solutionDirectory() const = 0;
        // A search directory with its macros expanded for the active project.
        virtual QString expandMacros(const QString &directory) const = 0;
        // The environment's global source search path, searched after the session's.
        virtual QStringList globalSearchPath() const = 0;
        // The do-not-ask-again answer of the missing-file question: true ignores missing
        // files without asking.
        virtual bool ignoreMissingSources() const = 0;
        // Asks the user for the file; the chosen file, or empty.
        virtual QString askForFile(const QString &caption, const QString &filter) = 0;
        // Asks whether the name is to be ignored from now on; 3 means yes.
        virtual int askIgnore(const QString &name) = 0;
    };

    explicit DebugFileResolver(Host &host)
        : m_host(host)
    {}

    // The session's map, search path and root-matching choice.
    PathMap map;
    QStringList searchPath;
    bool useMatchingRootDirectories = false;

    // The local file of a debug name; empty when the name is ignored or not found (a
    // candidate that does not exist may be returned when nothing better was found).
    Path localFileName(const Path &debugName);
    // Searches the directories for the name, first with its whole relative path, then by its
    // file name alone.
    bool findInSearchPath(const Path &debugName, const QStringList &directories, Path &found) const;
    // The debugger's name of a local file: the first of the debug names that resolves to it,
    // else the file itself. Names that are not found are not asked for. The answer is kept
    // while the names, the map and the search paths stay the same, or until forgetDebugNames.
    Path debugFileName(const Path &localFile, const QStringList &debugNames);
    // Forgets the kept answers of debugFileName (the program stopped again, the session ended).
    void forgetDebugNames();

    // The directory joined with the relative text, or empty when the result leaves the
    // directory.
    static QString joinInside(const QString &directory, const QString &relative);
    // Whether a question is open (nested requests skip it).
    static bool isQuestionOpen() { return s_questionOpen; }

private:
    Path ask(const Path &debugName, const Path &candidate);
    // What debugFileName's answers depend on besides the names.
    QStringList reverseRules() const;

    Host &m_host;
    static bool s_questionOpen;
    QHash<QString, Path> m_reverse; // local file -> debug name
    QStringList m_reverseNames;
    QStringList m_reverseRules;
};
