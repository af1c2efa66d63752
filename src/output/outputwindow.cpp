/*
 * Keeps a pane chooser, a stack of panes and a tool menu in step. Chooser and stack share one
 * index per pane, while a pane's actions are found by its title without "&". Showing a pane goes
 * through raiseWidget, which switches both, hands the view mode to a build log and refills the
 * menu. The mode starts from the environment's view option when that names a known entry. Clearing
 * and locating act on the shown pane, and only when it is a build log.
 */
#include "output/outputwindow.h"

#include "compat/q3action.h"
#include "output/buildlog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelpopupmenu.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// May be null, so callers test the result before use.
EnvironmentPropertyValue *viewOption()
{
    return environmentOption(EnvironmentOption::OutputView);
}

} // namespace

OutputWindow::OutputWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("output-window"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(strip);

    m_paneChooser = new QComboBox(this);
    m_paneChooser->setObjectName(QStringLiteral("output-pane-chooser"));
    m_paneChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    strip->addWidget(m_paneChooser);

    // Entry 1 is the plain-text view of build logs; any other shows their tree of rows.
    m_viewChooser = new QComboBox(this);
    m_viewChooser->setObjectName(QStringLiteral("output-view-chooser"));
    m_viewChooser->addItems({QStringLiteral("Tasks"), QStringLiteral("Output")});
    strip->addWidget(m_viewChooser);

    m_toolMenu = new AmbrelPopupMenu(this, "output-tool-menu");
    m_toolMenuAction = new Q3Action(QStringLiteral("Tools"), QKeySequence(), this, "output-tools");
    m_toolMenuAction->qAction()->setMenu(m_toolMenu);
    m_toolMenuButton = new QToolButton(this);
    m_toolMenuButton->setDefaultAction(m_toolMenuAction->qAction());
    m_toolMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_toolMenuButton->setAutoRaise(true);
    strip->addWidget(m_toolMenuButton);
    strip->addStretch(1);
    // There is nothing to offer until raiseWidget shows a pane that has actions.
    m_toolMenuAction->setVisible(false);
    m_toolMenuButton->setVisible(false);

    m_paneStack = new QStackedWidget(this);
    layout->addWidget(m_paneStack, 1);

    // The option holds an entry's text: "Output" gives index 1 and so mode 1. For a text that is
    // no entry findText returns -1, and mode 0 stays. No pane exists yet, so the mode is only kept
    // here; raiseWidget applies it later.
    if (const EnvironmentPropertyValue *option = viewOption()) {
        const int index = m_viewChooser->findText(option->value());
        if (index >= 0) {
            m_viewChooser->setCurrentIndex(index);
            m_viewMode = index;
        }
    }

    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // raiseWidget can set the chooser without being called again.
    connect(m_paneChooser,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &OutputWindow::raiseWidget);
    connect(m_viewChooser,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &OutputWindow::showView);
}

OutputWindow::~OutputWindow() = default;

QString OutputWindow::stripAccelerators(const QString &title)
{
    return QString(title).remove(QLatin1Char('&'));
}

void OutputWindow::addPane(const QString &title, QWidget *pane, const QList<Q3Action *> &actions)
{
    if (!pane)
        return;
    // The chooser entry goes in at the index the stack gave the pane; raiseWidget relies on the
    // two being equal.
    const int index = m_paneStack->addWidget(pane);
    m_paneChooser->insertItem(index, stripAccelerators(title));
    m_panes.push_back(Pane{title, pane});
    QList<Q3Action *> kept;
    for (Q3Action *action : actions) {
        if (action)
            kept.append(action);
    }
    // A pane without actions leaves no record, so it does not hide an earlier registration under
    // the same title.
    if (!kept.isEmpty())
        m_actions.push_back(PaneActions{stripAccelerators(title), kept});
    // The first pane is shown at once, with its actions.
    if (m_paneStack->count() == 1)
        raiseWidget(0);
}

QList<Q3Action *> OutputWindow::actionsOf(const QString &strippedTitle) const
{
    // The newest registration under a title wins, as in a dictionary.
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        if (it->title == strippedTitle)
            return it->actions;
    }
    return {};
}

// An index outside the stack, -1 included, changes nothing.
void OutputWindow::raiseWidget(int index)
{
    if (index < 0 || index >= m_paneStack->count())
        return;
    m_paneChooser->setCurrentIndex(index);
    m_paneStack->setCurrentIndex(index);
    // This follows the stack's switch because applyBuildLogView reaches only the current pane. A
    // build log that was hidden when the mode changed catches up here.
    applyBuildLogView(m_viewMode);
    m_toolMenu->clear();
    // The lookup goes by title and not by index, so panes with equal titles get the same actions.
    const QList<Q3Action *> actions = actionsOf(m_paneChooser->currentText());
    for (Q3Action *action : actions)
        action->addTo(m_toolMenu);
    m_toolMenuAction->setVisible(!actions.isEmpty());
    m_toolMenuButton->setVisible(!actions.isEmpty());
}

void OutputWindow::showPane(const QString &title)
{
    const QString wanted = stripAccelerators(title);
    // The loop does not stop at a match: with duplicate titles each is raised in turn and the last
    // stays shown. Without a match the shown pane stays.
    for (int i = 0; i < m_paneChooser->count(); ++i) {
        if (m_paneChooser->itemText(i) == wanted)
            raiseWidget(i);
    }
}

bool OutputWindow::isCurrentPane(const QString &title) const
{
    return m_paneChooser->currentText() == stripAccelerators(title);
}

QStringList OutputWindow::paneNames() const
{
    QStringList names;
    for (const Pane &pane : m_panes)
        names.append(pane.title);
    return names;
}

QWidget *OutputWindow::currentPane() const
{
    return m_paneStack->currentWidget();
}

// Stores the entry's text, which the constructor turns back into an index with findText.
void OutputWindow::storeViewOption()
{
    if (EnvironmentPropertyValue *option = viewOption())
        option->setValue(m_viewChooser->currentText());
}

// Runs after the user has picked an entry, when the chooser already shows it, so the stored text
// belongs to this mode.
void OutputWindow::showView(int mode)
{
    m_viewMode = mode;
    storeViewOption();
    applyBuildLogView(mode);
}

void OutputWindow::showOutputView()
{
    const int index = m_viewChooser->findText(QStringLiteral("Output"));
    if (index < 0)
        return;
    m_viewMode = index;
    storeViewOption();
    applyBuildLogView(index);
}

void OutputWindow::applyBuildLogView(int mode)
{
    // The cast gives null for an empty stack as well as for a pane of another type, so neither
    // needs a test of its own.
    if (auto *log = qobject_cast<BuildLog *>(currentPane()))
        log->showView(mode);
}

// Hidden build logs keep their content.
void OutputWindow::clearAll()
{
    if (auto *log = qobject_cast<BuildLog *>(currentPane()))
        log->clear();
}

void OutputWindow::locateNext()
{
    if (auto *log = qobject_cast<BuildLog *>(currentPane()))
        log->locateNext();
}

void OutputWindow::locatePrevious()
{
    if (auto *log = qobject_cast<BuildLog *>(currentPane()))
        log->locatePrevious();
}
