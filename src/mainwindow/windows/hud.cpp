#include "mainwindow/windows/hud.h"

#include "editors/edit.h"
#include "mainwindow/perspectivecontroller.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/windows/windowgroup.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QList<HUD *> &frames()
{
    static QList<HUD *> list;
    return list;
}

const char *const parts[] = {"Top", "Middle", "Bottom"};

EnvironmentPropertyValue *geometrySetting(const QString &name)
{
    if (!environmentSettings)
        return nullptr;
    return internalWindowSetting(QStringLiteral("Environment/%1/Geometry").arg(name),
                                 PropertyClass::String);
}

// Every perspective a frame may be shown in or named by: the built-in ones, the user's and
// "Hide Docks".
QStringList knownPerspectives()
{
    EnvironmentPropertyValue *user = Perspectives::userPerspectivesProperty();
    return Perspectives::names(user ? user->toStringList() : QStringList(), true);
}

QList<AmbrelDockWindow *> registeredDockWindows()
{
    QList<AmbrelDockWindow *> windows;
    for (QWidget *widget : dockWindowRegistry()) {
        if (auto *window = qobject_cast<AmbrelDockWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

QStringList namesOf(const QList<WindowGroup *> &groups)
{
    QStringList names;
    for (WindowGroup *group : groups)
        names << group->objectName();
    return names;
}

// The group of the main window a window returns to: the editor group for an editor, else the
// group its default placement in the current perspective names (or the one that stands in for
// it).
WindowGroup *homeGroup(QWidget *window, QWidget *mainWindow)
{
    const QList<WindowGroup *> groups = HUD::mainGroups(mainWindow);
    QString name;
    if (dynamic_cast<Edit *>(window)) {
        name = QStringLiteral("Edit");
    } else {
        const QString placement
                = PerspectiveController::placement(window, WindowGroups::currentPerspective());
        name = PerspectiveStore(namesOf(groups)).fallbackGroup(placement);
    }
    for (WindowGroup *group : groups) {
        if (group->objectName() == name)
            return group;
    }
    return groups.value(0);
}

QWidget *mainWindowOf(QWidget *widget)
{
    if (HUD *frame = HUD::of(widget))
        return frame->parentWidget();
    return widget->window();
}

// Read from "left,top,width,height"; an invalid rectangle for anything else.
QRect rectFrom(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return QRect();
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields.at(i).trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

HUD::HUD(QWidget *mainWindow, const QString &name)
    : QFrame(mainWindow, Qt::Tool)
    , m_options(name)
{
    setObjectName(name);
    setWindowTitle(name);
    // A line around it, so that it stands apart from the main window under it also where the
    // desktop draws no border.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("hud-splitter"));
    splitter->setChildrenCollapsible(false);
    for (const char *part : parts) {
        const QByteArray groupName = (name + QLatin1Char(' ') + QLatin1String(part)).toUtf8();
        auto *group = new WindowGroup(splitter, groupName.constData(), true);
        group->installEventFilter(this);
        m_groups.append(group);
    }
    layout->addWidget(splitter);
    placeOver(mainWindow);
    frames().append(this);
}

HUD::~HUD()
{
    frames().removeAll(this);
    for (WindowGroup *group : qAsConst(m_groups))
        group->removeEventFilter(this);
}

const QList<HUD *> &HUD::all()
{
    return frames();
}

QList<HUD *> HUD::framesOf(const QWidget *mainWindow)
{
    QList<HUD *> live;
    for (HUD *frame : frames()) {
        if (frame->parentWidget() == mainWindow && !frame->beingDeleted)
            live.append(frame);
    }
    return live;
}

HUD *HUD::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<HUD *>(w))
            return frame;
    }
    return nullptr;
}

QString HUD::frameNameOf(const QString &groupName)
{
    static const QRegularExpression pattern(
            QStringLiteral("^(HUD [1-9][0-9]{0,3}) (Top|Middle|Bottom)$"));
    const QRegularExpressionMatch match = pattern.match(groupName);
    return match.hasMatch() ? match.captured(1) : QString();
}

EnvironmentPropertyValue *HUD::perspectiveProperty(const QString &perspective)
{
    return environmentSettings ? m_options.perspectiveProperty(perspective) : nullptr;
}

bool HUD::hasContentIn(const QString &perspective) const
{
    for (WindowGroup *group : m_groups) {
        if (group->hasContentIn(perspective))
            return true;
    }
    return false;
}

bool HUD::hasOpenWindow() const
{
    for (WindowGroup *group : m_groups) {
        if (!group->state().openWindows().isEmpty())
            return true;
    }
    return false;
}

void HUD::setShownInPerspective(bool shown)
{
    if (beingDeleted)
        return;
    if (EnvironmentPropertyValue *option = perspectiveProperty(WindowGroups::currentPerspective()))
        option->setBool(shown);
    setVisible(shown);
    if (shown)
        raise();
}

void HUD::discard()
{
    if (beingDeleted)
        return;
    QWidget *mainWindow = parentWidget();
    // The windows go home while the frame is whole, each as open as it was.
    for (WindowGroup *group : qAsConst(m_groups)) {
        QWidget *current = group->currentWindow();
        const QList<QWidget *> windows = group->state().windows();
        for (QWidget *window : windows) {
            int state = WindowGroupState::Hide;
            if (window == current)
                state = WindowGroupState::Active;
            else if (group->indexOfOpenWindow(window) != -1)
                state = WindowGroupState::Show;
            if (WindowGroup *home = homeGroup(window, mainWindow)) {
                home->dock(window, state);
            } else {
                // No main window to go to: kept, hidden, rather than deleted with the frame.
                group->undock(window);
                window->hide();
                window->setParent(mainWindow);
            }
        }
    }
    // No perspective names the frame any more; its own settings go with it.
    if (environmentSettings) {
        const QStringList groupNames = namesOf(m_groups);
        const QList<WindowGroup *> home = mainGroups(mainWindow);
        const PerspectiveStore store(namesOf(home));
        for (const QString &perspective : knownPerspectives()) {
            for (AmbrelDockWindow *window : registeredDockWindows()) {
                const QString placement = PerspectiveController::placement(window, perspective);
                EnvironmentPropertyValue *host
                        = dockSiteHostProperty(perspective, window->windowTitle(), placement);
                if (groupNames.contains(host->value()))
                    host->setValue(store.fallbackGroup(placement));
            }
            perspectiveProperty(perspective)->setBool(false);
        }
        geometrySetting(name())->setValue(QString());
    }
    beingDeleted = true;
    hide();
    deleteLater();
}

HUD *HUD::make(QWidget *mainWindow)
{
    QStringList taken;
    for (HUD *frame : frames())
        taken << frame->name();
    int number = 1;
    while (taken.contains(QStringLiteral("HUD %1").arg(number)))
        ++number;
    return new HUD(mainWindow, QStringLiteral("HUD %1").arg(number));
}

void HUD::floatWindow(QWidget *window, WindowGroup *target)
{
    if (!window || qobject_cast<WindowGroup *>(window))
        return;
    HUD *frame = target ? of(target) : make(mainWindowOf(window));
    if (!frame || frame->beingDeleted)
        return;
    if (!target)
        target = frame->groups().first();
    target->dock(window, WindowGroupState::ActiveFocused);
    frame->setShownInPerspective(true);
    // Where it came up is where it comes back after a restart, also when the main window is
    // not yet where it will be as the frame is made again.
    frame->recordGeometry();
}

void HUD::dockInMainWindow(QWidget *window)
{
    HUD *frame = of(window);
    if (!frame || qobject_cast<WindowGroup *>(window))
        return;
    if (WindowGroup *home = homeGroup(window, frame->parentWidget()))
        home->dock(window, WindowGroupState::ActiveFocused);
}

QList<WindowGroup *> HUD::mainGroups(QWidget *mainWindow)
{
    QList<WindowGroup *> groups;
    for (WindowGroup *group : WindowGroup::all()) {
        if (mainWindow && group->window() == mainWindow)
            groups.append(group);
    }
    return groups;
}

void HUD::restore(QWidget *mainWindow, const QStringList &perspectives)
{
    if (!environmentSettings)
        return;
    QStringList names;
    for (HUD *frame : frames())
        names << frame->name();
    for (AmbrelDockWindow *window : registeredDockWindows()) {
        for (const QString &perspective : perspectives) {
            const QString host
                    = dockSiteHostProperty(perspective,
                                           window->windowTitle(),
                                           PerspectiveController::placement(window, perspective))
                              ->value();
            const QString name = frameNameOf(host);
            if (!name.isEmpty() && !names.contains(name)) {
                names << name;
                new HUD(mainWindow, name);
            }
        }
    }
}

void HUD::discardUnused(const QStringList &perspectives)
{
    const QList<HUD *> snapshot = frames();
    for (HUD *frame : snapshot) {
        if (frame->beingDeleted)
            continue;
        bool used = false;
        for (const QString &perspective : perspectives)
            used = used || frame->hasContentIn(perspective);
        if (!used)
            frame->discard();
    }
}

void HUD::closeEvent(QCloseEvent *event)
{
    event->accept();
    discard();
}

void HUD::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    recordGeometry();
}

void HUD::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    recordGeometry();
}

void HUD::recordGeometry()
{
    // Only where the user put it: not while it is placed, hidden or going, nor once the window
    // settings are being reset.
    if (m_placing || beingDeleted || !isVisible() || WindowGroups::applyingPerspective)
        return;
    if (EnvironmentPropertyValue *setting = geometrySetting(name())) {
        const QRect r = geometry();
        setting->setValue(
                QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    }
}

void HUD::placeOver(QWidget *mainWindow)
{
    m_placing = true;
    const EnvironmentPropertyValue *setting = geometrySetting(name());
    QRect rect = rectFrom(setting ? setting->value() : QString());
    if (!rect.isValid() || rect.width() < 120 || rect.height() < 120) {
        // Over the right-hand part of the main window, below its tool bars, each new frame a
        // little further in so that none hides another's title.
        const QRect over = mainWindow ? mainWindow->geometry() : QRect(0, 0, 1024, 700);
        const int offset = 24 * (int(frames().size()) % 5);
        rect = QRect(over.right() - 340 - offset, over.top() + 90 + offset, 320, 400);
    }
    // Kept on the screen it was left on, or moved onto the main window's.
    QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen && mainWindow)
        screen = mainWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        rect.setSize(rect.size().boundedTo(available.size()));
        rect.moveLeft(qBound(available.left(), rect.left(), available.right() - rect.width()));
        rect.moveTop(qBound(available.top(), rect.top(), available.bottom() - rect.height()));
    }
    setGeometry(rect);
    m_placing = false;
}

bool HUD::eventFilter(QObject *watched, QEvent *event)
{
    // A group hides as its last window leaves. When the user emptied the frame that way, the
    // frame goes out of view in this perspective too; not while a perspective moves windows.
    if (event->type() == QEvent::HideToParent && !WindowGroups::applyingPerspective
        && m_groups.contains(static_cast<WindowGroup *>(watched))) {
        // Looked at once the move is over: a window moving between the frame's groups leaves
        // one before it opens in the other.
        QPointer<HUD> self(this);
        QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->hideIfEmpty();
                },
                Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

void HUD::hideIfEmpty()
{
    if (!beingDeleted && isVisible() && !hasOpenWindow())
        setShownInPerspective(false);
}
