#pragma once

#include "projects/projectsystem.h"

#include <QStringList>

// The project system of the environment on Linux: projects are built with a GNU tool chain,
// the host's gcc, g++, as and ar, or the arm-none-eabi cross tool chain when a project asks for
// it. Files compile to objects in the intermediate directory, with dependency files written by
// the compiler; projects link those objects, and the libraries of the projects they depend on,
// into an executable, or archive them into a library.
// Work is due when an output is missing or older than one of its inputs.
class StandardProjectSystem : public ProjectSystem
{
    Q_OBJECT

public:
    explicit StandardProjectSystem(QObject *parent = nullptr);
    ~StandardProjectSystem() override;

    // Classes of the compiler and linker options.
    PropertyClass *toolChainClass = nullptr;
    PropertyClass *compilerOptionsClass = nullptr;
    PropertyClass *linkerOptionsClass = nullptr;

    QString sourceLanguage(ProjectElement *file, const QString &configuration) const override;
    QString configurationFilterText() const override;
    // A project's output depends on its objects and, with readDependencyFile, on the
    // libraries of the projects it depends on, which it links.
    void targetDependencies(ProjectElement *element,
                            const QString &configuration,
                            bool includeSource,
                            bool includeSystemHeaders,
                            bool readDependencyFile,
                            QStringList &paths) const override;
    QString
    targetPath(ProjectElement *element, const QString &configuration, bool absolute) const override;
    QString dependencyFilePath(ProjectElement *file,
                               const QString &configuration,
                               const QString &target,
                               bool absolute) const override;
    quint16
    stepCount(ProjectElement *element, const QString &configuration, int flags) const override;
    int buildElement(ProjectElement *element,
                     const QString &configuration,
                     Builder *builder,
                     Idler *idler,
                     int flags) override;
    bool
    buildsAsUnit(ProjectElement *folder, const QString &configuration, int flags) const override;
    QString templateFiles() const override;
    PropertyValueList *generalPropertyValues(ProjectElement *element,
                                             const QString &configuration) override;
    QString toolPrefixValue(ProjectElement *element, const QString &configuration) const override;
    QString outputExtensionValue(ProjectElement *element,
                                 const QString &configuration) const override;
    QString hostPlatformValue(ProjectElement *element, const QString &configuration) const override;

    // The program a tool chain runs for a tool ("gcc", "g++", "ar"): the prefix of the
    // element's tool chain followed by the tool.
    QString
    toolProgram(ProjectElement *element, const QString &configuration, const QString &tool) const;
    // Empty when the element's tool chain is installed; otherwise what the user must do.
    QString missingToolChainMessage(ProjectElement *element, const QString &configuration) const;
    // The files below the element (not in nested projects) that compile for the configuration.
    QList<ProjectElement *> compiledFiles(ProjectElement *element,
                                          const QString &configuration) const;

    // The flag bits this system reads.
    // Force builds everything without asking whether it is due, as exports do; unlike Rebuild
    // it cleans nothing first.
    // FilesBuilt marks a project's last step when its files were built as steps of their own:
    // the step links, and compiles nothing again.
    enum Flags {
        Rebuild = 0x1,
        Force = 0x2,
        CleanOnly = 0x4,
        CheckOnly = 0x40,
        FilesBuilt = 0x8000
    };

    // Where a project's link keeps the command it ran: a link is due when the command it would
    // run now differs (other objects, libraries or options), however the project changed.
    QString linkRecordPath(ProjectElement *project, const QString &configuration) const;

private:
    bool isExcluded(ProjectElement *element, const QString &configuration) const;
    int buildFile(ProjectElement *file,
                  const QString &configuration,
                  Builder *builder,
                  Idler *idler,
                  int flags);
    int buildProject(ProjectElement *project,
                     const QString &configuration,
                     Builder *builder,
                     Idler *idler,
                     int flags);
    QString projectType(ProjectElement *element, const QString &configuration) const;
    // The outputs of the library projects that the project depends on, which its link reads.
    QStringList linkedLibraries(ProjectElement *project, const QString &configuration) const;
    QString workingDirectory(ProjectElement *element, const QString &configuration) const;
};
