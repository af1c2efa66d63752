/*
 * Works out the list of perspective names and builds plans as data, without touching a widget. For
 * each dock window PerspectiveStore weighs the remembered group and state against the defaults
 * drawn from its placement, in host() and state(), which fall back independently of each other.
 * Without environmentSettings, dock rows come from those defaults alone. Tool bar and HUD flags
 * arrive already read and are copied into their rows.
 */
#include "mainwindow/perspectives.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/windowstate.h"

namespace {

// Each position equals the PerspectivePlan::State value of that name. stateName() indexes the list
// and state() searches it for the remembered text, so the list and the enum must change together.
const QStringList stateNames{
        QStringLiteral("Hide"), QStringLiteral("Show"), QStringLiteral("Active")};

} // namespace

namespace Perspectives {

const char *const welcome = "Welcome";
const char *const standard = "Standard";
const char *const debug = "Debug";
const char *const hideDocks = "Hide Docks";

QStringList builtInNames()
{
    return {QString::fromLatin1(welcome),
            QString::fromLatin1(standard),
            QString::fromLatin1(debug)};
}

QStringList names(const QStringList &userPerspectives, bool withHideDocks)
{
    QStringList all = builtInNames();
    for (const QString &name : userPerspectives) {
        const QString trimmed = name.trimmed();
        // For the user list " Mine ", "Debug", "Mine", "" the result is Welcome, Standard, Debug,
        // Mine. "Hide Docks" is refused as a user name even when the button's entry is not asked
        // for.
        if (!trimmed.isEmpty() && !all.contains(trimmed) && trimmed != QLatin1String(hideDocks))
            all.append(trimmed);
    }
    if (withHideDocks)
        all.append(QString::fromLatin1(hideDocks));
    return all;
}

EnvironmentPropertyValue *userPerspectivesProperty()
{
    // Null until the settings exist, so callers have to check.
    return environmentSettings ? environmentSettings->option(EnvironmentOption::UserPerspectives)
                               : nullptr;
}

EnvironmentPropertyValue *lastPerspectiveProperty()
{
    return internalWindowSetting(QStringLiteral("Environment/Main Window/Perspective"),
                                 PropertyClass::String);
}

QString startPerspective(const QStringList &known)
{
    // The property is asked for only once the settings exist; before that the name is empty and
    // "Standard" is the usual result.
    const QString last = environmentSettings ? lastPerspectiveProperty()->value() : QString();
    return known.contains(last) ? last : QString::fromLatin1(standard);
}

} // namespace Perspectives

QString PerspectivePlan::stateName(int state)
{
    // A number outside the list, such as 3 or -1, reads as "Hide".
    return stateNames.value(state, stateNames.first());
}

QString PerspectivePlan::toText() const
{
    QStringList lines;
    for (const Row &row : rows) {
        switch (row.kind) {
        case Dock:
            // The three texts go into one arg() call, so a "%2" inside a caption is kept as text.
            // Chained calls would replace it.
            lines << QStringLiteral("dock %1 -> %2 %3")
                             .arg(row.caption, row.group, stateName(row.state));
            break;
        case Toolbar:
            lines << QStringLiteral("toolbar %1 %2")
                             .arg(row.caption,
                                  row.shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
            break;
        case Hud:
            lines << QStringLiteral("hud %1 %2")
                             .arg(row.caption,
                                  row.shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

PerspectiveStore::PerspectiveStore(const QStringList &groups)
    : m_groups(groups)
{}

QString PerspectiveStore::fallbackGroup(const QString &placement) const
{
    QString group = placement;
    // One leading mark is dropped: "*Output" looks for the group "Output", and if there is none
    // the result is "Bottom".
    if (group.startsWith(QLatin1Char('*')) || group.startsWith(QLatin1Char('^')))
        group.remove(0, 1);
    if (m_groups.contains(group))
        return group;
    if (m_groups.contains(QStringLiteral("Bottom")))
        return QStringLiteral("Bottom");
    // With no groups at all this gives an empty name, where first() would fail.
    return m_groups.value(0);
}

QString PerspectiveStore::host(const QString &perspective, const DockInput &dock) const
{
    const QString stored
            = environmentSettings
                      ? dockSiteHostProperty(perspective, dock.caption, dock.placement)->value()
                      : QString();
    return m_groups.contains(stored) ? stored : fallbackGroup(dock.placement);
}

int PerspectiveStore::state(const QString &perspective, const DockInput &dock) const
{
    const int byDefault = defaultPerspectiveState(dock.placement);
    if (!environmentSettings)
        return byDefault;
    // The match is exact. "Show" gives 1, while an empty or unknown text gives -1 and so the
    // placement's default.
    const int stored = stateNames.indexOf(
            perspectiveStateProperty(perspective, dock.caption, dock.placement)->value());
    return stored < 0 ? byDefault : stored;
}

PerspectivePlan PerspectiveStore::plan(const QString &perspective,
                                       const QList<DockInput> &docks,
                                       const QList<FlagInput> &toolBars,
                                       const QList<FlagInput> &huds) const
{
    PerspectivePlan plan;
    plan.perspective = perspective;
    // Rows come out as docks, tool bars, then frames, each in input order.
    // PerspectiveController::apply() docks windows of equal state in this order, and toText()
    // prints it.
    for (const DockInput &dock : docks) {
        PerspectivePlan::Row row{PerspectivePlan::Dock, dock.caption};
        row.group = host(perspective, dock);
        row.state = state(perspective, dock);
        plan.rows.append(row);
    }
    for (const FlagInput &toolBar : toolBars) {
        PerspectivePlan::Row row{PerspectivePlan::Toolbar, toolBar.caption};
        row.shown = toolBar.shown;
        plan.rows.append(row);
    }
    for (const FlagInput &hud : huds) {
        PerspectivePlan::Row row{PerspectivePlan::Hud, hud.caption};
        row.shown = hud.shown;
        plan.rows.append(row);
    }
    return plan;
}
