/*
 * Edits an integer property in a spin box beside its label. createEditingWidget() sets the limits,
 * then the number, then the optional texts, and text() reads the number back. Without a property
 * value the box keeps Qt's default range and number.
 */
#include "propertyeditors/integereditor.h"

#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrelframe.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

IntegerEditor::IntegerEditor(PropertyValue *value,
                             QWidget *parent,
                             const char *name,
                             const char *geometryKey)
    : PropertyEditor(value, parent, name, geometryKey)
{}

void IntegerEditor::createEditingWidget(QGridLayout *grid, int row)
{
    m_spinBox = new QSpinBox(mainFrame());
    m_spinBox->setMinimumWidth(130);
    grid->addWidget(makeLabel(), row, 0, Qt::AlignLeft);
    grid->addWidget(m_spinBox, row, 1, Qt::AlignLeft);
    if (!value())
        return;
    const PropertyClass *propertyClass = value()->propertyClass();
    // The range must come before the value, because a spin box clamps to its current range: with
    // Qt's default of 0 to 99, a stored 500 would turn into 99.
    if (propertyClass->type() == PropertyClass::RangedInteger)
        m_spinBox->setRange(propertyClass->minimum(), propertyClass->maximum());
    else
        m_spinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_spinBox->setValue(value()->toInt());
    if (!propertyClass->suffix().isEmpty())
        m_spinBox->setSuffix(QLatin1Char(' ') + propertyClass->suffix());
    // Qt shows this text in place of the number while the box stands at its minimum.
    if (!propertyClass->specialValueText().isEmpty())
        m_spinBox->setSpecialValueText(propertyClass->specialValueText());
    // The number is what the dialog is for: typing replaces it and Return accepts it.
    m_spinBox->setFocus();
    m_spinBox->selectAll();
}

QString IntegerEditor::text() const
{
    // value() leaves out the suffix and the special text, so just the number is returned.
    return m_spinBox ? QString::number(m_spinBox->value()) : QString();
}
