#pragma once

#include "codemodel/codemodelrecords.h"
#include "editcore/codebufferposition.h"
#include "editors/codeedit.h"
#include "search/choicenarrowingwidget.h"

#include <QPointer>

// The code editor's go-to-function and go-to-include chooser: a narrowing list over the
// functions (a MethodMatcher) or the include directives (an IncludesMatcher) of the editor's
// document as the code model last reported them. Tab and Backtab show the current entry in
// the editor while the chooser stays open; choosing an entry goes to the function's line or
// opens the included file.
class CodeEditFindMethodDialog : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    // methods: the functions (entries from the function list), else the included files
    // (entries from the include list). Always in the popup form.
    CodeEditFindMethodDialog(bool methods,
                             CodeEdit *editor,
                             const CodeModelNamedLines &entries,
                             QWidget *parent = nullptr,
                             const char *name = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~CodeEditFindMethodDialog() override;

    bool listsMethods() const { return m_methods; }
    CodeEdit *editor() const { return m_editor; }
    // The editor's caret when the chooser opened.
    CodeBufferPosition openingCaret() const { return m_caret; }
    // Lists the entries for the current search text: every function, each include once.
    void refresh();

public slots:
    void itemClicked(Q3ListBoxItem *item) override;
    void syncItem(int index) override;

private:
    QPointer<CodeEdit> m_editor;
    CodeBufferPosition m_caret;
    bool m_methods;
};
