/*
 * Fills a variable view with one top-level row per name, evaluated in a given frame.
 * LocalsVariableView collects the frame's names, with the registers after them when the option is
 * on, and refreshNamedVariables() does the rest, for it and for other views that have a list of
 * names. LocalsWindow installs the view and updates it when the register option changes.
 */
#include "debugger/views/localswindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/variableviewitem.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/parserexception.h"

// Marks the rows first and purges last: a name that is not evaluated successfully leaves its old
// row stale, and the purge removes it. A name that fails with one of the two caught exceptions
// does not stop those after it.
void refreshNamedVariables(VariableView *view, const void *frame, const QStringList &names)
{
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<VariableViewItem *>(item))
            row->markStale();
    }
    DebugContext context;
    context.frame = frame;
    for (const QString &name : names) {
        view->setCurrentParent(nullptr);
        try {
            view->evaluate(context, name, name);
        } catch (const ParserException &) {
            // A variable that cannot be read here (optimised away, out of scope) is not shown.
        } catch (const MemoryAccessException &) {
        }
    }
    view->purgeStaleItems();
    view->updateActions(dynamic_cast<VariableViewItem *>(view->selectedItem()));
}

LocalsVariableView::LocalsVariableView(QWidget *parent)
    : VariableView(parent, 0)
{}

void LocalsVariableView::refresh(const void *frame)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd) {
        clear();
        return;
    }
    // Another frame's variables are other variables, even where the names agree.
    if (m_hasFrame && frame != m_frame)
        clear();
    // m_frame starts out null, and a null frame may also be passed in, so m_hasFrame tells the
    // first refresh apart.
    m_frame = frame;
    m_hasFrame = true;
    QStringList names;
    backEnd->localNames(frame, names);
    if (environmentSettings) {
        EnvironmentPropertyValue *registers
                = environmentSettings->option(EnvironmentOption::LocalsDisplayRegisters);
        if (registers && registers->toBool()) {
            // The '@' keeps a register r0 apart from a local named r0.
            QStringList registerNames;
            backEnd->registerNames(registerNames);
            for (const QString &name : registerNames)
                names << QLatin1Char('@') + name;
        }
    }
    refreshNamedVariables(this, frame, names);
}

LocalsWindow::LocalsWindow(QWidget *parent)
    : VariableWindow(parent)
{
    setObjectName(QStringLiteral("locals-window"));
    setWindowTitle(QStringLiteral("Locals"));
    setView(new LocalsVariableView(this));
    if (environmentSettings)
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &LocalsWindow::settingChanged);
}

void LocalsWindow::settingChanged(const QString &name)
{
    if (name == QLatin1String("Environment/Debugger/Locals Display Registers"))
        update();
}
