#pragma once

#include "debugger/views/displaywindow.h"
#include "foundation/path.h"
#include "widgets/ambrellistviewitem.h"

class AmbrelListView;
struct FrameRecord;
class ProjectElement;
class Q3ListViewItem;
class QMenu;
class QPoint;

// One frame of the call stack; rtti() answers the frame's index, which names the frame.
class CallStackItem : public AmbrelListViewItem
{
public:
    CallStackItem(Q3ListView *list, Q3ListViewItem *after, int index);

    int rtti() const override { return m_index; }
    // A frame whose line holds a breakpoint shows its mark, read from the breakpoints window at
    // each paint; the innermost frame otherwise shows where execution stands.
    const QPixmap *pixmap(int column) const override;

    Path file;
    int line = 0;

private:
    int m_index;
};

// The call stack of the stopped target, innermost frame first. A row can be made the
// selected frame (the main window then brings every debugger window up to date), shown in
// the editor, or given a breakpoint. Five optional columns follow their options.
class CallsWindow : public DisplayWindow
{
    Q_OBJECT

public:
    enum Column { CallAddress, File, StackPointer, FrameSize, StackUsed, ColumnCount };

    explicit CallsWindow(QWidget *parent = nullptr);

    // The window, while one exists (the breakpoints window repaints its marks).
    static CallsWindow *instance();

    AmbrelListView *listView() const { return m_list; }
    // The column options and the header option (any of the call stack display options). In the
    // running environment they follow its call stack options (readColumnOptions).
    void setColumnShown(Column column, bool shown) { m_shown[column] = shown; }
    void setHeaderShown(bool shown) { m_header = shown; }
    // The list's index of an optional column; 0 when it is not shown.
    int columnIndex(Column column) const { return m_index[column]; }
    static QString columnName(Column column);
    // The Call Address column's text: the frame's whole address.
    static QString callAddressText(const FrameRecord &frame);
    // The row context menu's commands; the frame commands only when a row was clicked.
    void fillContextMenu(QMenu *menu, bool onRow);

public slots:
    // Fills the rows from the back end's frames (nothing without a back end or a stop).
    void update() override;
    // A session starts: the columns follow their options and the old frames go.
    void start(ProjectElement *project, const QString &configuration) override;
    void reset() override;
    void setUpColumns();
    void settingChanged(const QString &key);
    void switchToFrame();
    void goToSource();
    void toggleBreakpoint();
    void callContextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int col);

private:
    CallStackItem *currentFrame() const;
    // Takes the column and header options from the running environment's call stack options;
    // nothing without settings.
    void readColumnOptions();

    AmbrelListView *m_list;
    bool m_shown[ColumnCount] = {false, true, false, false, false};
    int m_index[ColumnCount] = {};
    bool m_header = true;
};
