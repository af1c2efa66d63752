// File > New: blank editors, files made from a template, and new projects.
#include "mainwindow/ambrelwindow.h"

#include "editors/codeedit.h"
#include "explorer/newfiledialog.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/findexpressions.h"
#include "foundation/service.h"
#include "mainwindow/newprojectcommand.h"
#include "projects/newfiletemplate.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "projects/projecttemplates.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

struct NewFileKind
{
    const char *name;
    const char *description;
    const char *extension;
};

// The kinds of file New File makes, each empty and opened in an editor.
constexpr NewFileKind newFileKinds[] = {
        {"C File", "Creates a C source file.", "c"},
        {"C++ File", "Creates a C++ source file.", "cpp"},
        {"Header File", "Creates a C or C++ header file.", "h"},
        {"Assembly File", "Creates an assembly source file, run through the preprocessor.", "S"},
        {"Text File", "Creates a plain text file.", "txt"},
};

// A file of the project's folder that a dynamic folder of the project lists already is not
// added a second time: it would be compiled and linked twice.
class ProjectFileTemplate : public NewFileTemplate
{
public:
    using NewFileTemplate::NewFileTemplate;

    ProjectElement *
    create(void *projectItem, const QString &filePath, const MacroExpander::Table &macros) override
    {
        auto *row = static_cast<ProjectItem *>(projectItem);
        ProjectElement *project
                = row && row->element() ? row->element()->nearestProject() : nullptr;
        const QString wanted = QFileInfo(filePath).absoluteFilePath();
        // A file that is there already goes the usual way, which asks before replacing it.
        const QList<ProjectElement *> folders = project && !QFileInfo::exists(wanted)
                                                        ? takingFolders(project, wanted)
                                                        : QList<ProjectElement *>();
        if (folders.isEmpty())
            return NewFileTemplate::create(projectItem, filePath, macros);
        QDir().mkpath(QFileInfo(wanted).absolutePath());
        QFile file(wanted);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return NewFileTemplate::create(projectItem, filePath, macros);
        file.close();
        if (!reloadedFoldersList(folders, wanted)) {
            file.remove();
            return NewFileTemplate::create(projectItem, filePath, macros);
        }
        Service<MainWindowInterface>::get().openFile(Path(wanted), 0);
        return nullptr;
    }

private:
    // The project's dynamic folders whose filter takes the file's name.
    static QList<ProjectElement *> takingFolders(ProjectElement *project, const QString &file)
    {
        QList<ProjectElement *> folders;
        ProjectSystem *system = ProjectSystem::instance();
        if (!system || !ProjectWindow::instance())
            return folders;
        for (ProjectElement *folder : qAsConst(system->dynamicFolders)) {
            QString source;
            QString filter;
            QString exclude;
            bool recurse = false;
            if (folder->nearestProject() == project
                && system->dynamicFolderSettings(folder, source, filter, recurse, exclude)
                && matchesWildcardList(QFileInfo(file).fileName(),
                                       filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)))
                folders << folder;
        }
        return folders;
    }

    // Fills the folders again from disk; whether one of them lists the file now. Filling a
    // folder from disk changes nothing the solution file keeps.
    static bool reloadedFoldersList(const QList<ProjectElement *> &folders, const QString &file)
    {
        ProjectSystem *system = ProjectSystem::instance();
        ProjectElement *solution = system->solution();
        const bool modified = solution && ProjectSystem::isModified(solution, true);
        bool listed = false;
        for (ProjectElement *folder : folders) {
            QString source;
            QString filter;
            QString exclude;
            bool recurse = false;
            system->dynamicFolderSettings(folder, source, filter, recurse, exclude);
            ProjectWindow::instance()->reloadDynamicFolderRows(
                    ProjectWindow::itemOf(folder), source, filter, recurse, exclude);
            for (ProjectElement *element : ProjectSystem::fileElements(folder)) {
                const Path path
                        = system->elementPath(element, ProjectServices::activeConfiguration());
                listed = listed || QFileInfo(path.toString()).absoluteFilePath() == file;
            }
        }
        if (solution && !modified)
            ProjectSystem::clearModified(solution, true);
        return listed;
    }
};

} // namespace

void AmbrelWindow::newBlankFile()
{
    createNewTextEdit(QStringLiteral("Untitled%1"));
}

void AmbrelWindow::newFile()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    // With a solution the file goes into the active project, as the explorer's own command does.
    runNewFileDialog(explorer && ProjectSystem::instance() && ProjectSystem::instance()->solution()
                             ? explorer->getActiveProjectItem()
                             : nullptr);
}

void AmbrelWindow::runNewFileDialog(ProjectItem *row)
{
    // The templates outlive the dialog, which keeps pointers to them.
    std::vector<std::unique_ptr<NewFileTemplate>> templates;
    NewFileDialog dialog(this, row);
    // A file of its own goes beside the document in use, where the user works.
    Edit *current = row ? nullptr : currentEdit(true);
    if (current && !current->fileName().isEmpty()) {
        const QString beside = QFileInfo(current->fileName().toString()).absolutePath();
        if (QFileInfo(beside).isDir()) {
            {
                const QSignalBlocker blocker(dialog.locationField->lineEdit());
                dialog.locationField->setText(Path(beside).toString());
            }
            dialog.textChanged();
        }
    }
    for (const NewFileKind &kind : newFileKinds) {
        templates.push_back(
                std::make_unique<ProjectFileTemplate>(QString::fromLatin1(kind.name),
                                                      QString::fromLatin1(kind.name),
                                                      QString::fromLatin1(kind.description),
                                                      QString::fromLatin1(kind.extension),
                                                      *documentPixmap()));
        dialog.addTemplate(templates.back().get());
    }
    const QList<Edit *> before = editorList();
    dialog.run();
    // The new file's editor takes the focus from the one the dialog returns it to, so that
    // the outline and the status fields follow it.
    const QList<Edit *> after = editorList();
    for (Edit *editor : after) {
        if (!before.contains(editor)) {
            // The window takes the focus back from the dialog (on a desktop without a window
            // manager nothing else gives it back), and the new file's editor takes it from
            // the one the user was in: the outline and the status fields follow it.
            activateWindow();
            focusEdit(editor);
            updateGUI(dynamic_cast<QWidget *>(editor));
            break;
        }
    }
}

void AmbrelWindow::newProject()
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return;
    ProjectTemplates templates(system->templateFiles(), system);
    const QList<ProjectTemplateEntry> entries
            = NewProjectCommand::templateEntries(templates.projectTemplates());
    ProjectElement *solution = m_solutionPath.isEmpty() ? nullptr : system->solution();
    NewProjectDialog dialog(this, entries, solution);
    // The sources the user works on: those of the current editor, else of the folder the
    // environment was started in. A git work tree around them is offered whole.
    QString folder;
    if (Edit *editor = currentEdit(false))
        folder = QFileInfo(editor->fileName().toString()).absolutePath();
    QString repository = NewProjectCommand::repositoryFolder(folder);
    if (repository.isEmpty() && !solution)
        repository = NewProjectCommand::repositoryFolder(QDir::currentPath());
    if (!solution && !repository.isEmpty())
        dialog.setProposedLocation(repository);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ProjectTemplateEntry *entry = dialog.currentEntry();
    const QString name = dialog.nameEdit()->text().trimmed();
    if (!entry || name.isEmpty())
        return;
    const QString typedLocation = dialog.locationEdit()->text().trimmed();
    const bool newSolution = dialog.newSolution() || !solution;
    // The name makes a file (and a folder) name: it names no other folder.
    QString error;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar()) || name == QLatin1String(".") || name == QLatin1String(".."))
        error = QStringLiteral("A project's name cannot hold \"/\" or be \".\" or \"..\".");
    else if (newSolution && typedLocation.isEmpty())
        error = QStringLiteral("Choose the folder the solution goes in.");
    if (error.isEmpty() && !newSolution) {
        addTemplatedProject(solution, name, entry->templateName, typedLocation);
        return;
    }
    const QString location = QDir(typedLocation).absolutePath();
    const QString file = location + QLatin1Char('/') + name + QStringLiteral(".qvProject");
    if (error.isEmpty()) {
        const QString sourceControl = NewProjectCommand::repositoryFolder(location);
        error = NewProjectCommand::writeNewSolution(
                file,
                NewProjectCommand::solutionText(
                        name,
                        entry->templateName,
                        sourceControl.isEmpty() ? QString()
                                                : QDir(location).relativeFilePath(sourceControl)));
    }
    if (!error.isEmpty()) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                QStringLiteral("Can't create the project"),
                                MessageText::escaped(error),
                                AmbrelDialog::Ok);
        return;
    }
    // The open editors stay: their files may be the new project's sources.
    if (openSolution(file, true) && system->solution())
        system->saveProjectFile(system->solution());
}

void AmbrelWindow::addTemplatedProject(ProjectElement *solution,
                                       const QString &name,
                                       const QString &templateName,
                                       const QString &location)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || system->findProject(solution, name)) {
        reportError(QStringLiteral("The solution already has a project named %1.").arg(name));
        return;
    }
    // The project lives where the user chose; without a choice in a folder of its own beside
    // the solution, whose folder holds the other projects' sources too. The project is made
    // from its template as the solution opens again, as any templated project of a solution
    // file is, and lists the sources it finds in its folder.
    const QDir solutionFolder = QFileInfo(m_solutionPath).absoluteDir();
    const QString folder = QDir::cleanPath(
            solutionFolder.absoluteFilePath(location.isEmpty() ? name : location));
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        reportError(QStringLiteral("The folder %1 cannot be made.").arg(folder));
        return;
    }
    // Kept relative, so that the solution's folder can move with its projects.
    QString directory = solutionFolder.relativeFilePath(folder);
    if (directory.isEmpty())
        directory = QStringLiteral(".");
    auto *project = new ProjectElement("project");
    project->setProperty(QStringLiteral("Name"), name);
    project->setProperty(QStringLiteral("template_name"), templateName);
    auto *common = new ProjectElement("configuration");
    common->setProperty(QStringLiteral("Name"), QStringLiteral("Common"));
    common->setProperty(QStringLiteral("project_directory"), directory);
    project->addChild(common);
    solution->addChild(project);
    project->setModified(true);
    if (!system->saveProjectFile(solution)) {
        reportError(QStringLiteral("The solution %1 cannot be written.").arg(m_solutionPath));
        return;
    }
    const QString path = m_solutionPath;
    if (openSolution(path) && system->solution())
        system->saveProjectFile(system->solution());
}
