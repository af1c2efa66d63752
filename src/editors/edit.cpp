/*
 * Gives document editors their shared default behaviour: signing off from the main window, taking
 * the writable state from the disk and asking before unsaved changes are lost.
 */
#include "editors/edit.h"

#include "editcore/documentfile.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QApplication>

Edit::~Edit()
{
    // The derived part is already destroyed here, so the receiver must not call the editor's pure
    // virtual methods.
    Service<EditorMainWindow>::get().editorDestroyed(this);
}

void Edit::refreshModState()
{
    const Path file = fileName();
    // A document without a file on disk keeps its present state.
    if (file.isEmpty() || !file.exists())
        return;
    setModState(DocumentFile::isWritable(file.toString()) ? Modifiable : ReadOnly, false);
}

int Edit::maybeSave()
{
    if (!isModified())
        return 1;
    const Path file = fileName();
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            QApplication::activeWindow(),
            QString(),
            QStringLiteral("File %1 is modified").arg(file.fileName()),
            MessageText::escaped(QStringLiteral("Do you want to save the changes made to %1?")
                                         .arg(file.toString())),
            AmbrelDialog::Yes | AmbrelDialog::Default,
            AmbrelDialog::No,
            AmbrelDialog::Cancel | AmbrelDialog::Escape);
    // A failed save gives the same -1 as Cancel, so the changes do not pass as settled.
    if (answer == AmbrelDialog::Yes)
        return save() ? 1 : -1;
    if (answer == AmbrelDialog::No)
        return 0;
    return -1;
}
