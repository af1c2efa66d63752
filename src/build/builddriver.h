#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Builder;
class Idler;
class ProjectElement;
class ProjectSystem;

// One entry of a build's step list. A barrier has no element, no configuration, no flags and
// no text: nothing after it starts before everything before it has ended.
struct BuildStep
{
    ProjectElement *element = nullptr;
    QString configuration;
    // The request's build flags, the step kind and, on a begin step, the step count in the
    // upper 16 bits.
    int flags = 0;
    // The title of a begin step.
    QString statusText;

    bool isBarrier() const { return !element; }
};

// Builds, rebuilds, cleans or checks an element of the solution: turns the request into an
// ordered step list (projects after their dependencies, barriers between steps that must not
// overlap, file steps that may run side by side) and runs it on up to N builders, each step
// through a BuildThread, polling them on the GUI thread. It runs the projects' pre- and
// post-build commands on the first builder, reports dependency errors there, stops on the
// first failure unless asked to keep going, and obeys a cancel (the project system's
// buildCancelled flag).
class BuildDriver
{
public:
    // The build flag bits the driver reads; others pass through to the element builds.
    enum Flags {
        Clean = 0x1,
        ForcePreBuild = 0x2,
        CleanOnly = 0x4,
        AsOneStep = 0x10,
        CheckOnly = 0x40,
        KeepGoing = 0x80,
        NoStatusText = 0x100,
        EchoCommands = 0x800,
        ProjectsAsOneStep = 0x1000,
        BeginStep = 0x2000,
        EndStep = 0x4000,
        // On a project's last step: its files were steps of their own, built already.
        FilesBuilt = 0x8000
    };
    // The flags of the dry run that decides whether a pre-build command is due.
    static constexpr int dryRunFlags = 0x4C;

    explicit BuildDriver(ProjectSystem *system);

    // 0 nothing was due, 1 something was built, 2 failed, 3 cancelled. builders holds at least
    // builderCount builders; the first also runs the pre- and post-build commands and reports
    // dependency errors. A null idler is a plain one.
    int build(ProjectElement *element,
              const QString &configuration,
              int builderCount,
              const QList<Builder *> &builders,
              Idler *idler,
              int flags,
              bool withDependencies,
              bool batch);

    // The projects of a solution, or the one project, each after its dependencies; a project
    // met again while its own dependencies are being listed is not listed twice.
    QList<ProjectElement *> dependencyList(ProjectElement *element, const QString &configuration);
    // "Building 'p' from solution 's' in configuration 'c'" and its kin; empty with 0x100.
    QString buildStatusText(ProjectElement *element, const QString &configuration, int flags) const;
    // The commands of a pre- or post-build command text: the parts between "&&" words,
    // blank parts dropped.
    static QStringList splitCommands(const QString &text);

    void collectSolutionSteps(ProjectElement *element,
                              const QString &configuration,
                              int flags,
                              bool batch,
                              Builder *builder,
                              Idler *idler,
                              bool asOneStep,
                              QList<BuildStep> &steps);
    void collectProjectSteps(ProjectElement *element,
                             const QString &configuration,
                             int flags,
                             bool batch,
                             const QString &batchConfiguration,
                             Builder *builder,
                             Idler *idler,
                             bool asOneStep,
                             bool withDependencies,
                             QList<BuildStep> &steps);
    void collectFileSteps(ProjectElement *element,
                          const QString &configuration,
                          int flags,
                          QList<BuildStep> &steps);
    // Whether any dispatched step reported work.
    bool runBuildSteps(const QList<BuildStep> &steps,
                       int builderCount,
                       const QList<Builder *> &builders,
                       Idler *idler);
    void runPreBuildCommand(ProjectElement *element,
                            const QString &configuration,
                            Builder *builder,
                            Idler *idler,
                            bool force);
    void runPostBuildCommand(ProjectElement *element,
                             const QString &configuration,
                             Builder *builder,
                             Idler *idler,
                             bool somethingBuilt);

private:
    bool buildProjectOrFolder(ProjectElement *element,
                              const QString &configuration,
                              int builderCount,
                              const QList<Builder *> &builders,
                              Idler *idler,
                              int flags,
                              bool batch,
                              bool withDependencies);
    void runUserCommand(ProjectElement *element,
                        const QString &configuration,
                        Builder *builder,
                        Idler *idler,
                        const QString &command,
                        const QString &workingDirectory,
                        const QString &title);
    void appendWithDependencies(ProjectElement *project,
                                const QString &configuration,
                                QList<ProjectElement *> &list,
                                QList<ProjectElement *> &inProgress);
    ProjectElement *findDependency(ProjectElement *element, const QString &name) const;
    QString name(ProjectElement *element) const;

    ProjectSystem *m_system;
    // The projects and configurations whose dependencies are being collected: meeting one
    // again is a dependency cycle.
    QList<QPair<ProjectElement *, QString>> m_collecting;
    // A failure that "keep going" went past: the build still ends failed.
    bool m_failedWhileKeepingGoing = false;
};
