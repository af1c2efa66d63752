#pragma once

#include "compat/q3action.h"
#include "widgets/widgetstrip.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class EnvironmentPropertyValue;
class QBoxLayout;

// The base of every dockable tool window: a widget that window groups stack and perspectives
// place, with an optional tool bar of its own at the top of its box layout. A dock window that
// takes part in perspectives is entered in the dock-window registry when it is made and leaves
// it when it is destroyed.
class AmbrelDockWindow : public QWidget
{
    Q_OBJECT

public:
    // The caption is the window title, which the perspective settings are keyed by. With
    // toolbarShownByOption, the tool bar is shown or hidden by the window's own
    // "Environment/<caption>/Show Toolbar" setting, made when first needed (the caption is
    // set by then); without it, or without a settings object, no option controls it.
    explicit AmbrelDockWindow(QWidget *parent = nullptr, bool toolbarShownByOption = true);
    ~AmbrelDockWindow() override;

    // The window group that hosts the window in the perspective by default; a leading "*"
    // marks it shown there by default, "^" active; any other text hidden. By default the
    // dock-site table that the main window registers answers by the window's object name;
    // without one, or for a window it does not know, the window is hidden in "Bottom".
    virtual QString defaultDockSite(const QString &perspective) const;
    // Asked before the user closes the window: false keeps it open (the window may ask the
    // user first). By default a window closes.
    virtual bool mayClose();

    // The tool bar, made on first call and appended to the main layout, shown or hidden as
    // its option says.
    WidgetStrip *toolBar();
    // The tool bar, or null while nothing asked for it.
    WidgetStrip *existingToolBar() const { return m_dockToolbar; }
    // The box layout the tool bar goes into: the window's own layout when it is a box layout.
    QBoxLayout *mainLayout() const;
    EnvironmentPropertyValue *toolbarOption();

    // The window's show/hide action, null until the main window gives it one.
    Q3Action *toggleAction() const { return m_toggleAction; }
    void setToggleAction(Q3Action *action) { m_toggleAction = action; }

public slots:
    void showToolbar();
    void hideToolbar();
    void settingChanged(const QString &key);

private:
    QPointer<WidgetStrip> m_dockToolbar;
    bool m_toolbarShownByOption;
    EnvironmentPropertyValue *m_toolbarOption = nullptr;
    QPointer<Q3Action> m_toggleAction;
};

// Every dock window that takes part in perspectives, in the order they were made.
const QList<QWidget *> &dockWindowRegistry();

// The main window's table of default placements: the placement text of a window (by object
// name) in a perspective, empty for a window it does not know. Null withdraws it.
using DockSiteTable = QString (*)(const QString &objectName, const QString &perspective);
void setDockSiteTable(DockSiteTable table);
