#pragma once

#include "foundation/path.h"
#include "projects/sessionfile.h"
#include "properties/ambreldockwindow.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class BreakpointGroupItem;
class BreakpointListItem;
class AmbrelListView;
class BreakpointDialog;
class DebuggerBackEnd;
class DebuggerBreakpoint;
class PropertyClass;
class Q3ListViewItem;
class QAction;
class QMenu;
class QPoint;
class QToolBar;

enum BreakpointState {
    BreakpointRemoved = 1,
    BreakpointEnabled = 2,
    BreakpointDisabled = 3,
    BreakpointUnresolved = 4
};

// The breakpoints window: the one store of the environment's breakpoints, shown as groups of
// rows. While a debug session exists (debug state running or stopped) it places them in the
// debugger back end and shows what the back end made of them. One window exists at a time;
// instance() finds it.
class BreakpointWindow : public AmbrelDockWindow, public SessionParticipant
{
    Q_OBJECT

public:
    // The window's commands, shared by its toolbar, its context menu and the main window's
    // debug menu.
    enum Command {
        NewGroupCommand,
        DeleteGroupCommand,
        EnableAllCommand,
        DisableAllCommand,
        DeleteAllCommand,
        EnableGroupCommand,
        DisableGroupCommand,
        ToggleEnableCommand,
        NewSourceCodeCommand,
        NewFunctionCommand,
        NewDataCommand,
        DeleteCommand,
        PropertiesCommand,
        CommandCount
    };

    explicit BreakpointWindow(QWidget *parent = nullptr);
    ~BreakpointWindow() override;

    static BreakpointWindow *instance();

    AmbrelListView *listView() const { return m_list; }

    // The first breakpoint row of the file at the line (-1: any line), or null.
    BreakpointListItem *find(const Path &file, int line) const;
    BreakpointState getState(const Path &file, int line, bool *trace) const;
    bool getMarginTip(const Path &file, int line, QString &text) const;
    void selectBreakpoint(const Path &file, int line);
    BreakpointListItem *findByText(const QString &text) const;
    // Every breakpoint row of every group, in list order.
    QList<BreakpointListItem *> rows() const;
    // Rows removed in this process, kept so that a full re-apply withdraws them.
    static QList<BreakpointListItem *> &removedBreakpoints();

    // Applies the state to the row (placing or withdrawing it while debugging).
    void applyState(BreakpointListItem *row, BreakpointState state);
    // Emits sourceBreakpointStateChanged for the row, then applies the state.
    void changeState(BreakpointListItem *row, BreakpointState state);
    // Brings the back end in line with every row.
    void applyAll();
    // A new user breakpoint in the active group, enabled and selected.
    BreakpointListItem *addBreakpoint(const Path &file, int line, const QString &expression);

    QAction *command(Command command) const { return m_commands[command]; }
    // The context menu's entries for the row (null: the empty part of the list).
    void fillContextMenu(QMenu &menu, Q3ListViewItem *item);
    QToolBar *toolBar() const { return m_toolBar; }

    // The breakpoint dialogs. Outside a debug session the active project's executable is loaded
    // into the back end for them and dropped again afterwards.
    void newExpressionBreakpoint(bool functionBreakpoint);
    void newSourceCodeBreakpoint(const Path &file, int line);
    void editBreakpoint(BreakpointListItem *row);
    // Makes an edit of the row take effect: while the row is placed, a copy replaces it.
    void replaceBreakpoint(BreakpointListItem *row);
    // Loads the active project's executable for a dialog's lists; true when it did.
    bool loadExecutableSymbols();
    void releaseExecutableSymbols(bool loaded);
    Path browsedExecutable() const { return m_browsedExecutable; }
    // The property rows of a user breakpoint, appended to values (the properties dialog's list).
    void breakpointPropertyValues(BreakpointListItem *row, PropertyValueList &values);

    // The session's breakpoints and groups, with files relative to the session's folder.
    void clear() override;
    void
    save(QDomDocument &document, QDomElement &element, const QString &sessionDirectory) override;
    void load(QDomDocument &document,
              const QDomElement &element,
              const QString &sessionDirectory) override;

public slots:
    void updateExceptions();
    void setBreakpoint(const Path &filename, int lineNumber, BreakpointState state);
    void setBreakpoint(const Path &filename,
                       int lineNumber,
                       const QString &expression,
                       BreakpointState state);
    void setBreakpoint(uint address, BreakpointState state);
    void setBreakpoint(const Path &filename, int lineNumber, const QString &expression);
    void toggleBreakpoint(const Path &filename, int lineNumber);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int col);
    void goToSource();
    void doubleClicked();
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void del();
    void disableAllBreakpoints();
    void enableAllBreakpoints();
    void deleteAllBreakpoints();
    void disableBreakpointGroup();
    void enableBreakpointGroup();
    void nextBreakpoint();
    void previousBreakpoint();
    void newBreakpointGroup();
    void deleteBreakpointGroup();
    void setActiveGroup();
    void setActiveGroup(BreakpointGroupItem *item);
    BreakpointGroupItem *createGroup(const QString &group);
    void editorLinesChanged(const Path &filename, int line, int delta);
    BreakpointGroupItem *activeGroup();
    BreakpointGroupItem *defaultGroup();
    void newSourceCodeBreakpoint();
    void newFunctionBreakpoint();
    void newDataBreakpoint();
    void editBreakpoint(const Path &filename, int lineNumber);
    void breakpointProperties();

signals:
    void sourceBreakpointStateChanged(const Path &filename, int line);

private slots:
    void editBreakpoint();
    void setIgnoreCount();
    void resetIgnoreCount();
    // Enables the commands that fit the selected row.
    void updateCommands();

private:
    void createCommands();
    void addDialogBreakpoint(BreakpointListItem *row);
    void takeCommonFields(BreakpointListItem *row, const BreakpointDialog &dialog) const;
    bool debugging() const;
    DebuggerBackEnd *backEnd() const;
    void setRowPicture(BreakpointListItem *row);
    // Rows changed: the call stack's marks and the current editor follow.
    void afterChange();
    void repaintCallStack();
    void bulk(Q3ListViewItem *first, BreakpointState state);
    BreakpointListItem *selectedBreakpoint() const;
    BreakpointGroupItem *selectedGroup() const;
    // Selects a row, makes it the current one and scrolls it into view.
    void showRow(Q3ListViewItem *row);

    AmbrelListView *m_list;
    BreakpointGroupItem *m_activeGroupItem = nullptr;
    BreakpointGroupItem *m_defaultGroupItem = nullptr;
    QStringList m_enabledExceptions;
    bool m_exceptionsInitialised = false;
    Path m_browsedExecutable;
    std::array<QAction *, CommandCount> m_commands{};
    QToolBar *m_toolBar = nullptr;
    // The thirteen classes of the breakpoint property rows, in their order.
    std::array<std::unique_ptr<PropertyClass>, 13> m_propertyClasses;
};
