#pragma once

#include "propertyeditors/propertyeditor.h"

class Q3Accel;
class TargetSelectionWidget;

// Edits an enumeration whose choices are grouped under titles, in a searchable list. A title
// row cannot be taken: "OK" and the Return key are off while one is current.
class ExtendedEnumerationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit ExtendedEnumerationEditor(PropertyValue *value,
                                       QWidget *parent = nullptr,
                                       const char *name = nullptr,
                                       const char *geometryKey = nullptr);

    // Empty while a title row is current.
    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    TargetSelectionWidget *selectionWidget() const { return m_selection; }
    Q3Accel *accelerator() const { return m_accel; }

public slots:
    void listBoxCurrentChanged(int index);

protected:
    // The buttons exist only once the dialog is built: their state is set when it shows.
    void showEvent(QShowEvent *event) override;

private:
    TargetSelectionWidget *m_selection = nullptr;
    Q3Accel *m_accel = nullptr;
};
