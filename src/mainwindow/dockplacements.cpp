/*
 * Answers where a dock window starts, whether it starts shown, and how the main window's splitters
 * share their room. A window is looked up by object name in one constant table, and the
 * perspective then picks the column; the splitter shares are chosen by plain comparisons instead.
 * Nothing is stored between calls, so the functions can be called in any order and the same
 * arguments give the same answer.
 */
#include "mainwindow/dockplacements.h"

namespace {

// A cell joins marker and group name in one text: "^Left" is the active window of group Left,
// "*Left" is shown there, and "Left" belongs there but starts hidden. The pointers refer to string
// literals, so nothing has to be freed.
struct Placement
{
    const char *objectName;
    const char *standard;
    const char *debug;
    const char *welcome;
};

// clang-format off
const Placement placements[] = {
    // object name           Standard        Debug           Welcome
    {"ProjectWindow",        "^Left",        "*Left",        "Left"},
    {"windows-window",       "*Left",        "Left",         "Left"},
    {"bookmarks-window",     "*Left",        "*Left",        "Left"},
    {"outline-window",       "^Right",       "Right",        "Right"},
    {"source-browser",       "*Right",       "Right",        "Right"},
    {"Help",                 "Right",        "Right",        "*Right"},
    {"web-browser",          "Edit",         "Edit",         "*Edit"},
    {"output-window",        "^Bottom",      "*Bottom",      "Bottom"},
    {"find-window",          "*Bottom",      "Bottom",       "Bottom"},
    {"references-window",    "*Bottom",      "Bottom",       "Bottom"},
    {"terminal-emulator",    "*Bottom",      "*Bottom",      "Bottom"},
    {"DownloadsWindow",      "Bottom",       "Bottom",       "*Bottom"},
    {"dashboard",            "Edit",         "Edit",         "^Edit"},
    {"Breakpoints",          "Bottom",       "*Bottom",      "Bottom"},
    {"watch-window",         "Right",        "^Right",       "Right"},
    {"locals-window",        "Right",        "*Right",       "Right"},
    {"Call Stack",           "Bottom",       "^Bottom",      "Bottom"},
    {"Disassembly",          "Right",        "*Right",       "Right"},
    {"Threads",              "Bottom",       "*Bottom",      "Bottom"},
    {"Registers",            "Right",        "*Right",       "Right"},
    {"MemoryWindow",         "Bottom",       "*Bottom",      "Bottom"},
    {"Symbols",              "Right",        "Right",        "Right"},
    {"Call Graph",           "Right",        "Right",        "Right"},
    {"immediate-window",     "Bottom",       "*Bottom",      "Bottom"},
    {"Execution Counts",     "Bottom",       "Bottom",       "Bottom"},
    {"Trace",                "Bottom",       "Bottom",       "Bottom"},
    {"FrameBufferWindow",    "Right",        "Right",        "Right"},
};
// clang-format on

const Placement *find(const QString &objectName)
{
    // The first row with the name wins, so a second row for the same window would have no effect.
    // The comparison is case-sensitive: "Call Stack" is found, "call stack" is not.
    for (const Placement &row : placements) {
        if (objectName == QLatin1String(row.objectName))
            return &row;
    }
    return nullptr;
}

} // namespace

namespace DockPlacements {

// For example, "watch-window" gives "^Right" in Debug and "Right" in Standard.
QString placement(const QString &objectName, const QString &perspective)
{
    const Placement *row = find(objectName);
    if (!row)
        return QString();
    if (perspective == QLatin1String("Debug"))
        return QString::fromLatin1(row->debug);
    if (perspective == QLatin1String("Welcome"))
        return QString::fromLatin1(row->welcome);
    // The Standard column serves every perspective name that got this far. Hide Docks drops one
    // leading marker: "^Bottom" becomes "Bottom", while "Right" is copied whole from position 0.
    const QString standard = QString::fromLatin1(row->standard);
    // Hide Docks keeps each window's group from Standard, hidden.
    if (perspective == QLatin1String("Hide Docks"))
        return standard.mid(
                standard.startsWith(QLatin1Char('*')) || standard.startsWith(QLatin1Char('^')) ? 1
                                                                                               : 0);
    return standard;
}

bool knows(const QString &objectName)
{
    return find(objectName) != nullptr;
}

// Each list holds one share per pane, in pane order, and adds up to 1. Whoever changes a share has
// to take the difference from another.
QList<float> splitterProportions(const QString &splitter, const QString &perspective)
{
    const bool debug = perspective == QLatin1String("Debug");
    // Debug takes 0.09 from the middle pane (0.55 to 0.46) and gives it to the last one (0.23 to
    // 0.32); the first keeps 0.22.
    if (splitter == QLatin1String("main-splitter"))
        return debug ? QList<float>{0.22f, 0.46f, 0.32f} : QList<float>{0.22f, 0.55f, 0.23f};
    if (splitter == QLatin1String("centre-splitter")) {
        if (debug)
            return {0.6f, 0.4f};
        // The dashboard over the downloads, which keep room for their empty-state badge on a
        // small screen.
        if (perspective == QLatin1String("Welcome"))
            return {0.7f, 0.3f};
        return {0.66f, 0.34f};
    }
    if (splitter == QLatin1String("editor-splitter"))
        return {0.5f, 0.5f};
    return {};
}

} // namespace DockPlacements
