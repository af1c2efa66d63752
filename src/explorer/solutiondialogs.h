#pragma once

// The file and folder dialogs the explorer's solution commands ask with: the platform's own
// dialogs by default, which need nobody to register anything; tests register a fake through
// Service<ExplorerServices::SolutionDialogs>::Registration. Each answers the chosen path, or the
// empty text when the user cancelled. GUI thread only.

#include <QString>

class QWidget;

namespace ExplorerServices {

class SolutionDialogs
{
public:
    virtual ~SolutionDialogs();

    // A folder, starting in start.
    virtual QString directory(QWidget *parent, const QString &caption, const QString &start);
    // An existing file, starting in start (a folder or a file), offering the filter.
    virtual QString openFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &start,
                                 const QString &filter);
    // A file to write, starting in start (a folder or a proposed file), offering the filter.
    virtual QString saveFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &start,
                                 const QString &filter);
};

} // namespace ExplorerServices
