#pragma once

// What the references window, the source browser, go to symbol and the outline need of the
// layers above them (the project system with its code-model arguments, the main window's dock
// windows and output panes), reached through Service<NavigationServices> (foundation/service.h).
// The start-up registers the environment's provider (startup/projectnavigationservices.h). The
// default knows no solution and no project, makes no windows and shows nothing, so each window
// works alone in a test that hands it its files.

#include <QList>
#include <QString>
#include <QStringList>

class BuildLog;
class OutlineWindow;
class QWidget;
class ReferencesWindow;
class SourceBrowserWindow;

// One file of the active project as the code model is asked about it.
struct NavigationFile
{
    // The file's resolved path for the active configuration.
    QString path;
    // The project directory, which relative diagnostic paths are resolved against.
    QString workingDirectory;
    // The whole argument list for the code model: the project's options,
    // "-working-directory=" with the project directory, then the file.
    QStringList arguments;
};

class NavigationServices
{
public:
    virtual ~NavigationServices();

    virtual bool hasSolution() const { return false; }
    // The C and C++ files of the active project and of the browsable projects it depends on,
    // for the active build configuration; hasProject is false when no project is active.
    virtual QList<NavigationFile> activeProjectFiles(bool *hasProject) const;

    // The environment's references window, source browser and outline window, made on first
    // use; null without a provider.
    virtual ReferencesWindow *referencesWindow() { return nullptr; }
    virtual SourceBrowserWindow *sourceBrowserWindow() { return nullptr; }
    virtual OutlineWindow *outlineWindow() { return nullptr; }
    // Makes a window visible where the main window keeps it.
    virtual void showWindow(QWidget *window);
    // Adds a log as a named pane of the output window (the window keeps it from then on), and
    // raises a named pane. Without an output window the log stays its maker's.
    virtual void addOutputPane(const QString &name, BuildLog *log);
    virtual void showOutputPane(const QString &name);
};
