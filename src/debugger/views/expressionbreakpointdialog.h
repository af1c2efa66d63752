#pragma once

#include "debugger/views/breakpointdialog.h"

#include <QStringList>

class AmbrelComboBoxQt4;
class AmbrelLineEdit;
class Q3ListViewItem;

// The dialog of function and data breakpoints: an expression, chosen from the executable's
// symbols or typed, and a trigger type.
class ExpressionBreakpointDialog : public BreakpointDialog
{
    Q_OBJECT

public:
    ExpressionBreakpointDialog(QWidget *parent, bool functionBreakpoint);

    bool functionBreakpoint() const { return m_function; }
    AmbrelLineEdit *expressionEdit() const { return m_expression; }
    AmbrelComboBoxQt4 *triggerTypeCombo() const { return m_triggerType; }

public slots:
    void selectionChanged(Q3ListViewItem *item) override;

protected:
    QStringList listNames() const override;

private:
    bool m_function;
    AmbrelLineEdit *m_expression;
    AmbrelComboBoxQt4 *m_triggerType;
};
