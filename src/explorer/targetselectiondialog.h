#pragma once

#include "propertyeditors/extendedenumerationeditor.h"

class ProjectElement;

// The editor of a project's target device: picks a device name from the value's list and, when
// accepted, writes what the debug probe library knows of the device into the project.
class TargetSelectionDialog : public ExtendedEnumerationEditor
{
    Q_OBJECT

public:
    // The element and configuration are used when the value is not a project value.
    TargetSelectionDialog(PropertyValue *value,
                          ProjectElement *element,
                          const QString &configuration,
                          QWidget *parent = nullptr);

    // Every way of accepting (OK, Return, a chosen row) goes through accept2.
    void accept() override;

public slots:
    void accept2();

private:
    ProjectElement *m_element;
    QString m_configuration;
    bool m_accepting = false;
};
