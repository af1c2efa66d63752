#pragma once

#include "debugger/views/refreshwhenshown.h"
#include "widgets/ambrellistviewitem.h"

#include <QWidget>
#include <QtGlobal>

#include <map>

class AmbrelListView;
class ExecutableFile;
class ExecutableSymbol;
class QAction;
class QShowEvent;

// One function of the call graph: a top-level function, or a function that the row above it
// calls. Its stack total is its own frame plus the largest total of its callees.
class CallGraphListViewItem : public AmbrelListViewItem
{
public:
    CallGraphListViewItem(Q3ListView *parent,
                          Q3ListViewItem *after,
                          ExecutableSymbol *symbol,
                          bool ownsSymbol);
    CallGraphListViewItem(Q3ListViewItem *parent,
                          Q3ListViewItem *after,
                          ExecutableSymbol *symbol,
                          bool ownsSymbol);
    ~CallGraphListViewItem() override;
    CallGraphListViewItem(const CallGraphListViewItem &) = delete;
    CallGraphListViewItem &operator=(const CallGraphListViewItem &) = delete;

    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    const QPixmap *pixmap(int column) const override;

    // The function's name with the cycle mark, which it keeps without numbers.
    void markCycle(const QString &name);
    // Writes the frame size (when known) and the stack total into columns 1 and 2.
    void showNumbers();

    bool ownsSymbol;
    ExecutableSymbol *symbol;
    quint32 stackTotal = 0;
    // An earlier row of the same function whose children this row gets when first expanded.
    CallGraphListViewItem *deferredSource = nullptr;
    // The row is a call that closes a cycle (recursion).
    bool cycle = false;
};

// The static call graph of the built executable: every function at the top, and below each
// the functions it calls, with frame sizes and the stack the deepest call chain needs.
class CallGraphWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CallGraphWindow(QWidget *parent = nullptr);
    ~CallGraphWindow() override;

    AmbrelListView *listView() const { return m_list; }
    QAction *goToDefinitionAction() const { return m_goToDefinition; }
    QAction *collapseAction() const { return m_collapse; }
    QAction *expandAction() const { return m_expand; }
    QAction *showLargestAction() const { return m_showLargest; }
    bool isUpToDate() const { return m_content.isUpToDate(); }

    // Calls nested deeper than this are cut: the row keeps its name only.
    static constexpr int MaximumDepth = 100;
    // Opening a whole subtree stops after this many rows have been opened, so that a call
    // graph with many shared paths cannot grow without end.
    static constexpr int MaximumRowsOpened = 20000;

public slots:
    void update();
    void invalidate();
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    void itemExpanded(Q3ListViewItem *item);
    void selectionChanged(Q3ListViewItem *item);
    void collapse();
    void expand();
    void goToDefinition();
    void locateDisassembly();
    void showLargest(bool on);

protected:
    void showEvent(QShowEvent *event) override;

private:
    using AddressMap = std::map<qint32, CallGraphListViewItem *>;

    quint32 buildCallTree(CallGraphListViewItem *row, int depth, AddressMap &map);
    void setStackTotal(CallGraphListViewItem *row, quint32 total);
    void copyCallTree(CallGraphListViewItem *target, CallGraphListViewItem *source);
    void setOpenRecursive(CallGraphListViewItem *row, bool open, int &budget);
    void showLargestPath(CallGraphListViewItem *row);
    void showSubtree(Q3ListViewItem *row);
    CallGraphListViewItem *currentRow() const;

    AmbrelListView *m_list;
    QAction *m_goToDefinition;
    QAction *m_collapse;
    QAction *m_expand;
    QAction *m_showLargest;
    ExecutableFile *m_executable = nullptr; // during update() only
    RefreshWhenShown m_content;
};
