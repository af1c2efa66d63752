// The main window's build commands: build, rebuild, clean, compile one file, cancel, the export
// of the build commands as a script or a makefile, the build status field and the memory
// summary of the built program. The rules live in BuildCommands; here they meet the widgets.
#include "mainwindow/ambrelwindow.h"

#include "build/builddriver.h"
#include "build/exportbuilder.h"
#include "debugger/elfexecutablefile.h"
#include "editors/codeedit.h"
#include "explorer/projectwindow.h"
#include "foundation/fileutils.h"
#include "mainwindow/buildcommandsstate.h"
#include "mainwindow/memorysummarylistviewitem.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "output/outputwindow.h"
#include "projects/idler.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentsettings.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/texticonlabel.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStyle>
#include <QThread>

namespace {

// setBuildErrorCounts passes the picture name of each status slot here. A name outside the four
// below, the empty one included, gives a null pixmap, so a slot may go without a picture.
QPixmap buildStatusPicture(const QString &name)
{
    QStyle::StandardPixmap kind;
    if (name == QLatin1String("error"))
        kind = QStyle::SP_MessageBoxCritical;
    else if (name == QLatin1String("warning"))
        kind = QStyle::SP_MessageBoxWarning;
    else if (name == QLatin1String("information"))
        kind = QStyle::SP_MessageBoxInformation;
    else if (name == QLatin1String("go"))
        kind = QStyle::SP_MediaPlay;
    else
        return QPixmap();
    return QApplication::style()->standardIcon(kind).pixmap(16, 16);
}

// Sets the flag for the time of a scope, so that a second build does not start inside the
// events a running one handles.
class RunningBuild
{
public:
    // The constructor does not look at the flag's old value and the destructor sets it to false
    // instead of restoring it, so two of these must not be nested on one flag. That is why the
    // methods below test m_build->running and return before they create one.
    explicit RunningBuild(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // This runs on an exception too. Without it a build that throws would leave the flag set, and
    // every later build, clean or export would be refused as if one were still running.
    ~RunningBuild() { m_flag = false; }
    // A copy would clear the flag at its own end, while the scope of the first object is still
    // running.
    RunningBuild(const RunningBuild &) = delete;
    RunningBuild &operator=(const RunningBuild &) = delete;

private:
    // Refers to the flag of its owner, which has to outlive this object.
    bool &m_flag;
};

// The list borrows the pointers and the vector keeps ownership, so the list is good only while the
// vector's builders live. runBuild uses it for a single driver call.
QList<Builder *> builderList(const std::vector<std::unique_ptr<AmbrelBuilder>> &builders)
{
    QList<Builder *> list;
    for (const auto &builder : builders)
        list.append(builder.get());
    return list;
}

} // namespace

// Has to run before the other build methods, which use m_build without a null test. The status bar
// must exist by then, and so must the build log if its rows are to lead to their files.
void AmbrelWindow::buildBuildCommands()
{
    m_build = std::make_unique<BuildCommandsState>();
    // The builders below take this object as a raw pointer, so it is made before them and has to
    // outlast them.
    m_build->idler = std::make_unique<AmbrelIdler>(m_buildLog);
    // The builders are numbered from 1; cleanBuild gives its own temporary builder the number 0.
    // They are created once and used again by each build, which resets them first.
    for (int i = 0; i < BuildCommands::maximumBuilders; ++i) {
        m_build->builders.push_back(
                std::make_unique<AmbrelBuilder>(i + 1,
                                                std::make_unique<GccDiagnosticParser>(),
                                                m_buildLog,
                                                m_build->idler.get(),
                                                0));
    }
    // applyStatusBarOptions finds the field among the status bar's children by the name
    // "build-status". The two spellings have to stay the same, or the option would no longer show
    // and hide the field.
    auto *field = new TextIconLabel(m_statusBar, "build-status");
    field->spacing = 4;
    m_build->statusField = field;
    m_statusBar->addPermanentWidget(field);
    // The build log's rows take the user to the file and line they name.
    if (m_buildLog) {
        connect(m_buildLog.data(),
                &BuildLog::locateBookmark,
                this,
                [this](const Bookmark &bookmark) { locateBookmark(bookmark); });
    }
    // Comes last because it needs both m_build and the field: it fills the status slots and the
    // field with the texts for an empty log.
    setBuildErrorCounts(0, 0, 0);
}

// A configuration that was chosen wins. Otherwise it is the first name other than "Common":
// Common, Debug, Release gives Debug, while Common alone gives Common. Without a solution or
// without names the result is an empty string, not an error.
QString AmbrelWindow::buildConfiguration() const
{
    if (!m_buildConfiguration.isEmpty())
        return m_buildConfiguration;
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->hasSolution())
        return QString();
    const QStringList names = system->configurationNames(system->solution(), 4);
    for (const QString &name : names) {
        if (name != QLatin1String("Common"))
            return name;
    }
    return names.value(0);
}

// The result runBuild stored last: the driver's, or 2 when the built program could not be read for
// its memory summary. Cleaning and exporting leave it as it was.
int AmbrelWindow::lastBuildResult() const
{
    return m_build->lastBuildResult;
}

// The reference goes to the stored options themselves, which build assigns anew, so a caller that
// keeps it sees later values. Copy the options to keep a state.
const BuildCommands::Options &AmbrelWindow::buildOptions() const
{
    return m_build->options;
}

// These options are a base and not the last word: build passes them through
// BuildCommands::withBuildOptions together with the environment's options. compileSolutionFile
// does not go through build and uses them as they stand.
void AmbrelWindow::setBuildOptions(const BuildCommands::Options &options)
{
    m_build->options = options;
}

BuildCommands::StatusSlots AmbrelWindow::buildStatusSlots() const
{
    return m_build->statusSlots;
}

// True during a clean or an export as well, since these set the same flag.
bool AmbrelWindow::isBuilding() const
{
    return m_build->running;
}

// build asks here after it knows the plan and before it reads options or touches the log; false
// makes it return without doing anything. This implementation lets every action through.
bool AmbrelWindow::aboutToBuild(int action, bool memorySummary, bool plainSuccessRow)
{
    Q_UNUSED(action)
    Q_UNUSED(memorySummary)
    Q_UNUSED(plainSuccessRow)
    return true;
}

// Null stands for no solution, no explorer, or nothing active or selected. runBuild and the clean
// and export cases of build each test for it, so a caller need not tell these reasons apart.
ProjectElement *AmbrelWindow::buildTarget(BuildCommands::Target target) const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->hasSolution())
        return nullptr;
    ProjectWindow *explorer = ProjectWindow::instance();
    switch (target) {
    case BuildCommands::Target::Solution:
        return system->solution();
    case BuildCommands::Target::ActiveProject:
        return explorer ? explorer->getActiveProject() : nullptr;
    case BuildCommands::Target::Selected:
        return explorer ? explorer->selectedElement() : nullptr;
    }
    return nullptr;
}

// Asks for a memory summary and for no plain success row. buildAndDebug, buildAndRun and
// buildBeforeDebugging call the longer form with both off, and they catch exceptions themselves
// because that form lets them through.
bool AmbrelWindow::build(int action)
{
    // No exception may leave a slot: a cancelled or failed command is a build not done.
    try {
        return build(action, true, false);
    } catch (...) {
        return false;
    }
}

// BuildCommands::plan turns the action number into a kind of work, a target and switches, and
// refuses a number it does not accept before anything has changed. For a run the result tells
// whether the build succeeded. For a clean or an export, true says only that the command was
// carried to its method, as those methods return nothing.
bool AmbrelWindow::build(int action, bool memorySummary, bool plainSuccessRow)
{
    BuildCommands::Plan plan;
    if (!BuildCommands::plan(action, memorySummary, plainSuccessRow, &plan))
        return false;
    // A command that arrives while a build handles events waits for the next one.
    if (m_build->running)
        return false;
    if (!aboutToBuild(action, memorySummary, plainSuccessRow))
        return false;
    // The build options as they stand now.
    m_build->options = BuildCommands::withBuildOptions(
            m_build->options,
            [](int position) {
                // An option the environment does not have counts as false here and as 0 in the
                // number reader below.
                const EnvironmentPropertyValue *option = environmentOption(position);
                return option && option->toBool();
            },
            [](int position) {
                const EnvironmentPropertyValue *option = environmentOption(position);
                return option ? option->toInt() : 0;
            });
    ProjectElement *element = buildTarget(plan.target);
    ProjectSystem *system = ProjectSystem::instance();
    // Here the plan leaves the answer to the element: a project gets a summary, while a solution,
    // a file or a missing element gets none.
    if (plan.memorySummaryForProject)
        plan.memorySummary = element && element->isProject();
    bool started = true;
    switch (plan.kind) {
    case BuildCommands::Kind::Run:
        // No test for a missing element is needed here, as runBuild makes it. A false result is
        // kept rather than returned at once, because the log group below has to be closed after a
        // failed build too.
        started = runBuild(element,
                           plan.batch,
                           plan.rebuild,
                           plan.force,
                           plan.withDependencies,
                           plan.full,
                           plan.memorySummary,
                           plan.plainSuccessRow);
        break;
    case BuildCommands::Kind::Clean:
        if (!element || !system)
            return false;
        // The log is cleared before the group begins; the other way round the group's own row
        // would be wiped out with the rest.
        if (plan.clearLogFirst)
            clearAndShowBuildLog();
        if (plan.inGroup && m_buildLog)
            m_buildLog->beginGroup(plan.groupTitle, 0x100, -1);
        cleanBuild(element, plan.batch, plan.withDependencies);
        if (plan.inGroup && m_buildLog)
            m_buildLog->endGroup();
        break;
    case BuildCommands::Kind::ExportCommands:
        if (!element || !system)
            return false;
        exportBuildCommands(element, plan.batch);
        break;
    case BuildCommands::Kind::ExportMakefile:
        if (!element || !system)
            return false;
        exportMakefile(element);
        break;
    }
    // This is not the group of the clean case, which has closed its own by now. The plan asks for
    // it separately.
    if (plan.closeGroupAfter && m_buildLog)
        m_buildLog->endGroup(QString(), QString());
    return started;
}

bool AmbrelWindow::compileFileClicked()
{
    CodeEdit *editor = currentCodeEdit();
    return editor && compileFile(editor->fileName());
}

// A file type with its own compile function goes first and needs no solution. Any other file is
// compiled as a member of the solution.
bool AmbrelWindow::compileFile(const Path &path)
{
    if (const FileType *type = fileTypeFor(path); type && type->compile)
        return type->compile(path);
    return compileSolutionFile(path);
}

// Goes straight to runBuild: there is no plan, aboutToBuild is not asked and the environment's
// build options are not read again. The file must belong to the solution under the current
// configuration.
bool AmbrelWindow::compileSolutionFile(const Path &path)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->hasSolution())
        return false;
    ProjectElement *file
            = system->findElementByPath(system->solution(), buildConfiguration(), path);
    if (!file) {
        m_statusBar->error(
                QStringLiteral("%1 is not a file of the solution.").arg(path.toString()));
        return false;
    }
    if (m_build->running)
        return false;
    // In order: no batch, no rebuild, force, no dependencies, full, no memory summary, no plain
    // success row.
    return runBuild(file, false, false, true, false, true, false, false);
}

// Works in three stages. First come the checks and questions, which may return with nothing
// changed in the log or the state. Then the driver runs with the running flag set and state 1.
// Last, the rows of the log are counted, the summary row is added and the state goes back to 0.
// Results 0 and 1 count as success and give true; 2 marks a failure.
bool AmbrelWindow::runBuild(ProjectElement *element,
                            bool batch,
                            bool rebuild,
                            bool force,
                            bool withDependencies,
                            bool full,
                            bool memorySummary,
                            bool plainSuccessRow)
{
    // Taken before the saving and the questions below, so the start time given to the success row
    // lies before them.
    const QDateTime start = QDateTime::currentDateTime();
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->hasSolution() || !element || m_build->running)
        return false;
    // The state is a single number, and the setState(1) and setState(0) of a build would overwrite
    // that of the debugging session. So the build is refused before anything is saved.
    if (m_state == 2 || m_state == 3) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                BuildCommands::buildWhileDebuggingHeading(),
                                BuildCommands::buildWhileDebuggingText(),
                                AmbrelDialog::Ok);
        return false;
    }
    // Every changed document is built as the user sees it: one that cannot be saved stops
    // the build, and the user learns which.
    if (Edit *unsaved = BuildCommands::saveModified(editorList())) {
        m_statusBar->error(BuildCommands::unsavedFileText(unsaved->fileName().toString()));
        return false;
    }
    if (!system->hasSolution())
        return false;
    ProjectWindow *explorer = ProjectWindow::instance();
    // The saving is skipped when the option is off or there is no explorer. A save that fails or
    // is declined ends the build here.
    if (m_build->options.saveSolutionFirst && explorer && !explorer->saveSolution())
        return false;
    // The solution may have been closed while a question was open.
    if (!system->hasSolution())
        return false;
    // The packages the solution needs are asked for once, before its first build.
    checkPackageDependencies();
    if (!system->hasSolution())
        return false;

    // Set after the checks, so their early returns leave no build marked as running. From here on
    // the destructor clears the flag, also when the driver throws.
    RunningBuild running(m_build->running);
    // A cancelOperation from before this build leaves the mark set, and it must not count against
    // the new one.
    m_build->operationCancelled = false;
    // The wish to keep the log holds for one build: the mark is taken back below, and the next
    // build clears the log unless it is set again.
    if (!m_build->keepBuildLog)
        clearAndShowBuildLog();
    m_build->keepBuildLog = false;
    // The explorer's sizes compare with those of this build from now on.
    if (explorer)
        explorer->applyBuildStatus();
    // The driver and all the builders get the same word. The builders live on from the last build,
    // so each is reset before it receives its flags.
    const int flags = BuildCommands::flagWord(rebuild, force, full, m_build->options);
    for (const auto &builder : m_build->builders) {
        builder->reset();
        builder->setBuildFlags(flags);
    }
    setState(1);
    // Comes after setState(1), because setBuildErrorCounts reads the state to choose the slots and
    // the tip.
    setBuildErrorCounts(0, 0, 0);
    // Bit 0x1 asks for the old outputs to go, and this has to happen before the driver looks at
    // them.
    if ((flags & 0x1) && explorer)
        explorer->cleanOutputFiles(element, true);
    const int jobs = BuildCommands::jobCount(m_build->options.jobs, QThread::idealThreadCount());
    // Read once, so that the driver and the memory summary speak of the same configuration even if
    // the choice changes while the build handles events.
    const QString configuration = buildConfiguration();
    BuildDriver driver(system);
    int result = driver.build(element,
                              configuration,
                              jobs,
                              builderList(m_build->builders),
                              m_build->idler.get(),
                              flags,
                              withDependencies,
                              batch);

    // A program whose output cannot be read for its memory summary did not build as it
    // should: the run fails, with the reason, rather than reading "Build complete".
    if ((result == 0 || result == 1) && memorySummary) {
        const QString failure = memorySummaryFailure(element, configuration);
        if (!failure.isEmpty()) {
            if (m_buildLog)
                m_buildLog->addMessage(QStringLiteral("No memory usage summary: %1").arg(failure),
                                       0);
            // Set before the result is stored and the summary row is chosen, so both report the
            // failure.
            result = 2;
        }
    }

    // The counts come from the top-level rows of the log and not from the builders. When
    // keepBuildLog spared an older log, its rows are counted too. Rows that are no BuildLogItem
    // add to the number of rows alone, and without a log all four stay 0.
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int rows = 0;
    if (m_buildLog) {
        m_buildLog->setBuildEnded(true);
        for (Q3ListViewItem *item = m_buildLog->listView()->firstChild(); item;
             item = item->nextSibling()) {
            ++rows;
            if (auto *row = dynamic_cast<BuildLogItem *>(item)) {
                // A fatal error is counted among the errors already.
                errors += row->errorCount();
                warnings += row->warningCount();
                notes += row->noteCount();
            }
        }
    }
    m_build->lastBuildResult = result;
    const BuildCommands::SummaryRow summary
            = BuildCommands::summaryRow(result, memorySummary, plainSuccessRow);
    if (m_buildLog) {
        BuildLogItem *row = nullptr;
        switch (summary.kind) {
        case BuildCommands::SummaryRow::Message:
            row = m_buildLog->addMessage(summary.text, summary.flags);
            if (summary.terminated)
                m_buildLog->terminated(row);
            break;
        case BuildCommands::SummaryRow::Error:
            row = m_buildLog->addError(summary.text, summary.flags);
            // The row is finished at once; what it reports is a failure, not a completion.
            if (row)
                row->setStatusText(QStringLiteral("Failed"));
            break;
        case BuildCommands::SummaryRow::Success:
            // The counted form also gets the start time and the number of rows. With 12 rows and 2
            // warnings, addSuccess receives 12 and the row is then given 2; with no warnings its
            // warning count is left alone.
            if (summary.counted) {
                row = m_buildLog->addSuccess(summary.text, summary.flags, start, rows);
                if (row && warnings > 0)
                    row->setWarningCount(warnings);
            } else {
                row = m_buildLog->addSuccess(summary.text, summary.flags);
            }
            break;
        }
    }
    // The field shows the counts of every run that ended, not only of a complete one: a
    // failed build would otherwise go on reading " Building ".
    setState(0);
    setBuildErrorCounts(errors, warnings, notes);

    for (CodeEdit *editor : codeEditList())
        editor->updateBuildMarks();
    // A build may write files that editors show: each editor looks at its file again.
    refreshEditors();
    // Result 0 is a success as well, but only 1 drops the loaded program. It is dropped before the
    // signals go out, so that windows which redraw do not read the old one.
    if (result == 1) {
        invalidateExecutableFile();
        emit_invalidateDisplayWindows();
        emit_invalidateMemoryWindows();
    }
    // Runs after the summary row was added, so the memory row stands below it. The file is opened
    // a second time here, and if that fails now, the method still returns false.
    if ((result == 0 || result == 1) && memorySummary && !addMemorySummary(element, configuration))
        result = 2;
    emit message(summary.text);
    m_locateTarget = m_outputWindow;
    if (result == 2 && m_buildLog) {
        m_buildLog->scrollToTop();
        if (m_build->options.goToFirstError)
            m_buildLog->locateNext();
    }
    // The build's outputs show in the explorer.
    if (explorer)
        explorer->refresh();
    return result == 0 || result == 1;
}

// Uses a builder and an idler of its own, so the builders kept in m_build and their flags stay
// untouched. The log is neither cleared nor grouped here; build does that around the call when its
// plan says so.
void AmbrelWindow::cleanBuild(ProjectElement *element, bool batch, bool withDependencies)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || m_build->running)
        return;
    RunningBuild running(m_build->running);
    setState(1);
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->cleanOutputFiles(element, true);
    AmbrelIdler idler(m_buildLog);
    const int flags = BuildCommands::cleanFlags(m_build->options);
    AmbrelBuilder builder(0, std::make_unique<GccDiagnosticParser>(), m_buildLog, &idler, flags);
    BuildDriver driver(system);
    // One job, as there is one builder to give work to.
    driver.build(
            element, buildConfiguration(), 1, {&builder}, &idler, flags, withDependencies, batch);
    if (m_buildLog)
        m_buildLog->addSuccess(QStringLiteral("Cleaned"), 0x1002000);
    // The state goes back before the counts are set, or the field would go on saying that a build
    // is running.
    setState(0);
    setBuildErrorCounts(0, 0, 0);
}

// Each call makes a new parser, whose ownership passes to the ExportBuilder of that export.
std::unique_ptr<DiagnosticParser> AmbrelWindow::createExportHelper()
{
    return std::make_unique<GccDiagnosticParser>();
}

// Drives a normal pass over the element and its dependencies, but with an ExportBuilder that
// gathers lines. They end in a new text editor, and this method saves no file itself.
void AmbrelWindow::exportBuildCommands(ProjectElement *element, bool batch)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || m_build->running)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared outside the block below because the lines outlive the exporter. The block ends
    // before the editor is made, so the running flag is clear again by then.
    QStringList lines;
    {
        RunningBuild running(m_build->running);
        setState(1);
        ExportBuilder exporter(createExportHelper(), ExportBuilder::CommandList);
        Idler idler;
        BuildDriver driver(system);
        driver.build(element,
                     buildConfiguration(),
                     1,
                     {&exporter},
                     &idler,
                     BuildCommands::exportFlags(m_build->options),
                     true,
                     batch);
        lines = exporter.lines();
        setState(0);
    }
    QApplication::restoreOverrideCursor();
    // Joining puts a line feed between the lines and the last one is added by hand: the lines a
    // and b give "a\nb\n".
    if (CodeEdit *editor = createNewTextEdit(QStringLiteral("File%1.txt")))
        editor->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// The file lies in the project's directory under the element's name: directory /work/app and
// element blinky give /work/app/blinky.mak. A makefile already open in a code editor is changed
// through that editor, without a question; otherwise the file is written and then opened.
void AmbrelWindow::exportMakefile(ProjectElement *element)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || m_build->running)
        return;
    const QString fileName = system->projectDirectory(element) + QLatin1Char('/')
                             + system->elementName(element) + QStringLiteral(".mak");
    auto *shown = dynamic_cast<CodeEdit *>(findEditor(Path(fileName)));
    // A makefile on disk that no editor shows is the user's: it is replaced only when asked.
    if (!shown && QFileInfo::exists(fileName)
        && AmbrelMessageBox::popup(AmbrelMessageBox::Question,
                                   this,
                                   QString(),
                                   QStringLiteral("Export Makefile"),
                                   QStringLiteral("%1 already exists. Do you want to replace it?")
                                           .arg(fileName.toHtmlEscaped()),
                                   AmbrelDialog::Yes | AmbrelDialog::Default,
                                   AmbrelDialog::No | AmbrelDialog::Escape)
                   != AmbrelDialog::Yes) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList lines;
    {
        RunningBuild running(m_build->running);
        setState(1);
        ExportBuilder exporter(createExportHelper(), ExportBuilder::Makefile);
        Idler idler;
        BuildDriver driver(system);
        const QString configuration = buildConfiguration();
        // The list already holds the dependencies, so each project is built without them; with
        // them, shared ones would come up more than once. One exporter gathers across all the
        // calls, and makefile() is read after the last.
        for (ProjectElement *project : driver.dependencyList(element, configuration)) {
            driver.build(project,
                         configuration,
                         1,
                         {&exporter},
                         &idler,
                         BuildCommands::exportFlags(m_build->options),
                         false,
                         false);
        }
        lines = exporter.makefile();
        setState(0);
    }
    QApplication::restoreOverrideCursor();
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Writing the file behind an open editor would leave the two with different contents, so the
    // text goes into the editor, which saves it.
    if (shown) {
        shown->setText(text);
        if (!shown->save())
            m_statusBar->error(QStringLiteral("%1 could not be saved.").arg(fileName));
        return;
    }
    // A link or a FIFO standing under the name is replaced, never written through or opened.
    if (!saveFileWhole(fileName, text.toUtf8())) {
        m_statusBar->error(QStringLiteral("%1 could not be saved.").arg(fileName));
        return;
    }
    openTextFile(Path(fileName));
}

namespace {

// The program file whose memory a build sums up: empty for no project, a library or a project
// without an output file.
QString memorySummaryFile(ProjectElement *element, const QString &configuration)
{
    // memorySummaryFailure and addMemorySummary both ask here, so they agree on which elements
    // have a summary.
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || !element->isProject())
        return QString();
    // A library is no program: it has no memory to sum up.
    if (system->propertyValue(element, system->projectTypeClass, configuration)
        == QLatin1String("Library"))
        return QString();
    return system->targetPath(element, configuration, true);
}

} // namespace

// An empty string means no failure, also for an element without a summary. When opening fails
// without a reason the file name is returned instead, so a failure cannot be taken for success.
QString AmbrelWindow::memorySummaryFailure(ProjectElement *element,
                                           const QString &configuration) const
{
    const QString fileName = memorySummaryFile(element, configuration);
    if (fileName.isEmpty())
        return QString();
    QString error;
    if (ElfExecutableFile::open(fileName, error, ElfExecutableFile::Reading::Headers))
        return QString();
    return error.isEmpty() ? fileName : error;
}

// False is kept for a program that should be there and cannot be read. Nothing to sum up, no log,
// or no segments or sections is no failure and gives true.
bool AmbrelWindow::addMemorySummary(ProjectElement *element, const QString &configuration)
{
    const QString fileName = memorySummaryFile(element, configuration);
    if (fileName.isEmpty() || !m_buildLog)
        return true;
    QString error;
    std::unique_ptr<ElfExecutableFile> program
            = ElfExecutableFile::open(fileName, error, ElfExecutableFile::Reading::Headers);
    // The build made no program that can be read: that is a failure, not a summary to skip.
    if (!program) {
        m_buildLog->addMessage(QStringLiteral("No memory usage summary: %1")
                                       .arg(error.isEmpty() ? fileName : error),
                               0);
        return false;
    }
    SegmentInformationList segments;
    collectSegmentInformation(program.get(), element, configuration, segments);
    SegmentInformationList sections;
    program->sections(sections);
    if (segments.empty() || sections.empty())
        return true;
    const QList<MemorySummaryEntry> entries = MemorySummary::entries(segments, sections);
    Q3ListView *view = m_buildLog->listView();
    // The new row is inserted after a given one, so the last top-level row is looked up first; in
    // an empty log that is null. The view is the row's parent and deletes it.
    Q3ListViewItem *last = view->firstChild();
    while (last && last->nextSibling())
        last = last->nextSibling();
    auto *row = new MemorySummaryListViewItem(view, last, entries);
    view->ensureItemVisible(row);
    view->setSelected(row, true);
    return true;
}

// Stops the processes of the builders kept in m_build and marks the project system as cancelled. A
// clean or an export works with a builder of its own, which is not in this list, so for those just
// the mark is set.
void AmbrelWindow::cancelBuild()
{
    for (const auto &builder : m_build->builders)
        builder->stopProcess();
    if (ProjectSystem *system = ProjectSystem::instance())
        system->buildCancelled = true;
}

// The mark is set in any state, while a build is stopped only in state 1, which builds, cleans and
// exports set while they run.
void AmbrelWindow::cancelOperation()
{
    m_build->operationCancelled = true;
    if (m_state == 1)
        cancelBuild();
}

// All this does is put the last result back to 0, so that lastBuildResult no longer tells of an
// earlier failure.
void AmbrelWindow::enableBackgroundBuild()
{
    m_build->lastBuildResult = 0;
}

// The log is cleared whatever the options say; showTranscript decides only whether the pane is
// brought up as well.
void AmbrelWindow::clearAndShowBuildLog()
{
    if (!m_buildLog)
        return;
    m_buildLog->clear();
    if (m_outputWindow && m_build->options.showTranscript) {
        m_outputWindow->showPane(QStringLiteral("&Transcript"));
        showWindow(m_outputWindow, false);
    }
}

// Reads m_state, so a caller that changes the state has to do it first. The slots are worked out
// before the test for the field, so buildStatusSlots answers without one. In state 0, the counts
// 2, 1 and 0 give a tip naming 2 errors, 1 warning and 0 notes; in state 1 the tip says that a
// build is running, whatever the counts.
void AmbrelWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    m_build->statusSlots = BuildCommands::statusSlots(errors, warnings, notes, m_state);
    TextIconLabel *field = m_build->statusField;
    if (!field)
        return;
    for (int i = 0; i < 3; ++i) {
        field->setText(i, m_build->statusSlots[size_t(i)].text);
        field->setPixmap(i, buildStatusPicture(m_build->statusSlots[size_t(i)].picture));
    }
    // The field's pictures say little by themselves: the tip says what they count.
    if (m_state == 1) {
        field->setToolTip(tr("A build is running"));
    } else if (errors || warnings || notes) {
        field->setToolTip(tr("The build log holds %1 error(s), %2 warning(s) and %3 note(s); "
                             "F4 goes to the next")
                                  .arg(errors)
                                  .arg(warnings)
                                  .arg(notes));
    } else {
        field->setToolTip(tr("No errors or warnings in the build log; F7 builds the active "
                             "project"));
    }
    // New texts can need another width, so the layout has to ask for the size again; update alone
    // would repaint within the old one.
    field->updateGeometry();
    field->update();
}
