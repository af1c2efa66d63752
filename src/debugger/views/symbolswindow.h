#pragma once

#include "debugger/executablefile.h"
#include "debugger/views/refreshwhenshown.h"
#include "debugger/views/symbolcolumns.h"
#include "debugger/views/symbolslistviewitem.h"
#include "widgets/ambrellistviewitem.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>

class AmbrelAction;
class AmbrelListView;
class AmbrelPopupMenu;
class ListExportHelper;
class PropertyValueList;
class Q3ListViewItem;
class QAction;
class QComboBox;
class QMenu;
class QPoint;
class QToolButton;
class SearchBox;

// The symbol browser: the symbols of the built executable (functions, variables, labels,
// equates, sections and source files) with their values, ranges, sizes and sections, grouped
// by section, source file or kind, or listed flat under a filter. Without a debug session it
// lists the main window's loaded executable; in a session every executable the back end
// loaded, one at a time through a chooser. From a row the user goes to the symbol's source,
// code or memory, watches it, breaks on it, finds it in files or reads its properties. One
// window exists at a time; instance() finds it.
class SymbolsWindow : public QWidget
{
    Q_OBJECT

public:
    enum Grouping { BySection = 0, BySourceFile = 1, ByType = 2, NoGrouping = 3 };

    explicit SymbolsWindow(QWidget *parent = nullptr);
    ~SymbolsWindow() override;

    static SymbolsWindow *instance();

    AmbrelListView *listView() const { return m_list; }
    QComboBox *executableChooser() const { return m_chooser; }
    SearchBox *filterBox() const { return m_filter; }
    AmbrelPopupMenu *contextMenu() const { return m_contextMenu; }
    QMenu *columnsMenu() const { return m_columnsMenu; }
    QToolButton *groupingButton() const { return m_groupingButton; }
    QToolButton *columnsButton() const { return m_columnsButton; }
    QAction *goToDefinitionAction() const { return m_goToDefinition; }
    // The two commands that need a current symbols row: disassembly and memory.
    QAction *locateDisassemblyAction() const { return m_locateDisassembly; }
    QAction *locateMemoryAction() const { return m_locateMemory; }
    QAction *columnAction(int column) const { return m_columnActions[column]; }
    QAction *groupingAction(int grouping) const { return m_groupingActions[grouping]; }
    const SymbolColumns &columns() const { return m_columns; }
    const QVector<ExecutableFile *> &executables() const { return m_executables; }
    bool isUpToDate() const { return m_content.isUpToDate(); }
    // Above this many rows the columns are sized from a sample of rows instead of all.
    static constexpr int largeListRows = 20000;

    // The options, read from the environment's settings (the window's own values without
    // settings).
    bool columnOption(int column) const;
    int groupingOption() const;
    void setColumnOption(int column, bool shown);
    void setGroupingOption(int grouping);

    // The entries of the properties dialog of a symbol row, in order.
    void propertyValues(Q3ListViewItem *row, PropertyValueList &list) const;
    // Fills a menu with the context menu's entries for a symbol row.
    void fillContextMenu(QMenu &menu, Q3ListViewItem *row);
    // The filter as fillSymbols applies it: trimmed, lower case.
    QString filterText() const;

public slots:
    void update();
    void invalidate();
    void find();
    void exportAsText();
    void groupByType();
    void groupBySection();
    void groupBySourceFile();
    void groupByNone();
    void cycleGroupByType();
    void settingChanged(const QString &name);
    void columnDisplayChanged();
    void findInSolution();
    void findInProject();
    void setUpColumns();
    void setUpGrouping();
    void popUpColumnsMenu();
    void setExpressionBreakpoint();
    void addToWatch();
    void locateMemory();
    void locateDisassembly();
    void noColumns();
    void allColumns();
    void selectionChanged(Q3ListViewItem *row);
    void goToDefinition();
    void contextMenuRequested(Q3ListViewItem *row, const QPoint &point, int column);
    void properties();
    void executableSelected(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows or hides every optional column (the columns menu's "all" and "none").
    void showAllColumns(bool shown);
    void fillSymbols(std::unique_ptr<ExecutableSymbol> symbol, const QString &filter, int grouping);
    void updateGroupSizes();
    Q3ListViewItem *groupRow(const QString &title, const QPixmap *picture);
    Q3ListViewItem *topLevelRow(const QString &title) const;
    void addTopLevelRow(Q3ListViewItem *row, const QString &title);
    void refreshIfVisible();
    void filterEdited();
    SymbolsListViewItem *currentSymbolsRow() const;
    ExecutableSymbol *currentSymbol() const;
    void startFind(int context);
    void fitColumns(int rows);

    AmbrelListView *m_list;
    QComboBox *m_chooser;
    SearchBox *m_filter;
    QToolButton *m_groupingButton;
    QToolButton *m_columnsButton;
    QMenu *m_columnsMenu;
    QMenu *m_groupingMenu;
    AmbrelPopupMenu *m_contextMenu;
    QVector<ExecutableFile *> m_executables;
    // Whether the executables came from the main window (not from a debug session).
    bool m_fromMainWindow = false;
    SymbolColumns m_columns;
    bool m_columnValues[SymbolColumns::Count] = {};
    int m_groupingValue = BySourceFile;
    QAction *m_columnActions[SymbolColumns::Count] = {};
    QAction *m_groupingActions[4] = {};
    QAction *m_goToDefinition = nullptr;
    QAction *m_locateDisassembly = nullptr;
    QAction *m_locateMemory = nullptr;
    QAction *m_addToWatch = nullptr;
    QAction *m_setBreakpoint = nullptr;
    QAction *m_findInProject = nullptr;
    AmbrelAction *m_findInSolution = nullptr;
    QAction *m_properties = nullptr;
    RefreshWhenShown m_content;
    bool m_settingColumns = false;
    // Set while the window writes an option, so that the change signal does not rebuild twice.
    bool m_writingOption = false;
    // The top-level rows by first-column text while the list is filled.
    QHash<QString, Q3ListViewItem *> m_topLevel;
    Q3ListViewItem *m_lastTopLevel = nullptr;
    int m_rowCount = 0;
    QTimer m_filterTimer;
    std::unique_ptr<ListExportHelper> m_exporter;
};
