/*
 * Accepting the dialog first lets the base editor store the chosen text, then passes the device
 * name to writeTargetDeviceProperties, which fills in the project's core and memory settings. Both
 * accept and accept2 end up in the same guarded routine, and a device that is not found is
 * reported to the user.
 */
#include "explorer/targetselectiondialog.h"

#include "explorer/targetdevicedatabase.h"
#include "foundation/service.h"
#include "projects/projectpropertyvalue.h"
#include "widgets/mainwindowinterface.h"

TargetSelectionDialog::TargetSelectionDialog(PropertyValue *value,
                                             ProjectElement *element,
                                             const QString &configuration,
                                             QWidget *parent)
    : ExtendedEnumerationEditor(value, parent, "TargetSelectionDialog")
    , m_element(element)
    , m_configuration(configuration)
{}

void TargetSelectionDialog::accept()
{
    accept2();
}

void TargetSelectionDialog::accept2()
{
    // A nested call while the first is still running, for instance under the error message,
    // returns here, so the properties are written once.
    if (m_accepting)
        return;
    m_accepting = true;
    ExtendedEnumerationEditor::accept();
    ProjectElement *element = m_element;
    QString configuration = m_configuration;
    // A project value knows its own element and configuration, which take precedence over the
    // constructor's.
    if (const auto *projectValue = dynamic_cast<const ProjectPropertyValue *>(value())) {
        element = projectValue->element();
        configuration = projectValue->configuration();
    }
    const QString device = text();
    // The dialog has closed as accepted: a device the library does not know must not look as
    // if its properties had been written.
    if (!writeTargetDeviceProperties(element, configuration, device)) {
        Service<MainWindowInterface>::get().displayError(
                QStringLiteral("The target device \"%1\" was not found in the debug probe "
                               "library; the project's core and memory properties are "
                               "unchanged.")
                        .arg(device));
    }
    m_accepting = false;
}
