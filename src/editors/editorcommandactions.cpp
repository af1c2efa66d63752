/*
 * Turns a table of editor commands into actions under one parent object and routes them to the
 * current code editor. No action is bound to an editor: on activation it looks up the current one
 * and calls the slot named in its table row, so one set of actions serves whichever editor is in
 * use. A command is skipped when the parent already has a direct child of that name. The keyboard
 * map stands outside the table because it opens a dialog instead of calling an editor slot.
 */
#include "editors/editorcommandactions.h"

#include "editors/codeedit.h"
#include "editors/keyboardmapdialog.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "widgets/mainwindowinterface.h"

#include <QIcon>
#include <QKeySequence>
#include <QMetaObject>
#include <QObject>

namespace {

// One row of the table; a new command needs a row here and a matching slot in CodeEdit. The fields
// point to string literals, so a copied pointer stays valid for the whole run. A missing text is
// an empty string and not null, since the code reads the first character of secondKeys without a
// null test.
struct EditorCommand
{
    // Must be unique within the table, because the search for existing children goes by this name.
    const char *name;
    // The ampersand stands before the mnemonic letter; the action's plain text is derived from
    // this by removing it.
    const char *menuText;
    const char *statusTip;
    // A comma separates the strokes of a chord: "Ctrl+K, Ctrl+C" means Ctrl+K followed by Ctrl+C.
    const char *keys; // portable text, empty for none
    const char *secondKeys;
    // A bare method name, without parentheses or arguments, as QMetaObject::invokeMethod() expects
    // it. It is resolved only at run time, so a misspelt name still compiles and the command then
    // merely logs a warning.
    const char *slot;
};

// clang-format off
const EditorCommand editorCommands[] = {
    {"Undo", "&Undo", "Undo the last change", "Ctrl+Z", "Alt+Backspace", "undo"},
    {"Redo", "&Redo", "Redo the last undone change", "Ctrl+Y", "Ctrl+Shift+Z", "redo"},
    {"Undo All", "Undo &All", "Undo every change", "", "", "undoAll"},
    {"Redo All", "Redo A&ll", "Redo every undone change", "", "", "redoAll"},
    {"Cut", "Cu&t", "Move the selection to the clipboard", "Ctrl+X", "Shift+Del", "cut"},
    {"Copy", "&Copy", "Copy the selection to the clipboard", "Ctrl+C", "Ctrl+Ins", "copy"},
    {"Paste", "&Paste", "Insert the clipboard's text", "Ctrl+V", "Shift+Ins", "paste"},
    {"Cut Lines", "Cut &Lines", "Move the selected lines to the clipboard", "", "", "cutLines"},
    {"Copy Lines", "Copy L&ines", "Copy the selected lines to the clipboard", "", "",
     "copyLines"},
    {"Paste As String", "Paste As &String...", "Insert the clipboard's text as a string literal",
     "", "", "pasteAsString"},
    {"Paste As Comment", "Paste As Co&mment...", "Insert the clipboard's text as a comment", "",
     "", "pasteAsComment"},
    {"Select All", "Select &All", "Select the whole document", "Ctrl+A", "", "selectAll"},
    {"Select Line", "Select Li&ne", "Select the caret's line", "", "", "selectLine"},
    {"Select Word", "Select &Word", "Select the word at the caret", "", "", "selectWord"},
    {"Delete Line", "&Delete Line", "Delete the caret's line", "Ctrl+Shift+L", "", "deleteLine"},
    {"Duplicate Line", "D&uplicate Line", "Insert a copy of the caret's line below it", "Ctrl+D",
     "", "duplicateLine"},
    {"Join Lines", "&Join Lines", "Join the selected lines into one", "Ctrl+J", "", "joinLines"},
    {"Transpose Lines", "&Transpose Lines", "Swap the caret's line with the one above", "Ctrl+T",
     "", "transposeLines"},
    {"Move Line Up", "Move Line &Up", "Move the selected lines up by one line", "Alt+Up", "",
     "moveSelectedLineUp"},
    {"Move Line Down", "Move Line &Down", "Move the selected lines down by one line", "Alt+Down",
     "", "moveSelectedLineDown"},
    {"Uppercase", "&Uppercase", "Change the selection to upper case", "Ctrl+Shift+U", "",
     "uppercase"},
    {"Lowercase", "&Lowercase", "Change the selection to lower case", "Ctrl+U", "", "lowercase"},
    {"Comment Selection", "&Comment", "Make the selected lines comments", "Ctrl+K, Ctrl+C", "",
     "commentSelection"},
    {"Uncomment Selection", "U&ncomment", "Remove the comment marks of the selected lines",
     "Ctrl+K, Ctrl+U", "", "uncommentSelection"},
    {"Toggle Comment", "&Toggle Comment", "Comment or uncomment the selected lines", "Ctrl+/", "",
     "swapCommentSelection"},
    {"Tabify", "&Tabify", "Replace leading blanks by tabs", "", "", "tabify"},
    {"Untabify", "U&ntabify", "Replace tabs by blanks", "", "", "untabify"},
    {"Match Delimiter", "&Match Delimiter", "Move the caret to the matching delimiter", "Ctrl+]",
     "", "matchDelimiter"},
    {"View Whitespace", "View &Whitespace", "Show or hide blanks, tabs and line ends", "", "",
     "viewWhitespace"},
    {"Find", "&Find...", "Find text in the document", "Ctrl+F", "", "find"},
    {"Replace", "Rep&lace...", "Find text and replace it", "Ctrl+H", "", "replace"},
    {"Find Next", "Find &Next", "Find the next match", "F3", "", "findNext"},
    {"Find Previous", "Find Pre&vious", "Find the previous match", "Shift+F3", "", "findPrev"},
    {"Find Next Selected", "Find Next &Selected", "Find the next match of the selected text",
     "Ctrl+F3", "", "findNextSelected"},
    {"Find Previous Selected", "Find Previous S&elected",
     "Find the previous match of the selected text", "Ctrl+Shift+F3", "", "findPrevSelected"},
    {"Incremental Find", "&Incremental Find", "Find while typing in the find bar", "Ctrl+I", "",
     "findIncremental"},
    {"Mark All", "&Mark All", "Bookmark every line with a match", "", "", "markAll"},
    {"Toggle Bookmark", "To&ggle Bookmark", "Set or clear the caret line's bookmark", "Ctrl+F2",
     "", "bookmarkToggle"},
    {"Next Bookmark", "&Next Bookmark", "Move to the next bookmarked line", "F2", "",
     "bookmarkNext"},
    {"Previous Bookmark", "&Previous Bookmark", "Move to the previous bookmarked line",
     "Shift+F2", "", "bookmarkPrev"},
    {"Clear Bookmarks", "&Clear Bookmarks", "Clear every bookmark of the document",
     "Ctrl+Shift+F2", "", "bookmarkClearAll"},
    // Navigation, formatting and the debugger commands.
    {"Go To Line", "&Go To Line...", "Move the caret to a line of the document",
     "Ctrl+G", "", "gotoLine"},
    {"Go To Function", "Go To &Function...", "Choose a function of the document to go to",
     "Alt+M", "", "findMethod"},
    {"Go To Include", "Go To &Include...", "Choose a file the document includes to open",
     "Ctrl+Shift+I", "", "findInclude"},
    {"Go To Definition", "Go To &Definition", "Go to the definition of the symbol at the caret",
     "F12", "", "goToDefinition"},
    {"Go To Declaration", "Go To D&eclaration", "Go to the declaration of the symbol at the caret",
     "Ctrl+F12", "", "goToDeclaration"},
    {"Find References", "Find &References", "List the uses of the symbol at the caret",
     "Shift+F12", "", "findReferences"},
    {"Format Source", "&Format Source",
     "Format the document or the selected lines with clang-format", "Ctrl+K, Ctrl+F", "",
     "sourceFormat"},
    {"Check Syntax", "Check S&yntax", "Check the document's syntax, or compile it in its project",
     "", "", "checkSyntax"},
    {"Add To Watch", "Add To &Watch", "Watch the expression at the caret in the debugger",
     "", "", "addToWatch"},
    {"Edit Breakpoint", "&Edit Breakpoint...",
     "Edit the caret line's breakpoint, or make one there", "", "", "editBreakpoint"},
    {"Delete Breakpoint", "Delete &Breakpoint", "Remove the caret line's breakpoint",
     "", "", "deleteBreakpoint"},
    // Completion and the debugger commands of the editor.
    {"Show Suggestions", "Show &Suggestions", "List the completions at the caret", "Ctrl+Space",
     "", "showSuggestions"},
    {"Quick Watch", "&Quick Watch...", "Evaluate the word at the caret", "Shift+F9", "",
     "quickWatch"},
    {"Remove From Watch", "Remove From &Watch", "Remove the word at the caret from the watches",
     "", "", "removeFromWatch"},
    {"Locate Memory", "Locate &Memory", "Show the memory of the word at the caret", "", "",
     "locateMemory"},
    {"Locate Disassembly", "Locate &Disassembly", "Show the code of the caret's line", "", "",
     "locateDisassembly"},
    {"Toggle Breakpoint", "Toggle &Breakpoint", "Set or remove a breakpoint at the caret's line",
     "F9", "", "toggleBreakpoint"},
    {"Enable Breakpoint", "&Enable Breakpoint",
     "Enable or disable the breakpoint at the caret's line", "Ctrl+F9", "",
     "toggleBreakpointEnable"},
    {"Expression Breakpoint", "E&xpression Breakpoint",
     "Break when the word at the caret changes", "", "", "setExpressionBreakpoint"},
    {"Run Script", "&Run Script", "Run the document as a script", "", "", "runScript"},
    {"Record Keystrokes", "&Record Keystrokes", "Start recording a keystroke macro",
     "Ctrl+Shift+R", "", "startKeystrokeRecording"},
    {"Stop Recording", "&Stop Recording", "Stop recording and keep the keystroke macro", "",
     "", "stopKeystrokeRecording"},
    {"Pause Recording", "P&ause Recording", "Pause or resume recording the keystroke macro",
     "", "", "pauseKeystrokeRecording"},
    {"Cancel Recording", "&Cancel Recording", "Stop recording and forget the keystroke macro",
     "", "", "cancelKeystrokeRecording"},
    {"Play Keystrokes", "&Play Keystrokes", "Play the recorded keystroke macro",
     "Ctrl+Shift+P", "", "playKeystrokeMacro"},
};
// clang-format on

} // namespace

namespace EditorCommandActions {

// Works through the table in order and adds the keyboard map last. The object passed to the
// actions as their parent is also the one searched for existing names; the two must stay the same
// for the check to work.
void create(QObject *parent)
{
    // The search below dereferences the parent, so a null one ends here with no action made.
    if (!parent)
        return;
    // Only direct children count, so an object of this name deeper in the tree does not hold a
    // command back. The search is for QObject, so a direct child of any type does.
    const auto exists = [parent](const QString &name) {
        return parent->findChild<QObject *>(name, Qt::FindDirectChildrenOnly) != nullptr;
    };
    for (const EditorCommand &command : editorCommands) {
        // Only this row is skipped; a parent that holds some of the commands still receives the
        // others.
        if (exists(QString::fromLatin1(command.name)))
            continue;
        const QString menuText = QString::fromLatin1(command.menuText);
        // remove() changes a string in place, so it works on a copy and menuText keeps its
        // mnemonic: "Cu&t" gives the plain text "Cut". Dots stay, so "&Find..." gives "Find...".
        // An empty key text parses to an empty sequence, which means no shortcut.
        auto *action = new AmbrelAction(QString(menuText).remove(QLatin1Char('&')),
                                        QIcon(),
                                        menuText,
                                        QKeySequence::fromString(QString::fromLatin1(command.keys),
                                                                 QKeySequence::PortableText),
                                        parent,
                                        command.name);
        action->setStatusTip(QString::fromLatin1(command.statusTip));
        // An empty text starts with its terminating zero, so the call is skipped: Cut passes
        // Shift+Del here, while Find passes nothing.
        if (*command.secondKeys)
            action->setShortcut(QKeySequence::fromString(QString::fromLatin1(command.secondKeys),
                                                         QKeySequence::PortableText));
        // The lambda copies this pointer and needs no reference to the row or the loop variable.
        const char *slot = command.slot;
        // The action is sender and context object at once, so the connection ends with it. No
        // editor is captured, so editors may come and go between two activations without leaving a
        // stale pointer here.
        QObject::connect(action, &Q3Action::activated, action, [slot] {
            // The command does nothing when no code editor is current.
            if (CodeEdit *editor = CodeEdit::currentCodeEdit())
                QMetaObject::invokeMethod(editor, slot);
        });
    }
    // The list of every command with its keys, over the main window.
    if (!exists(QStringLiteral("Keyboard Map"))) {
        auto *map = new AmbrelAction(QStringLiteral("Keyboard Map"),
                                     QIcon(),
                                     QStringLiteral("&Keyboard Map..."),
                                     QKeySequence(),
                                     parent,
                                     "Keyboard Map");
        map->setStatusTip(QStringLiteral("List every command with its menu and keys"));
        // No current editor is needed here, unlike for the commands of the table.
        QObject::connect(map, &Q3Action::activated, map, [] {
            // The main window is asked for on activation and not when the action is made, so it
            // need not be available while the actions are being created.
            KeyboardMapDialog dialog(Service<MainWindowInterface>::get().window());
            // Runs its own event loop until the dialog is closed; the dialog is a local object and
            // is destroyed right after.
            dialog.exec();
        });
    }
}

} // namespace EditorCommandActions
