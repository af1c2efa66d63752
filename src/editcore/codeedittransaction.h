#pragma once

#include "editcore/codebufferposition.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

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

// Text that was inserted between position and end.
class CodeEditInsertAction : public CodeEditAction
{
public:
    CodeEditInsertAction(const QString &text,
                         const CodeBufferPosition &position,
                         const CodeBufferPosition &end);
    // Deletes position .. end; the caret goes to position.
    void revert(CodeEditModel &model) override;
    // Inserts the text at position; the caret goes to end.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &text() const { return m_text; }
    CodeBufferPosition position() const { return m_position; }
    CodeBufferPosition end() const { return m_end; }

private:
    QString m_text;
    CodeBufferPosition m_position;
    CodeBufferPosition m_end;
};

// Text that was deleted between start and end.
class CodeEditDeleteAction : public CodeEditAction
{
public:
    CodeEditDeleteAction(const QString &text,
                         const CodeBufferPosition &start,
                         const CodeBufferPosition &end);
    // Inserts the text at start; the caret goes to end.
    void revert(CodeEditModel &model) override;
    // Deletes start .. end; the caret goes to start.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &text() const { return m_text; }
    CodeBufferPosition start() const { return m_start; }
    CodeBufferPosition end() const { return m_end; }

private:
    QString m_text;
    CodeBufferPosition m_start;
    CodeBufferPosition m_end;
};

// Text at a position that was replaced by another text.
class CodeEditReplaceAction : public CodeEditAction
{
public:
    CodeEditReplaceAction(const QString &oldText,
                          const QString &newText,
                          const CodeBufferPosition &position);
    // The new text at position becomes the old one again; the caret goes to position.
    void revert(CodeEditModel &model) override;
    // The old text at position becomes the new one; the caret goes after it.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &oldText() const { return m_oldText; }
    const QString &newText() const { return m_newText; }
    CodeBufferPosition position() const { return m_position; }

private:
    QString m_oldText;
    QString m_newText;
    CodeBufferPosition m_position;
};

// Where the caret stood, so that undoing a step puts it back.
class CodeEditCaretRestorePointAction : public CodeEditAction
{
public:
    explicit CodeEditCaretRestorePointAction(const CodeBufferPosition &caret);
    void revert(CodeEditModel &model) override;
    // "Caret positioned at <column>, <line>", 0-based, column first.
    QString description() const override;

    CodeBufferPosition caret() const { return m_caret; }

private:
    CodeBufferPosition m_caret;
};

// The selection as it was, so that undoing a step gives it back.
class CodeEditSelectionRestorePointAction : public CodeEditAction
{
public:
    CodeEditSelectionRestorePointAction(const CodeBufferPosition &anchor,
                                        const CodeBufferPosition &selectionEnd,
                                        int selectionMode);
    void revert(CodeEditModel &model) override;
    // "Text Selected".
    QString description() const override;

private:
    CodeBufferPosition m_anchor;
    CodeBufferPosition m_selectionEnd;
    int m_selectionMode;
};

// The records of one outermost edit batch: one undo step, named by its kind.
class CodeEditTransaction
{
public:
    // The kinds of step (the kind names the step in the undo and redo menus).
    enum Kind {
        Macro = 0,
        Cut = 1,
        Paste = 2,
        Delete = 3,
        Move = 4,
        Copy = 5,
        Indent = 6,
        Outdent = 7,
        LineTyping = 8, // line breaks and inserted lines
        Typing = 9,     // typed characters; the only kind that typing merges into
        MakeUppercase = 10,
        MakeLowercase = 11,
        SwitchCase = 12,
        Comment = 13,
        Uncomment = 14,
        SortAscending = 15,
        SortDescending = 16,
        TransposeLines = 17,
        TransposeWords = 18,
        TemplateExpansion = 19,
        Tabify = 20,
        Untabify = 21,
        Align = 22
    };

    CodeEditTransaction(int kind, const CodeBufferPosition &caretBefore);
    ~CodeEditTransaction();
    CodeEditTransaction(const CodeEditTransaction &) = delete;
    CodeEditTransaction &operator=(const CodeEditTransaction &) = delete;

    int kind() const { return m_kind; }
    // The kind's text: "Cut", "Paste", ... "Align"; "Macro" for 0 and unknown kinds.
    QString description() const;
    static QString description(int kind);

    CodeBufferPosition caretBefore() const { return m_caretBefore; }
    CodeBufferPosition caretAfter() const { return m_caretAfter; }
    void setCaretAfter(const CodeBufferPosition &caret) { m_caretAfter = caret; }

    // A number no other transaction of the process has, so that "the step current at the last
    // save" stays recognisable after that step was destroyed (a freed address may come back).
    quint64 serial() const { return m_serial; }
    // Which text of the editor the step was made in: its records hold positions of that text.
    quint64 textGeneration() const { return m_textGeneration; }
    void setTextGeneration(quint64 generation) { m_textGeneration = generation; }

    // The records, owned, in the order they were made.
    int count() const { return int(m_actions.size()); }
    bool isEmpty() const { return m_actions.empty(); }
    CodeEditAction *action(int index) const { return m_actions.at(size_t(index)).get(); }
    void append(std::unique_ptr<CodeEditAction> action);
    // Moves every record of other to the end of this one (typing merges a keystroke this way).
    void takeActions(CodeEditTransaction &other);

private:
    int m_kind;
    quint64 m_serial;
    quint64 m_textGeneration = 0;
    CodeBufferPosition m_caretBefore;
    CodeBufferPosition m_caretAfter;
    std::vector<std::unique_ptr<CodeEditAction>> m_actions;
};
