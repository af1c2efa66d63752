// The code editor's undo and redo commands and clearing the document with its history; the
// steps themselves are the model's (editcore/codeeditmodel_undo.cpp).

#include "editors/codeedit.h"

void CodeEdit::undo()
{
    m_model->undo();
}

void CodeEdit::redo()
{
    m_model->redo();
}

void CodeEdit::undoAll()
{
    // The count is reported as it is, also for 0 and 1 steps ("Undone 1 actions").
    const int count = m_model->undoAll();
    if (count >= 0)
        emit message(QStringLiteral("Undone %1 actions").arg(count));
}

void CodeEdit::redoAll()
{
    const int count = m_model->redoAll();
    if (count >= 0)
        emit message(QStringLiteral("Redone %1 actions").arg(count));
}

void CodeEdit::clear()
{
    m_model->clear();
}
