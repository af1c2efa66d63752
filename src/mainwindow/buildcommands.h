#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

class Edit;

// The rules of the main window's build commands, kept apart from the window so that they are
// tested without widgets: what each numbered build action does, the flag word a build gets,
// how many builders run, the summary row a run ends with and the build status field's slots.
namespace BuildCommands {

// Every build runs on at most this many builders, one child process each.
constexpr int maximumBuilders = 128;

// What an action builds: the solution, the explorer's active project or its selected row.
enum class Target { Solution, ActiveProject, Selected };
// What an action does with its element.
enum class Kind { Run, Clean, ExportCommands, ExportMakefile };

// One build action, as the window carries it out.
struct Plan
{
    Target target = Target::Solution;
    Kind kind = Kind::Run;
    bool batch = false;
    bool rebuild = false;
    bool force = false;
    bool withDependencies = false;
    bool full = true;
    bool memorySummary = false;
    bool plainSuccessRow = false;
    // The memory summary is asked for when the selected element is a project.
    bool memorySummaryForProject = false;
    // The build log is cleared (and shown) before a clean.
    bool clearLogFirst = false;
    // A build-log group is opened around a clean with this title.
    bool inGroup = false;
    QString groupTitle;
    // The current build-log group is closed afterwards.
    bool closeGroupAfter = false;
};

// The plan of the build action number, given the two flags of build(int,bool,bool); false for
// a number outside 0 to 29.
bool plan(int action, bool memorySummary, bool plainSuccessRow, Plan *out);

// The environment options a build reads.
struct Options
{
    bool saveSolutionFirst = true;
    // The project system's flag options (0x80, 0x400, 0x800, 0x1000) and the inverted one
    // (0x8 while it is off).
    bool keepGoing = false;
    bool systemHeaders = false;
    bool echoCommands = false;
    bool projectsAsOneStep = false;
    bool invertedOption = false;
    // 0: one builder per processor.
    int jobs = 0;
    bool goToFirstError = false;
    bool showTranscript = false;
};

// The options with the project system's flag options as the environment sets them; on
// answers whether the Boolean environment option of a position is on.
Options withFlagOptions(Options options, const std::function<bool(int)> &on);
// The flag options, and the save, first-error and job-count options, from the environment's
// Boolean (on) and integer (number) options.
Options withBuildOptions(Options options,
                         const std::function<bool(int)> &on,
                         const std::function<int(int)> &number);
int flagWord(bool rebuild, bool force, bool full, const Options &options);
// 0x7, or 0x407 with the system-headers option.
int cleanFlags(const Options &options);
// 0xA, or 0x40A with the system-headers option.
int exportFlags(const Options &options);
// The builders a build runs on: the option when it is set, else the processor count, always
// between 1 and maximumBuilders.
int jobCount(int option, int processors);

// The row a build run ends with.
struct SummaryRow
{
    enum Kind { Message, Error, Success };
    QString text;
    Kind kind = Message;
    int flags = 0;
    // The row is marked terminated.
    bool terminated = false;
    // The row carries the counts of the run (start time, steps, warnings).
    bool counted = false;
};
SummaryRow summaryRow(int result, bool memorySummary, bool plainSuccessRow);

// One slot of the build status field: its text and the name of its picture ("error",
// "warning", "information", "go"; empty for none).
struct StatusSlot
{
    QString text;
    QString picture;
    bool operator==(const StatusSlot &other) const
    {
        return text == other.text && picture == other.picture;
    }
};
using StatusSlots = std::array<StatusSlot, 3>;
// The error, warning and note slots for the counts, in the run state.
StatusSlots statusSlots(int errors, int warnings, int notes, int state);

// Saves the modified editors in order and stops at the first that cannot be saved: that one
// is returned; null when every editor was saved.
Edit *saveModified(const QList<Edit *> &editors);

// The texts the window shows.
QString buildWhileDebuggingHeading();
QString buildWhileDebuggingText();
QString unsavedFileText(const QString &file);

} // namespace BuildCommands
