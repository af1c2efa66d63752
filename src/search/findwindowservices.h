#pragma once

// What the find window needs of the layers above it (the project window, the main window and
// the editor's replace), reached through Service<FindWindowServices> (foundation/service.h).
// The default knows no project and no solution and replaces nothing, so the window searches
// editors and folders alone (in tests, in a program without a project window).

#include <QString>
#include <QStringList>

class CodeEdit;
class QWidget;
struct FindParameters;

class FindWindowServices
{
public:
    virtual ~FindWindowServices();

    // The sorted file paths of the active project with the active build configuration (with
    // each file's dependency files when asked); hasProject is false when none is active.
    virtual QStringList projectFiles(bool dependencies, bool *hasProject) const;
    // The same for the whole solution; hasSolution is false when none is loaded.
    virtual QStringList solutionFiles(bool dependencies, bool *hasSolution) const;
    // A folder text with the solution's macros expanded for the active configuration; the
    // text itself when no solution is loaded.
    virtual QString expandFolder(const QString &folder) const { return folder; }
    // Whether a solution is loaded.
    virtual bool solutionLoaded() const { return false; }
    // The output and intermediate folders of every project of the loaded solution in every
    // configuration (what a build writes), absolute; empty when no solution is loaded.
    virtual QStringList buildOutputFolders() const { return {}; }
    // Replaces every match of the request in an editor (the editor's replace all).
    virtual void replaceAll(CodeEdit *editor, const FindParameters &request);
    // Makes the window visible where the main window keeps it.
    virtual void showFindWindow(QWidget *window);
};
