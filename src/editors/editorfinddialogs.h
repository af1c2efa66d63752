#pragma once

#include <QtGlobal>

class CodeEdit;
class QDialog;
class QWidget;

// Makes the editor's find dialogs, which live in the search layer above the editors. Each
// returns null when none can be made (then the command does nothing).
class EditorFindDialogs
{
public:
    virtual ~EditorFindDialogs();

    // The find (replace false) or find-and-replace dialog of an editor.
    virtual QDialog *createFindDialog(CodeEdit *editor, bool replace, QWidget *parent)
    {
        Q_UNUSED(editor)
        Q_UNUSED(replace)
        Q_UNUSED(parent)
        return nullptr;
    }
    // Whether a find dialog made here limits replace-all and mark-all to the selection.
    virtual bool replaceInSelection(QDialog *dialog) const
    {
        Q_UNUSED(dialog)
        return false;
    }
    // The chooser of the editor's functions (includes false) or included files.
    virtual QWidget *createMethodChooser(CodeEdit *editor, bool includes, QWidget *parent)
    {
        Q_UNUSED(editor)
        Q_UNUSED(includes)
        Q_UNUSED(parent)
        return nullptr;
    }
    // The chooser of the loaded solution's projects that the editor's context menu offers
    // for "&Add File to Project": a narrowing list whose signal projectSelected(QString)
    // names the chosen project. Null when there is none to offer.
    virtual QWidget *createProjectChooser(QWidget *parent)
    {
        Q_UNUSED(parent)
        return nullptr;
    }
};
