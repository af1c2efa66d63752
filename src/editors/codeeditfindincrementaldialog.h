#pragma once

#include "editcore/codebufferposition.h"
#include "widgets/ambrelframe.h"

#include <QPointer>
#include <QString>

class AmbrelLineEdit;
class CodeEdit;
class QToolButton;
class SearchBox;

// The code editor's find bar: a small popup over the editor's top-right corner whose field
// searches the editor as the user types, from where the bar opened, marking every match and
// counting them ("3 of 12"). Tab, F3 and Ctrl+G step to the next match, Backtab and Shift+F3
// to the previous one; Escape, Return, Page Up and Page Down, the arrows after a step, and
// Alt pressed and released alone close it and keep the text in the find history. Ctrl+F
// turns it into the find dialog, Ctrl+Shift+F into find in files. Deleted when it closes.
class CodeEditFindIncrementalDialog : public AmbrelFrame
{
    Q_OBJECT

public:
    CodeEditFindIncrementalDialog(CodeEdit *editor, QWidget *parent, const char *name = nullptr);
    ~CodeEditFindIncrementalDialog() override;

    AmbrelLineEdit *findText() const { return m_findText; }
    SearchBox *searchBox() const { return m_searchBox; }
    CodeBufferPosition startPosition() const { return m_startPosition; }
    int matchCount() const { return m_matchCount; }
    QToolButton *nextButton() const { return m_nextButton; }
    QToolButton *previousButton() const { return m_previousButton; }
    QToolButton *matchCaseButton() const { return m_matchCaseButton; }
    QToolButton *wholeWordButton() const { return m_wholeWordButton; }
    QToolButton *regularExpressionButton() const { return m_regularExpressionButton; }

    // Fills the field without searching: the text is selected, its matches anywhere in the
    // document (literal, any case) are marked and counted.
    void setFindText(const QString &text);
    // Searches the text from the start position, selects the match, counts and badges.
    void find(const QString &text, bool backwards);

public slots:
    void findNext();
    void findPrev();
    void textChanged();
    void editMatchCaseToggled(bool on);
    void editMatchWholeWordToggled(bool on);
    void editUseRegularExpressionToggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(bool backwards);
    void storeOption(int position, bool on);
    void rememberText();
    void showCount();
    void resetCaret();
    void keepMatchInSight();

    QPointer<CodeEdit> m_editor;
    SearchBox *m_searchBox = nullptr;
    AmbrelLineEdit *m_findText = nullptr;
    CodeBufferPosition m_startPosition;
    int m_matchCount = 0;
    // False when only the first lines of a long document were counted.
    bool m_countComplete = true;
    bool m_navigated = false;
    // 0 none, 1 Alt pressed alone, 2 Alt held while another key was typed.
    int m_altState = 0;
    QToolButton *m_matchCaseButton = nullptr;
    QToolButton *m_wholeWordButton = nullptr;
    QToolButton *m_regularExpressionButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
};
