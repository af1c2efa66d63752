#pragma once

// Undo and redo of whole steps as the editor's undo and redo commands run them: the records
// of the newest step backwards (undo) or forwards (redo), in one batch.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"

// False when there was no step to undo.
inline bool undoStep(CodeEditModel &model)
{
    CodeEditTransaction *step = model.moveNewestUndoToRedo();
    if (!step)
        return false;
    model.beginEdit(CodeEditModel::DropMultiLineBlock | CodeEditModel::Deselect);
    for (int i = step->count() - 1; i >= 0; --i)
        step->action(i)->revert(model);
    model.endEdit(CodeEditModel::HideSuggestions | CodeEditModel::RepaintAll);
    return true;
}

inline bool redoStep(CodeEditModel &model)
{
    CodeEditTransaction *step = model.moveNewestRedoToUndo();
    if (!step)
        return false;
    model.beginEdit();
    for (int i = 0; i < step->count(); ++i)
        step->action(i)->apply(model);
    model.endEdit(CodeEditModel::DropMultiLineBlock | CodeEditModel::HideSuggestions
                  | CodeEditModel::Deselect | CodeEditModel::RepaintAll);
    return true;
}

inline void undoAllSteps(CodeEditModel &model)
{
    while (undoStep(model)) {
    }
}

inline void redoAllSteps(CodeEditModel &model)
{
    while (redoStep(model)) {
    }
}
