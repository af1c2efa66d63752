/*
 * Offers the machine's serial ports in an editable drop-down and gives back the bare port name.
 * createEditingWidget fills the box and shows the stored value; text() takes the port out of
 * whatever is shown.
 */
#include "propertyeditors/comporteditor.h"

#include "properties/propertyvalue.h"
#include "propertyeditors/serialportlist.h"
#include "widgets/ambrelcombobox.h"
#include "widgets/ambrelframe.h"

#include <QGridLayout>
#include <QLineEdit>

COMPortEditor::COMPortEditor(PropertyValue *value,
                             QWidget *parent,
                             const char *name,
                             const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

void COMPortEditor::createEditingWidget(QGridLayout *grid, int row)
{
    m_combo = new AmbrelComboBox(mainFrame(), "enumeration-combo");
    m_combo->setEditable(true);
    m_combo->QComboBox::setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only after setEditable(true). Without a completer, typed names are not
    // completed to list entries.
    m_combo->QComboBox::lineEdit()->setCompleter(nullptr);
    m_combo->setMinimumWidth(130);
    grid->addWidget(m_combo, row, 1, Qt::AlignLeft);
    m_combo->insertStringList(serialPortList());
    // Comes after the filling, which can itself select the first entry.
    m_combo->setEditText(value() ? value()->value() : QString());
}

QString COMPortEditor::text() const
{
    if (!m_combo)
        return QString();
    // An entry of the list reads "description (port)": the port is what is stored.
    const QString current = m_combo->currentText();
    const int open = current.indexOf(QLatin1Char('('));
    const int close = current.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0)
        return current;
    // "USB Serial (ttyUSB0)" has its brackets at 11 and 19, so mid(12, 7) gives "ttyUSB0".
    return current.mid(open + 1, close - open - 1);
}
