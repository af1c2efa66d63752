#pragma once

#include "editors/editorsavenotices.h"
#include "output/sourcecontrol/sourcecontrolservices.h"

class ProjectWindow;

// The explorer as source control uses it (SourceControlProjectWindow): the given window, or
// the explorer of the moment (ProjectWindow::instance()); without one it answers as the
// defaults do.
class ProjectWindowSourceControl : public SourceControlProjectWindow
{
public:
    explicit ProjectWindowSourceControl(ProjectWindow *window = nullptr);

    QWidget *window() const override;
    bool isVcsActionEnabled(int operation, Q3ListViewItem *row) override;
    SourceControlStatus sourceControlStatus(Q3ListViewItem *row) const override;
    bool isRowVisible(Q3ListViewItem *row) const override;
    QString fullPath(const QString &repositoryPath) const override;
    void queueStatusRefresh(Q3ListViewItem *row) override;
    void stopStatusTimer() override;
    void startStatusTimer() override;
    void backgroundQueryFinished() override;
    Q3ListViewItem *findItem(const QString &repositoryPath) const override;
    void vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows) override;
    void vcsCompare(Q3ListViewItem *row, const QString &revision) override;

private:
    ProjectWindow *explorer() const;

    ProjectWindow *m_window = nullptr;
};

// Hands the editors' saves to the explorer of the moment.
class ProjectWindowSaveNotices : public EditorSaveNotices
{
public:
    void fileSaved(const Path &file) override;
};
