#pragma once

#include "search/virtualplaces.h"

#include <QStringList>

class ProjectElement;

// The places of the open dialogs as the project explorer knows them: besides the default's
// folders and solution files, the active project's folder, files and macros, the solution's
// folder, the open editors and the recent files, folders and solutions. The start-up
// registers it as Service<VirtualPlaces>.
class ExplorerPlaces : public VirtualPlaces
{
public:
    QString directoryOfKind(int kind) const override;
    QList<MatchData> entries(const VirtualLocation &location) const override;
    // The project open dialog at the solution's files, modally.
    void runOpenDialog(QWidget *parent) override;

    // The folder of an element resolved for the active configuration: the element's own
    // folder when its path is one, else the folder its file lies in; empty without element.
    static QString elementDirectory(ProjectElement *element);
    // The entries of paths as the recent places list them: file name and absolute path,
    // sorted by name.
    static QList<MatchData> pathEntries(const QStringList &paths);
    // The folders of the files, each once (compared as text) in the order first seen,
    // listed as a folder listing would show them (hidden ones left out, sorted).
    static QList<MatchData> folderEntries(const QStringList &files);
    // The files below an element (with their dependency files), sorted, each file and path
    // once.
    static QList<MatchData> projectFileEntries(ProjectElement *element);
    // The at most 9999 most recently visited locations of a history store, newest first.
    static QStringList recentLocations(int kind);
};
