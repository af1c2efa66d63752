#pragma once

#include "widgets/ambreldialog.h"

#include <initializer_list>

class DisclosurePanel;
class FindInterface;
class QBoxLayout;
class FindStringComboBox;
class PropertyCheckBox;

// One check box of a find dialog's option panel: an environment option and its label.
struct FindOptionBox
{
    int option;
    const char *text;
};

// Lays out a find dialog's disclosure panel of options under the dialog's main layout, with a
// check box for each option in the order given (none without environment settings).
void addFindOptionPanel(QBoxLayout *layout,
                        DisclosurePanel *panel,
                        std::initializer_list<FindOptionBox> boxes);

// The small find dialog over any view that implements FindInterface (the text logs): a find
// text with its history, the editor's find options in the extension panel, and buttons for the
// previous and the next match. The dialog keeps no search state: the last match is the
// target's selection.
class FindDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // The target is not owned and must outlive the dialog.
    FindDialog(FindInterface *target, QWidget *parent = nullptr, const char *name = nullptr);
    ~FindDialog() override;

    FindStringComboBox *comboBox() const { return m_comboBox; }

public slots:
    // Searches for the next (true) or previous match of the find text with the editor's
    // options; a success records the text in the find history, a failure tells the user.
    void find(bool next);
    void findNext();
    void findPrev();
    // The buttons are enabled exactly while there is a text to find.
    void findStringChanged(const QString &text);
    void toggleExtension() override;

private:
    void updateTitle();

    FindInterface *m_target;
    FindStringComboBox *m_comboBox = nullptr;
};
