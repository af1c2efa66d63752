/*
 * Finds the active project's built executable and opens it as an ELF file, keeping one opened file
 * at a time. A request either reuses that file or replaces it, so callers borrow the pointer only
 * until a replacement, a load of a missing path or a release.
 */
#include "startup/projectexecutables.h"

#include "debugger/elfexecutablefile.h"
#include "explorer/explorerservices.h"
#include "foundation/service.h"
#include "projects/projectservices.h"

#include <QFileInfo>

ProjectExecutables::ProjectExecutables(std::function<ProjectElement *()> activeProject)
    : m_activeProject(std::move(activeProject))
{}

ProjectExecutables::~ProjectExecutables() = default;

ExecutableFile *ProjectExecutables::executableFile(bool flag)
{
    // The ELF reader reads sections and segments with the symbols, so both flags get the
    // same file.
    Q_UNUSED(flag)
    ProjectElement *project = m_activeProject ? m_activeProject() : nullptr;
    if (!project)
        return nullptr;
    const QString output = Service<ExplorerServices::ProjectQueries>::get().outputFile(
            project, ProjectServices::activeConfiguration());
    return output.isEmpty() ? nullptr : fileAt(output);
}

ExecutableFile *ProjectExecutables::fileAt(const QString &path)
{
    return load(path, false);
}

ExecutableFile *ProjectExecutables::load(const QString &path, bool reduced)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_file.reset();
        m_path.clear();
        return nullptr;
    }
    // A file read whole also serves a headers-only request, but not the reverse: load(path, true)
    // followed by load(path, false) opens it again. A new time or size, as after a rebuild, does
    // too.
    if (m_file && m_path == info.absoluteFilePath() && m_modified == info.lastModified()
        && m_size == info.size() && (!m_reduced || reduced))
        return m_file.get();
    QString error;
    m_file.reset();
    m_file = ElfExecutableFile::open(info.absoluteFilePath(),
                                     error,
                                     reduced ? ElfExecutableFile::Reading::Headers
                                             : ElfExecutableFile::Reading::Whole);
    m_reduced = reduced;
    m_path = info.absoluteFilePath();
    m_modified = info.lastModified();
    m_size = info.size();
    // Null when opening failed; the next call then tries again, even for an unchanged file.
    return m_file.get();
}

void ProjectExecutables::release(ExecutableFile *file)
{
    // Null or a pointer other than the kept file leaves that file open.
    if (!file || file != m_file.get())
        return;
    m_file.reset();
    m_path.clear();
}
