#pragma once

#include "properties/windowstate.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class EnvironmentPropertyValue;
class QCloseEvent;
class QEvent;
class QMoveEvent;
class QResizeEvent;
class WindowGroup;

// A floating frame of dock sites: a tool window of the main window holding three window
// groups, one above the other, shown or hidden per perspective. The groups are named after the
// frame ("HUD 1 Top", "HUD 1 Middle", "HUD 1 Bottom"): a dock window's remembered host names
// one, which is how a restart finds the frame again. Every frame is in the list all().
class HUD : public QFrame
{
    Q_OBJECT

public:
    // A hidden frame of the main window, named "HUD <n>", placed where it was left.
    HUD(QWidget *mainWindow, const QString &name);
    ~HUD() override;

    // Every frame, in the order they were made; those being dropped too.
    static const QList<HUD *> &all();
    // The frames of the main window that are not being dropped.
    static QList<HUD *> framesOf(const QWidget *mainWindow);
    // The frame that holds the widget (the widget or an ancestor), or null.
    static HUD *of(QWidget *widget);
    // The name of the frame a group of that name belongs to ("HUD 3" for "HUD 3 Middle"),
    // empty for any other group name.
    static QString frameNameOf(const QString &groupName);

    QString name() const { return objectName(); }
    const QList<WindowGroup *> &groups() const { return m_groups; }
    // Whether the frame shows in the perspective: "Environment/<name>/Perspectives/<p>".
    EnvironmentPropertyValue *perspectiveProperty(const QString &perspective);
    // Whether one of its groups has content in the perspective (WindowGroup::hasContentIn).
    bool hasContentIn(const QString &perspective) const;
    bool hasOpenWindow() const;

    // Set once the frame is dropped: perspectives no longer show it, and it goes when the
    // event loop next runs.
    bool beingDeleted = false;

    // Shows or hides the frame and records it for the current perspective.
    void setShownInPerspective(bool shown);
    // Drops the frame: every window it holds goes back to its default group of the main
    // window, no perspective names the frame or its groups any longer, and the frame is hidden
    // and deleted later.
    void discard();

    // A new, hidden frame of the main window under the first free name.
    static HUD *make(QWidget *mainWindow);
    // Moves the window into the group of a frame, or into the first group of a new frame when
    // the group is null, makes it current there and shows the frame.
    static void floatWindow(QWidget *window, WindowGroup *target);
    // Moves a window held by a frame back to its default group of the main window.
    static void dockInMainWindow(QWidget *window);
    // The main window's groups that a window returning from a frame goes to: those of the main
    // window itself, not of its frames.
    static QList<WindowGroup *> mainGroups(QWidget *mainWindow);
    // Makes, hidden, each frame that a registered dock window's host names in one of the
    // perspectives and that the main window does not have yet.
    static void restore(QWidget *mainWindow, const QStringList &perspectives);
    // Drops every frame of which no group has content in any of the perspectives.
    static void discardUnused(const QStringList &perspectives);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideIfEmpty();
    void recordGeometry();
    void placeOver(QWidget *mainWindow);

    QList<WindowGroup *> m_groups;
    PerspectiveProperties m_options;
    bool m_placing = false;
};
