/*
 * Turns build command numbers into plans, option settings into flag words, and build results into
 * the rows and status slots shown to the user. A plan starts from a small helper that sets target
 * and kind, and the chosen case then adds its switches. Options are filled through lookup
 * functions given by the caller, and flagWord, cleanFlags and exportFlags pack them into bits.
 * Nothing is remembered between calls; apart from saveModified, which saves editors, the functions
 * only compute values from their arguments.
 */
#include "mainwindow/buildcommands.h"

#include "editors/edit.h"
#include "properties/environmentoptions.h"

#include <QtGlobal>

#include <algorithm>

namespace BuildCommands {

namespace {

// The base of every plan: fields not set here or by a case keep the defaults of Plan.
Plan run(Target target)
{
    Plan plan;
    plan.target = target;
    return plan;
}

Plan clean(Target target, bool batch, bool withDependencies, bool clearLog)
{
    Plan plan = run(target);
    plan.kind = Kind::Clean;
    plan.batch = batch;
    plan.withDependencies = withDependencies;
    plan.clearLogFirst = clearLog;
    return plan;
}

Plan exportCommands(Target target, bool batch)
{
    Plan plan = run(target);
    plan.kind = Kind::ExportCommands;
    plan.batch = batch;
    return plan;
}

} // namespace

// An unknown action returns false and leaves the output untouched. A null output is allowed, which
// makes the call a plain test of whether the number is known. The two summary arguments matter
// only to action 7, which takes both, and action 8, which takes memorySummary.
bool plan(int action, bool memorySummary, bool plainSuccessRow, Plan *out)
{
    Plan p;
    switch (action) {
    case 0:
        p = run(Target::Solution);
        break;
    case 1:
        p = run(Target::Solution);
        // Wherever a case sets rebuild it sets force as well; actions 15 and 16 set force alone.
        p.rebuild = p.force = true;
        break;
    case 2:
        p = clean(Target::Solution, false, false, true);
        break;
    case 3:
        p = run(Target::Solution);
        p.batch = p.withDependencies = true;
        break;
    case 4:
        p = run(Target::Solution);
        p.batch = p.rebuild = p.force = p.withDependencies = true;
        break;
    case 5:
        p = clean(Target::Solution, true, false, true);
        p.inGroup = true;
        break;
    case 6:
        p = exportCommands(Target::Solution, true);
        break;
    case 7:
        p = run(Target::ActiveProject);
        p.withDependencies = true;
        p.memorySummary = memorySummary;
        p.plainSuccessRow = plainSuccessRow;
        break;
    case 8:
        p = run(Target::ActiveProject);
        p.rebuild = p.force = p.withDependencies = true;
        p.memorySummary = memorySummary;
        break;
    case 9:
        p = clean(Target::ActiveProject, false, true, true);
        break;
    case 10:
        p = run(Target::ActiveProject);
        p.batch = p.withDependencies = true;
        break;
    case 11:
        p = run(Target::ActiveProject);
        p.batch = p.rebuild = p.force = p.withDependencies = true;
        p.closeGroupAfter = true;
        break;
    case 12:
        p = clean(Target::ActiveProject, true, true, true);
        p.inGroup = true;
        p.groupTitle = QStringLiteral("Batch clean active project");
        break;
    case 13:
        p = exportCommands(Target::ActiveProject, true);
        p.closeGroupAfter = true;
        break;
    case 14:
        p = run(Target::ActiveProject);
        p.withDependencies = p.plainSuccessRow = true;
        break;
    case 15:
        p = run(Target::Selected);
        p.force = true;
        break;
    case 16:
        p = run(Target::Selected);
        p.force = true;
        // The one case that clears full. Given to flagWord with force set and all options off, it
        // yields 0x2 + 0x8 + 0x10 = 0x1A.
        p.full = false;
        p.memorySummaryForProject = true;
        break;
    case 17:
        p = run(Target::Selected);
        p.withDependencies = p.memorySummaryForProject = true;
        break;
    case 18:
        p = run(Target::Selected);
        p.rebuild = p.force = p.withDependencies = p.memorySummaryForProject = true;
        break;
    case 19:
        p = clean(Target::Selected, false, true, true);
        break;
    case 20:
    case 28:
        p = exportCommands(Target::Selected, false);
        break;
    case 21:
        p = run(Target::Selected);
        p.batch = p.withDependencies = true;
        break;
    case 22:
        p = run(Target::Selected);
        p.batch = p.rebuild = p.force = p.withDependencies = true;
        break;
    case 23:
        p = clean(Target::Selected, true, true, true);
        break;
    case 24:
        p = exportCommands(Target::Selected, true);
        break;
    case 25:
        p = run(Target::Selected);
        break;
    case 26:
        p = run(Target::Selected);
        p.rebuild = p.force = true;
        break;
    case 27:
        // The only clean that keeps the existing log; every other one clears it first.
        p = clean(Target::Selected, false, false, false);
        break;
    case 29:
        p = run(Target::Selected);
        // Starts as an ordinary run, so the kind has to be replaced afterwards.
        p.kind = Kind::ExportMakefile;
        p.closeGroupAfter = true;
        break;
    default:
        return false;
    }
    if (out)
        *out = p;
    return true;
}

// Works on a copy and sets four fields; the rest, such as invertedOption and jobs, keep the
// caller's values. The lookup must hold a function, as calling an empty std::function throws.
Options withFlagOptions(Options options, const std::function<bool(int)> &on)
{
    options.keepGoing = on(EnvironmentOption::BuildKeepGoing);
    options.systemHeaders = on(EnvironmentOption::BuildSystemHeaders);
    options.echoCommands = on(EnvironmentOption::BuildEchoCommands);
    options.projectsAsOneStep = on(EnvironmentOption::BuildAsOneStep);
    return options;
}

Options withBuildOptions(Options options,
                         const std::function<bool(int)> &on,
                         const std::function<int(int)> &number)
{
    options = withFlagOptions(options, on);
    options.saveSolutionFirst = on(EnvironmentOption::BuildSaveSolutionFirst);
    options.goToFirstError = on(EnvironmentOption::BuildGoToFirstError);
    // Negative numbers become 0, which jobCount reads as a request for the processor count.
    options.jobs = std::max(number(EnvironmentOption::BuildJobs), 0);
    return options;
}

// Each condition owns one bit, so the order of the tests doesn't matter. Two bits work the other
// way round: 0x8 is set when invertedOption is off, and 0x10 when full is false. A full, forced
// rebuild with only keepGoing on gives 0x1 + 0x2 + 0x8 + 0x80 = 0x8B.
int flagWord(bool rebuild, bool force, bool full, const Options &options)
{
    int flags = 0;
    if (rebuild)
        flags |= 0x1;
    if (force)
        flags |= 0x2;
    if (!options.invertedOption)
        flags |= 0x8;
    if (!full)
        flags |= 0x10;
    if (options.keepGoing)
        flags |= 0x80;
    if (options.systemHeaders)
        flags |= 0x400;
    if (options.echoCommands)
        flags |= 0x800;
    if (options.projectsAsOneStep)
        flags |= 0x1000;
    return flags;
}

int cleanFlags(const Options &options)
{
    // 0x400 is the same system headers bit as in flagWord, added to a fixed 0x7. No other option
    // has an effect.
    return options.systemHeaders ? 0x407 : 0x7;
}

int exportFlags(const Options &options)
{
    // The fixed part 0xA is 0x2 + 0x8, set here whatever invertedOption says; only the system
    // headers bit varies.
    return options.systemHeaders ? 0x40A : 0xA;
}

int jobCount(int option, int processors)
{
    // A positive option wins over the processor count, then the result is held between 1 and
    // maximumBuilders. Option 0 with a processor count of 0 still gives one job.
    return qBound(1, option > 0 ? option : processors, maximumBuilders);
}

SummaryRow summaryRow(int result, bool memorySummary, bool plainSuccessRow)
{
    // True only when neither argument is set. It adds 0x1000000 to the flags of the two success
    // rows, so 0x46000 becomes 0x1046000; the failed and terminated rows ignore it.
    const bool plain = !memorySummary && !plainSuccessRow;
    SummaryRow row;
    switch (result) {
    case 3:
        row.text = QStringLiteral("Build terminated");
        row.kind = SummaryRow::Message;
        row.flags = 0x2002100;
        row.terminated = true;
        break;
    case 2:
        row.text = QStringLiteral("Build failed");
        row.kind = SummaryRow::Error;
        row.flags = 0x2002100;
        break;
    case 1:
        row.text = QStringLiteral("Build complete");
        row.kind = SummaryRow::Success;
        row.flags = plain ? 0x1046000 : 0x46000;
        row.counted = true;
        break;
    // Any result other than 1, 2 or 3 ends here, and unlike a completed build it isn't marked as
    // counted.
    default:
        row.text = QStringLiteral("Build up to date");
        row.kind = SummaryRow::Success;
        row.flags = plain ? 0x1002100 : 0x2100;
        break;
    }
    return row;
}

// The slots have fixed places: errors, warnings, notes. Warnings alone still fill the error slot,
// so 0 errors and 3 warnings show " 0 " and " 3 ", while errors alone leave the warning slot
// empty.
StatusSlots statusSlots(int errors, int warnings, int notes, int state)
{
    StatusSlots result;
    const auto count = [](int n) {
        return QStringLiteral(" %1 ").arg(n);
    };
    if (errors || warnings) {
        result[0] = {count(errors), QStringLiteral("error")};
        if (warnings)
            result[1] = {count(warnings), QStringLiteral("warning")};
    }
    if (notes)
        result[2] = {count(notes), QStringLiteral("information")};
    // The state is looked at only when all three counts are zero; a single note is enough to keep
    // the "go" picture away.
    if (!errors && !warnings && !notes) {
        result[0].picture = QStringLiteral("go");
        if (state == 1)
            result[0].text = QStringLiteral(" Building ");
    }
    return result;
}

// Returns the first editor that could not be saved, or null when none failed. Saving stops at that
// editor: those before it stay saved, those after it are not tried. Null entries and unmodified
// editors are skipped.
Edit *saveModified(const QList<Edit *> &editors)
{
    for (Edit *editor : editors) {
        if (editor && editor->isModified() && !editor->save())
            return editor;
    }
    return nullptr;
}

QString buildWhileDebuggingHeading()
{
    return QStringLiteral("Build cancelled");
}

QString buildWhileDebuggingText()
{
    return QStringLiteral("You cannot build while debugging.");
}

// The file name is inserted as given, so a caller that shows this as rich text has to escape it.
QString unsavedFileText(const QString &file)
{
    return QStringLiteral("The build was stopped: %1 could not be saved.").arg(file);
}

} // namespace BuildCommands
