#pragma once

#include "widgets/ambrellistview.h"

class ProjectWindow;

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

private:
    ProjectWindow *m_explorer;
    int m_suspensions = 0;
    int m_savedColumn = 0;
    bool m_savedAscending = true;
};
