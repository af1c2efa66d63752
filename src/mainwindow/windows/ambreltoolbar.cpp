#include "mainwindow/windows/ambreltoolbar.h"

#include "mainwindow/windows/windowgroup.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

bool AmbrelToolBar::suppressVisibilityRecording = false;

namespace {

// The show options of every tool bar, with their classes, for the whole run.
struct ToolbarOption
{
    std::unique_ptr<PropertyClass> propertyClass;
    std::unique_ptr<EnvironmentPropertyValue> value;
    // The settings object the value reads and writes; once it has gone (the environment
    // restarted) a new value is made and the old one kept alive.
    QPointer<EnvironmentSettings> settings;
};

std::vector<ToolbarOption> &retiredOptions()
{
    static std::vector<ToolbarOption> retired;
    return retired;
}

std::map<QString, ToolbarOption> &toolbarOptions()
{
    static std::map<QString, ToolbarOption> options;
    return options;
}

} // namespace

AmbrelToolBar::AmbrelToolBar(const QString &caption, Q3MainWindow *mainWindow, const char *name)
    : Q3ToolBar(caption, mainWindow, Qt::TopToolBarArea, false, name)
{
    connect(this, &QToolBar::visibilityChanged, this, &AmbrelToolBar::toolbarVisibilityChanged);
}

PropertyValue *AmbrelToolBar::showOption(const QString &perspective, bool defaultShown)
{
    if (PropertyValue *option = perspectiveShowOptions.value(perspective))
        return option;
    const QString caption = windowTitle();
    const QString key = QStringLiteral("Environment/%1 Toolbar/Perspectives/%2/Show")
                                .arg(caption, perspective);
    ToolbarOption &entry = toolbarOptions()[key];
    if (entry.value && entry.settings != environmentSettings)
        retiredOptions().push_back(std::move(entry));
    if (!entry.value) {
        entry.propertyClass = std::make_unique<PropertyClass>(
                key,
                QString(),
                QStringLiteral("Perspective Settings"),
                QStringLiteral("Show ") + caption + QStringLiteral(" Toolbar"),
                QStringLiteral("Show or hide the %1 toolbar in the %2 perspective")
                        .arg(caption, perspective),
                defaultShown,
                0);
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 1);
        entry.settings = environmentSettings;
    }
    perspectiveShowOptions.insert(perspective, entry.value.get());
    return entry.value.get();
}

void AmbrelToolBar::toolbarVisibilityChanged(bool visible)
{
    Q_UNUSED(visible)
    // A closing or minimised main window hides its tool bars too: that is no choice of the
    // user's, and is not recorded.
    if (suppressVisibilityRecording || windowTitle().isEmpty() || !window()->isVisible())
        return;
    showOption(WindowGroups::currentPerspective(), false)
            ->setValue(isVisibleTo(window()) ? QStringLiteral("Yes") : QStringLiteral("No"));
}

PropertyValue *
perspectiveToolbarProperty(AmbrelToolBar *toolBar, const QString &perspective, bool defaultShown)
{
    return toolBar->showOption(perspective, defaultShown);
}
