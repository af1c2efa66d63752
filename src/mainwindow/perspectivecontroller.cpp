/*
 * Moves the main window's layout between live widgets and plain plan rows. plan() collects
 * captions, default placements and shown flags and hands them to PerspectiveStore, which brings in
 * the remembered groups and states; apply() carries out such a plan, and current() reads the
 * screen back in the same form. Rows hold no pointers, so apply() finds each widget again by
 * title, object name or HUD name, and a title changed in between leaves its row without a match.
 * Splitter sizes are not part of a plan and travel through saveSplitters() and restoreSplitters().
 */
#include "mainwindow/perspectivecontroller.h"

#include "compat/q3action.h"
#include "mainwindow/dockplacements.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/windowstate.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/kitservices.h"

#include <QStringList>

namespace {

// Sets a flag for the life of a scope, also when an exception leaves it.
class FlagScope
{
public:
    explicit FlagScope(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        // The old value is already in m_was here, so scopes over the same flag can nest: an inner
        // one that found true puts true back, and the flag stays set until the outer one ends.
        m_flag = true;
    }
    ~FlagScope() { m_flag = m_was; }
    // A copy would write the old value back a second time, at the end of its own life.
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

QString PerspectiveController::placement(QWidget *window, const QString &perspective)
{
    QString text;
    if (auto *dock = qobject_cast<AmbrelDockWindow *>(window))
        text = dock->defaultDockSite(perspective);
    else
        text = DockPlacements::placement(window->objectName(), perspective);
    // Callers get a group name even for a window without a default place, so plan() and forget()
    // work from the same non-empty text.
    return text.isEmpty() ? QStringLiteral("Bottom") : text;
}

PerspectivePlan PerspectiveController::plan(const QString &perspective) const
{
    // The order of the groups counts: PerspectiveStore takes the first name as the last resort
    // when there is no "Bottom".
    QStringList groupNames;
    for (WindowGroup *g : groups)
        groupNames << g->objectName();
    QList<PerspectiveStore::DockInput> docks;
    for (const QPointer<QWidget> &window : dockWindows) {
        // The QPointer turns null once its window is destroyed, while the entry stays in the list.
        if (window)
            docks.append({window->windowTitle(), placement(window, perspective)});
    }
    QList<PerspectiveStore::FlagInput> bars;
    for (AmbrelToolBar *toolBar : toolBars) {
        // The title is the key by which apply() finds the bar again, so a bar without one cannot
        // have a row.
        if (toolBar->windowTitle().isEmpty())
            continue;
        bars.append({toolBar->windowTitle(),
                     perspectiveToolbarProperty(toolBar, perspective, false)->toBool()});
    }
    QList<PerspectiveStore::FlagInput> frames;
    for (HUD *hud : huds) {
        if (hud && !hud->beingDeleted) {
            const EnvironmentPropertyValue *shown = hud->perspectiveProperty(perspective);
            // A frame with no property for this perspective counts as hidden.
            frames.append({hud->name(), shown && shown->toBool()});
        }
    }
    return PerspectiveStore(groupNames).plan(perspective, docks, bars, frames);
}

QWidget *PerspectiveController::dockWindow(const QString &caption) const
{
    for (const QPointer<QWidget> &window : dockWindows) {
        // Dock rows are matched by title alone and the first match is taken, so titles must differ
        // between dock windows.
        if (window && window->windowTitle() == caption)
            return window;
    }
    return nullptr;
}

WindowGroup *PerspectiveController::group(const QString &name) const
{
    for (WindowGroup *g : groups) {
        if (g->objectName() == name)
            return g;
    }
    return nullptr;
}

void PerspectiveController::apply(const PerspectivePlan &plan) const
{
    {
        FlagScope applying(WindowGroups::applyingPerspective);
        // Hidden windows leave first and active ones come last, so that each group ends with
        // its active window current.
        for (int pass : {PerspectivePlan::Hide, PerspectivePlan::Show, PerspectivePlan::Active}) {
            // The whole plan is walked once per state. With rows A Active, B Hide and C Show for
            // one group, the docking order is B, C, A; rows of equal state keep the plan's order.
            for (const PerspectivePlan::Row &row : plan.rows) {
                if (row.kind != PerspectivePlan::Dock || row.state != pass)
                    continue;
                QWidget *window = dockWindow(row.caption);
                WindowGroup *host = group(row.group);
                // A row whose window is gone or whose group is not found is passed over, and that
                // window stays as it is.
                if (!window || !host)
                    continue;
                if (pass == PerspectivePlan::Hide) {
                    window->hide();
                    auto *dock = qobject_cast<AmbrelDockWindow *>(window);
                    if (Q3Action *toggle = dock ? dock->toggleAction() : nullptr) {
                        // The toggle has to show "off" without its signals setting off a second
                        // change of the window being hidden. The earlier blocking state is put
                        // back, not simply cleared.
                        const bool blocked = toggle->blockSignals(true);
                        toggle->setOn(false);
                        toggle->blockSignals(blocked);
                    }
                }
                // Hidden windows are handed to their group as well, with Hide as the state.
                host->dock(window, row.state);
            }
        }
    }
    // Stays set until the function returns, so showing and hiding bars for the plan is not
    // recorded as a choice for the perspective.
    FlagScope quiet(AmbrelToolBar::suppressVisibilityRecording);
    for (const PerspectivePlan::Row &row : plan.rows) {
        if (row.kind == PerspectivePlan::Toolbar) {
            for (AmbrelToolBar *toolBar : toolBars) {
                if (toolBar->windowTitle() == row.caption) {
                    const bool blocked = toolBar->blockSignals(true);
                    toolBar->setVisible(row.shown);
                    toolBar->blockSignals(blocked);
                }
            }
        } else if (row.kind == PerspectivePlan::Hud) {
            for (HUD *hud : huds) {
                if (hud && !hud->beingDeleted && hud->name() == row.caption)
                    hud->setVisible(row.shown);
            }
        }
    }
}

PerspectivePlan PerspectiveController::current(const QString &perspective) const
{
    PerspectivePlan plan;
    plan.perspective = perspective;
    for (const QPointer<QWidget> &window : dockWindows) {
        if (!window)
            continue;
        PerspectivePlan::Row row{PerspectivePlan::Dock, window->windowTitle()};
        WindowGroup *host = WindowGroup::groupOf(window);
        // A window in no group, or one that is reported as its own group, keeps the row's
        // defaults: an empty group name and Hide.
        if (host && host != window.data()) {
            row.group = host->objectName();
            // Active is tested before Show because the current window can also be found among the
            // open ones.
            if (host->currentWindow() == window.data())
                row.state = PerspectivePlan::Active;
            else if (host->indexOfOpenWindow(window) != -1)
                row.state = PerspectivePlan::Show;
        }
        plan.rows.append(row);
    }
    for (AmbrelToolBar *toolBar : toolBars) {
        if (toolBar->windowTitle().isEmpty())
            continue;
        PerspectivePlan::Row row{PerspectivePlan::Toolbar, toolBar->windowTitle()};
        // isHidden() reports the bar's own setting. isVisible() would also be false while the main
        // window itself is not on screen.
        row.shown = !toolBar->isHidden();
        plan.rows.append(row);
    }
    for (HUD *hud : huds) {
        if (!hud || hud->beingDeleted)
            continue;
        PerspectivePlan::Row row{PerspectivePlan::Hud, hud->name()};
        row.shown = !hud->isHidden();
        plan.rows.append(row);
    }
    return plan;
}

QString PerspectiveController::splitterText() const
{
    QStringList lines;
    for (AmbrelSplitter *splitter : splitters) {
        QStringList sizes;
        for (int size : splitter->sizes())
            sizes << QString::number(size);
        lines << splitter->objectName() + QStringLiteral(": ") + sizes.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n'));
}

void PerspectiveController::forget(const QString &perspective) const
{
    // A value without a property class has no default to return to and is left unchanged.
    const auto reset = [](PropertyValue *value) {
        if (value && value->propertyClass())
            value->setValue(value->propertyClass()->defaultValue());
    };
    for (const QPointer<QWidget> &window : dockWindows) {
        if (!window)
            continue;
        const QString caption = window->windowTitle();
        // The same title and placement that plan() passes on, so the options reset here are the
        // ones host() and state() read.
        const QString place = placement(window, perspective);
        reset(perspectiveStateProperty(perspective, caption, place));
        reset(dockSiteHostProperty(perspective, caption, place));
    }
    for (AmbrelToolBar *toolBar : toolBars) {
        if (!toolBar->windowTitle().isEmpty())
            reset(perspectiveToolbarProperty(toolBar, perspective, false));
    }
    for (HUD *hud : huds) {
        if (hud && !hud->beingDeleted)
            reset(hud->perspectiveProperty(perspective));
    }
    // No sizes stored: the splitters take their default shares.
    for (AmbrelSplitter *splitter : splitters) {
        if (KitServices::LayoutValue *value = splitter->splitterStateValue(perspective))
            value->setValue(QString());
    }
}

void PerspectiveController::saveSplitters(const QString &perspective) const
{
    for (AmbrelSplitter *splitter : splitters) {
        // A splitter that was never laid out has no sizes worth keeping.
        bool laidOut = false;
        // One size above zero is enough: "0,240" is saved, "0,0" is not.
        for (int size : splitter->sizes())
            laidOut = laidOut || size > 0;
        if (laidOut)
            splitter->saveSplitterState(perspective);
    }
}

void PerspectiveController::restoreSplitters(const QString &perspective) const
{
    for (AmbrelSplitter *splitter : splitters) {
        const QList<float> proportions
                = DockPlacements::splitterProportions(splitter->objectName(), perspective);
        // The default shares are set before the restore, so that they are in place when the
        // perspective has no stored sizes.
        if (!proportions.isEmpty())
            splitter->setDefaultProportions(proportions);
        splitter->restoreSplitterState(perspective);
    }
}
