#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CodeEditModel;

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
