#pragma once

#include "debugger/views/loadedexecutables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class ElfExecutableFile;
class ProjectElement;

// The built executable of the explorer's active project in the active configuration, read as
// an ELF file and kept until its output file changes (the next build). The main window's
// default answer of getExecutableFile comes from here.
class ProjectExecutables : public LoadedExecutables
{
public:
    // activeProject answers the project explorer's active project, or null.
    explicit ProjectExecutables(std::function<ProjectElement *()> activeProject);
    ~ProjectExecutables() override;

    ExecutableFile *executableFile(bool flag) override;
    ExecutableFile *load(const QString &path, bool reduced) override;
    void release(ExecutableFile *file) override;

    // The file read for a path: kept while the file is unchanged, read again after it
    // changed; null when it is missing or no ELF file.
    ExecutableFile *fileAt(const QString &path);
    // Whether the file kept was read reduced (headers and symbol tables alone).
    bool isReduced() const { return m_reduced; }

private:
    std::function<ProjectElement *()> m_activeProject;
    std::unique_ptr<ElfExecutableFile> m_file;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    bool m_reduced = false;
};
