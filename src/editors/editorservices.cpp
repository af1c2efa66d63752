/*
 * Gives the editors' service interfaces their stock behaviour: a main window that falls back on
 * the program-wide action anchor and file history, and file dialogs that go straight to
 * QFileDialog. The interfaces' virtual destructors are defined here too, so one object file holds
 * these definitions rather than every user of the headers.
 */
#include "editors/editorbookmarkmarks.h"
#include "editors/editorbreakpoints.h"
#include "editors/editorfiledialogs.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "editors/editorsavenotices.h"
#include "editors/editorsyntaxcheckers.h"
#include "output/historystores.h"
#include "widgets/mainwindowinterface.h"

#include <QFileDialog>

EditorMainWindow::~EditorMainWindow() = default;

QObject *NullEditorMainWindow::actionAnchor() const
{
    return programActionAnchor();
}

HistoryManager *NullEditorMainWindow::recentFiles() const
{
    return fileHistory;
}

EditorBreakpoints::~EditorBreakpoints() = default;

EditorSyntaxCheckers::~EditorSyntaxCheckers() = default;

EditorFindDialogs::~EditorFindDialogs() = default;

EditorFileDialogs::~EditorFileDialogs() = default;

QString EditorFileDialogs::saveFileName(QWidget *parent,
                                        const QString &caption,
                                        const QString &startName,
                                        bool confirmOverwrite)
{
    // Qt asks before overwriting unless told otherwise, so false has to add DontConfirmOverwrite.
    // The empty filter lists files of every type, and cancelling answers a null QString, as it
    // does in openFileName.
    return QFileDialog::getSaveFileName(parent,
                                        caption,
                                        startName,
                                        QString(),
                                        nullptr,
                                        confirmOverwrite ? QFileDialog::Options()
                                                         : QFileDialog::DontConfirmOverwrite);
}

QString EditorFileDialogs::openFileName(QWidget *parent, const QString &caption)
{
    return QFileDialog::getOpenFileName(parent, caption);
}

EditorBookmarkMarks::~EditorBookmarkMarks() = default;

EditorSaveNotices::~EditorSaveNotices() = default;
