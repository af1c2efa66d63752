/*
 * Keeps the active project's built ELF file loaded between calls and reads it again when its path,
 * modification time or size differs.
 */
#include "startup/activeprojectexecutable.h"

#include "debugger/elfexecutablefile.h"
#include "explorer/explorerservices.h"
#include "foundation/service.h"
#include "projects/projectservices.h"

#include <QFileInfo>

ActiveProjectExecutable::ActiveProjectExecutable(std::function<ProjectElement *()> activeProject)
    : m_activeProject(std::move(activeProject))
{}

ActiveProjectExecutable::~ActiveProjectExecutable() = default;

ExecutableFile *ActiveProjectExecutable::executableFile(bool withSegments)
{
    // The ELF reader always reads the segments with the rest.
    Q_UNUSED(withSegments)
    ProjectElement *project = m_activeProject ? m_activeProject() : nullptr;
    const QString path = project ? Service<ExplorerServices::ProjectQueries>::get().outputFile(
                                 project, ProjectServices::activeConfiguration())
                                 : QString();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        // Without a project or a built file the kept executable is destroyed, so pointers returned
        // earlier end here too.
        m_file.reset();
        m_fileName.clear();
        return nullptr;
    }
    // If the last open gave null, m_file is null and the file is tried again even when unchanged.
    if (m_file && path == m_fileName && info.lastModified() == m_modified && info.size() == m_size)
        return m_file.get();
    QString error;
    // m_file owns the result; a returned pointer lasts until a later call replaces or drops it.
    m_file = ElfExecutableFile::open(path, error);
    m_fileName = m_file ? path : QString();
    m_modified = info.lastModified();
    m_size = info.size();
    return m_file.get();
}
