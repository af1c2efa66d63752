/*
 * Holds a set of docked windows and shows one of them at a time in a stack, under a title row with
 * an optional tool strip and over a bar of window buttons. Requests to show, activate or hide a
 * docked window run through applyState(), which asks m_state what changes and then brings the
 * buttons, the stack and the titles into line. A window has to be docked first; for one that is
 * not, applyState() only raises it in the stack. m_buttons maps a window to its button, in the bar
 * for dock windows and in the title row for editors. Dock windows also have their state and group
 * stored under the current perspective, except while a perspective is being applied. Changes to
 * the options come back through settingChanged().
 */
#include "mainwindow/windows/windowgroup.h"

#include "editors/codeedit.h"
#include "editors/edit.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/windowbutton.h"
#include "mainwindow/windows/windowgroupbutton.h"
#include "properties/ambrelaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/windowstate.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/ambrelwidgetstack.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/widgetseparator.h"
#include "widgets/widgetstrip.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPalette>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The list is built on first use, so it exists before the first group asks for it. Constructors
// append and destructors remove, which leaves the groups in order of construction.
QList<WindowGroup *> &groups()
{
    static QList<WindowGroup *> list;
    return list;
}

QString &perspectiveName()
{
    static QString name = QStringLiteral("Standard");
    return name;
}

// A null window gives null, so callers can pass currentWindow() unchecked. The result splits
// editors from dock windows: they get different buttons, close differently, and only dock windows
// have their state recorded.
Edit *editorOf(QWidget *window)
{
    return dynamic_cast<Edit *>(window);
}

// Null while there are no settings, so callers test the result or go through optionIsOn() and
// optionKey(), which do it for them.
EnvironmentPropertyValue *windowOption(int position)
{
    return environmentSettings ? environmentSettings->option(position) : nullptr;
}

// The fallback counts only when the option cannot be had at all; an option that is off gives
// false, whatever the fallback.
bool optionIsOn(int position, bool fallback)
{
    const EnvironmentPropertyValue *value = windowOption(position);
    return value ? value->toBool() : fallback;
}

// Empty when the option cannot be had. settingChanged() drops empty keys first, so that such an
// option never matches.
QString optionKey(int position)
{
    const EnvironmentPropertyValue *value = windowOption(position);
    return value ? value->propertyClass()->name() : QString();
}

QString filePathText(QWidget *window)
{
    if (Edit *editor = editorOf(window))
        return editor->fileName().toString();
    return QString();
}

} // namespace

// While this is set, dock() and recordState() store nothing, so moving windows about to match a
// perspective does not overwrite what that perspective has on record.
bool WindowGroups::applyingPerspective = false;

QString WindowGroups::currentPerspective()
{
    return perspectiveName();
}

// Only the name changes here and no window moves. From then on dock() and recordState() store
// under the new name, so it has to be set before changes meant for that perspective.
void WindowGroups::setCurrentPerspective(const QString &perspective)
{
    perspectiveName() = perspective;
}

// Stacks three rows: the title bar, the window stack with the hint that takes its place, and the
// button bar. Registering the group and the first updateTitle() come last, because updateTitle()
// touches the strip, the stack, the hint and the title bar. With hideWhenEmpty set, that first
// call already hides the group.
WindowGroup::WindowGroup(QWidget *parent, const char *name, bool hideWhenEmpty)
    : Q3Frame(parent, name)
    , m_hideWhenEmpty(hideWhenEmpty)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("window-group-title"));
    m_titleBar->setAutoFillBackground(true);
    // The title row over the editor tool strip.
    auto *rows = new QVBoxLayout(m_titleBar);
    rows->setContentsMargins(2, 1, 2, 1);
    rows->setSpacing(1);
    auto *title = new QHBoxLayout;
    title->setSpacing(2);
    rows->addLayout(title);
    m_windowMenu = new QMenu(this);
    // The menus are filled as they open rather than kept up to date, so they show the windows and
    // options of that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &WindowGroup::windowMenuAboutToShow);
    m_titleButton = new AmbrelToolButton(m_titleBar, "window-group-title-button");
    m_titleButton->setAutoRaise(true);
    m_titleButton->setMenu(m_windowMenu);
    m_titleButton->setPopupMode(QToolButton::InstantPopup);
    m_titleButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    title->addWidget(m_titleButton);
    // The document buttons take what the row leaves and are cut at its end, rather than
    // widening the group.
    auto *documents = new QWidget(m_titleBar);
    documents->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_documentButtonLayout = new QHBoxLayout(documents);
    m_documentButtonLayout->setContentsMargins(0, 0, 0, 0);
    m_documentButtonLayout->setSpacing(1);
    // This stretch has to stay the last item: addDocumentButton() inserts at count() - 1 to land
    // just before it.
    m_documentButtonLayout->addStretch(1);
    title->addWidget(documents, 1);
    m_strip = new WidgetStrip(m_titleBar, "editor-strip");
    m_strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_strip->hide();
    rows->addWidget(m_strip);
    m_allFilesMenu = new QMenu(this);
    connect(m_allFilesMenu, &QMenu::aboutToShow, this, &WindowGroup::allFilesMenuAboutToShow);
    m_allFilesButton = new AmbrelToolButton(m_titleBar, "window-group-all-files");
    m_allFilesButton->setAutoRaise(true);
    m_allFilesButton->setText(tr("All Files"));
    m_allFilesButton->setToolTip(tr("Open files by type"));
    m_allFilesButton->setMenu(m_allFilesMenu);
    m_allFilesButton->setPopupMode(QToolButton::InstantPopup);
    title->addWidget(m_allFilesButton);
    // The window menu stays reachable while document buttons stand in for the title button.
    auto *menuButton = new AmbrelToolButton(m_titleBar, "window-group-menu");
    menuButton->setAutoRaise(true);
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setToolTip(tr("Window menu"));
    menuButton->setMenu(m_windowMenu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    title->addWidget(menuButton);
    layout->addWidget(m_titleBar);

    m_stack = new AmbrelWidgetStack(this, "window-group-stack");
    layout->addWidget(m_stack, 1);
    m_emptyHint = new QLabel(this);
    m_emptyHint->setObjectName(QStringLiteral("window-group-empty-hint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyHint->setMargin(20);
    // Together with the ignored size policy this keeps a long hint text from setting a least size
    // for the group.
    m_emptyHint->setMinimumSize(1, 1);
    m_emptyHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_emptyHint->hide();
    layout->addWidget(m_emptyHint, 1);

    m_dockButtonBar = new QWidget(this);
    m_dockButtonBar->setObjectName(QStringLiteral("window-group-buttons"));
    // The bar takes the group's width, whatever its buttons would want: those that do not fit
    // go into the overflow.
    m_dockButtonBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dockButtonLayout = new QHBoxLayout(m_dockButtonBar);
    m_dockButtonLayout->setContentsMargins(2, 0, 2, 1);
    m_dockButtonLayout->setSpacing(1);
    // The stretch and then the overflow button close this row, and applyState() inserts at count()
    // - 2 on that account. With three window buttons there are five items, so a new one goes in at
    // index 3, ahead of the stretch.
    m_dockButtonLayout->addStretch(1);
    m_overflowMenu = new QMenu(this);
    connect(m_overflowMenu, &QMenu::aboutToShow, this, &WindowGroup::overflowMenuAboutToShow);
    m_overflowButton = new AmbrelToolButton(m_dockButtonBar, "window-group-overflow");
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->setText(QStringLiteral("\u00bb"));
    m_overflowButton->setToolTip(tr("More windows"));
    m_overflowButton->setMenu(m_overflowMenu);
    m_overflowButton->setPopupMode(QToolButton::InstantPopup);
    m_overflowButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_overflowButton->hide();
    m_dockButtonLayout->addWidget(m_overflowButton);
    // The filter tells the group when the bar is resized or its layout changes, which is when
    // fitDockButtons() has to choose again.
    m_dockButtonBar->installEventFilter(this);
    layout->addWidget(m_dockButtonBar);

    // Mode 1 gives each open editor its own button in the title row. Any other value counts as 0,
    // where the one title button stands for the current window.
    if (const EnvironmentPropertyValue *mode = windowOption(EnvironmentOption::DocumentButtons))
        m_documentButtonMode = mode->toInt() == 1 ? 1 : 0;
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &WindowGroup::settingChanged);
    }
    groups().append(this);
    updateTitleButtons();
    updateTitle();
}

WindowGroup::~WindowGroup()
{
    // The group leaves the list before anything else is taken down, so all() no longer hands it
    // out.
    groups().removeAll(this);
    // The bar goes with the children, after this part of the group.
    m_dockButtonBar->removeEventFilter(this);
    // The windows go with the group's children, after its lists: they must not report back.
    for (QWidget *window : m_state.windows())
        disconnect(window, nullptr, this, nullptr);
    // Nor do the options its windows store on their way out reach it.
    if (environmentSettings)
        disconnect(environmentSettings, nullptr, this, nullptr);
}

const QList<WindowGroup *> &WindowGroup::all()
{
    return groups();
}

// The search starts at the widget itself, so a group passed in is its own answer, and null gives
// null. isInView() has to rule out that first case.
WindowGroup *WindowGroup::groupOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *group = qobject_cast<WindowGroup *>(w))
            return group;
    }
    return nullptr;
}

// Being the stack's current window is not enough: isVisible() is also false when the group or a
// parent further up is hidden.
bool WindowGroup::isInView(QWidget *window)
{
    WindowGroup *group = groupOf(window);
    return group && group != window && group->currentWindow() == window && window->isVisible();
}

QSize WindowGroup::minimumSizeHint() const
{
    // As high as the current window needs to lay its controls out without overlapping them,
    // and narrow: wide rows are cut at the side rather than pressed on top of each other.
    int height = 80;
    if (QWidget *window = currentWindow()) {
        const int needed = qMax(window->minimumSizeHint().height(), window->minimumHeight());
        if (needed > 0) {
            // The frame on both sides plus the layout's margin of 1 above and below. With a frame
            // width of 1, a window needing 200, a title of 24 and a button bar of 22, the height
            // is 200 + 4 + 24 + 22 = 250. A window needing 20 comes to 70, and the floor of 80
            // holds.
            const int frame = 2 * frameWidth() + 2;
            height = qMax(
                    height,
                    needed + frame
                            + (m_titleBar->isVisibleTo(this) ? m_titleBar->sizeHint().height() : 0)
                            + m_dockButtonBar->sizeHint().height());
        }
    }
    return QSize(120, height);
}

QWidget *WindowGroup::currentWindow() const
{
    return m_stack->visibleWidget();
}

// Gives -1 for a window that is not open, even if it is docked here.
int WindowGroup::indexOfOpenWindow(QWidget *window) const
{
    return m_state.openWindows().indexOf(window);
}

// A caption of 30 characters stays whole, while one of 31 becomes its first 27 and three dots, so
// the result is never longer than 30.
QString WindowGroup::elidedCaption(QWidget *window)
{
    if (!window)
        return QString();
    const QString caption = window->windowTitle();
    return caption.size() > 30 ? caption.left(27) + QLatin1String("...") : caption;
}

// An open editor counts for whatever perspective is asked about. Dock windows are judged by the
// group name on record for that perspective, not by where they are now, so this can be asked
// before the perspective is applied.
bool WindowGroup::hasContentIn(const QString &perspective) const
{
    for (QWidget *window : m_state.openWindows()) {
        if (editorOf(window))
            return true;
    }
    for (QWidget *widget : dockWindowRegistry()) {
        auto *dockWindow = qobject_cast<AmbrelDockWindow *>(widget);
        if (!dockWindow)
            continue;
        const QString caption = dockWindow->windowTitle();
        if (dockSiteHostProperty(perspective, caption, dockWindow->defaultDockSite(perspective))
                    ->value()
            == objectName())
            return true;
    }
    return false;
}

// Moves a window into this group, or only applies the state if it is already here. A former group
// lets go of it first, which drops its old button and brings up that group's next window. m_state
// has to know the window before applyState() runs, or the state would end in a bare raise with no
// button.
void WindowGroup::dock(QWidget *window, int state)
{
    if (!window)
        return;
    WindowGroup *holder = groupOf(window);
    if (holder == this) {
        applyState(window, state);
        return;
    }
    if (holder) {
        holder->undock(window);
        window->removeEventFilter(holder);
    }
    connect(window, &QObject::destroyed, this, &WindowGroup::windowDestroyed, Qt::UniqueConnection);
    window->hide();
    window->setParent(m_stack);
    window->move(0, 0);
    m_stack->addWidget(window);
    m_state.dock(window, editorOf(window) != nullptr);
    updateTitleButtons();
    applyState(window, state);
    auto *dockWindow = qobject_cast<AmbrelDockWindow *>(window);
    // The group is stored by its object name, which hasContentIn() compares later.
    if (dockWindow && !WindowGroups::applyingPerspective) {
        const QString perspective = WindowGroups::currentPerspective();
        dockSiteHostProperty(
                perspective, dockWindow->windowTitle(), dockWindow->defaultDockSite(perspective))
                ->setValue(objectName());
    }
}

// Hiding comes first, while the window still counts as docked: that drops its button and activates
// the next window. Once m_state.undock() has run, applyState() would only raise it. For a dock
// window this also records "Hide", which dock() in another group then replaces with the new state.
void WindowGroup::undock(QWidget *window)
{
    if (!window)
        return;
    applyState(window, WindowGroupState::Hide);
    m_state.undock(window);
    m_stack->removeWidget(window);
    disconnect(window, &QObject::destroyed, this, &WindowGroup::windowDestroyed);
    // Queued, so the title row is updated after the caller has finished, for instance the rest of
    // a move to another group. The slot is looked up by name at run time, so renaming it without
    // this string still compiles but the call fails.
    QMetaObject::invokeMethod(this, "updateTitleButtons", Qt::QueuedConnection);
}

// Does by hand what applyState() and undock() do for a live window, since those would call into
// the widget. The pointer serves only as a key in m_state and m_buttons.
void WindowGroup::windowDestroyed(QObject *object)
{
    // Only the address is used: the widget is half destroyed.
    auto *window = static_cast<QWidget *>(object);
    const WindowGroupState::Change change = m_state.apply(window, WindowGroupState::Hide);
    m_state.undock(window);
    if (QWidget *button = m_buttons.take(window))
        button->deleteLater();
    // If apply() reports no close, the window on view is left as it is. Otherwise the next window
    // comes up, or the stack is left with none raised.
    if (change.closed) {
        if (change.nextActive)
            applyState(change.nextActive, WindowGroupState::Active);
        else
            m_stack->raiseNone();
    }
    updateTitleButtons();
    updateTitle();
}

// Stores the state as a word for the current perspective. Editors are passed over, as they are no
// dock windows.
void WindowGroup::recordState(QWidget *window, int state)
{
    auto *dockWindow = qobject_cast<AmbrelDockWindow *>(window);
    if (!dockWindow || WindowGroups::applyingPerspective)
        return;
    static const char *const names[] = {"Hide", "Show", "Active"};
    const QString perspective = WindowGroups::currentPerspective();
    // The state number picks the word, so the order of the table has to follow the numbers of
    // WindowGroupState. States above 2 are cut to 2 and stored as "Active"; the focus is not kept.
    perspectiveStateProperty(
            perspective, dockWindow->windowTitle(), dockWindow->defaultDockSite(perspective))
            ->setValue(QString::fromLatin1(names[qBound(0, state, 2)]));
}

// The button leaves m_buttons at once, so dockButtons() stops counting it even while it still sits
// in the layout. It is then either parked in a shared list or deleted later, which lets a signal
// it is still sending run to its end.
void WindowGroup::dropButton(QWidget *window)
{
    QWidget *button = m_buttons.take(window);
    if (!button)
        return;
    if (parkingButtons()) {
        button->hide();
        parkedButtons().append(button);
    } else {
        button->hide();
        button->deleteLater();
    }
}

// Goes by the layout, because m_buttons is not in the order seen on screen. The stretch has no
// widget, and a button waiting for deletion is no longer in m_buttons, so both drop out.
QList<QWidget *> WindowGroup::dockButtons() const
{
    QList<QWidget *> buttons;
    for (int i = 0; i < m_dockButtonLayout->count(); ++i) {
        QWidget *widget = m_dockButtonLayout->itemAt(i)->widget();
        if (widget && widget != m_overflowButton && m_buttons.values().contains(widget))
            buttons.append(widget);
    }
    return buttons;
}

bool WindowGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dockButtonBar
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitDockButtons();
    return Q3Frame::eventFilter(watched, event);
}

// Example with spacing 1: a bar 204 wide less margins of 2 and 2 leaves 200. Three buttons of 59
// take 180 and all show. Four take 240, so an overflow button of 19 leaves 180; if the fourth is
// current it goes first, then the first and second fill the rest, and the third is left to the
// overflow menu.
void WindowGroup::fitDockButtons()
{
    // Showing and hiding buttons can lead back here through the event filter, and the flag stops a
    // second pass from starting inside the first.
    if (m_fittingButtons)
        return;
    m_fittingButtons = true;
    const QList<QWidget *> buttons = dockButtons();
    const QMargins margins = m_dockButtonLayout->contentsMargins();
    const int spacing = m_dockButtonLayout->spacing();
    const int available = m_dockButtonBar->width() - margins.left() - margins.right();
    int all = 0;
    for (QWidget *button : buttons)
        all += button->sizeHint().width() + spacing;
    QList<QWidget *> shown;
    if (all <= available) {
        shown = buttons;
    } else {
        int room = available - m_overflowButton->sizeHint().width() - spacing;
        // The current window's button stays in view while it fits at all; the others follow
        // in order while they fit whole.
        QWidget *current = m_buttons.value(currentWindow());
        if (current && buttons.contains(current) && current->sizeHint().width() + spacing <= room) {
            room -= current->sizeHint().width() + spacing;
            shown.append(current);
        }
        for (QWidget *button : buttons) {
            if (button == current)
                continue;
            const int width = button->sizeHint().width() + spacing;
            // Stops at the first button that does not fit, even if a narrower one follows, so
            // apart from the current one the shown buttons are the first in the row.
            if (width > room)
                break;
            room -= width;
            shown.append(button);
        }
    }
    for (QWidget *button : buttons) {
        const bool visible = shown.contains(button);
        // Only real changes are made. Each one asks for a new layout, whose event runs this method
        // again after the flag is down; a pass that changes nothing ends the chain.
        if (button->isVisibleTo(m_dockButtonBar) != visible)
            button->setVisible(visible);
    }
    const bool overflow = shown.size() < buttons.size();
    if (m_overflowButton->isVisibleTo(m_dockButtonBar) != overflow)
        m_overflowButton->setVisible(overflow);
    m_fittingButtons = false;
}

// Lists the buttons fitDockButtons() left hidden, in bar order, each with its button's icon and
// text.
void WindowGroup::overflowMenuAboutToShow()
{
    m_overflowMenu->clear();
    for (QWidget *widget : dockButtons()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || button->isVisibleTo(m_dockButtonBar))
            continue;
        // The guarded pointer turns null if the window is destroyed while the menu is open, and
        // choosing the entry then does nothing.
        QPointer<QWidget> window = m_buttons.key(widget);
        QAction *entry = m_overflowMenu->addAction(button->icon(), button->text());
        connect(entry, &QAction::triggered, this, [this, window] {
            if (window)
                applyState(window, WindowGroupState::ActiveFocused);
        });
    }
}

// Carries out a state for a window. Hiding drops the button, activates the window m_state names
// next through a nested call, and only then hides this one. The other states may open the window,
// which creates its button, and may make it current, which updates the checks, the records and the
// stack. m_state decides which of these apply.
void WindowGroup::applyState(QWidget *window, int state)
{
    if (!window)
        return;
    if (!m_state.isDocked(window)) {
        m_stack->raiseWidget(window);
        return;
    }
    // Recorded as asked for. If the window turns out to become current, the record is replaced by
    // "Active" below.
    recordState(window, state);
    if (state == WindowGroupState::Hide) {
        const WindowGroupState::Change change = m_state.apply(window, state);
        dropButton(window);
        if (change.nextActive)
            applyState(change.nextActive, WindowGroupState::Active);
        else
            m_stack->raiseNone();
        window->hide();
        updateTitle();
        return;
    }
    const WindowGroupState::Change change = m_state.apply(window, state);
    // A newly opened dock window gets a button in the bar. An editor gets one only in mode 1; in
    // mode 0 the title button speaks for it.
    if (change.opened) {
        if (!editorOf(window)) {
            auto *button = new WindowGroupButton(window, m_dockButtonBar);
            button->setCheckable(true);
            setTextLabel(button, window->windowTitle(), true);
            if (!window->windowIcon().isNull())
                button->setIcon(window->windowIcon());
            button->setToolButtonStyle(window->windowIcon().isNull()
                                               ? Qt::ToolButtonTextOnly
                                               : Qt::ToolButtonTextBesideIcon);
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            // Before the stretch and the overflow button.
            m_dockButtonLayout->insertWidget(m_dockButtonLayout->count() - 2, button);
            m_buttons.insert(window, button);
            connect(button, &QAbstractButton::toggled, this, &WindowGroup::buttonToggled);
            button->show();
        } else if (m_documentButtonMode == 1) {
            addDocumentButton(window);
        }
    }
    if (change.makeCurrent) {
        for (auto i = m_buttons.cbegin(); i != m_buttons.cend(); ++i) {
            auto *button = qobject_cast<QAbstractButton *>(i.value());
            if (button) {
                // Without the blocker setChecked() would send toggled(), and buttonToggled() would
                // come back into applyState() in the middle of this loop.
                const QSignalBlocker blocker(button);
                button->setChecked(i.key() == window);
            }
            if (i.key() == window)
                setTextLabel(m_titleButton, window->windowTitle(), true);
            // The other windows with buttons are put down as "Show", so that one dock window at
            // most stays "Active" in this group's records.
            if (i.key() != window)
                recordState(i.key(), WindowGroupState::Show);
        }
        recordState(window, WindowGroupState::Active);
        window->show();
        // Raised before updateButtonLook(), which in mode 0 looks at currentWindow() and not at
        // the window it is given.
        m_stack->raiseWidget(window);
        // The group's least height follows its current window.
        updateGeometry();
        updateButtonLook(window);
        if (change.effectiveState == WindowGroupState::ActiveFocused)
            window->setFocus(Qt::OtherFocusReason);
    }
    // Comes after the change of current window, because the current window's button has first
    // claim on the room.
    fitDockButtons();
    updateTitle();
}

void WindowGroup::showWidget(QWidget *window)
{
    applyState(window, WindowGroupState::Active);
}

void WindowGroup::showWidget(QWidget *window, bool focus)
{
    applyState(window, focus ? WindowGroupState::ActiveFocused : WindowGroupState::Active);
}

void WindowGroup::hideWidget(QWidget *window)
{
    applyState(window, WindowGroupState::Hide);
}

// Clicking the button of the current window would release it, so it is pressed again under a
// blocker, and no second signal follows. Pressing another button activates its window. The button
// is taken from sender(), so a plain call does nothing.
void WindowGroup::buttonToggled(bool on)
{
    auto *button = qobject_cast<WindowGroupButton *>(sender());
    if (!button)
        return;
    if (!on) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    applyState(button->window(), WindowGroupState::Active);
}

// An editor is closed as a widget, so its close event can still refuse. A dock window is asked
// through mayClose() and then merely hidden: it stays docked and can be shown again.
void WindowGroup::closeWindow(QWidget *window)
{
    if (!window)
        return;
    if (editorOf(window)) {
        window->close();
        return;
    }
    // A window may hold work the user would not see go (a program still running).
    auto *dockWindow = qobject_cast<AmbrelDockWindow *>(window);
    if (dockWindow && !dockWindow->mayClose())
        return;
    applyState(window, WindowGroupState::Hide);
}

void WindowGroup::closeActive()
{
    closeWindow(currentWindow());
}

void WindowGroup::closeAllWindows()
{
    // Closing changes the open list, so the loop runs over a copy and asks again whether each
    // window is still open, as closing one may have taken another with it. A window that refuses
    // stays, and the loop goes on.
    const QList<QWidget *> snapshot = m_state.openWindows();
    for (QWidget *window : snapshot) {
        if (m_state.isOpen(window))
            closeWindow(window);
    }
}

void WindowGroup::windowBack()
{
    // Null means there is no window to go back to, and the view stays as it is.
    if (QWidget *window = m_state.back(currentWindow()))
        applyState(window, WindowGroupState::Active);
}

void WindowGroup::windowForward()
{
    if (QWidget *window = m_state.forward(currentWindow()))
        applyState(window, WindowGroupState::Active);
}

// The index counts in the order of m_state.openWindows(), which sortWindowsByCaption() changes, so
// an index from before a sort may mean another window. One out of range is ignored.
void WindowGroup::windowMenuActivated(int index)
{
    if (index >= 0 && index < m_state.openWindows().size())
        applyState(m_state.openWindows().at(index), WindowGroupState::Active);
}

// m_state is told even when the window is null; only the focus needs a real one.
void WindowGroup::widgetRaised(QWidget *window)
{
    m_state.raised(window);
    if (window)
        window->setFocus(Qt::OtherFocusReason);
}

void WindowGroup::dragTimerTimeout() {}

// In mode 1 the title button shows with no editors, neither button shows with one, and the All
// Files button shows from two on. The count covers all docked editors, open or not. In mode 0 the
// title button is there throughout.
void WindowGroup::updateTitleButtons()
{
    if (m_documentButtonMode == 1) {
        const int editors = int(m_state.editors().size());
        m_allFilesButton->setVisible(editors >= 2);
        m_titleButton->setVisible(editors == 0);
    } else {
        m_titleButton->show();
        m_allFilesButton->hide();
    }
    updateButtonLook();
}

// The editor must not have a button yet: a second one would take over its entry in m_buttons and
// leave the first in the row with nothing to remove it. The button starts unchecked; applyState()
// checks it when the editor becomes current.
void WindowGroup::addDocumentButton(QWidget *editor)
{
    auto *button = new WindowGroupButton(editor, m_titleBar, "tool-no-background");
    button->setLooks(AmbrelLinearGradient(14), AmbrelLinearGradient(15), editor->windowTitle());
    m_documentButtonLayout->insertWidget(m_documentButtonLayout->count() - 1, button);
    button->setCheckable(true);
    connect(button, &QAbstractButton::toggled, this, &WindowGroup::buttonToggled);
    button->setToolTip(filePathText(editor));
    m_buttons.insert(editor, button);
    button->show();
}

// Sorts the open list and moves the document buttons to match. Dock windows take no position: if
// the sorted list runs a.cpp, Output, b.cpp, the buttons land at 0 and 1. The buttons in the bar
// keep their order.
void WindowGroup::sortWindowsByCaption()
{
    m_state.sortOpenWindows([](QWidget *window) { return window->windowTitle(); });
    // The document buttons follow; the stretch stays last.
    int at = 0;
    for (QWidget *window : m_state.openWindows()) {
        QWidget *button = m_buttons.value(window);
        if (!button || m_documentButtonLayout->indexOf(button) < 0)
            continue;
        m_documentButtonLayout->removeWidget(button);
        m_documentButtonLayout->insertWidget(at++, button);
    }
}

// In mode 1 this repaints the button of the given window; in mode 0 the argument is ignored and
// the title button takes the look of the current window. Modified editors get their own set of
// gradients.
void WindowGroup::updateButtonLook(QWidget *window)
{
    AmbrelToolButton *button = nullptr;
    if (m_documentButtonMode == 1) {
        if (!window)
            return;
        button = qobject_cast<AmbrelToolButton *>(m_buttons.value(window));
        // An editor without a button has nothing to repaint in mode 1. A dock window goes on,
        // since its look is put on the title button.
        if (!button && editorOf(window))
            return;
    } else {
        window = currentWindow();
        if (!window) {
            m_titleButton->setWindowTitle(tr("No windows"));
            return;
        }
    }
    Edit *editor = editorOf(window);
    if (!editor) {
        setButtonLooks(m_titleButton,
                       AmbrelLinearGradient(14),
                       AmbrelLinearGradient(15),
                       AmbrelLinearGradient(15),
                       AmbrelLinearGradient(15),
                       elidedCaption(window));
        return;
    }
    // Still null only in mode 0, as an editor without a button has already returned in mode 1.
    if (!button)
        button = m_titleButton;
    if (editor->isModified()) {
        setButtonLooks(button,
                       AmbrelLinearGradient(3842),
                       AmbrelLinearGradient(3857),
                       AmbrelLinearGradient(3857),
                       AmbrelLinearGradient(3857),
                       window->windowTitle());
    } else {
        // The colours are read from the palette on each call, so a changed palette shows at the
        // next update.
        AmbrelLinearGradient plain;
        plain.setColorAt(0, palette().color(QPalette::Window));
        plain.textColor = palette().color(QPalette::WindowText);
        setButtonLooks(button,
                       plain,
                       AmbrelLinearGradient(14),
                       AmbrelLinearGradient(13),
                       AmbrelLinearGradient(14),
                       window->windowTitle());
    }
    button->setToolTip(filePathText(window));
}

// An empty text turns the hint off. The text also decides the title of an empty group, hence the
// update.
void WindowGroup::setEmptyHint(const QString &text)
{
    m_emptyHint->setText(text);
    updateTitle();
}

// The hint and the stack share one place, and the hint takes it only when it has a text and no
// window is open. A group hidden for being empty is shown again here as soon as a window opens.
void WindowGroup::updateTitle()
{
    const bool hinting = m_state.openWindows().isEmpty() && !m_emptyHint->text().isEmpty();
    m_emptyHint->setVisible(hinting);
    m_stack->setVisible(!hinting);
    if (m_state.openWindows().isEmpty()) {
        if (m_hideWhenEmpty)
            hide();
        // The editor area (the group with a hint) is named as such: "Empty Dock" would read
        // as a fault there.
        setTextLabel(m_titleButton,
                     m_emptyHint->text().isEmpty() ? tr("Empty Dock") : tr("Editors"),
                     true);
        m_titleButton->updateGeometry();
    } else {
        show();
        // A group inside a hidden parent would stay out of sight, so the parents are shown as
        // well. The walk stops short of a HUD or a top-level window, which this must not bring up.
        // The class is matched by name, so the string has to follow a rename.
        for (QWidget *w = parentWidget(); w && !w->inherits("HUD") && !w->isWindow();
             w = w->parentWidget())
            w->show();
    }
    m_titleBar->setVisible(optionIsOn(EnvironmentOption::ShowDockTitles, true));
    updateStrip();
}

// The order of the tests matters. A DiffDocument gets its strip even with the editor toolbar
// switched off, and index.html gets HTMLStrip whatever the run state. An empty name means no
// strip.
QString WindowGroup::stripNameFor(QWidget *window, bool showEditorToolbar, int runState)
{
    if (!window)
        return QString();
    if (window->inherits("DiffDocument"))
        return QStringLiteral("DiffStrip");
    auto *editor = qobject_cast<CodeEdit *>(window);
    if (!editor || !showEditorToolbar)
        return QString();
    const QString extension = QFileInfo(editor->fileName().toString()).completeSuffix();
    if (extension == QLatin1String("htm") || extension == QLatin1String("html"))
        return QStringLiteral("HTMLStrip");
    if (runState == 2 || runState == 3)
        return QStringLiteral("DebugStrip");
    return QStringLiteral("StandardStrip");
}

// Runs on every updateTitle(), so the strip is refilled only when its name changes.
void WindowGroup::updateStrip()
{
    const QString name = stripNameFor(currentWindow(),
                                      optionIsOn(EnvironmentOption::ShowEditorToolbar, false),
                                      Service<MainWindowInterface>::get().debugState());
    if (name.isEmpty()) {
        m_strip->clear();
        m_strip->hide();
    } else if (name != m_stripName) {
        m_strip->clear();
        if (guiBuilder) {
            populatingMenuBar = m_strip->inherits("QMenuBar");
            guiBuilder->populateFromDefinition(m_strip, name);
        }
        m_strip->show();
    }
    // An empty name is kept too: going from StandardStrip to none and back then counts as a change
    // and refills the strip that was cleared.
    m_stripName = name;
}

// Built anew from the current window on each opening. clear() deletes only the actions the menu
// itself owns, while the shared ones from the action table are just taken out. Numbers without an
// action in the table are skipped.
void WindowGroup::windowMenuAboutToShow()
{
    m_windowMenu->clear();
    const auto add = [this](int number) {
        if (AmbrelAction *action = actionTable().action(number))
            action->addTo(m_windowMenu);
    };
    QWidget *window = currentWindow();
    if (editorOf(window)) {
        for (int number : {342, 344, 347})
            add(number);
        if (qobject_cast<CodeEdit *>(window)) {
            m_windowMenu->addSeparator();
            for (int number : {13, 14, 15, 16})
                add(number);
            m_windowMenu->addSeparator();
            add(493);
            add(492);
            m_windowMenu->addSeparator();
            add(19);
            m_windowMenu->addSeparator();
            if (m_strip->isVisible())
                m_windowMenu->addAction(tr("Hide Toolbar"), this, &WindowGroup::hideEditorToolbar);
            else
                m_windowMenu->addAction(tr("Show Toolbar"), this, &WindowGroup::showEditorToolbar);
        }
    } else if (window) {
        add(342);
        add(344);
        auto *dockWindow = qobject_cast<AmbrelDockWindow *>(window);
        if (dockWindow && dockWindow->existingToolBar()) {
            m_windowMenu->addSeparator();
            if (dockWindow->existingToolBar()->isVisible())
                m_windowMenu->addAction(
                        tr("Hide Toolbar"), dockWindow, &AmbrelDockWindow::hideToolbar);
            else
                m_windowMenu->addAction(
                        tr("Show Toolbar"), dockWindow, &AmbrelDockWindow::showToolbar);
        }
        if (dockWindow)
            addFloatEntries(dockWindow);
    }
    m_windowMenu->addSeparator();
    add(m_documentButtonMode == 1 ? 494 : 495);
    // The entries are the window's shared actions: clearing their shortcuts here, as a
    // context menu clears its own items', would take the keys away everywhere.
}

// Offers to float the window, to float it in another group inside a HUD, or, if this group is in a
// HUD itself, to dock it back in the main window.
void WindowGroup::addFloatEntries(QWidget *window)
{
    // The submenu of the last time goes with its entries.
    delete m_windowMenu->findChild<QMenu *>(QStringLiteral("float-in-menu"));
    QPointer<QWidget> guarded(window);
    HUD *frame = HUD::of(this);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(tr("&Float"), this, [guarded] {
        if (guarded)
            HUD::floatWindow(guarded, nullptr);
    });
    QList<WindowGroup *> targets;
    // A group in a HUD looks for frames under that HUD's parent, and any other group under its own
    // top-level window.
    for (HUD *hud : HUD::framesOf(frame ? frame->parentWidget() : this->window())) {
        for (WindowGroup *group : hud->groups()) {
            if (group != this)
                targets.append(group);
        }
    }
    if (!targets.isEmpty()) {
        QMenu *into = m_windowMenu->addMenu(tr("Float &In"));
        into->setObjectName(QStringLiteral("float-in-menu"));
        for (WindowGroup *group : qAsConst(targets)) {
            // Both ends are guarded, as the window or the target group may be gone by the time the
            // entry is chosen.
            QPointer<WindowGroup> target(group);
            into->addAction(group->objectName(), this, [guarded, target] {
                if (guarded && target)
                    HUD::floatWindow(guarded, target);
            });
        }
    }
    if (frame) {
        m_windowMenu->addAction(tr("Dock in &Main Window"), this, [guarded] {
            if (guarded)
                HUD::dockInMainWindow(guarded);
        });
    }
}

// Reaches all dock windows below the top-level window, not just those of this group, and passes
// over the ones that have no tool bar.
void WindowGroup::setDockToolbars(bool shown)
{
    QWidget *top = window();
    for (AmbrelDockWindow *dockWindow : top->findChildren<AmbrelDockWindow *>()) {
        if (!dockWindow->existingToolBar())
            continue;
        if (shown)
            dockWindow->showToolbar();
        else
            dockWindow->hideToolbar();
    }
}

void WindowGroup::showDockToolbars()
{
    setDockToolbars(true);
}

void WindowGroup::hideDockToolbars()
{
    setDockToolbars(false);
}

void WindowGroup::toggleToolbar()
{
    auto *dockWindow = qobject_cast<AmbrelDockWindow *>(currentWindow());
    if (!dockWindow || !dockWindow->existingToolBar())
        return;
    if (dockWindow->existingToolBar()->isVisible())
        dockWindow->hideToolbar();
    else
        dockWindow->showToolbar();
}

// Only the option is written. The strip follows when settingChanged() is called with its key, and
// as each group listens to the settings, the change is not limited to this one. Nothing happens
// unless a code editor is current.
void WindowGroup::showEditorToolbar()
{
    if (!qobject_cast<CodeEdit *>(currentWindow()))
        return;
    if (EnvironmentPropertyValue *option = windowOption(EnvironmentOption::ShowEditorToolbar))
        option->setValue(QStringLiteral("Yes"));
}

void WindowGroup::hideEditorToolbar()
{
    if (!qobject_cast<CodeEdit *>(currentWindow()))
        return;
    if (EnvironmentPropertyValue *option = windowOption(EnvironmentOption::ShowEditorToolbar))
        option->setValue(QStringLiteral("No"));
}

void WindowGroup::toggleDockTitles()
{
    if (EnvironmentPropertyValue *option = windowOption(EnvironmentOption::ShowDockTitles))
        option->setValue(option->toBool() ? QStringLiteral("No") : QStringLiteral("Yes"));
}

// The option is stored as the text of its enumeration, entry 0 here and entry 1 in
// multipleDocumentButtons(). The title row is rebuilt in settingChanged(), not here.
void WindowGroup::singleDocumentButton()
{
    if (EnvironmentPropertyValue *option = windowOption(EnvironmentOption::DocumentButtons))
        option->setValue(option->propertyClass()->enumerations().value(0));
}

void WindowGroup::multipleDocumentButtons()
{
    if (EnvironmentPropertyValue *option = windowOption(EnvironmentOption::DocumentButtons))
        option->setValue(option->propertyClass()->enumerations().value(1));
}

void WindowGroup::settingChanged(const QString &key)
{
    if (key.isEmpty())
        return;
    if (key == optionKey(EnvironmentOption::ShowDockTitles)) {
        updateTitle();
    } else if (key == optionKey(EnvironmentOption::DocumentButtons)) {
        // No null check is needed: the key is not empty and matched optionKey(), which gives a
        // name only if the option exists.
        const int mode = windowOption(EnvironmentOption::DocumentButtons)->toInt() == 1 ? 1 : 0;
        // Storing the same mode again must not rebuild the buttons.
        if (mode == m_documentButtonMode)
            return;
        m_documentButtonMode = mode;
        if (mode == 1) {
            // Only open editors without a button get one; those docked but not open get theirs
            // when applyState() opens them.
            for (QWidget *editor : m_state.editors()) {
                if (m_state.isOpen(editor) && !m_buttons.contains(editor))
                    addDocumentButton(editor);
                updateButtonLook(editor);
            }
            // The new buttons start unchecked, so the current window is activated once more to
            // press its own.
            if (QWidget *current = currentWindow())
                applyState(current, WindowGroupState::Active);
        } else {
            // Only the editors' buttons go; dock windows keep theirs in the bar. Taking each out
            // of m_buttons before deleting it leaves no dangling entry behind.
            for (QWidget *editor : m_state.editors()) {
                if (QWidget *button = m_buttons.take(editor))
                    delete button;
            }
        }
        updateTitleButtons();
    } else if (key == optionKey(EnvironmentOption::ShowEditorToolbar)) {
        updateStrip();
    }
}

// Fills the popup with a single widget: one column per file type, with a button for each docked
// editor. With no editors it holds just a line saying so.
void WindowGroup::allFilesMenuAboutToShow()
{
    m_allFilesMenu->clear();
    m_menuWindows.clear();
    auto *container = new QWidget;
    container->setAutoFillBackground(true);
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    container->setPalette(palette);
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    m_allFilesMenu->addAction(new QTx::SingleWidgetAction(container, m_allFilesMenu));
    QList<QWidget *> editors = m_state.editors();
    if (editors.isEmpty()) {
        row->addSpacing(30);
        row->addWidget(new QLabel(tr("No editors"), container));
        row->addSpacing(30);
        return;
    }
    // Sorted before the grouping, so each column comes out in caption order; editors with equal
    // captions keep their order in m_state.
    std::stable_sort(editors.begin(), editors.end(), [](QWidget *a, QWidget *b) {
        return a->windowTitle() < b->windowTitle();
    });
    // The map sorts by its key, which puts the columns in order of type name.
    QMap<QString, QList<QWidget *>> byType;
    for (QWidget *editor : editors) {
        const QString caption = editor->windowTitle();
        // The last dot counts: main.test.cpp is looked up as "cpp". A caption without a dot, such
        // as Makefile, is looked up with an empty extension.
        const int dot = caption.lastIndexOf(QLatin1Char('.'));
        const QString type
                = FileTypeRegistry::instance().typeName(dot < 0 ? QString() : caption.mid(dot + 1));
        byType[type].append(editor);
    }
    bool first = true;
    for (auto i = byType.cbegin(); i != byType.cend(); ++i) {
        if (!first)
            row->addWidget(new WidgetSeparator(container, 0, 3));
        first = false;
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *heading = new AmbrelLabel(i.key(), container, "SwitchHeading");
        column->addWidget(heading, 1);
        column->addSpacing(5);
        for (QWidget *editor : i.value()) {
            auto *button = new WindowButton(editor, container);
            button->setIcon(QIcon(*greyDotPixmap()));
            button->setText(plainButtonText(editor->windowTitle()));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setToolTip(filePathText(editor));
            connect(button, &QToolButton::clicked, this, &WindowGroup::windowButtonClicked);
            column->addWidget(button);
        }
        // Takes up the spare height, so the buttons of a short column stay at the top beside a
        // longer one.
        column->addStretch(100);
        row->addLayout(column);
    }
}

void WindowGroup::allFilesMenuActivated(int id)
{
    if (QWidget *window = m_menuWindows.value(id))
        applyState(window, WindowGroupState::Active);
}

void WindowGroup::windowButtonClicked()
{
    auto *button = qobject_cast<WindowButton *>(sender());
    if (!button)
        return;
    // This is the editor held by WindowButton, whose window() hides the one of QWidget. It is null
    // if the editor was destroyed while the popup was open, and then the popup only closes. The
    // main window does the focusing rather than applyState().
    if (button->window())
        Service<MainWindowInterface>::get().focusWindow(button->window());
    // A click on a button inside the menu's widget does not count as choosing an entry, so the
    // menu has to be closed here.
    m_allFilesMenu->close();
}
