#pragma once

#include "widgets/ambrellistview.h"

class ProjectWindow;
class Q3DragObject;
class QDropEvent;

// The project explorer's tree: four columns (name, code size, data size, source-control
// state) over ProjectItem rows. Sorting can be suspended in nested steps: the first suspension
// turns it off, the last resumption restores the column and order that were in use.
class ProjectListView : public AmbrelListView
{
    Q_OBJECT

public:
    explicit ProjectListView(ProjectWindow *window, QWidget *parent = nullptr);
    ~ProjectListView() override;

    ProjectWindow *explorer() const { return m_explorer; }

    void suspendSorting();
    void resumeSorting();
    bool isSortingSuspended() const { return m_suspensions > 0; }

public slots:
    // A drop that no row took: the first local solution file among the dropped files is
    // opened.
    void listViewDropEvent(QDropEvent *event);

protected:
    // Dragging a row: the explorer moves the selected row where it is dropped.
    Q3DragObject *dragObject() override;
    // F2 renames the current row, as in every item view, while the explorer has the focus;
    // elsewhere the key keeps its meaning in the environment.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ProjectWindow *m_explorer;
    int m_suspensions = 0;
    int m_savedColumn = 0;
    bool m_savedAscending = true;
};
