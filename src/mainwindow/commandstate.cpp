/*
 * Works out which commands are enabled and returns the answers as maps. A table of rules pairs an
 * action number with one way to decide while there is an editor, another without one, and a
 * treatment for explorer focus; evaluate picks the way and decide puts its question to the
 * context, which supplies the live state. States that follow from simple counts and flags skip the
 * table and come straight from the facts passed in. The explorer's menus are lists of command
 * names chosen by row kind.
 */
#include "mainwindow/commandstate.h"

#include <QList>
#include <QString>

CommandStateContext::~CommandStateContext() = default;

namespace CommandState {

namespace {

// The helpers below fill a Way in the order kind, command, slot, property, with 0 or null in what
// the kind does not use. decide reads just the fields its kind needs, so a text put in the wrong
// field would leave null to be passed to the context.
constexpr Way cmd(int command)
{
    return {EditorCommand, command, nullptr, nullptr};
}
constexpr Way slot(const char *name)
{
    return {Slot, 0, name, nullptr};
}
constexpr Way rule(const char *name, const char *property)
{
    return {SlotAndProperty, 0, name, property};
}
constexpr Way property(const char *name)
{
    return {FocusProperty, 0, nullptr, name};
}
constexpr Way only(Kind kind)
{
    return {kind, 0, nullptr, nullptr};
}
constexpr Way none = {Disabled, 0, nullptr, nullptr};

// A row holds the action, the way with an editor, the way without one and, where given, the
// treatment under explorer focus. Action 41 asks editor command 11, or else looks for the slot
// cut(), but takes explorerCanCopy while the explorer has the focus, so 41 and 48 share one answer
// there. No action number appears twice in the finished table; a second row would overwrite the
// first in evaluate's map.
QList<Rule> makeRules()
{
    QList<Rule> table{
            {41, cmd(11), slot("cut()"), Rule::ExplorerCopy},
            {48, cmd(17), slot("copy()"), Rule::ExplorerCopy},
            {55, cmd(30), slot("paste()"), Rule::ExplorerPaste},
            {59, cmd(34), slot("pasteAll()"), Rule::KeptWhileExplorer},
            {73, only(WritableCodeEditor), none},
            {74, cmd(118), none},
            {250, slot("nextDifference()"), slot("nextDifference()")},
            {251, slot("prevDifference()"), slot("prevDifference()")},
            {252, slot("viewSideBySide()"), slot("viewSideBySide()")},
            {253, slot("viewAboveAndBelow()"), slot("viewAboveAndBelow()")},
            {249, slot("recompare()"), slot("recompare()")},
            {254, slot("swapFiles()"), slot("swapFiles()")},
            {63, rule("del()", "canDelete"), rule("del()", "canDelete"), Rule::ExplorerDelete},
            {67, rule("del()", "canDelete"), rule("del()", "canDelete"), Rule::ExplorerDelete},
            {75, {CodeEditorElseSlot, 0, "selectAll()", nullptr}, slot("selectAll()")},
            {72,
             rule("rename()", "canRename"),
             rule("rename()", "canRename"),
             Rule::ExplorerRename},
            {134, only(CodeEditor), none},
            {37, cmd(41), property("canUndo")},
            {39, cmd(43), property("canUndo")},
            {38, cmd(42), property("canRedo")},
            {40, cmd(44), property("canRedo")},
            {106, cmd(121), none},
            {104, cmd(122), none},
            {105, cmd(123), none},
            {121, cmd(23), slot("find()")},
            {129, cmd(24), slot("findNext()")},
            {130, cmd(26), slot("findPrev()")},
            {126, cmd(27), slot("replace()")},
            {13, cmd(2), slot("save()")},
            {14, cmd(3), slot("saveAs()")},
            {15, cmd(4), slot("saveCopyAs()")},
            {16, cmd(5), slot("saveAndClose()")},
            {19, cmd(6), slot("print()")},
            {298, cmd(101), slot("bookmarkToggle()")},
            {92, cmd(119), slot("viewWhitespace()")},
            {93, cmd(120), slot("toggleColumnGuide()")},
            {23, cmd(128), rule("toggleReadOnly()", "isSaved")},
            {238, cmd(129), rule("checkSyntax()", "canCheckSyntax")},
            {240, cmd(130), rule("tidyDocument()", "canTidyDocument")},
            {11, only(FocusedGroupWindow), only(FocusedGroupWindow)},
    };
    // The cut and copy variants: by the editor's answer, disabled without one; kept while
    // the explorer has the focus.
    const int cutActions[] = {42, 45, 46, 43, 44};
    const int cutCommands[] = {12, 13, 14, 15, 16};
    const int copyActions[] = {49, 52, 53, 50, 51};
    const int copyCommands[] = {18, 19, 20, 21, 22};
    // The arrays are matched by index: i = 0 adds action 42 with command 12 and action 49 with
    // command 18. All four must keep five entries in matching order, because the bound is fixed.
    for (int i = 0; i < 5; ++i) {
        table.append({cutActions[i], cmd(cutCommands[i]), none, Rule::KeptWhileExplorer});
        table.append({copyActions[i], cmd(copyCommands[i]), none, Rule::KeptWhileExplorer});
    }
    // The text commands by the editor's answer.
    const int textActions[] = {96, 97,  78,  79, 80, 81, 82, 83, 84, 85, 62, 61,
                               99, 100, 101, 88, 89, 90, 91, 95, 94, 86, 87};
    // Matched by index with the actions above. Several actions can share a command: 80, 84 and 62
    // ask for 92, while 81, 85 and 61 ask for 93.
    const int textCommands[] = {108, 109, 90, 91, 92, 93, 94, 95,  92,  93, 92, 93,
                                96,  97,  98, 73, 74, 75, 76, 117, 116, 88, 89};
    // The bound is counted from textActions alone, so an action added there without a command at
    // the same position would make this read past the end of textCommands.
    for (int i = 0; i < int(sizeof(textActions) / sizeof(textActions[0])); ++i)
        table.append({textActions[i], cmd(textCommands[i]), none});
    // Code navigation answers while the source index does.
    for (int action : {123, 124, 125, 135, 136, 139, 143, 144})
        table.append({action, only(SourceIndexReady), only(SourceIndexReady)});
    return table;
}

bool decide(const Way &way, const CommandStateContext &context)
{
    switch (way.kind) {
    case Disabled:
        return false;
    case EditorCommand:
        return context.editorCommand(way.command);
    case Slot:
        return context.slotFound(way.slot);
    case SlotAndProperty:
        return context.slotAndProperty(way.slot, way.property);
    case FocusProperty:
        return context.focusProperty(way.property);
    case CodeEditor:
        return context.hasCodeEditor();
    case WritableCodeEditor:
        // Writability is asked about only once a code editor is known to exist, so the context
        // need not answer for a missing one.
        return context.hasCodeEditor() && context.codeEditorWritable();
    case FocusedGroupWindow:
        return context.focusedGroupHasWindow();
    case SourceIndexReady:
        return context.sourceIndexReady();
    case CodeEditorElseSlot:
        // A code editor settles this by itself. The slot is looked up only without one, as for
        // action 75 when hasEditor holds but hasCodeEditor does not.
        return context.hasCodeEditor() || context.slotFound(way.slot);
    }
    return false;
}

} // namespace

// The table is built on the first call and shared afterwards, so evaluate can walk it on each call
// without rebuilding it.
const QList<Rule> &rules()
{
    static const QList<Rule> table = makeRules();
    return table;
}

// Explorer focus is read once and takes precedence over both editor ways: action 48 then gets
// explorerCanCopy even if there is an editor. A rule with none of the treatments tested here falls
// through and is decided as it would be without that focus.
QMap<int, bool> evaluate(const CommandStateContext &context)
{
    QMap<int, bool> states;
    const bool explorer = context.explorerFocused();
    for (const Rule &rule : rules()) {
        if (explorer) {
            if (rule.explorer == Rule::ExplorerCopy) {
                states.insert(rule.action, context.explorerCanCopy());
                continue;
            }
            if (rule.explorer == Rule::ExplorerPaste) {
                states.insert(rule.action, context.explorerCanPaste());
                continue;
            }
            if (rule.explorer == Rule::ExplorerRename) {
                states.insert(rule.action, context.explorerCanRename());
                continue;
            }
            if (rule.explorer == Rule::ExplorerDelete) {
                states.insert(rule.action, context.explorerCanDelete());
                continue;
            }
            // The action gets no entry at all, which is not the same as false: whoever reads the
            // map must take a missing action, such as 42 here, as unchanged and not as disabled.
            if (rule.explorer == Rule::KeptWhileExplorer)
                continue;
        }
        states.insert(rule.action,
                      decide(context.hasEditor() ? rule.withEditor : rule.withoutEditor, context));
    }
    return states;
}

// Keys are command names here, not the action numbers of evaluate and solutionStates. One open
// editor gives false for Close Others, which needs two, and true for Close All. Save All is on
// with a solution even when no editor is open.
QMap<QString, bool> documentStates(const DocumentFacts &facts)
{
    return {
            {QStringLiteral("Reload Solution"), facts.solution},
            {QStringLiteral("Save All"), facts.solution || facts.editors > 0},
            {QStringLiteral("Close Others"), facts.editors > 1},
            {QStringLiteral("Find In Document"), facts.codeEditor},
            {QStringLiteral("Find In Project"), facts.codeEditor && facts.solution},
            {QStringLiteral("Find In Solution"), facts.codeEditor && facts.solution},
            {QStringLiteral("Find Fix-Me Tags"), facts.solution},
            {QStringLiteral("Find Attention Tags"), facts.solution},
            {QStringLiteral("Find Lint Tags"), facts.solution},
            {QStringLiteral("Choose Configuration"), facts.solution},
            {QStringLiteral("Next Editor"), facts.editors > 1},
            {QStringLiteral("Previous Editor"), facts.editors > 1},
            {QStringLiteral("Go To Symbol"), facts.groupWindow},
            {QStringLiteral("Choose Project"), facts.groupWindow && facts.solution},
            {QStringLiteral("Header Or Source"), facts.codeEditor},
            {QStringLiteral("Header Or Source Opposite"), facts.codeEditor},
            {QStringLiteral("Sort Tabs Alphabetically"), facts.groupWindows > 1},
            {QStringLiteral("Show In File Manager"), facts.editorFile},
            {QStringLiteral("Add To Favorites"), facts.placeToKeep},
            {QStringLiteral("Update Feeds"), facts.pinnedFeeds},
            {QStringLiteral("Close"), facts.focusedWindows > 0},
            {QStringLiteral("Close All"), facts.editors > 0},
            {QStringLiteral("Close All Left"), facts.editorsBefore > 0},
            {QStringLiteral("Close All Right"), facts.editorsAfter > 0},
            {QStringLiteral("Move To Opposite Group"), facts.editors > 0 && facts.groupWindow},
            {QStringLiteral("Switch Window"), facts.editors > 0},
            {QStringLiteral("Switch Window Backwards"), facts.editors > 0},
            {QStringLiteral("Close All Unedited"), facts.editors > 0},
            {QStringLiteral("Next Tab"), facts.focusedWindows > 1},
            {QStringLiteral("Previous Tab"), facts.focusedWindows > 1},
    };
}

// A null string stands between groups of commands, so a caller must treat it apart from the names.
// Source Control is a single entry here; explorerSourceControlMenu lists its operations for the
// same row kinds. A kind outside 0 to 3 gives an empty list.
QStringList explorerMenu(int rowKind)
{
    const QString sourceControl = QStringLiteral("Source Control");
    switch (rowKind) {
    case 0:
        return {QStringLiteral("Add New Project"),
                QStringLiteral("Add Existing Files To Active Project"),
                QStringLiteral("Add New File To Active Project"),
                QString(),
                QStringLiteral("Build Active Project"),
                QStringLiteral("Rebuild Active Project"),
                QString(),
                QStringLiteral("Rename Project Item"),
                QString(),
                sourceControl,
                QString(),
                QStringLiteral("Edit Configurations"),
                QStringLiteral("Project Properties")};
    case 1:
        return {QStringLiteral("Add Existing Files To Selection"),
                QStringLiteral("Add New File To Selection"),
                QStringLiteral("New Folder"),
                QString(),
                QStringLiteral("Build Selection"),
                QString(),
                QStringLiteral("Rename Project Item"),
                QStringLiteral("Delete"),
                QString(),
                sourceControl,
                QString(),
                QStringLiteral("Project Dependencies"),
                QStringLiteral("Project Properties")};
    case 2:
        return {QStringLiteral("Add Existing Files To Selection"),
                QStringLiteral("Add New File To Selection"),
                QStringLiteral("New Folder"),
                QString(),
                QStringLiteral("Compile Selection"),
                QString(),
                QStringLiteral("Rename Project Item"),
                QStringLiteral("Delete"),
                QString(),
                sourceControl,
                QString(),
                QStringLiteral("Project Properties")};
    case 3:
        return {QStringLiteral("Compile Selection"),
                QString(),
                QStringLiteral("Rename Project Item"),
                QStringLiteral("Delete"),
                QString(),
                sourceControl,
                QString(),
                QStringLiteral("Project Properties")};
    default:
        return {};
    }
}

QStringList explorerSourceControlMenu(int rowKind)
{
    const QStringList operations{
            "Commit", "Update", "Revert", "Lock", "Unlock", "Add", "Remove", "Resolved", "Get"};
    if (rowKind < 0 || rowKind > 3)
        return {};
    QStringList names;
    for (const QString &operation : operations) {
        // Kind 3 gets "Source Control Commit", kinds 0 to 2 get "Source Control Commit Recursive".
        names.append(QStringLiteral("Source Control ") + operation
                     + (rowKind == 3 ? QString() : QStringLiteral(" Recursive")));
    }
    return names;
}

QMap<int, bool> solutionStates(const SolutionFacts &facts)
{
    // The three flags build on each other: a selection or an active project counts only in a
    // loaded, buildable solution. With loaded true and buildable false, action 12 stays on but 181
    // goes off even if activeProject is set, because active is then false.
    const bool buildable = facts.loaded && facts.buildable;
    const bool selected = buildable && facts.elementSelected;
    const bool active = buildable && facts.activeProject;
    return {
            {12, facts.loaded},
            {183, buildable},
            {185, buildable},
            {186, buildable},
            {229, buildable},
            {179, selected},
            {184, selected},
            {189, buildable && facts.newFolderAllowed},
            {180, active},
            {187, active},
            {188, active},
            // New File makes a loose file without a solution.
            {181, !facts.loaded || active},
    };
}

} // namespace CommandState
