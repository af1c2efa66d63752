#pragma once

#include "widgets/ambreldialog.h"

class FindStringComboBox;
class FindWindow;
class QComboBox;
class QCheckBox;
class FileSelectorComboBox;
struct FindParameters;

// The dialog of the main window's find-in-files command: the text to find, where to look and,
// in the options panel, the file types, the folder and the find options. Accepting it starts
// the search in the find window.
class FindFilesDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // The window is not owned; it must outlive the dialog. Without one, accepting only
    // records the text in the history.
    explicit FindFilesDialog(FindWindow *window,
                             QWidget *parent = nullptr,
                             const char *name = nullptr);

    FindStringComboBox *findCombo() const { return m_findCombo; }
    QComboBox *contextCombo() const { return m_contextCombo; }
    QComboBox *fileTypesCombo() const { return m_fileTypesCombo; }
    FileSelectorComboBox *folderSelector() const { return m_folderSelector; }
    // The request the dialog's controls make.
    FindParameters request() const;
    // Activates the find text field, gives it focus and selects its text.
    void focusFindText();

public slots:
    void accept() override;
    void contextChanged();
    void updateTitle();
    void findTextChanged(const QString &text);
    void toggleExtension() override;

private:
    FindWindow *m_window;
    FindStringComboBox *m_findCombo = nullptr;
    QComboBox *m_contextCombo = nullptr;
    QComboBox *m_fileTypesCombo = nullptr;
    FileSelectorComboBox *m_folderSelector = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
};
