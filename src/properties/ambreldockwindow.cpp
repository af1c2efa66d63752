/*
 * Keeps one list of dock windows for the whole program and gives a window its tool bar on demand.
 * The constructor and destructor maintain the list. toolBar() makes the strip, asks
 * toolbarOption() for the setting and applies it through settingChanged(), the slot that also
 * handles later changes. showToolbar() and hideToolbar() write the option and leave the strip
 * itself to that slot.
 */
#include "properties/ambreldockwindow.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/windowstate.h"

#include <QBoxLayout>

namespace {

// Built on first use, so a dock window can register whatever the order in which static objects are
// set up.
QList<QWidget *> &registry()
{
    static QList<QWidget *> windows;
    return windows;
}

DockSiteTable &dockSiteTable()
{
    static DockSiteTable table = nullptr;
    return table;
}

} // namespace

void setDockSiteTable(DockSiteTable table)
{
    dockSiteTable() = table;
}

const QList<QWidget *> &dockWindowRegistry()
{
    return registry();
}

AmbrelDockWindow::AmbrelDockWindow(QWidget *parent, bool toolbarShownByOption)
    : QWidget(parent)
    , m_toolbarShownByOption(toolbarShownByOption)
{
    registry().append(this);
}

EnvironmentPropertyValue *AmbrelDockWindow::toolbarOption()
{
    // Tried again on later calls while the title is empty or the settings object is missing. Once
    // the option is found the block is skipped, which keeps the connection below from being made
    // twice.
    if (!m_toolbarOption && m_toolbarShownByOption && environmentSettings
        && !windowTitle().isEmpty()) {
        m_toolbarOption = dockToolbarProperty(windowTitle());
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &AmbrelDockWindow::settingChanged);
    }
    return m_toolbarOption;
}

AmbrelDockWindow::~AmbrelDockWindow()
{
    registry().removeAll(this);
}

bool AmbrelDockWindow::mayClose()
{
    return true;
}

QString AmbrelDockWindow::defaultDockSite(const QString &perspective) const
{
    if (DockSiteTable table = dockSiteTable()) {
        const QString placement = table(objectName(), perspective);
        if (!placement.isEmpty())
            return placement;
    }
    return QStringLiteral("Bottom");
}

QBoxLayout *AmbrelDockWindow::mainLayout() const
{
    return qobject_cast<QBoxLayout *>(layout());
}

WidgetStrip *AmbrelDockWindow::toolBar()
{
    if (m_dockToolbar)
        return m_dockToolbar;
    m_dockToolbar = new WidgetStrip(this, "DockToolbar");
    if (m_dockToolbar->layout())
        m_dockToolbar->layout()->setContentsMargins(2, 2, 2, 2);
    // Without a box layout the strip is still a child of the window, but no layout places it.
    if (QBoxLayout *layout = mainLayout())
        layout->addWidget(m_dockToolbar, 0, Qt::AlignTop);
    // Passing the option's own class name gets past the key test in settingChanged(), so the new
    // strip takes its first state from the stored value.
    if (EnvironmentPropertyValue *option = toolbarOption())
        settingChanged(option->propertyClass()->name());
    else
        m_dockToolbar->show();
    return m_dockToolbar;
}

void AmbrelDockWindow::showToolbar()
{
    if (EnvironmentPropertyValue *option = toolbarOption())
        option->setValue(QStringLiteral("Yes"));
}

void AmbrelDockWindow::hideToolbar()
{
    if (EnvironmentPropertyValue *option = toolbarOption())
        option->setValue(QStringLiteral("No"));
}

void AmbrelDockWindow::settingChanged(const QString &key)
{
    // The option can exist before the strip, because showToolbar() looks it up too; toolBar()
    // reads the value when it makes the strip.
    if (!m_toolbarOption || !m_dockToolbar || key != m_toolbarOption->propertyClass()->name())
        return;
    m_dockToolbar->setVisible(m_toolbarOption->toBool());
}
