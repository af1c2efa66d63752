#pragma once

#include <QMap>
#include <QStringList>

// Which numbered actions of the main window are enabled, decided from what has the focus: the
// current editor's own answer for a command, else whether a widget of the focus chain has the
// command's slot (and, for some, a property that allows it). The rules are data; the window
// answers the questions through a CommandStateContext, which the tests fake.

// What the rules ask about the focus.
class CommandStateContext
{
public:
    virtual ~CommandStateContext();
    // There is an editor to act on (a code or a binary editor).
    virtual bool hasEditor() const = 0;
    // The editor's answer for an editor command number.
    virtual bool editorCommand(int command) const = 0;
    // The editor is a code editor, and whether it may be changed.
    virtual bool hasCodeEditor() const = 0;
    virtual bool codeEditorWritable() const = 0;
    // A widget of the focus chain has the slot ("cut()").
    virtual bool slotFound(const char *slot) const = 0;
    // The focus chain's widget with the slot, when its class declares the property, answers
    // with the property; without the property it is enabled; without the widget disabled.
    virtual bool slotAndProperty(const char *slot, const char *property) const = 0;
    // The property of the nearest widget of the focus chain that declares it; false when none
    // does.
    virtual bool focusProperty(const char *property) const = 0;
    // The project explorer has the focus; then its answers stand for cut, copy and paste.
    virtual bool explorerFocused() const = 0;
    virtual bool explorerCanCopy() const = 0;
    virtual bool explorerCanPaste() const = 0;
    // Its answers for the selected row stand for Rename and Delete.
    virtual bool explorerCanRename() const = 0;
    virtual bool explorerCanDelete() const = 0;
    // A window group that holds the focus has a current window.
    virtual bool focusedGroupHasWindow() const = 0;
    // The source index exists and is not busy.
    virtual bool sourceIndexReady() const = 0;
};

namespace CommandState {

// How a rule decides, with an editor and without one.
enum Kind {
    Disabled,
    EditorCommand,      // the editor's answer for the number
    Slot,               // a widget of the focus chain has the slot
    SlotAndProperty,    // as Slot, and the widget's property when its class declares it
    FocusProperty,      // the nearest declared property of the focus chain
    CodeEditor,         // a code editor is the editor
    WritableCodeEditor, // a code editor that may be changed
    FocusedGroupWindow, // the focused window group has a current window
    SourceIndexReady,   // the source index answers
    CodeEditorElseSlot  // a code editor, else the slot
};

struct Way
{
    Kind kind = Disabled;
    int command = 0;
    const char *slot = nullptr;
    const char *property = nullptr;
};

struct Rule
{
    int action;
    Way withEditor;
    Way withoutEditor;
    // Cut, copy, paste, rename and delete follow the project explorer while it has the focus.
    enum {
        Own,
        ExplorerCopy,
        ExplorerPaste,
        KeptWhileExplorer,
        ExplorerRename,
        ExplorerDelete
    } explorer
            = Own;
};

// Every rule, in table order.
const QList<Rule> &rules();

// What the commands on the solution and its projects ask of the solution and the project
// explorer.
struct SolutionFacts
{
    bool loaded = false;           // a solution is loaded
    bool buildable = false;        // the selection lies in a buildable solution
    bool elementSelected = false;  // the explorer has a selected element
    bool newFolderAllowed = false; // a folder may be made under the explorer's current row
    bool activeProject = false;    // the solution has an active project
};

// The enabled state of each command on the solution and its projects.
QMap<int, bool> solutionStates(const SolutionFacts &facts);

// What the commands on documents, windows, pages and favourites act on.
struct DocumentFacts
{
    bool solution = false;    // a solution is loaded
    int editors = 0;          // editors open in the editor groups
    bool codeEditor = false;  // there is a code editor to act on
    bool editorFile = false;  // the current editor has a file on disk
    int groupWindows = 0;     // windows of the current window's group
    bool groupWindow = false; // the editor group has a current window (a chooser's anchor)
    bool placeToKeep = false; // the current window has a place to keep among favourites
    bool pinnedFeeds = false; // a favourite is a pinned news feed
    int focusedWindows = 0;   // open windows of the focus's group, else the editor group's
    int editorsBefore = 0;    // editors before the current one in its group
    int editorsAfter = 0;     // editors after the current one in its group
};

// The enabled state of those commands, by their names in the window's description: each is
// off while it has nothing to act on.
QMap<QString, bool> documentStates(const DocumentFacts &facts);

// The commands of the project explorer's context menu for a row of the kind (the explorer's
// row kinds: 0 solution, 1 project, 2 folder, 3 file), by the action names of the window's
// description, in menu order. An empty name is a separator; the name "Source Control" stands
// for the row's source-control submenu. Other rows have no menu.
QStringList explorerMenu(int rowKind);
// The source-control commands on one row (a file) or on a row and everything below it.
QStringList explorerSourceControlMenu(int rowKind);

// The enabled state of every action the rules name.
QMap<int, bool> evaluate(const CommandStateContext &context);

} // namespace CommandState
