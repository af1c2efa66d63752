#include "projects/newfiletemplate.h"

#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/ambrelcheckedfile.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "widgets/mainwindowinterface.h"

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
        element = Service<ProjectServices::Explorer>::get().addFile(projectItem, Path(filePath));
        if (!element)
            return nullptr;
        // The element's own path is what the project will build, which may differ from the
        // name typed when the project keeps it in macro form.
        if (ProjectSystem *system = ProjectSystem::instance()) {
            const QString resolved
                    = system->elementPath(element, ProjectServices::activeConfiguration())
                              .toString();
            if (!resolved.isEmpty())
                path = resolved;
        }
        ensureParentDirectory(path);
    }
    createEmptyFileAndOpen(path);
    return element;
}

void NewFileTemplate::createEmptyFileAndOpen(const QString &filePath)
{
    {
        AmbrelCheckedFile file(filePath);
        // Opening for writing truncates; the file is left empty for the editor to fill.
        if (file.open(QIODevice::WriteOnly, false))
            file.close();
    }
    Service<MainWindowInterface>::get().openFile(Path(filePath), 0);
}

ProjectElement *MyNewFileTemplate::create(void *projectItem,
                                          const QString &filePath,
                                          const MacroExpander::Table &macros)
{
    Q_UNUSED(projectItem)
    Q_UNUSED(macros)
    createEmptyFileAndOpen(filePath);
    m_lastFile = filePath;
    return nullptr;
}
