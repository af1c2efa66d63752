#pragma once

#include <QString>

class QWidget;

// The file dialogs the editor's file commands ask with: the platform's dialogs by default,
// a fake in tests. Each answers the chosen file's path, or the empty text when cancelled.
class EditorFileDialogs
{
public:
    virtual ~EditorFileDialogs();

    // The save dialog with a caption and a starting name; with confirmOverwrite false the
    // dialog does not ask about an existing file itself.
    virtual QString saveFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &startName,
                                 bool confirmOverwrite);
    // The open dialog for one existing file, with a caption, no start folder and no filter.
    virtual QString openFileName(QWidget *parent, const QString &caption);
};
