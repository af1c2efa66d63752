/*
 * Lists the frames of the stopped program, one row each, with optional columns beside the function
 * name. The environment options decide which columns exist: readColumnOptions() stores the choice
 * and setUpColumns() turns it into list columns, so they run in that order. update() then fills
 * the rows through the resulting column indexes. The actions work on the list's current row and
 * pass its frame, file or line on to the debugger, breakpoint and main windows.
 */
#include "debugger/views/callswindow.h"

#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/framerecord.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/debuggermainwindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer goes back to null when the window is destroyed, so instance() returns null rather
// than a dangling pointer. The window constructed last is the one it returns.
QPointer<CallsWindow> &currentCallsWindow()
{
    static QPointer<CallsWindow> window;
    return window;
}

} // namespace

CallStackItem::CallStackItem(Q3ListView *list, Q3ListViewItem *after, int index)
    : AmbrelListViewItem(list, after)
    , m_index(index)
{}

const QPixmap *CallStackItem::pixmap(int column) const
{
    if (column != 0)
        return AmbrelListViewItem::pixmap(column);
    // The breakpoint is looked up each time the icon is asked for, and it takes precedence: row 0
    // shows the execution arrow only when there is no breakpoint on its line.
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    if (breakpoints && !file.isEmpty()
        && breakpoints->getState(file, line, nullptr) != BreakpointRemoved)
        return breakpointPixmap();
    return m_index == 0 ? executionArrowPixmap() : nullptr;
}

CallsWindow *CallsWindow::instance()
{
    return currentCallsWindow();
}

CallsWindow::CallsWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_list(new AmbrelListView(this, "call-stack-list"))
{
    setObjectName(QStringLiteral("Call Stack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->addColumn(QStringLiteral("Function"));
    m_list->setAllColumnsShowFocus(true);
    // No sorting, so the rows keep the order in which the debugger delivers the frames.
    m_list->setSorting(-1);
    setExportList(m_list);
    connect(m_list,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::contextMenuRequested),
            this,
            &CallsWindow::callContextMenuRequested);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &CallsWindow::switchToFrame);
    // Ctrl+C in the list copies the stack, as the context menu's entry does.
    auto *copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut applies while the list or one of its child widgets has the focus, which leaves
    // Ctrl+C free for other widgets in the same window.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &CallsWindow::copyToClipboard);
    m_list->addAction(copy);
    readColumnOptions();
    setUpColumns();
    if (environmentSettings)
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &CallsWindow::settingChanged);
    currentCallsWindow() = this;
}

QString CallsWindow::columnName(Column column)
{
    // Indexed by Column, so the names have to follow the order of that enumeration. The same holds
    // for the array of values in update().
    static const char *const names[ColumnCount]
            = {"Call Address", "File", "Stack Pointer", "Frame Size", "Stack Used"};
    return QString::fromLatin1(names[column]);
}

void CallsWindow::setUpColumns()
{
    if (m_header)
        m_list->header()->show();
    else
        m_list->header()->hide();
    // Removed from the last column down, because removing one shifts the index of those after it.
    // Column 0, the function name, always stays.
    for (int column = m_list->columns() - 1; column > 0; --column)
        m_list->removeColumn(column);
    for (int column = 0; column < ColumnCount; ++column) {
        // An index of 0 means that the column is not shown, which is unambiguous because column 0
        // belongs to the function name. With only File and Frame Size shown, their indexes are 1
        // and 2 and the others stay 0.
        m_index[column] = 0;
        if (!m_shown[column])
            continue;
        m_index[column] = m_list->addColumn(columnName(Column(column)));
        m_list->setColumnWidthMode(m_index[column], Q3ListView::Maximum);
        if (column == FrameSize || column == StackUsed)
            m_list->setColumnAlignment(m_index[column], Qt::AlignRight);
    }
}

void CallsWindow::readColumnOptions()
{
    // The stack pointer column has no option of its own; the header shows while any of the
    // four options is on.
    static const struct
    {
        Column column;
        int position;
    } options[] = {{CallAddress, EnvironmentOption::CallStackCallAddress},
                   {File, EnvironmentOption::CallStackFile},
                   {FrameSize, EnvironmentOption::CallStackFrameSize},
                   {StackUsed, EnvironmentOption::CallStackStackUsed}};
    bool any = false;
    bool found = false;
    for (const auto &option : options) {
        // An option that cannot be found leaves the column as it was. If none is found, the header
        // setting is left alone as well.
        if (EnvironmentPropertyValue *value = environmentOption(option.position)) {
            found = true;
            m_shown[option.column] = value->toBool();
            any = any || m_shown[option.column];
        }
    }
    if (found)
        m_header = any;
}

void CallsWindow::settingChanged(const QString &key)
{
    if (!key.startsWith(QLatin1String("Environment/Call Stack")))
        return;
    readColumnOptions();
    setUpColumns();
    // In another state update() would only empty the list, because it clears the rows before it
    // checks the state.
    if (Service<MainWindowInterface>::get().debugState() == 3)
        update();
}

// Deletes all rows and builds them anew, so no pointer to a row may be kept across this call.
void CallsWindow::update()
{
    m_list->clear();
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    if (!debugger || Service<MainWindowInterface>::get().debugState() != 3)
        return;
    QVector<FrameRecord> frames;
    debugger->frames(frames);
    const int selected = Service<DebuggerMainWindow>::get().selectedFrameIndex();
    Q3ListViewItem *last = nullptr;
    for (int i = 0; i < frames.size(); ++i) {
        const FrameRecord &frame = frames[i];
        auto *row = new CallStackItem(m_list, last, i);
        last = row;
        row->file = frame.file;
        row->line = frame.line;
        QString function = frame.function;
        // A frame with a known position reads like "main (main.c:42)", with the file name alone;
        // the File column gets the whole path and the line.
        if (!frame.file.isEmpty() && frame.line > 0)
            function += QStringLiteral(" (%1:%2)")
                                .arg(QFileInfo(frame.file.toString()).fileName())
                                .arg(frame.line);
        row->setText(0, function);
        const QStringList &texts = frame.texts;
        const QString fileText = frame.file.isEmpty() ? QString()
                                                      : frame.file.toString() + QLatin1Char(':')
                                                                + QString::number(frame.line);
        // value() yields an empty string when the record has fewer texts, so a short record leaves
        // the cell blank instead of reading past the end.
        const QString values[ColumnCount]
                = {callAddressText(frame), fileText, QString(), texts.value(4), QString()};
        for (int column = 0; column < ColumnCount; ++column) {
            if (m_index[column])
                row->setText(m_index[column], values[column]);
        }
        // When no frame is selected the index is negative, and the first row becomes the current
        // one.
        if (i == selected || (selected < 0 && i == 0))
            m_list->setCurrentItem(row);
    }
}

QString CallsWindow::callAddressText(const FrameRecord &frame)
{
    // The record's number keeps 32 bits; the debugger's own text has the whole address, which
    // is shown with at least eight digits, as the Memory window labels its rows.
    bool whole = false;
    // Base 0 lets the prefix of the text decide how it is read, so "0x8001a2c" is taken as
    // hexadecimal and shown as 0x08001a2c. Eight digits is a minimum, and a longer address is
    // shown in full. If the text is absent or is no number, the record's own address is used.
    const quint64 address = frame.texts.value(3).toULongLong(&whole, 0);
    return QStringLiteral("0x%1").arg(whole ? address : frame.address, 8, 16, QLatin1Char('0'));
}

void CallsWindow::start(ProjectElement *project, const QString &configuration)
{
    setUpColumns();
    DisplayWindow::start(project, configuration);
}

void CallsWindow::reset()
{
    m_list->clear();
    DisplayWindow::reset();
}

CallStackItem *CallsWindow::currentFrame() const
{
    return dynamic_cast<CallStackItem *>(m_list->currentItem());
}

void CallsWindow::switchToFrame()
{
    // The frame is chosen by what the row's rtti() returns, so a change to that value changes
    // which frame is selected.
    if (CallStackItem *row = currentFrame())
        Service<DebuggerMainWindow>::get().selectFrame(row->rtti());
}

void CallsWindow::goToSource()
{
    CallStackItem *row = currentFrame();
    if (!row || row->file.isEmpty())
        return;
    Service<MainWindowInterface>::get().locateBookmark(Bookmark(row->file, row->line - 1, 0));
}

// Removes the breakpoint on the current row's line if there is one, whatever its state, and
// otherwise sets an enabled one. Rows without a source file are ignored.
void CallsWindow::toggleBreakpoint()
{
    CallStackItem *row = currentFrame();
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    if (!row || row->file.isEmpty() || !breakpoints)
        return;
    if (BreakpointListItem *existing = breakpoints->find(row->file, row->line))
        breakpoints->changeState(existing, BreakpointRemoved);
    else
        breakpoints->setBreakpoint(row->file, row->line, BreakpointEnabled);
    // The update refreshes the breakpoint icons but deletes the rows, so row must not be used
    // after it. The current row then returns to the selected frame.
    if (Service<MainWindowInterface>::get().debugState() == 3)
        update();
    Service<DebuggerMainWindow>::get().updateEditor(false);
}

void CallsWindow::callContextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int)
{
    // An empty list gets no menu. A click below the last row arrives with a null item, and the
    // menu then offers only the copy entry.
    if (!m_list->firstChild())
        return;
    AmbrelPopupMenu menu(this);
    fillContextMenu(&menu, item != nullptr);
    menu.exec(pos);
}

// The entries for a frame take no row with them; their slots look up the list's current row when
// they are triggered.
void CallsWindow::fillContextMenu(QMenu *menu, bool onRow)
{
    if (onRow) {
        connect(menu->addAction(QStringLiteral("Switch To Frame")),
                &QAction::triggered,
                this,
                &CallsWindow::switchToFrame);
        connect(menu->addAction(QStringLiteral("Go To Source Code")),
                &QAction::triggered,
                this,
                &CallsWindow::goToSource);
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Toggle Breakpoint")),
                &QAction::triggered,
                this,
                &CallsWindow::toggleBreakpoint);
        menu->addSeparator();
    }
    // The whole stack, as its columns show it, for a report or a message.
    QAction *copy = menu->addAction(QStringLiteral("Copy Call Stack"));
    // This action lives only as long as the menu. With the menu closed, the key is handled by the
    // action the constructor added to the list.
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &CallsWindow::copyToClipboard);
}
