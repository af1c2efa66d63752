#pragma once

#include <QDialog>

class PropertyListView;
class PropertyValue;
class PropertyValueList;
class Q3ListViewItem;
class QLabel;

// Lets the user pick one property of a list: the values as a property list, the description
// of the selected one below it, and "OK" and "Cancel". The values are not owned and must
// outlive the dialog.
class PropertiesChooserDialog : public QDialog
{
    Q_OBJECT

public:
    PropertiesChooserDialog(PropertyValueList *values, QWidget *parent = nullptr);
    ~PropertiesChooserDialog() override;

    PropertyListView *listView() const { return m_view; }
    QLabel *descriptionLabel() const { return m_description; }
    // The value of the current property row, or null when the current row is a group or none.
    PropertyValue *chosenValue() const;

public slots:
    // Shows the description of the row: its property's short text and description, or
    // "(No Property)" for a group row or none.
    void propertySelected(Q3ListViewItem *item);

private:
    PropertyListView *m_view;
    QLabel *m_description;
};
