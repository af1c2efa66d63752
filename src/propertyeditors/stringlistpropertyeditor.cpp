/*
 * Loads the items of a string list property into a path list edit and encodes the edited lines
 * back into one property text.
 */
#include "propertyeditors/stringlistpropertyeditor.h"

#include "properties/propertyvalue.h"
#include "properties/stringlistcoding.h"
#include "propertyeditors/qpathlistedit.h"
#include "widgets/ambrelframe.h"

#include <QGridLayout>

StringListPropertyEditor::StringListPropertyEditor(PropertyValue *value,
                                                   QWidget *parent,
                                                   const char *name,
                                                   const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

// The label takes the given grid row and the list the one below, both across two columns.
void StringListPropertyEditor::createEditingWidget(QGridLayout *grid, int row)
{
    m_edit = new QPathListEdit(mainFrame());
    grid->addWidget(makeLabel(), row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_edit, row + 1, 0, 1, 2);
    if (value())
        m_edit->setPaths(value()->toStringList(false));
}

// Gives a null string while the edit has not been created.
QString StringListPropertyEditor::text() const
{
    return m_edit ? encodeStringList(m_edit->paths()) : QString();
}
