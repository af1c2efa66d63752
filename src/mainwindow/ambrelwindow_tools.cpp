// The external tools and web searches the window offers, and what they act on.
#include "mainwindow/ambrelwindow.h"

#include "mainwindow/codeformattertool.h"
#include "projects/projectservices.h"

#include <QMenu>
#include <QMenuBar>

// The order of the two lists matters, because codeFormatterLog searches only the first. Tools are
// held by guarded pointers, so one deleted elsewhere reads as null and is skipped later. The menu
// itself changes only when the next target is set.
void AmbrelWindow::setExternalTools(const QList<Tool *> &first, const QList<Tool *> &second)
{
    for (int list = 0; list < 2; ++list) {
        m_externalToolLists[list].clear();
        for (Tool *tool : list == 0 ? first : second)
            m_externalToolLists[list].append(tool);
    }
}

void AmbrelWindow::setWebSearchActions(const QList<AmbrelAction *> &actions)
{
    m_webSearchActions.clear();
    for (AmbrelAction *action : actions)
        m_webSearchActions.append(action);
}

void AmbrelWindow::setExternalToolsLocation(const Bookmark &location)
{
    // Location and element exclude each other: setting one resets the other, here and in
    // setExternalToolsProjectElement.
    m_toolsElement = nullptr;
    m_toolsLocation = location;
    if (!m_externalToolsMenu)
        m_externalToolsMenu = new QMenu(tr("&Tools"), this);
    // Emptied first, or each new target would add the same tools again.
    m_externalToolsMenu->clear();
    for (const QList<QPointer<Tool>> &list : m_externalToolLists) {
        for (Tool *tool : list) {
            if (!tool)
                continue;
            // The target is set before the tool is asked whether it is enabled, since the answer
            // may depend on the target.
            tool->setTarget(QVariant::fromValue(location));
            if (tool->isEnabled())
                tool->addTo(m_externalToolsMenu);
        }
    }
}

void AmbrelWindow::setExternalToolsProjectElement(ProjectElement *element)
{
    m_toolsElement = element;
    m_toolsLocation = Bookmark();
    if (!m_externalToolsMenu)
        m_externalToolsMenu = new QMenu(tr("&Tools"), this);
    m_externalToolsMenu->clear();
    // Read once, so all tools in this pass get the same configuration.
    const QString configuration = ProjectServices::activeConfiguration();
    for (const QList<QPointer<Tool>> &list : m_externalToolLists) {
        for (Tool *tool : list) {
            if (!tool)
                continue;
            tool->setTarget(element, configuration);
            if (tool->isEnabled())
                tool->addTo(m_externalToolsMenu);
        }
    }
}

// Counts only actions that still exist: a list whose two actions were both deleted gives false,
// just as an empty one does.
bool AmbrelWindow::hasWebSearchActions() const
{
    for (const QPointer<AmbrelAction> &action : m_webSearchActions) {
        if (action)
            return true;
    }
    return false;
}

void AmbrelWindow::populateWebSearchMenu(QMenu *menu)
{
    if (!menu)
        return;
    for (const QPointer<AmbrelAction> &action : qAsConst(m_webSearchActions)) {
        if (action)
            action->addTo(menu);
    }
}

BuildLog *AmbrelWindow::codeFormatterLog() const
{
    for (Tool *tool : m_externalToolLists[0]) {
        // The cast gives null for a deleted tool as well as for another type, so no separate test
        // is needed. The first match wins, and without one the result is null.
        if (auto *formatter = qobject_cast<CodeFormatterTool *>(tool))
            return formatter->buildLog();
    }
    return nullptr;
}

void AmbrelWindow::hideActiveMenu()
{
    QAction *active = menuBar()->activeAction();
    // An active entry without a submenu has nothing to hide and is left alone.
    if (active && active->menu())
        active->menu()->hide();
}
