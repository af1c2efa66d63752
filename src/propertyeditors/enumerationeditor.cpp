/*
 * Builds a labelled drop-down from the value's enumerations, in one of two forms: with free text
 * if the class is editable, else as a choice from the list. Either way text() reads back what the
 * box shows, or an empty text before the box is built.
 */
#include "propertyeditors/enumerationeditor.h"

#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrelcombobox.h"
#include "widgets/ambrelframe.h"

#include <QGridLayout>
#include <QLineEdit>

EnumerationEditor::EnumerationEditor(PropertyValue *value,
                                     QWidget *parent,
                                     const char *name,
                                     const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

void EnumerationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    m_combo = new AmbrelComboBox(mainFrame(), "enumeration-combo");
    m_combo->setMinimumWidth(130);
    grid->addWidget(makeLabel(), row, 0, Qt::AlignLeft);
    grid->addWidget(m_combo, row, 1, Qt::AlignLeft);
    // Without a value the box stays empty, but the label and layout are in place.
    if (!value())
        return;
    m_combo->insertStringList(value()->enumerations());
    if (value()->propertyClass()->isEditable()) {
        m_combo->setEditable(true);
        m_combo->QComboBox::setInsertPolicy(QComboBox::NoInsert);
        m_combo->QComboBox::lineEdit()->setCompleter(nullptr);
        // The stored text need not be one of the entries, so it is shown as text and not looked
        // up.
        m_combo->setEditText(value()->value());
        m_combo->setFocusPolicy(Qt::StrongFocus);
        m_combo->setFocus();
    } else {
        // A choice from the list only: the combo box takes no keyboard focus.
        m_combo->setCurrentItem(value()->toInt());
        m_combo->setFocusPolicy(Qt::NoFocus);
    }
}

QString EnumerationEditor::text() const
{
    return m_combo ? m_combo->currentText() : QString();
}
