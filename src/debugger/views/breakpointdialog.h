#pragma once

#include "widgets/ambreldialog.h"

#include <QString>
#include <QStringList>

class AmbrelComboBoxQt4;
class AmbrelLineEdit;
class AmbrelListView;
class Q3ListViewItem;
class QBoxLayout;
class QCheckBox;
class QVBoxLayout;

// What both breakpoint dialogs share: a list the line edit filters, the action chosen for a
// hit, and the hardware check box with the option combo whose entries follow the action. The
// choices come from the registered debugger back end; without one the lists stay empty and
// the dialog still works.
class BreakpointDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    AmbrelListView *list() const { return m_list; }
    AmbrelComboBoxQt4 *actionCombo() const { return m_actionCombo; }
    QCheckBox *hardwareCheck() const { return m_hardwareCheck; }
    AmbrelComboBoxQt4 *optionCombo() const { return m_optionCombo; }

    // Whether the name passes the filter pattern: none, or a case-sensitive wildcard whose
    // first match starts at the name's first character.
    static bool matchesFilter(const QString &pattern, const QString &name);

public slots:
    // Refills the hardware options for the action.
    void actionChanged(const QString &action);
    virtual void selectionChanged(Q3ListViewItem *item) = 0;
    // Rebuilds the list from the back end, keeping the names the line edit's text lets through.
    void filter();
    // The hardware option and action combos follow the check box.
    void toggled(bool on);

protected:
    BreakpointDialog(QWidget *parent, const char *name, const QString &header);

    // The main frame's column (margin 20, spacing 15); the subclasses add their rows to it
    // between the list and the common rows.
    QVBoxLayout *column() const { return m_column; }
    // Adds the list, then the action and hardware rows and the buttons, and connects them; the
    // filter edit is the line edit whose text filters the list.
    void finish(AmbrelLineEdit *filterEdit, QBoxLayout *rowsAfterList = nullptr);
    // The names the list offers, in the back end's order.
    virtual QStringList listNames() const = 0;
    AmbrelLineEdit *filterEdit() const { return m_filterEdit; }

private:
    QVBoxLayout *m_column = nullptr;
    AmbrelListView *m_list = nullptr;
    AmbrelComboBoxQt4 *m_actionCombo = nullptr;
    QCheckBox *m_hardwareCheck = nullptr;
    AmbrelComboBoxQt4 *m_optionCombo = nullptr;
    AmbrelLineEdit *m_filterEdit = nullptr;
};
