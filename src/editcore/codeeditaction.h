#pragma once

#include <QString>

class CodeEditModel;

// One undo record of a code editor: a change it can revert and apply again. The records
// change the document through the model's primitives with recording off, so that undoing
// adds no records. The undo and redo commands that run them over a transaction are the
// editor's (the widget's undo(), redo(), undoAll() and redoAll() slots).
class CodeEditAction
{
public:
    virtual ~CodeEditAction();
    // Undoes the change; nothing in the base.
    virtual void revert(CodeEditModel &model);
    // Makes the change again; nothing in the base.
    virtual void apply(CodeEditModel &model);
    virtual QString description() const = 0;

protected:
    // "Insert", "Delete" or "Replace", a blank and the text in double quotes, cut to its first
    // 10 characters and "..." when longer.
    static QString describe(const char *verb, const QString &text);
};
