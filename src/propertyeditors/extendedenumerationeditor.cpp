/*
 * Shows grouped choices in a searchable list and accepts only a real choice. Each change of the
 * current row passes through listBoxCurrentChanged, which switches "OK" and the two accelerator
 * keys together. A choice activated in the list accepts the dialog directly. text() checks the row
 * once more, so a title can't become the value.
 */
#include "propertyeditors/extendedenumerationeditor.h"

#include "compat/q3accel.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellistbox.h"
#include "widgets/targetselectionwidget.h"

#include <QGridLayout>
#include <QPushButton>

ExtendedEnumerationEditor::ExtendedEnumerationEditor(PropertyValue *value,
                                                     QWidget *parent,
                                                     const char *name,
                                                     const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{
    // Made in the constructor because listBoxCurrentChanged uses it without a null test.
    m_accel = new Q3Accel(this);
    // Qt has separate codes for the main Return key and the keypad's Enter, so both are bound.
    const int returnKey = m_accel->insertItem(QKeySequence(Qt::Key_Return));
    const int enterKey = m_accel->insertItem(QKeySequence(Qt::Key_Enter));
    m_accel->connectItem(returnKey, this, SLOT(accept()));
    m_accel->connectItem(enterKey, this, SLOT(accept()));
}

void ExtendedEnumerationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    const PropertyClass *propertyClass = value() ? value()->propertyClass() : nullptr;
    const QStringList choices = value() ? value()->enumerations() : QStringList();
    const QStringList groups = propertyClass ? propertyClass->displayTexts() : QStringList();
    m_selection = new TargetSelectionWidget(
            true, false, false, false, choices, groups, mainFrame(), "enumeration-list");
    m_selection->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_selection->setMinimumWidth(500);
    m_selection->setMaximumVisibleRows(10);
    grid->addWidget(makeLabel(), row, 0, 1, 2, Qt::AlignLeft);
    // The list sits one row below its label and spans both columns; the caller's grid must leave
    // row + 1 free.
    grid->addWidget(m_selection, row + 1, 0, 1, 2);
    grid->setRowStretch(row + 1, 100);
    connect(m_selection, &TargetSelectionWidget::selected, this, &PropertyEditor::accept);
    connect(m_selection->listBox(),
            QOverload<int>::of(&Q3ListBox::highlighted),
            this,
            &ExtendedEnumerationEditor::listBoxCurrentChanged);
    // Comes after the connections, so a highlight that this causes already reaches
    // listBoxCurrentChanged.
    m_selection->refreshMatches(value() ? value()->value() : QString());
    m_selection->setFocus();
}

void ExtendedEnumerationEditor::showEvent(QShowEvent *event)
{
    PropertyEditor::showEvent(event);
    if (m_selection)
        listBoxCurrentChanged(m_selection->listBox()->currentItem());
}

void ExtendedEnumerationEditor::listBoxCurrentChanged(int index)
{
    const bool choice = m_selection && m_selection->isChoiceRow(index);
    // The button may not exist yet while the widgets are being built; showEvent repeats the call
    // for that reason.
    if (QPushButton *ok = button(0))
        ok->setEnabled(choice);
    m_accel->setEnabled(choice);
}

QString ExtendedEnumerationEditor::text() const
{
    if (!m_selection)
        return QString();
    const int current = m_selection->listBox()->currentItem();
    if (!m_selection->isChoiceRow(current))
        return QString();
    // simplified() trims the row's text and turns inner runs of white space into one space.
    return m_selection->listBox()->text(current).simplified();
}
