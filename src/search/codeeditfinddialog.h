#pragma once

#include "editors/editorfinddialogs.h"
#include "widgets/ambreldialog.h"

#include <QPointer>

class CodeEdit;
class FindStringComboBox;
class QCheckBox;
class QPushButton;
class ReplaceStringComboBox;

// The code editor's find or replace dialog: the find text (and the replacement) with their
// histories, the editor's find options in the extension panel, and the buttons that make the
// editor find, replace or mark. The dialog keeps no search state: it records the texts in the
// histories, where the editor's commands take them from, and emits the command. A replace
// dialog opened over a selection of several lines replaces within the selection.
class CodeEditFindDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    CodeEditFindDialog(CodeEdit *editor,
                       bool replaceMode,
                       QWidget *parent = nullptr,
                       const char *name = nullptr);
    ~CodeEditFindDialog() override;

    FindStringComboBox *findComboBox() const { return m_findCombo; }
    ReplaceStringComboBox *replaceComboBox() const { return m_replaceCombo; }
    QCheckBox *inSelectionBox() const { return m_inSelection; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *prevButton() const { return m_prev; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *replaceAllButton() const { return m_replaceAll; }
    QPushButton *markAllButton() const { return m_markAll; }
    // Whether replace-all and mark-all stay within the selection.
    bool isInSelection() const;

signals:
    void findNext();
    void findPrev();
    void replace();
    void replaceAll();
    void markAll();

public slots:
    void update();
    void modeChanged();
    void searchStringChanged(const QString &text);
    void updateButtons();
    void findNextClicked();
    void findPrevClicked();
    void replaceClicked();
    void replaceAllClicked();
    void markAllClicked();
    void appendHistory();
    void toggleExtension() override;

private:
    void updateTitle();

    QPointer<CodeEdit> m_editor;
    FindStringComboBox *m_findCombo = nullptr;
    ReplaceStringComboBox *m_replaceCombo = nullptr;
    QCheckBox *m_inSelection = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QPushButton *m_markAll = nullptr;
};

// Makes the code editor's find dialogs for the editors (registered by the environment's
// start-up).
class CodeEditFindDialogs : public EditorFindDialogs
{
public:
    QDialog *createFindDialog(CodeEdit *editor, bool replace, QWidget *parent) override;
    bool replaceInSelection(QDialog *dialog) const override;
    // The go-to-function or go-to-include chooser (CodeEditFindMethodDialog), listed.
    QWidget *createMethodChooser(CodeEdit *editor, bool includes, QWidget *parent) override;
    QWidget *createProjectChooser(QWidget *parent) override;
};
