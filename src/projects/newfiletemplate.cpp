/*
 * Carries the texts and picture of a new-file entry and makes the file it stands for. The base
 * create adds the file to the project, settles which path the project will use, prepares the
 * directory and then hands over to createEmptyFileAndOpen, which asks, empties the file and opens
 * the editor. The derived template goes straight to that last step with the path as given and
 * notes the path afterwards.
 */
#include "projects/newfiletemplate.h"

#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/ambrelcheckedfile.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

NewFileTemplate::NewFileTemplate(const QString &identifier,
                                 const QString &name,
                                 const QString &description,
                                 const QString &extension,
                                 const QPixmap &pixmap,
                                 QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
    , m_name(name)
    , m_description(description)
    , m_extension(extension)
    , m_pixmap(pixmap)
{}

NewFileTemplate::~NewFileTemplate() = default;

QString NewFileTemplate::identifier() const
{
    return m_identifier;
}

QString NewFileTemplate::name() const
{
    return m_name;
}

QString NewFileTemplate::description() const
{
    return m_description;
}

QString NewFileTemplate::extension() const
{
    return m_extension;
}

QPixmap NewFileTemplate::pixmap() const
{
    return m_pixmap;
}

ProjectElement *NewFileTemplate::create(void *projectItem,
                                        const QString &filePath,
                                        const MacroExpander::Table &macros)
{
    Q_UNUSED(macros)
    ProjectElement *element = nullptr;
    QString path = filePath;
    if (projectItem) {
        // Adding comes first: when it yields no element, nothing has been written or opened yet.
        element = Service<ProjectServices::Explorer>::get().addFile(projectItem, Path(filePath));
        if (!element)
            return nullptr;
        // The element's own path is what the project will build, which may differ from the
        // name typed when the project keeps it in macro form.
        if (ProjectSystem *system = ProjectSystem::instance()) {
            // The active configuration decides, since a macro in the name may expand differently
            // in another one. An empty answer keeps the path as typed.
            const QString resolved
                    = system->elementPath(element, ProjectServices::activeConfiguration())
                              .toString();
            if (!resolved.isEmpty())
                path = resolved;
        }
        // QFile creates no directories, so the parent has to exist before createEmptyFileAndOpen
        // opens the file.
        ensureParentDirectory(path);
    }
    createEmptyFileAndOpen(path);
    return element;
}

void NewFileTemplate::createEmptyFileAndOpen(const QString &filePath)
{
    // A file the user let stay is opened as it is; one that is replaced is left empty for
    // the editor to fill.
    if (confirmWriteTarget(filePath, QIODevice::WriteOnly, false)) {
        // Opening with WriteOnly creates a missing file and truncates an existing one; that alone
        // makes it empty, as no data is written.
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            // Why the file is not there, rather than the editor's word that it is missing.
            QWidget *active = QApplication::activeWindow();
            AmbrelMessageBox::popup(
                    AmbrelMessageBox::Critical,
                    active ? active->window() : nullptr,
                    QStringLiteral("Error"),
                    QStringLiteral("Can't create file"),
                    MessageText::compose(QStringLiteral("The file '%1' cannot be made: %2."),
                                         {filePath, file.errorString()}),
                    AmbrelDialog::Ok | AmbrelDialog::Default);
            return;
        }
        // Closed before the editor gets the path, so that the file is not still held open for
        // writing.
        file.close();
    }
    // Reached after a successful creation and also after a declined one; a failed open has
    // returned above.
    Service<MainWindowInterface>::get().openFile(Path(filePath), 0);
}

ProjectElement *MyNewFileTemplate::create(void *projectItem,
                                          const QString &filePath,
                                          const MacroExpander::Table &macros)
{
    Q_UNUSED(projectItem)
    Q_UNUSED(macros)
    createEmptyFileAndOpen(filePath);
    // The path exactly as passed in, since this template does no project lookup that could change
    // it.
    m_lastFile = filePath;
    return nullptr;
}
