#pragma once

#include "compat/q3frame.h"
#include "mainwindow/windows/windowgroupstate.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class AmbrelToolButton;
class AmbrelWidgetStack;
class QBoxLayout;
class QEvent;
class QHBoxLayout;
class QLabel;
class QMenu;
class WidgetStrip;

// A framed container of the main window that stacks windows, editors and dock windows alike,
// of which one is visible: the group's current window. Its title bar names the current window
// (or shows a button per editor), offers the all-files popup and the window menu, and holds
// the editor tool strip; the dock button bar below the stack holds a button per open window
// that is not an editor. Windows enter only through dock() and leave through undock().
//
// The group's object name identifies it: perspectives store it as a dock window's host.
class WindowGroup : public Q3Frame
{
    Q_OBJECT

public:
    // With hideWhenEmpty, the group hides itself while no window is open in it.
    WindowGroup(QWidget *parent, const char *name, bool hideWhenEmpty);
    ~WindowGroup() override;

    // Every group of the main window, in the order they were made.
    static const QList<WindowGroup *> &all();
    // The group that holds the widget: the widget itself or its nearest group ancestor.
    static WindowGroup *groupOf(QWidget *widget);
    // Whether the user sees the window: it is the current window of the group that holds it,
    // and shown.
    static bool isInView(QWidget *window);

    // Places a window in this group in the state (WindowGroupState::State), taking it from the
    // group that held it.
    void dock(QWidget *window, int state);
    // Changes the state of a window already in this group; another window is only raised.
    void applyState(QWidget *window, int state);
    // Takes the window out of this group, hidden.
    void undock(QWidget *window);

    QWidget *currentWindow() const;
    // Narrow: a group gives way to its neighbours in a small main window, and its title bar and
    // windows are cut at the side rather than the main window growing past the screen. As
    // high as its current window's controls need.
    QSize minimumSizeHint() const override;
    const WindowGroupState &state() const { return m_state; }
    int indexOfOpenWindow(QWidget *window) const;
    // Whether an open window is an editor, or a registered dock window's host in the
    // perspective is this group.
    bool hasContentIn(const QString &perspective) const;
    // The caption, shortened to its first 27 characters and "..." past 30.
    static QString elidedCaption(QWidget *window);
    // The strip definition for a window: "DiffStrip", "HTMLStrip", "DebugStrip",
    // "StandardStrip" or none, by the window's kind, its complete extension, the editor tool
    // strip option and the run state.
    static QString stripNameFor(QWidget *window, bool showEditorToolbar, int runState);

    // What the group shows while no window is open in it (the editor area says how to open
    // one); an empty text shows the bare stack.
    void setEmptyHint(const QString &text);
    QLabel *emptyHint() const { return m_emptyHint; }

    void addDocumentButton(QWidget *editor);
    // Orders the open windows and their document buttons by caption.
    void sortWindowsByCaption();
    void updateButtonLook(QWidget *window = nullptr);
    void updateTitle();
    void updateStrip();

    int documentButtonMode() const { return m_documentButtonMode; }
    QString stripName() const { return m_stripName; }
    QWidget *buttonOf(QWidget *window) const { return m_buttons.value(window); }
    AmbrelToolButton *titleButton() const { return m_titleButton; }
    AmbrelToolButton *allFilesButton() const { return m_allFilesButton; }
    QWidget *titleBar() const { return m_titleBar; }
    WidgetStrip *strip() const { return m_strip; }
    QMenu *windowMenu() const { return m_windowMenu; }
    QMenu *allFilesMenu() const { return m_allFilesMenu; }
    // The dock button bar's overflow: shown while some window buttons do not fit the bar at
    // their full width; its menu lists those windows.
    AmbrelToolButton *overflowButton() const { return m_overflowButton; }
    QMenu *overflowMenu() const { return m_overflowMenu; }
    // The buttons of the dock button bar in their order, shown or in the overflow.
    QList<QWidget *> dockButtons() const;

public slots:
    void windowForward();
    void windowBack();
    void showWidget(QWidget *window, bool focus);
    void showWidget(QWidget *window);
    void hideWidget(QWidget *window);
    void showDockToolbars();
    void hideDockToolbars();
    void singleDocumentButton();
    void multipleDocumentButtons();
    void toggleDockTitles();
    void closeActive();
    void windowMenuAboutToShow();
    void windowMenuActivated(int index);
    void buttonToggled(bool on);
    void closeAllWindows();
    void toggleToolbar();
    void widgetRaised(QWidget *window);
    void allFilesMenuAboutToShow();
    void allFilesMenuActivated(int id);
    void settingChanged(const QString &key);
    void windowButtonClicked();
    void updateTitleButtons();
    void dragTimerTimeout();
    void hideEditorToolbar();
    void showEditorToolbar();

private slots:
    // A docked window was deleted (an editor closed): it leaves the group as if undocked.
    void windowDestroyed(QObject *object);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the dock buttons that fit the bar whole (the current window's first) and puts the
    // others into the overflow, rather than squeezing every caption to a few letters.
    void fitDockButtons();
    void overflowMenuAboutToShow();
    void dropButton(QWidget *window);
    void closeWindow(QWidget *window);
    void recordState(QWidget *window, int state);
    void setDockToolbars(bool shown);
    // Float, Float In (a group of a floating frame) and, in a frame, Dock in Main Window.
    void addFloatEntries(QWidget *window);

    WindowGroupState m_state;
    AmbrelToolButton *m_titleButton = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_allFilesMenu = nullptr;
    AmbrelWidgetStack *m_stack = nullptr;
    QLabel *m_emptyHint = nullptr;
    QWidget *m_dockButtonBar = nullptr;
    QHBoxLayout *m_dockButtonLayout = nullptr;
    AmbrelToolButton *m_overflowButton = nullptr;
    QMenu *m_overflowMenu = nullptr;
    bool m_fittingButtons = false;
    QWidget *m_titleBar = nullptr;
    QMap<QWidget *, QWidget *> m_buttons;
    QString m_stripName;
    WidgetStrip *m_strip = nullptr;
    QMap<int, QPointer<QWidget>> m_menuWindows;
    AmbrelToolButton *m_allFilesButton = nullptr;
    QHBoxLayout *m_documentButtonLayout = nullptr;
    int m_documentButtonMode = 0;
    bool m_hideWhenEmpty = false;
};

// Module-wide state that window groups share with the perspectives.
namespace WindowGroups {
// The main window's current perspective, which groups record a dock window's host and state
// for.
QString currentPerspective();
void setCurrentPerspective(const QString &perspective);
// Set while a perspective places dock windows: groups then record neither state nor host.
extern bool applyingPerspective;
} // namespace WindowGroups
