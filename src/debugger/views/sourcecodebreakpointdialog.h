#pragma once

#include "debugger/views/breakpointdialog.h"

#include <QStringList>

class AmbrelComboBoxQt4;
class AmbrelLineEdit;
class Q3ListViewItem;

// The dialog of source line breakpoints: a file, chosen from the executable's sources or typed,
// and one of the lines the back end can break at.
class SourceCodeBreakpointDialog : public BreakpointDialog
{
    Q_OBJECT

public:
    explicit SourceCodeBreakpointDialog(QWidget *parent);

    AmbrelLineEdit *fileEdit() const { return m_file; }
    AmbrelComboBoxQt4 *lineCombo() const { return m_line; }

public slots:
    void selectionChanged(Q3ListViewItem *item) override;

protected:
    QStringList listNames() const override;

private:
    AmbrelLineEdit *m_file;
    AmbrelComboBoxQt4 *m_line;
};
