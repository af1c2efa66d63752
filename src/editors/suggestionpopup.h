#pragma once

#include "compat/q3listboxitem.h"
#include "editcore/codebufferposition.h"
#include "editcore/codecompletion.h"
#include "output/bookmark.h"
#include "widgets/ambrelframe.h"

#include <QList>
#include <QPointer>

class AmbrelListBox;
class AmbrelToolButton;
class CodeEdit;
class Q3ListBox;
class TextIconLabel;
class WidgetSeparator;

// One row of the suggestion list: the kind's picture, two blanks and the shown name, and the
// entry that accepting the row inserts.
class SuggestionBoxText : public Q3ListBoxPixmap
{
public:
    SuggestionBoxText(Q3ListBox *box,
                      const QPixmap &picture,
                      const CodeCompletion::Suggestion &suggestion);
    const CodeCompletion::Suggestion &suggestion() const { return m_suggestion; }

private:
    CodeCompletion::Suggestion m_suggestion;
};

// The one popup under the caret that completion shows: the signature bar of the call being
// typed, up to three diagnostics of the caret line and the suggestion list. It never takes
// the keyboard focus: the editor keeps it and moves the popup's rows with its keys; keys that
// reach the popup itself go on to the editor.
class SuggestionPopup : public AmbrelFrame
{
    Q_OBJECT

public:
    // A diagnostic with the source ranges its selection highlights in the editor.
    struct Diagnostic
    {
        Bookmark bookmark;
        QList<CodeEditSelection> ranges;
    };

    static constexpr int MaximumDiagnostics = 3;
    static constexpr int SuggestionRows = 9;
    static constexpr int DiagnosticRows = 10;

    SuggestionPopup(QWidget *parent, const char *name, Qt::WindowFlags flags, CodeEdit *editor);
    ~SuggestionPopup() override;

    // The shown popup of the program, null when none is.
    static SuggestionPopup *current();
    // Hides the shown popup and deletes it later.
    static void dismiss();

    // Shows the diagnostic list and adds the diagnostic while fewer than three are there.
    void addDiagnostic(const Bookmark &diagnostic, const QList<CodeEditSelection> &ranges = {});
    // Takes the signatures and shows the first (the bar is shown by the caller).
    void setSignatures(const CodeCompletion::Signatures &signatures);
    // Fills the signature label: part i in slot i, the current parameter bold.
    void showSignature(const CodeCompletion::Signature &signature);
    // Adds the rows in order and makes the preferred row for the prefix current, scrolled to
    // the fifth visible row.
    void setSuggestions(const CodeCompletion::Suggestions &suggestions, const QString &prefix);
    // The entry of the current suggestion row, or null when no row is current.
    const CodeCompletion::Suggestion *chosenSuggestion() const;
    // Sizes the two lists to their rows (at most 9 suggestions, 10 diagnostics).
    void fitLists();

    // Where a popup of a size goes: at the anchor (just below the caret line), moved left
    // to end at the screen's right edge, never left of its left edge, and above the caret line
    // (bottom two pixels above caretLineTop) when it would pass the bottom edge.
    static QPoint
    placement(const QPoint &anchor, int caretLineTop, const QSize &size, const QRect &available);

    CodeEdit *editor() const { return m_editor; }
    AmbrelListBox *suggestionList() const { return m_suggestionList; }
    AmbrelListBox *diagnosticList() const { return m_diagnosticList; }
    QWidget *signatureBar() const { return m_signatureBar; }
    TextIconLabel *signatureLabel() const { return m_signatureLabel; }
    QWidget *firstSeparator() const;
    QWidget *secondSeparator() const;
    int signatureIndex() const { return m_signatureIndex; }
    int signatureCount() const { return int(m_signatures.size()); }
    int diagnosticCount() const { return int(m_diagnostics.size()); }

public slots:
    void cursorDown();
    void cursorUp();
    void pageDown();
    void pageUp();
    void home();
    void end();
    void nextPrototype();
    void prevPrototype();
    void diagnosticSelected(int index);
    void suggestionDoubleClicked(Q3ListBoxItem *item);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showSignatureAt(int index);

    WidgetSeparator *m_separator1 = nullptr;
    QWidget *m_signatureBar = nullptr;
    TextIconLabel *m_signatureLabel = nullptr;
    AmbrelToolButton *m_nextSignatureButton = nullptr;
    AmbrelToolButton *m_previousSignatureButton = nullptr;
    WidgetSeparator *m_separator2 = nullptr;
    AmbrelListBox *m_suggestionList = nullptr;
    AmbrelListBox *m_diagnosticList = nullptr;
    int m_signatureIndex = 0;
    QPointer<CodeEdit> m_editor;
    CodeCompletion::Signatures m_signatures;
    QList<Diagnostic> m_diagnostics;
    int m_eventDepth = 0;
};

// The picture of a completion kind.
QPixmap suggestionPixmap(int kind);
