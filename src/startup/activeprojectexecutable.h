#pragma once

#include "widgets/mainwindowinterface.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class ElfExecutableFile;
class ProjectElement;

// The loaded executable of the active project: its built output in the active configuration,
// read as an ELF file and kept until that file changes on disk (a build writes it anew). The
// debugger windows reach it through MainWindowInterface::getExecutableFile while no main
// window answers for it.
class ActiveProjectExecutable : public LoadedExecutableSource
{
public:
    // activeProject answers the project explorer's active project, or null.
    explicit ActiveProjectExecutable(std::function<ProjectElement *()> activeProject);
    ~ActiveProjectExecutable() override;

    ExecutableFile *executableFile(bool withSegments) override;

    // The file the executable was read from; empty when none is kept.
    QString fileName() const { return m_fileName; }

private:
    std::function<ProjectElement *()> m_activeProject;
    std::unique_ptr<ElfExecutableFile> m_file;
    QString m_fileName;
    QDateTime m_modified;
    qint64 m_size = -1;
};
