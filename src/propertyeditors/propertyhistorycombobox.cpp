/*
 * Fills the combo box from the option's list, once on construction and again whenever the option
 * reports a change.
 */
#include "propertyeditors/propertyhistorycombobox.h"

#include "properties/environmentsettings.h"

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue *value,
                                                 QWidget *parent,
                                                 bool keepEmptyEntries,
                                                 const char *name)
    : AmbrelComboBoxQt4(true, parent, name)
    , m_value(value)
    , m_keepEmptyEntries(keepEmptyEntries)
{
    setInsertPolicy(QComboBox::InsertAtTop);
    // Concerns text the user enters; addItems could still add equal entries.
    setDuplicatesEnabled(false);
    connect(value,
            &EnvironmentPropertyValue::changed,
            this,
            &PropertyHistoryComboBox::propertyChanged);
    propertyChanged();
}

// Replaces all entries and selects the first, so a text being typed is lost when the option
// changes.
void PropertyHistoryComboBox::propertyChanged()
{
    clear();
    const QStringList entries = m_value->toStringList(m_keepEmptyEntries);
    addItems(entries);
    if (!entries.isEmpty())
        setCurrentIndex(0);
}

QSize PropertyHistoryComboBox::sizeHint() const
{
    // The fixed width keeps long entries from widening the layout.
    return QSize(150, AmbrelComboBoxQt4::sizeHint().height());
}
