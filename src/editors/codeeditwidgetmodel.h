#pragma once

#include "editcore/codeeditmodel.h"

class CodeEdit;

// The model of a code editor widget: the view hooks of CodeEditModel turned into the widget's
// repaints, scroll bars, caret blinking and pixel measures.
class CodeEditWidgetModel : public CodeEditModel
{
    Q_OBJECT

public:
    explicit CodeEditWidgetModel(CodeEdit *editor);

protected:
    void repaintAll() override;
    void repaintLines(int first, int last) override;
    void repaintCaretLines() override;
    void restartCaretBlink() override;
    void topLineChanged() override;
    void leftColumnChanged() override;
    int caretX() const override;
    int editorWidth() const override;
    int charWidth() const override;
    void documentChanged() override;
    void linesReplaced() override;
    // Files: the auto-recovery copy follows the modified state.
    void updateAutoRecovery() override;
    // Painting: the matched-delimiter marks go when an outermost batch closes.
    void hideDelimiterHighlight() override;
    // Delimiter highlight: after every batch in the caret mode, the delimiter at the caret.
    void matchDelimiterAtCaret() override;

public:
    // Delimiter search (undo and movement): the lines the code model reported as skipped.
    bool isSkippedLine(int line) const override;

protected:
    // Key handling (codeedit_language.cpp): smart indentation inside a typing step.
    void afterTyping(const QString &text) override;
    // Clipboard (codeedit_clipboard.cpp): the clipboard's text came from a block selection.
    bool clipboardHoldsBlock() const override;
    // Find (codeedit_find.cpp): the find dialog or find bar of this editor is open.
    bool findDialogOpen() const override;
    // Completion (codeedit_completion.cpp): batch flag HideSuggestions closes the popup.
    void hideSuggestionPopup() override;

private:
    CodeEdit *m_editor;
};
