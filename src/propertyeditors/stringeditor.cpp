/*
 * Builds a line edit filled with the property's value and hands back the edited text.
 */
#include "propertyeditors/stringeditor.h"

#include "properties/propertyvalue.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"

#include <QGridLayout>

StringEditor::StringEditor(PropertyValue *value,
                           QWidget *parent,
                           const char *name,
                           const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

// Takes two grid rows: the label in the given one, the edit across both columns below.
void StringEditor::createEditingWidget(QGridLayout *grid, int row)
{
    m_edit = new AmbrelLineEdit(mainFrame(), "property-edit");
    m_edit->setMinimumWidth(300);
    grid->addWidget(makeLabel(), row, 0, Qt::AlignLeft);
    grid->addWidget(m_edit, row + 1, 0, 1, 2);
    if (value())
        m_edit->setText(value()->value());
    // With everything selected, typing replaces the old value.
    m_edit->setFocus();
    m_edit->selectAll();
}

QString StringEditor::text() const
{
    return m_edit ? m_edit->text() : QString();
}
