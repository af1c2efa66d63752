#pragma once

#include "explorer/newprojectitem.h"
#include "explorer/projecttemplateentry.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelwizard.h"

#include <QHash>
#include <QList>

class AmbrelListView;
class CompanyLogoListViewItem;
class ProjectElement;
class QLineEdit;
class QPushButton;
class SearchBox;

// The wizard that makes a new project: its first page lists the installed templates under
// vendor logo rows, narrowed by a search box, grouped by vendor, family or board (a click on
// the column header chooses); its second page takes the name and location, proposing a unique
// name and a location for a new solution. Making the project from the choice is the caller's.
class NewProjectDialog : public AmbrelWizard
{
    Q_OBJECT

public:
    // With a solution, the project may also be added to it; the entries are listed in order.
    NewProjectDialog(QWidget *parent,
                     const QList<ProjectTemplateEntry> &entries,
                     ProjectElement *solution = nullptr);
    ~NewProjectDialog() override;

    AmbrelListView *templateList() const { return m_list; }
    SearchBox *searchBox() const { return m_searchBox; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLineEdit *locationEdit() const { return m_locationEdit; }
    QWidget *templatePage() const { return m_templatePage; }
    QWidget *nameAndLocationPage() const { return m_namePage; }
    QWidget *optionsPage() const { return m_optionsPage; }
    int groupingMode() const { return m_groupingMode; }
    bool newSolution() const { return m_newSolution; }
    // The entry of the current row, or null for a group row or none.
    const ProjectTemplateEntry *currentEntry() const;
    // What the wizard's buttons were last set to on the name-and-location page.
    bool finishEnabled() const { return m_finishEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }
    bool backEnabled() const { return m_backEnabled; }

    // A folder to propose as the whole location of a new solution, in place of the default
    // folder followed by the project's name: the sources the user works on are there.
    void setProposedLocation(const QString &folder);

    // The group rows, top to bottom.
    QList<CompanyLogoListViewItem *> groupRows() const;

public slots:
    void refresh();
    void projectHeaderClicked(int section);
    void projectCurrentChanged();
    void newSolutionButtonClicked();
    void addToSolutionButtonClicked();
    void searchStringChanged(const QString &text);
    void openPackageManager();

private:
    QString groupName(const ProjectTemplateEntry &entry) const;
    void addRow(const QString &group, int index, const QString &searchText);
    void setNameAndLocationButtons(bool back, bool next, bool finish);
    // Added to the solution, an unedited location is the solution's folder and the name.
    void proposeProjectFolder();

    QList<ProjectTemplateEntry> m_entries;
    QHash<NewProjectItem *, int> m_rows;
    ProjectElement *m_solution = nullptr;
    QWidget *m_templatePage = nullptr;
    QWidget *m_namePage = nullptr;
    QWidget *m_optionsPage = nullptr;
    AmbrelListView *m_list = nullptr;
    SearchBox *m_searchBox = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_locationEdit = nullptr;
    QPushButton *m_newSolutionButton = nullptr;
    QPushButton *m_addToSolutionButton = nullptr;
    QString m_proposedLocation;
    bool m_nameEdited = false;
    bool m_locationEdited = false;
    int m_groupingMode = 0;
    bool m_newSolution = true;
    bool m_finishEnabled = false;
    bool m_nextEnabled = false;
    // The name page always follows the templates: Back leads there however it was reached.
    bool m_backEnabled = true;
};
