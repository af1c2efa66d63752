/*
 * Runs a wizard that picks a project template, a name and a location, with an options page for
 * templates that have options. The template list is rebuilt from the entries whenever the grouping
 * or the search text changes. Each rebuild or change of row then derives the proposed name, the
 * location and the button states from the current row. Two flags record that the user has typed a
 * name or a location, and from then on that field is no longer overwritten. Whether a new solution
 * was asked for decides which location is proposed.
 */
#include "explorer/newprojectdialog.h"

#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "explorer/explorermainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/companylogolistviewitem.h"
#include "widgets/searchbox.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Turns "AB12_EK" into "AB12-EK". Rows and groups both use it, so a group made from the details
// carries the same text as the rows in it.
QString boardText(const QString &detail)
{
    QString text = detail;
    return text.replace(QLatin1String("_EK"), QLatin1String("-EK"));
}

// Missing settings, a missing option and an empty value all lead to the home folder.
QString defaultSolutionDirectory()
{
    const EnvironmentPropertyValue *value
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::ProjectsDirectory)
                      : nullptr;
    const QString directory = value ? value->value() : QString();
    // With no folder set, new solutions go to the user's own folder, never to the root.
    return directory.isEmpty() ? QDir::homePath() : directory;
}

} // namespace

// The index is the entry's position in the dialog's list of entries. The row is added after the
// group's last child, and the entry's order becomes its sort key.
NewProjectItem::NewProjectItem(Q3ListViewItem *group, const ProjectTemplateEntry &entry, int index)
    : AmbrelListViewItem(group, group->lastChild())
    , sortKey(entry.order)
    , m_index(index)
{
    setText(0, entry.title);
    setText(1, entry.vendor);
    setText(2, boardText(entry.detailText));
}

int NewProjectItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    if (const auto *row = dynamic_cast<const NewProjectItem *>(other)) {
        // The key decides before any text does, whatever the column. Only rows with equal keys, or
        // rows of another class, are compared by the base class.
        if (sortKey != row->sortKey)
            return sortKey < row->sortKey ? -1 : 1;
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

NewProjectDialog::NewProjectDialog(QWidget *parent,
                                   const QList<ProjectTemplateEntry> &entries,
                                   ProjectElement *solution)
    : AmbrelWizard(parent, "New Project", true, "New Project", QSize(720, 520))
    , m_entries(entries)
    , m_solution(solution)
{
    setWindowTitle(QStringLiteral("New Project"));

    m_templatePage = new QWidget(this);
    auto *templates = new QVBoxLayout(m_templatePage);
    m_searchBox = new SearchBox(m_templatePage, "new-project-search", SearchBox::ClearButton);
    m_searchBox->lineEdit->setPlaceholderText(QStringLiteral("Search"));
    templates->addWidget(m_searchBox);
    m_list = new AmbrelListView(m_templatePage, "new-project-templates");
    m_list->addColumn(QStringLiteral("Template"));
    m_list->addColumn(QStringLiteral("Vendor"));
    // The third column holds what a template is made of: its languages and tools.
    m_list->addColumn(QStringLiteral("Details"));
    // The details take the width the title and the vendor leave: the header and the rows
    // span the whole list, however wide the dialog is.
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    // Groups and templates are ordered by the first column; groupRows depends on this when it
    // sorts.
    m_list->setSorting(0, true);
    m_searchBox->keyTarget = m_list;
    templates->addWidget(m_list, 100);
    auto *buttons = new QHBoxLayout;
    auto *packages = new QPushButton(QStringLiteral("Install Packages..."), m_templatePage);
    buttons->addWidget(packages);
    buttons->addStretch(100);
    m_newSolutionButton = new QPushButton(QStringLiteral("Create New Solution"), m_templatePage);
    m_addToSolutionButton
            = new QPushButton(QStringLiteral("Add to Current Solution"), m_templatePage);
    m_addToSolutionButton->setEnabled(m_solution != nullptr);
    buttons->addWidget(m_newSolutionButton);
    buttons->addWidget(m_addToSolutionButton);
    templates->addLayout(buttons);
    addPage(m_templatePage, QStringLiteral("Choose a Project Template"));

    m_namePage = new QWidget(this);
    auto *form = new QFormLayout(m_namePage);
    m_nameEdit = new QLineEdit(m_namePage);
    m_nameEdit->setObjectName(QStringLiteral("new-project-name"));
    m_locationEdit = new QLineEdit(m_namePage);
    m_locationEdit->setObjectName(QStringLiteral("new-project-location"));
    form->addRow(QStringLiteral("Name:"), m_nameEdit);
    form->addRow(QStringLiteral("Location:"), m_locationEdit);
    addPage(m_namePage, QStringLiteral("Name and Location"));

    m_optionsPage = new QWidget(this);
    addPage(m_optionsPage, QStringLiteral("Options"));
    // Next stays off until a template is current; projectCurrentChanged switches it with the row.
    setNextEnabled(m_templatePage, false);

    // textEdited is sent only when the user types, not by setText. A proposed name therefore does
    // not count as edited and can still be replaced when another template is chosen.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this]() { m_nameEdited = true; });
    // A project added to the solution goes, unless the user chose, into a folder named after
    // it: the field shows the folder the name makes.
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this]() { proposeProjectFolder(); });
    connect(m_locationEdit, &QLineEdit::textEdited, this, [this]() { m_locationEdited = true; });
    connect(m_searchBox->lineEdit,
            &QLineEdit::textChanged,
            this,
            &NewProjectDialog::searchStringChanged);
    connect(m_list->header(), &Q3Header::clicked, this, &NewProjectDialog::projectHeaderClicked);
    connect(m_list,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::currentChanged),
            this,
            &NewProjectDialog::projectCurrentChanged);
    connect(m_newSolutionButton,
            &QPushButton::clicked,
            this,
            &NewProjectDialog::newSolutionButtonClicked);
    connect(m_addToSolutionButton,
            &QPushButton::clicked,
            this,
            &NewProjectDialog::addToSolutionButtonClicked);
    connect(packages, &QPushButton::clicked, this, &NewProjectDialog::openPackageManager);
    // This has to come last: it ends in projectCurrentChanged, which uses the fields, pages and
    // buttons made above.
    refresh();
}

NewProjectDialog::~NewProjectDialog() = default;

// The mode is the number of the header section last clicked. Rows are put together by equality of
// this text, so entries with the same text share one group.
QString NewProjectDialog::groupName(const ProjectTemplateEntry &entry) const
{
    switch (m_groupingMode) {
    case 1:
        return entry.secondaryGroup;
    case 2:
        return boardText(entry.detailText);
    default:
        return entry.vendor;
    }
}

void NewProjectDialog::addRow(const QString &group, int index, const QString &searchText)
{
    // Only group rows are looked at: a template titled like a group is no group.
    Q3ListViewItem *groupRow = m_list->firstChild();
    // Siblings of the first row are top-level rows, so this walk does not go down into the
    // templates.
    while (groupRow && groupRow->text(0) != group)
        groupRow = groupRow->nextSibling();
    if (!groupRow) {
        auto *logoRow = new CompanyLogoListViewItem(m_list, m_list->lastItem(), group);
        // Two groups get fixed keys, -2 and -1; any other keeps the key its row was made with.
        if (group == QLatin1String("Generic"))
            logoRow->sortKey = -2;
        else if (group == QLatin1String("Tarnwell Associates"))
            logoRow->sortKey = -1;
        logoRow->setOpen(true);
        groupRow = logoRow;
    }
    auto *row = new NewProjectItem(groupRow, m_entries.at(index), index);
    bool visible = true;
    // One match in any of the three columns is enough. The search text must arrive in lower case,
    // as refresh prepares it, because only the row's text is converted here. It is looked for as a
    // whole, so two words match only when they stand together.
    if (!searchText.isEmpty()) {
        visible = false;
        for (int column = 0; column < 3; ++column)
            visible = visible || row->text(column).toLower().contains(searchText);
    }
    // Rows that do not match are hidden, not left out, and refresh then hides the groups in which
    // no row is visible.
    row->setVisible(visible);
    m_rows.insert(row, index);
}

// Rebuilds the whole list instead of adjusting it, since a new grouping moves rows between groups.
// The current row is lost in the process.
void NewProjectDialog::refresh()
{
    const QString searchText = m_searchBox->lineEdit->text().trimmed().toLower();
    // Emptied before the rows are deleted, so that a lookup made while the list is being cleared
    // finds no entry instead of one for a dying row.
    m_rows.clear();
    m_list->clear();
    for (int index = 0; index < m_entries.size(); ++index) {
        const ProjectTemplateEntry &entry = m_entries.at(index);
        addRow(groupName(entry), index, searchText);
        // Grouped by vendor, an entry may be listed twice: with vendor "A" and secondary group "B"
        // it appears under both. Equal names give one row. Both rows carry the same index, so
        // either selects the same template.
        if (m_groupingMode == 0 && entry.secondaryGroup != entry.vendor)
            addRow(entry.secondaryGroup, index, searchText);
    }
    const QList<CompanyLogoListViewItem *> groups = groupRows();
    // The mark is taken from every group before it is given again, so only one group ends up with
    // it.
    for (CompanyLogoListViewItem *group : groups) {
        if (group->isFirstVisible())
            group->setFirstVisible(false);
    }
    bool firstFound = false;
    for (CompanyLogoListViewItem *group : groups) {
        bool visible = false;
        // The walk stops at the first visible template, as one is enough to show the group.
        for (Q3ListViewItem *row = group->firstChild(); row && !visible; row = row->nextSibling())
            visible = row->isVisible();
        group->setVisible(visible);
        // The groups are in sorted order, so the first visible one is also the topmost.
        if (visible && !firstFound) {
            group->setFirstVisible(true);
            firstFound = true;
        }
    }
    m_list->setEmptyText(m_entries.isEmpty() ? QStringLiteral("No packages installed")
                                             : QStringLiteral("No matches"),
                         0);
    // Called directly, because after the rebuild the name, the location and the buttons have to
    // match the new current row or its absence.
    projectCurrentChanged();
}

QList<CompanyLogoListViewItem *> NewProjectDialog::groupRows() const
{
    QList<CompanyLogoListViewItem *> groups;
    // Rows are walked in sibling order, which is the order of insertion until the list has sorted
    // itself. Sorting now lets refresh find the group that will be shown first.
    m_list->sort();
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        if (auto *group = dynamic_cast<CompanyLogoListViewItem *>(item))
            groups.append(group);
    }
    return groups;
}

// Null when there is no current row, when it is a group, or when it is not registered in m_rows.
// The pointer leads into m_entries and holds only as long as that list is unchanged.
const ProjectTemplateEntry *NewProjectDialog::currentEntry() const
{
    auto *row = dynamic_cast<NewProjectItem *>(m_list->currentItem());
    if (!row || !m_rows.contains(row))
        return nullptr;
    return &m_entries.at(m_rows.value(row));
}

void NewProjectDialog::projectHeaderClicked(int section)
{
    if (section < 0 || section > 2)
        return;
    m_groupingMode = section;
    // Whichever header was clicked, the order goes back to the first column, where the group names
    // stand; the click changes only the grouping.
    m_list->setSorting(0, true);
    refresh();
}

// Brings the other pages and the buttons into line with the current template. The name is settled
// first, because the location is built from it.
void NewProjectDialog::projectCurrentChanged()
{
    // Holds back the name field's textChanged, which would propose a folder halfway through; the
    // call further down does it once.
    const QSignalBlocker blocker(m_nameEdit);
    const ProjectTemplateEntry *entry = currentEntry();
    if (entry && !m_nameEdited) {
        // The base name "C++ App" becomes "Cpp_App", and the first proposal is "Cpp_App_1".
        QString stem = entry->baseName;
        stem.replace(QLatin1Char(' '), QLatin1Char('_'))
                .replace(QLatin1Char('+'), QLatin1Char('p'));
        ProjectSystem *system = ProjectSystem::instance();
        int number = 1;
        QString proposal = QStringLiteral("%1_%2").arg(stem).arg(number);
        // Counts up until the solution has no project of that name: with "Cpp_App_1" taken,
        // "Cpp_App_2" is tried next. Without a solution the number stays 1.
        while (m_solution && system && system->findProject(m_solution, proposal))
            proposal = QStringLiteral("%1_%2").arg(stem).arg(++number);
        m_nameEdit->setText(proposal);
    }
    // A location set from outside is used as it stands, without the project name added.
    if (!m_locationEdited && m_newSolution && !m_proposedLocation.isEmpty()) {
        m_locationEdit->setText(m_proposedLocation);
    } else if (!m_locationEdited && m_newSolution) {
        QString directory;
        if (m_solution) {
            // resolvePath has to run first, as resolvedPath is read right after it to find the
            // folder the solution is in. For a solution file in /work/demo and the name
            // "Cpp_App_1", the location becomes /work/demo/Cpp_App_1.
            m_solution->resolvePath(QStringLiteral("Common"));
            directory = QFileInfo(m_solution->resolvedPath().toString()).absolutePath();
        } else {
            directory = defaultSolutionDirectory();
        }
        m_locationEdit->setText(QDir::cleanPath(directory + QLatin1Char('/') + m_nameEdit->text()));
    }
    // Does nothing for a new solution, so it does not undo the location set above.
    proposeProjectFolder();
    const bool withOptions = entry && entry->options;
    setAppropriate(m_optionsPage, withOptions);
    // With options the name page leads on through Next; without them it ends with Finish. With no
    // current template both are off. The Back state is passed on unchanged.
    setNameAndLocationButtons(m_backEnabled, withOptions, entry && !withOptions);
    setNextEnabled(m_templatePage, entry != nullptr);
    m_newSolutionButton->setEnabled(entry != nullptr);
    m_addToSolutionButton->setEnabled(entry != nullptr && m_solution);
}

// Affects only the proposal for a new solution, and not once the user has typed a location. An
// empty folder brings back the one derived from the solution or the settings.
void NewProjectDialog::setProposedLocation(const QString &folder)
{
    m_proposedLocation = folder;
    projectCurrentChanged();
}

void NewProjectDialog::setNameAndLocationButtons(bool back, bool next, bool finish)
{
    // The states are kept so that a caller can change one and pass the others on: the two solution
    // buttons set only Back, while a change of template sets only Next and Finish.
    m_backEnabled = back;
    m_nextEnabled = next;
    m_finishEnabled = finish;
    setBackEnabled(m_namePage, back);
    setNextEnabled(m_namePage, next);
    setFinishEnabled(m_namePage, finish);
}

void NewProjectDialog::newSolutionButtonClicked()
{
    // Set before projectCurrentChanged runs, because that call fills in the location only for a
    // new solution.
    m_newSolution = true;
    // Back returns to the templates, to choose another or to add to the solution instead.
    setNameAndLocationButtons(true, m_nextEnabled, m_finishEnabled);
    projectCurrentChanged();
    next();
}

void NewProjectDialog::addToSolutionButtonClicked()
{
    // Must come before proposeProjectFolder, which returns at once while a new solution is chosen.
    m_newSolution = false;
    proposeProjectFolder();
    setNameAndLocationButtons(true, m_nextEnabled, m_finishEnabled);
    next();
}

// Runs on every change of the name, so the folder follows it as the user types. It stops as soon
// as the location itself has been edited. With an empty name the result is the solution's own
// folder, since cleanPath drops the trailing slash.
void NewProjectDialog::proposeProjectFolder()
{
    if (m_newSolution || m_locationEdited || !m_solution)
        return;
    m_solution->resolvePath(QStringLiteral("Common"));
    const QString directory = QFileInfo(m_solution->resolvedPath().toString()).absolutePath();
    m_locationEdit->setText(
            QDir::cleanPath(directory + QLatin1Char('/') + m_nameEdit->text().trimmed()));
}

void NewProjectDialog::searchStringChanged(const QString &text)
{
    // The argument is not needed: refresh reads the search field itself, trims the text and puts
    // it in lower case.
    Q_UNUSED(text)
    refresh();
    m_list->triggerUpdate();
}

void NewProjectDialog::openPackageManager()
{
    // The dialog is closed first, and the zero timer opens the package manager only when control
    // is back in the event loop, not inside this click. The lambda captures nothing, so it still
    // works if the dialog is gone by then.
    reject();
    QTimer::singleShot(0, []() { Service<ExplorerMainWindow>::get().installPackages(); });
}
