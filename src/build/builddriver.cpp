/*
 * Turns a build request into a flat list of steps and runs the list on one or more builders. The
 * collect methods put dependencies before their dependents and set barriers where later steps must
 * wait; runBuildSteps then hands the steps to free builder slots and polls the slots until they
 * end. Pre-build commands are considered when a begin step is reached, post-build commands when
 * the thread of an end step finishes. Failure and cancellation travel through buildFailed and
 * buildCancelled in the project system, which build resets at the start and reads at the end for
 * its result.
 */
#include "build/builddriver.h"

#include "build/ambrelbuilder.h"
#include "build/buildthread.h"
#include "editcore/punctuationprovider.h"
#include "foundation/fileutils.h"
#include "foundation/process.h"
#include "platform/childprocess.h"
#include "projects/builder.h"
#include "projects/elementwalk.h"
#include "projects/idler.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "projects/solutionfile.h"

#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// The run-control value that lets a user command run even when nothing needs building. The
// comparison is exact, case included.
const QString alwaysRun = QStringLiteral("Always Run");

// A default-constructed step that is not given to a builder. runBuildSteps holds back the steps
// behind it until the busy slots have ended, so that a dependency is finished before its dependent
// starts.
BuildStep barrier()
{
    return BuildStep();
}

bool hasStep(const QList<BuildStep> &steps, ProjectElement *element, const QString &configuration)
{
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (it->element == element && it->configuration == configuration)
            return true;
    }
    return false;
}

// Whether a barrier comes after the last step of the element and configuration.
bool barrierFollows(const QList<BuildStep> &steps,
                    ProjectElement *element,
                    const QString &configuration)
{
    // Going backwards, the first thing met decides. A barrier between the element's begin and end
    // steps does not count, because the end step is met before it. Without a matching step the
    // answer tells nothing about the element, so the caller asks hasStep first.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (it->isBarrier())
            return true;
        if (it->element == element && it->configuration == configuration)
            return false;
    }
    return false;
}

// Waits a moment for one of the running children to write or end: on their pipes when every
// busy builder runs its child through a pipe it can show, else by a short sleep.
void waitForChildren(const std::vector<std::unique_ptr<BuildThread>> &threads)
{
    QList<int> descriptors;
    for (const auto &thread : threads) {
        if (!thread)
            continue;
        auto *process = dynamic_cast<Process *>(thread->builder());
        const QList<int> open = process ? process->pipeDescriptors() : QList<int>();
        // One busy builder without pipes turns the whole wait into a sleep of 200 microseconds:
        // waiting on the other pipes would not notice its child.
        if (open.isEmpty()) {
            QThread::usleep(200);
            return;
        }
        descriptors += open;
    }
    // A child that ends closes its pipes, which ends the wait; the limit keeps the user
    // interface and children that closed their output early going.
    Platform::ChildProcess::waitForReadable(descriptors, 10);
}

// Packs the request's low 16 bits, the kind and the count into one int, the count in the upper
// half. Flags 0x12 and count 3 give 0x00030012 plus the kind's bits, and runBuildSteps gets the 3
// back by shifting right by 16. Request flags above bit 15 are cut off, since they would mix with
// the count.
int withStepCount(int flags, int kind, quint16 count)
{
    return int((quint32(flags) & 0xFFFFu) | quint32(kind) | (quint32(count) << 16));
}

// The value of the class on the element with its macros expanded; empty without the class.
QString classValue(ProjectSystem *system,
                   ProjectElement *element,
                   const PropertyClass *propertyClass,
                   const QString &configuration)
{
    return propertyClass ? system->expandedPropertyValue(element, propertyClass, configuration)
                         : QString();
}

// The pre- or post-build command text of the element, macros replaced.
QString userCommandText(ProjectSystem *system,
                        ProjectElement *element,
                        const PropertyClass *commandClass,
                        const QString &configuration)
{
    return system->replaceMacros(
            element, system->propertyValue(element, commandClass, configuration), configuration);
}

} // namespace

BuildDriver::BuildDriver(ProjectSystem *system)
    : m_system(system)
{}

QString BuildDriver::name(ProjectElement *element) const
{
    return m_system->elementName(element);
}

// Returns 3 when cancelled, 2 when failed, 1 when a step did work and 0 otherwise; a cancel
// outranks a failure. A solution, project or folder is first turned into steps, while any other
// element, null included, becomes one begin and one end step on a single builder.
int BuildDriver::build(ProjectElement *element,
                       const QString &configuration,
                       int builderCount,
                       const QList<Builder *> &builders,
                       Idler *idler,
                       int flags,
                       bool withDependencies,
                       bool batch)
{
    m_system->buildCancelled = false;
    m_system->buildFailed = false;
    m_system->failedOutputs.clear();
    m_collecting.clear();
    m_failedWhileKeepingGoing = false;
    // The first builder is needed whatever the count: it reports dependency errors and runs the
    // pre- and post-build commands.
    if (builders.isEmpty() || !builders.first()) {
        m_system->buildFailed = true;
        return 2;
    }
    Idler plainIdler;
    if (!idler)
        idler = &plainIdler;
    // Keeps the slots within the builders given: 8 requested with 3 builders gives 3, and 0
    // requested gives 1.
    const int count = qBound(1, builderCount, int(builders.size()));

    bool done = false;
    if (element && element->isSolution()) {
        QList<BuildStep> steps;
        collectSolutionSteps(element,
                             configuration,
                             flags,
                             batch,
                             builders.first(),
                             idler,
                             count == 1 || (flags & ProjectsAsOneStep),
                             steps);
        done = runBuildSteps(steps, count, builders, idler);
    } else if (element && (element->isProject() || element->isFolder())) {
        done = buildProjectOrFolder(
                element, configuration, count, builders, idler, flags, batch, withDependencies);
    } else {
        QList<BuildStep> steps;
        BuildStep begin;
        begin.element = element;
        begin.configuration = configuration;
        begin.flags = withStepCount(
                flags, BeginStep, m_system->stepCount(element, configuration, flags));
        begin.statusText = buildStatusText(element, configuration, flags);
        BuildStep end;
        end.element = element;
        end.configuration = configuration;
        end.flags = flags | EndStep;
        steps << begin << end;
        done = runBuildSteps(steps, 1, builders, idler);
    }
    // Going on after a failure must not turn the failure into success.
    if (m_failedWhileKeepingGoing)
        m_system->buildFailed = true;
    if (m_system->buildCancelled)
        return 3;
    if (m_system->buildFailed)
        return 2;
    return done ? 1 : 0;
}

// Collects the projects below the solution with their dependencies, through nested folders and
// solutions. A project already collected as a dependency is met again here, and
// collectProjectSteps leaves it at its first place in the list.
void BuildDriver::collectSolutionSteps(ProjectElement *element,
                                       const QString &configuration,
                                       int flags,
                                       bool batch,
                                       Builder *builder,
                                       Idler *idler,
                                       bool asOneStep,
                                       QList<BuildStep> &steps)
{
    // Folders nest as deep as the solution file says: the walk keeps its way back in a list.
    walkElements(element, [&](ProjectElement *child) {
        // The visitor's result says whether the walk goes below the child. After a cancel it is
        // false for each child, so the rest of the walk adds no steps.
        if (child == element)
            return true;
        if (m_system->buildCancelled)
            return false;
        if (child->isProject()) {
            collectProjectSteps(child,
                                configuration,
                                flags,
                                batch,
                                configuration,
                                builder,
                                idler,
                                asOneStep,
                                true,
                                steps);
            return false;
        }
        return child->isSolution() || child->isFolder();
    });
}

// Decides between one step for a whole project and a step for each file, then collects and runs.
// One step is used with a single builder, on request through the flags, for a folder built as a
// unit, and for a project of type Staging whose staging property expands to a non-empty value. The
// choice is handed on to the dependencies too.
bool BuildDriver::buildProjectOrFolder(ProjectElement *element,
                                       const QString &configuration,
                                       int builderCount,
                                       const QList<Builder *> &builders,
                                       Idler *idler,
                                       int flags,
                                       bool batch,
                                       bool withDependencies)
{
    bool asOneStep = builderCount == 1 || (flags & (AsOneStep | ProjectsAsOneStep));
    if (element->isFolder() && m_system->buildsAsUnit(element, configuration, flags))
        asOneStep = true;
    if (element->isProject() && m_system->projectTypeClass && m_system->stagingPropertyClass
        && m_system->propertyValue(element, m_system->projectTypeClass, configuration)
                   == QLatin1String("Staging")
        && !m_system->expandedPropertyValue(element, m_system->stagingPropertyClass, configuration)
                    .isEmpty())
        asOneStep = true;
    QList<BuildStep> steps;
    collectProjectSteps(element,
                        configuration,
                        flags,
                        batch,
                        configuration,
                        builders.first(),
                        idler,
                        asOneStep,
                        withDependencies,
                        steps);
    return runBuildSteps(steps, builderCount, builders, idler);
}

// Looks a project up from the inside out: the nearest solution's index first, then the project
// system from the element around that solution. A name in the inner solution therefore hides the
// same name further out. An element outside a solution finds nothing.
ProjectElement *BuildDriver::findDependency(ProjectElement *element, const QString &name) const
{
    ProjectElement *solution = element->nearestSolution();
    if (!solution)
        return nullptr;
    if (ProjectElement *found = solution->nameIndex().value(name))
        return found;
    ProjectElement *outer = solution->parentElement();
    return outer ? m_system->findProject(outer, name) : nullptr;
}

// Appends the element's steps for each configuration after those of its dependencies, calling
// itself for each dependency. If A depends on B, B may build in parallel and each is one step, the
// list becomes B begin, B end, barrier, A begin, A end. In a batch, batchConfiguration is passed
// down unchanged so that each project finds its own matching configurations. A cancel returns
// early and leaves the list partly filled.
void BuildDriver::collectProjectSteps(ProjectElement *element,
                                      const QString &configuration,
                                      int flags,
                                      bool batch,
                                      const QString &batchConfiguration,
                                      Builder *builder,
                                      Idler *idler,
                                      bool asOneStep,
                                      bool withDependencies,
                                      QList<BuildStep> &steps)
{
    const QStringList configurations
            = batch ? m_system->matchingConfigurations(element, batchConfiguration)
                    : QStringList{configuration};
    for (const QString &z : configurations) {
        if (m_system->buildCancelled)
            return;
        // Any value other than No excludes the project, an empty one included. The test comes
        // before the dependencies are looked at, so an excluded project does not pull them in.
        if (m_system->excludeFromBuildClass
            && m_system->propertyValue(element, m_system->excludeFromBuildClass, z)
                       != QLatin1String("No"))
            continue;
        const QStringList names
                = withDependencies ? m_system->projectDependencies(element, configuration, false)
                                   : QStringList();
        const QPair<ProjectElement *, QString> key(element, z);
        // The pairs in m_collecting are the path from the first project down to this one. Each
        // exit below must take the pair off again, or a later project could mistake it for a
        // cycle.
        m_collecting.append(key);
        int added = 0;
        int errors = 0;
        bool mustWait = false;
        // The first error opens a group and later ones add their warnings to it; the group is
        // closed after the loop. The dependency in error is left out, but the project itself is
        // still collected.
        auto dependencyError = [&](const QString &text) {
            if (errors++ == 0)
                builder->beginGroup(element,
                                    QStringLiteral("Dependency error detected in ")
                                            + PunctuationProvider::instance().quoted(name(element)),
                                    configuration,
                                    0);
            builder->warning(text);
        };
        for (const QString &dependencyName : names) {
            idler->idle();
            if (m_system->buildCancelled) {
                m_collecting.removeAll(key);
                return;
            }
            ProjectElement *dependency = findDependency(element, dependencyName);
            if (!dependency) {
                dependencyError(QStringLiteral("Can't find project ")
                                + PunctuationProvider::instance().quoted(dependencyName));
                continue;
            }
            if (!m_system->configurationApplies(dependency, z)) {
                dependencyError(QStringLiteral("Configuration ")
                                + PunctuationProvider::instance().quoted(z)
                                + QStringLiteral(" doesn't apply to dependent project ")
                                + PunctuationProvider::instance().quoted(name(dependency)));
                continue;
            }
            if (hasStep(steps, dependency, z)) {
                // Collected before, by another project or as a project of its own: this one
                // must still wait for it unless a barrier already follows it.
                if (!barrierFollows(steps, dependency, z))
                    mustWait = true;
                continue;
            }
            // A project that depends on itself, directly or through others, would be entered
            // without end: the cycle is reported and the dependency left out.
            if (m_collecting.contains(qMakePair(dependency, z))) {
                dependencyError(QStringLiteral("Circular dependency on project ")
                                + PunctuationProvider::instance().quoted(name(dependency)));
                continue;
            }
            // A dependency that may not build in parallel gets a barrier on both sides, which
            // keeps it apart from the steps around it. Barriers can then stand in a row; the later
            // one finds no slot busy and ends after one round.
            const bool parallel = m_system->buildsInParallel(dependency, z);
            if (!parallel)
                steps << barrier();
            collectProjectSteps(dependency,
                                z,
                                flags,
                                batch,
                                batchConfiguration,
                                builder,
                                idler,
                                asOneStep,
                                withDependencies,
                                steps);
            if (m_system->buildCancelled) {
                m_collecting.removeAll(key);
                return;
            }
            if (!parallel)
                steps << barrier();
            ++added;
        }
        m_collecting.removeAll(key);
        if (errors)
            builder->endGroup(nullptr, configuration);
        // Covers both the dependencies collected just now and those collected earlier that may
        // still be running.
        if (added || mustWait)
            steps << barrier();
        // A project reached before as a dependency already has its steps; adding them again would
        // build it twice.
        if (hasStep(steps, element, z))
            continue;

        BuildStep begin;
        begin.element = element;
        begin.configuration = z;
        begin.flags = withStepCount(flags, BeginStep, m_system->stepCount(element, z, flags));
        begin.statusText = buildStatusText(element, z, flags);
        steps << begin;
        BuildStep end;
        end.element = element;
        end.configuration = z;
        if (asOneStep) {
            end.flags = flags | EndStep;
        } else {
            // The files become steps that different slots can take. For a project with files x and
            // y the list is begin, x, y, barrier, end: the end step carries FilesBuilt, so it must
            // not start until both files are done.
            collectFileSteps(element, z, flags, steps);
            steps << barrier();
            end.flags = flags | EndStep | AsOneStep | FilesBuilt;
        }
        steps << end;
    }
}

// Adds a step for each file and for each folder that builds as a unit. Other folders are entered
// without a step of their own; a child that is neither file nor folder is left out with everything
// below it.
void BuildDriver::collectFileSteps(ProjectElement *element,
                                   const QString &configuration,
                                   int flags,
                                   QList<BuildStep> &steps)
{
    walkElements(element, [&](ProjectElement *child) {
        if (child == element)
            return true;
        BuildStep step;
        step.element = child;
        step.configuration = configuration;
        step.flags = flags;
        if (child->isFolder()) {
            if (!m_system->buildsAsUnit(child, configuration, flags))
                return true;
            steps << step;
        } else if (child->isFile()) {
            steps << step;
        }
        return false;
    });
}

// Runs the steps in list order, with one thread slot for each builder in use, and returns whether
// an ended step reported work. step() advances a slot and returns true once its step has ended. A
// begin step takes no slot; a barrier takes none either, but waits until the slots are empty.
bool BuildDriver::runBuildSteps(const QList<BuildStep> &steps,
                                int builderCount,
                                const QList<Builder *> &builders,
                                Idler *idler)
{
    const int n = qBound(1, builderCount, int(builders.size()));
    std::vector<std::unique_ptr<BuildThread>> threads(static_cast<size_t>(n));
    bool workDone = false;

    // Ends a thread whose step returned true.
    auto finish = [&](int slot) {
        BuildThread &thread = *threads[size_t(slot)];
        // workDone adds up over the run, so that work done by a project's file steps still counts
        // when its end step finishes and the post-build command is considered.
        if (thread.result())
            workDone = true;
        // The post-build command uses the first builder, whichever slot ended. The keep-going test
        // comes after it, so that a failure in the command is covered too.
        if (thread.flags() & EndStep) {
            idler->endStep(thread.element(), thread.configuration());
            if (!(thread.flags() & CleanOnly))
                runPostBuildCommand(
                        thread.element(), thread.configuration(), builders[0], idler, workDone);
        }
        // The thread's flags are the request's: a barrier step carries none, and keep-going
        // must hold while one waits too. A keep-going thread goes on after its own failure
        // and reports it when it ends.
        if ((m_system->buildFailed || thread.failedWhileKeepingGoing())
            && (thread.flags() & KeepGoing)) {
            builders[slot]->note(QStringLiteral(
                    "Build failed - continuing because 'keep going on error' has been enabled"));
            builders[slot]->endGroup(nullptr, QString());
            // Cleared so that the loop below goes on; build sets it again at the end from
            // m_failedWhileKeepingGoing.
            m_system->buildFailed = false;
            m_failedWhileKeepingGoing = true;
        }
        // Frees the slot, and must come last because thread refers to the object destroyed here.
        threads[size_t(slot)].reset();
    };

    // A failure already raised while the steps were collected keeps them from starting.
    if (!m_system->buildFailed) {
        for (int index = 0; index < steps.size() && !m_system->buildCancelled; ++index) {
            const BuildStep &step = steps.at(index);
            if (step.flags & BeginStep) {
                if (!(step.flags & CleanOnly))
                    runPreBuildCommand(step.element,
                                       step.configuration,
                                       builders[0],
                                       idler,
                                       step.flags & ForcePreBuild);
                // Recovers the count packed by withStepCount; the unsigned cast keeps the shift
                // from copying a sign bit into it.
                idler->beginStep(step.element,
                                 step.statusText,
                                 step.configuration,
                                 int(quint32(step.flags) >> 16));
            } else {
                const bool last = index == steps.size() - 1;
                // While waiting is set, the loop starts nothing and goes on until the slots are
                // empty. A barrier begins that way; a failure or cancel before the dispatch, or
                // the dispatch of the last step, can set it later.
                bool waiting = step.isBarrier();
                bool dispatched = false;
                for (;;) {
                    QList<Builder *> busyBuilders;
                    for (int slot = 0; slot < n; ++slot) {
                        if (threads[size_t(slot)])
                            busyBuilders << builders[slot];
                    }
                    idler->poll(busyBuilders.size(), busyBuilders);
                    // After a failure or a cancel, a step not yet started is not started.
                    if (!dispatched && (m_system->buildFailed || m_system->buildCancelled))
                        waiting = true;
                    bool progress = false;
                    for (int slot = 0; slot < n; ++slot) {
                        if (threads[size_t(slot)]) {
                            if (!threads[size_t(slot)]->step())
                                continue;
                            finish(slot);
                            progress = true;
                            // The builder that came free takes the step at once, rather than
                            // after another round of events and of the other children: unless
                            // the step that ended failed the build or it was cancelled.
                            if (!dispatched && (m_system->buildFailed || m_system->buildCancelled))
                                waiting = true;
                        }
                        if (!waiting && !dispatched) {
                            Builder *builder = builders[slot];
                            // The builder's earlier steps have ended: its groups start
                            // afresh under this step, which a failure then marks.
                            builder->reset();
                            builder->attachTo(step.element, step.configuration);
                            auto thread = std::make_unique<BuildThread>(step.element,
                                                                        step.configuration,
                                                                        builder,
                                                                        idler,
                                                                        step.flags,
                                                                        builder->parser());
                            // The thread is passed as both builder and idler, so buildElement's
                            // requests go to it and not to the real builder; after rewind(),
                            // step() starts the first command. The result is kept until finish
                            // reads it.
                            thread->setResult(m_system->buildElement(step.element,
                                                                     step.configuration,
                                                                     thread.get(),
                                                                     thread.get(),
                                                                     step.flags));
                            thread->rewind();
                            threads[size_t(slot)] = std::move(thread);
                            // Its first command starts now, not after another round of
                            // events.
                            if (threads[size_t(slot)]->step())
                                finish(slot);
                            dispatched = true;
                            progress = true;
                            break;
                        }
                    }
                    int busy = 0;
                    for (const auto &thread : threads)
                        busy += thread ? 1 : 0;
                    if (busy == 0 && (dispatched || waiting))
                        break;
                    // With every builder busy, the next step waits for one in its own loop,
                    // which hands it the builder as soon as that one's command ends; a begin
                    // step still waits here, so that its pre-build command keeps its place.
                    const bool beginNext = !last && (steps.at(index + 1).flags & BeginStep) != 0;
                    // With 2 slots and one busy after the dispatch, the loop ends here and the
                    // next step is looked at. With both busy and a begin step next, it goes on
                    // polling until a slot is free. The last step does not leave this way, since
                    // its thread must still be brought to its end.
                    if (dispatched && !waiting && !last && (busy < n || !beginNext))
                        break;
                    if (busy < n && dispatched && last)
                        waiting = true;
                    // Nothing ended and nothing started: give the children the processor
                    // rather than polling them without pause.
                    if (!progress)
                        waitForChildren(threads);
                }
            }
            if (m_system->buildFailed)
                break;
        }
    }

    // Brings the threads still running to their end before returning. They do not pass through
    // finish, so no endStep call and no post-build command follows for them.
    if (m_system->buildFailed || m_system->buildCancelled) {
        for (;;) {
            idler->idle();
            bool allEnded = true;
            for (auto &thread : threads) {
                if (thread && !thread->step())
                    allEnded = false;
            }
            if (allEnded)
                break;
            waitForChildren(threads);
        }
        if (m_system->buildFailed) {
            for (int slot = 0; slot < n; ++slot)
                builders[slot]->terminate();
        }
    }
    threads.clear();
    idler->clear();
    return workDone;
}

// Cuts a command text at each && that stands between white space or the ends of the text. "a && b"
// gives a and b, while "a&&b" stays one command. The white space after the sign is looked at but
// not consumed, so in "a && && b" it can also open the second match; the empty piece between is
// dropped, and a and b remain.
QStringList BuildDriver::splitCommands(const QString &text)
{
    static const QRegularExpression separator(QStringLiteral("(?:^|\\s)&&(?=\\s|$)"));
    QStringList commands;
    for (const QString &part : text.split(separator)) {
        const QString command = part.trimmed();
        if (!command.isEmpty())
            commands << command;
    }
    return commands;
}

// Splits the command text into parts and passes each to the builder inside one log group; a part
// that yields no arguments is skipped. The order around the group matters: the running step's
// groups are taken before reset() and put back only after the command's own group has closed.
void BuildDriver::runUserCommand(ProjectElement *element,
                                 const QString &configuration,
                                 Builder *builder,
                                 Idler *idler,
                                 const QString &command,
                                 const QString &workingDirectory,
                                 const QString &title)
{
    Q_UNUSED(idler)
    if (!workingDirectory.isEmpty())
        ensureDirectory(workingDirectory);
    // The first builder may be running a step of its own: its groups are set aside for the
    // command's group and put back afterwards, so that the step's groups still close.
    auto *ambrelBuilder = dynamic_cast<AmbrelBuilder *>(builder);
    const QList<BuildLogItem *> stepGroups
            = ambrelBuilder ? ambrelBuilder->takeGroups() : QList<BuildLogItem *>();
    builder->reset();
    builder->beginGroup(element, title, configuration, 0);
    for (const QString &part : splitCommands(command)) {
        const QStringList arguments = splitCommandLine(part);
        if (!arguments.isEmpty())
            builder->runCommand(workingDirectory, arguments, QString());
    }
    builder->endGroup(element, configuration);
    if (ambrelBuilder)
        ambrelBuilder->restoreGroups(stepGroups);
    // The idler's steps are kept: steps of other projects may still be running beside this
    // one, and their rows must still count and close.
}

// Runs the element's pre-build command if it has one and the build has something to do. The checks
// go from cheap to costly: force or an Always Run setting settles the matter without the dry run.
void BuildDriver::runPreBuildCommand(ProjectElement *element,
                                     const QString &configuration,
                                     Builder *builder,
                                     Idler *idler,
                                     bool force)
{
    if (!m_system->preBuildCommandClass)
        return;
    const QString command
            = userCommandText(m_system, element, m_system->preBuildCommandClass, configuration);
    if (command.trimmed().isEmpty())
        return;
    bool run = force
               || classValue(m_system, element, m_system->preBuildRunControlClass, configuration)
                          == alwaysRun;
    if (!run) {
        // A trial build against a null builder tells whether there is work: a result other than 0
        // means yes. It gets an idler of its own, so that the trial does not count in the progress
        // of the real build.
        NullBuilder dryRun;
        Idler plainIdler;
        run = m_system->buildElement(element, configuration, &dryRun, &plainIdler, dryRunFlags)
              != 0;
    }
    if (!run)
        return;
    const QString directory
            = classValue(m_system, element, m_system->preBuildWorkingDirectoryClass, configuration);
    runUserCommand(element,
                   configuration,
                   builder,
                   idler,
                   command,
                   directory,
                   QStringLiteral("Pre-build command "));
}

// Needs no dry run, unlike the pre-build command: by now somethingBuilt tells whether work was
// done. Without work, only an Always Run setting makes the command run.
void BuildDriver::runPostBuildCommand(ProjectElement *element,
                                      const QString &configuration,
                                      Builder *builder,
                                      Idler *idler,
                                      bool somethingBuilt)
{
    if (!m_system->postBuildCommandClass)
        return;
    const QString command
            = userCommandText(m_system, element, m_system->postBuildCommandClass, configuration);
    if (command.trimmed().isEmpty())
        return;
    const bool run
            = somethingBuilt
              || classValue(m_system, element, m_system->postBuildRunControlClass, configuration)
                         == alwaysRun;
    if (!run)
        return;
    const QString directory = classValue(
            m_system, element, m_system->postBuildWorkingDirectoryClass, configuration);
    runUserCommand(element,
                   configuration,
                   builder,
                   idler,
                   command,
                   directory,
                   QStringLiteral("Post-build command "));
}

// Lists a project, or the projects in a solution's index, with dependencies ahead of their
// dependents and each project once. Null, a file or a folder gives an empty list.
QList<ProjectElement *> BuildDriver::dependencyList(ProjectElement *element,
                                                    const QString &configuration)
{
    QList<ProjectElement *> list;
    QList<ProjectElement *> inProgress;
    if (!element)
        return list;
    if (element->isSolution()) {
        // A QMap iterates in key order, so the projects are taken by name and not by their place
        // in the solution.
        const QMap<QString, ProjectElement *> index = element->nameIndex();
        for (ProjectElement *project : index)
            appendWithDependencies(project, configuration, list, inProgress);
    } else if (element->isProject()) {
        appendWithDependencies(element, configuration, list, inProgress);
    }
    return list;
}

// Lists the project after its dependencies. If A depends on B and B on C, a call for A appends C,
// B, A. If B depends on A instead, the call for B finds A in inProgress and passes over it, which
// gives B, A.
void BuildDriver::appendWithDependencies(ProjectElement *project,
                                         const QString &configuration,
                                         QList<ProjectElement *> &list,
                                         QList<ProjectElement *> &inProgress)
{
    // A project met again while its dependencies are listed closes a cycle: it is listed
    // once, after the projects it depends on that are not part of the cycle.
    if (!project || list.contains(project) || inProgress.contains(project))
        return;
    inProgress.append(project);
    for (ProjectElement *dependency : m_system->dependencyProjects(project, configuration))
        appendWithDependencies(dependency, configuration, list, inProgress);
    inProgress.removeAll(project);
    list.append(project);
}

// Makes the text a begin step carries. For file main.c in project app of solution all it reads
// Building main.c from project app from solution all in configuration Debug, with each name
// quoted. Without a project or solution the name is a quoted empty string, so the sentence keeps
// its shape.
QString
BuildDriver::buildStatusText(ProjectElement *element, const QString &configuration, int flags) const
{
    if (flags & NoStatusText)
        return QString();
    QString verb;
    // CheckOnly outranks the clean flags. Clean alone gives Rebuilding; Cleaning needs both Clean
    // and CleanOnly.
    if (flags & CheckOnly)
        verb = QStringLiteral("Checking");
    else if (!(flags & Clean))
        verb = QStringLiteral("Building");
    else if (flags & CleanOnly)
        verb = QStringLiteral("Cleaning");
    else
        verb = QStringLiteral("Rebuilding");
    QString text = verb + QLatin1Char(' ');
    if (element && (element->isFile() || element->isFolder()))
        text += PunctuationProvider::instance().quoted(name(element))
                + QStringLiteral(" from project ");
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    ProjectElement *solution = project ? project->nearestSolution() : nullptr;
    text += PunctuationProvider::instance().quoted(project ? name(project) : QString())
            + QStringLiteral(" from solution ")
            + PunctuationProvider::instance().quoted(solution ? name(solution) : QString())
            + QStringLiteral(" in configuration ")
            + PunctuationProvider::instance().quoted(configuration);
    return text;
}
