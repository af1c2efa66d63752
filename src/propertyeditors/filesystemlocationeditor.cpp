/*
 * Builds the dialog rows for a location property: a label with the path selector beneath it, both
 * spanning two columns. The property's type picks the selector's mode, the stored value fills the
 * field, and the selector's fileSelected signal accepts the dialog.
 */
#include "propertyeditors/filesystemlocationeditor.h"

#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/filesystemlocationselectorcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"

#include <QGridLayout>

FileSystemLocationEditor::FileSystemLocationEditor(PropertyValue *value,
                                                   QWidget *parent,
                                                   const char *name,
                                                   const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

void FileSystemLocationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    // A null value, or a type other than the two tested below, leaves the selector in this mode.
    int mode = FileSelectorComboBox::OpenFile;
    if (value()) {
        const int type = value()->propertyClass()->type();
        if (type == PropertyClass::LocationSecondMode)
            mode = FileSelectorComboBox::Directory;
        else if (type == PropertyClass::LocationThirdMode)
            mode = FileSelectorComboBox::AnyFile;
    }
    m_selector = new FileSystemLocationSelectorComboBox(value(), mode, mainFrame());
    m_selector->setMinimumWidth(480);
    grid->addWidget(makeLabel(), row, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_selector, row + 1, 0, 1, 2);
    // The blocker keeps the selector's signals silent while the stored path is filled in, and ends
    // with this block.
    if (value()) {
        const QSignalBlocker blocker(m_selector);
        m_selector->setText(value()->value());
    }
    m_selector->matchList()->hide();
    connect(m_selector, &FileSelectorComboBox::fileSelected, this, &PropertyEditor::accept);
    m_selector->setFocus();
    m_selector->lineEdit()->selectAll();
}

QString FileSystemLocationEditor::text() const
{
    // This reads the raw field and not the selector's text(), so a typed "$(ProjectDir)/a.c" keeps
    // its macro instead of being expanded.
    return m_selector ? m_selector->lineEdit()->text() : QString();
}
