#pragma once

#include <QtGlobal>

// The positions of the environment's option table: the interface between the settings object
// and every window that reads an option by its place. A position keeps its meaning for good;
// positions without a name here are empty slots that nothing reads.
namespace EnvironmentOption {

enum Position {
    // Windows and the main frame.
    UserSettings = 3,              // string list of "name=value"
    ExternalWebBrowser = 6,        // text: command line of the external web browser
    WebBrowserTextSize = 8,        // integer 0 to 4
    CheckForUpdates = 11,          // Boolean
    BookmarkDefaultFlag = 26,      // text: colour name of the default bookmark flag
    ShowStatusBar = 27,            // Boolean
    ShowRibbon = 28,               // Boolean
    CompactCommands = 29,          // Boolean: File Open quick-opens, Find finds as typed
    StatusMessageHoldSeconds = 31, // integer
    SizeUnitStyle = 32,            // integer: 0 decimal steps, 1 and 2 binary steps
    FavouriteFilePatterns = 36,    // string list
    ExternalEditor = 37,           // text: command line of the external editor

    // Project explorer.
    ExplorerShowSizes = 46,                // Boolean
    ExplorerSizeFormat = 47,               // enumeration: 0 byte counts, 1 units
    ExplorerCountReadOnlyAsCode = 48,      // Boolean
    ExplorerDependencyRows = 49,           // enumeration: 0 none, 1 under the row, 2 in a group
    ExplorerOptionRows = 50,               // enumeration: 0 none, 1 under the row, 2 in a group
    ExplorerShowCommonOptions = 51,        // Boolean
    ExplorerShowOutputFiles = 53,          // Boolean
    StoredPathMacroNames = 54,             // string list of macro names tried before "ProjectDir"
    ExplorerShowSourceControlIcons = 55,   // Boolean
    ExplorerShowFolderFileCount = 38,      // Boolean: "3 files" badge on folders
    ExplorerShowSolutionProjectCount = 39, // Boolean: "2 projects" badge on solutions
    ExplorerColourRowsByKind = 40,         // Boolean
    ExplorerMarkExternalFiles = 41,        // Boolean: overlay on files outside their project
    ExplorerMarkDynamicFolders = 42,       // Boolean: overlay on dynamic folders and their files
    ExplorerShowModifiedOptions = 43,      // Boolean: "modified options" badge
    ExplorerDependencyScan = 44,           // Boolean: dependency rows list system headers too
    ExplorerShowSourceControlColumn = 52,  // Boolean
    ExplorerScrollToCurrentFile = 45,      // Boolean: follow the current editor's file
    ExplorerConfirmPropertyRemoval = 56,   // Boolean: ask before a configuration's options go
    ExplorerConfirmForgetChanges = 57,     // Boolean: ask before cancelled property edits go

    WindowsListArrangement = 60, // integer: 0 group by type, 1 alphabetical
    WindowsListDetails = 61,     // Boolean
    UserPerspectives = 63,       // string list
    ShowDockTitles = 64,         // Boolean: window groups show their title bars
    DocumentButtons = 65,        // integer: 0 one title button, 1 a button per editor
    WindowMenuEntryCount = 67,   // integer n: the window menu lists n + 1 editors, at most 20

    // Call stack display options (Booleans).
    CallStackCallAddress = 72,
    CallStackFile = 73,
    CallStackFrameSize = 76,
    CallStackStackUsed = 78,

    // Text editor switches that its context menu offers as toggles (Booleans).
    EditorIconMargin = 81,
    EditorSuggestionsWhileTyping = 136,
    EditorOccurrenceHighlight = 137,
    EditorVirtualSpace = 143,
    EditorEditReadOnlyFiles = 144,
    EditorIBeamCursor = 145,
    EditorHideMouseWhileTyping = 146,
    EditorDragAndDrop = 147,
    EditorSlashCommentsSelection = 157,
    EditorSurroundSelection = 158,

    // Text editor options that its settings pass reads.
    EditorInsertCaretStyle = 160,        // enumeration: "Vertical", "Block", "Blinking" in the text
    EditorOverwriteCaretStyle = 161,     // enumeration, as the insert caret style
    EditorLineNumbering = 162,           // enumeration: none, caret line, every line, 5th, 10th
    EditorBuildMarks = 163,              // Boolean: build errors and warnings in the margin
    EditorHorizontalScrollBar = 164,     // Boolean
    EditorVerticalScrollBar = 165,       // Boolean
    EditorViewWhitespace = 166,          // Boolean
    EditorDelimiterHighlight = 167,      // enumeration: off, typed delimiters, also at the caret
    EditorOffScreenDelimiters = 168,     // Boolean: highlight a matching delimiter off screen
    EditorColorScheme = 169,             // string list: the scheme's name and its 29 roles
    EditorFont = 170,                    // text: the editor font, empty for the default font
    EditorCurrentLineHighlight = 171,    // Boolean
    EditorDimSkippedCode = 172,          // Boolean: dim code the preprocessor skips
    EditorSkippedCodeOpacity = 173,      // integer 0 to 100, percent
    EditorScrollMarginsEnabled = 174,    // Boolean
    EditorTopScrollMargin = 175,         // integer, rows
    EditorBottomScrollMargin = 176,      // integer, rows
    EditorLeftScrollMargin = 177,        // integer, columns
    EditorRightScrollMargin = 178,       // integer, columns
    EditorCopyOnSelect = 179,            // Boolean
    EditorCtrlWheelZoom = 180,           // Boolean
    EditorAntiAliasingThreshold = 181,   // integer, points: 0 prefers anti-aliasing
    EditorFontPitch = 182,               // enumeration: "Auto", "Fixed Pitch", "Proportional"
    EditorTypingUndoGrouping = 183,      // enumeration: none, merge except blanks, merge all
    EditorCutCopyWithoutSelection = 184, // enumeration: nothing, the line, the word
    // The clipboard and the clipboard ring.
    EditorCopyWhitespace = 187,  // Boolean: copies and cuts of white space only reach the clipboard
    ClipboardRingContents = 188, // string list, oldest clip first
    ClipboardRingSize = 189,     // ranged integer: the clips the ring keeps

    // Text editor files: reading, saving and auto-recovery.
    EditorDetectEncoding = 190,           // Boolean: recognise UTF-8 and UTF-16 without a mark
    EditorDefaultEncoding = 191,          // enumeration: a codec name, or "Default" (the locale's)
    EditorDefaultLineEnding = 192,        // enumeration: CR LF, LF, CR
    EditorRemoveTrailingWhitespace = 193, // Boolean: on save
    EditorTabsOnSave = 194,               // enumeration: leave, tabs to blanks, indentation to tabs
    EditorAutoRecoveryInterval = 195,     // integer, minutes: 0 turns auto-recovery off
    EditorAutoRecoveryExpiry = 196,       // integer, days: 0 keeps recovery files for good
    EditorReloadChangedFiles = 198,       // Boolean: unmodified editors reload changed files
    // Code completion, the suggestion and diagnostic popups, tips and the editor's HUD.
    EditorCompletionMacros = 210,            // Boolean: completions list the macros too
    EditorCompletionReplaceIdentifier = 211, // Boolean: accepting replaces the rest of the name
    EditorCompletionSpaceBeforeParens = 212, // enumeration: "Never", "Always"
    EditorTemplateSuggestions = 213,         // Boolean: matching code templates are offered
    EditorTemplateMinimumLength = 214,       // ranged integer: typed characters for templates
    EditorSuggestionAcceptKey = 215,         // enumeration: "Return", "Tab"
    EditorHoverEvaluation = 216,             // Boolean: tips from the code model under the mouse
    EditorDiagnosticPopups = 217,            // Boolean
    EditorBoldDiagnostics = 218,             // Boolean
    EditorShowHUD = 219,                     // Boolean: command strip after a mouse selection
    EditorOfferProjectIndexing = 220,        // Boolean: ask to index when a symbol is not found
    // Indentation (key handling and language settings).
    EditorIndentPreprocessorLines = 227, // Boolean: Tab also indents lines starting with "#"
    // The language settings: four records (plain text, Java, C and C++, assembly) of nine
    // options each, at languageSettingPosition: tab size, indent size (ranged integers), use
    // tabs (Boolean), indent mode (enumeration: none, indent, smart), the two brace options
    // (Booleans), the smart indentation look-back (ranged integer), the language's words
    // (string list) and the column guides (text).
    LanguageSettingsFirst = 228,
    LanguageSettingsLast = 263,

    // Find and find in files.
    FindHistory = 102,           // string list, latest first
    FindWholeWord = 103,         // Boolean
    FindMatchCase = 104,         // Boolean
    FindRegularExpression = 105, // Boolean
    ReplaceHistory = 106,        // string list, latest first
    ShowEditorToolbar = 197,     // Boolean

    // Output window and build logs.
    OutputView = 200,                   // text: the chosen view entry of the output window
    BuildLogPlainStepping = 201,        // Boolean: step through every entry, not by severity
    BuildLogProgressBar = 202,          // Boolean: running rows with steps show a progress bar
    BuildLogProgressText = 203,         // Boolean: clocked rows with steps show their progress
    BuildKeepGoing = 204,               // Boolean: build flag 0x80, go on after a failed step
    BuildSystemHeaders = 205,           // Boolean: build flag 0x400, system header dependencies
    BuildEchoCommands = 206,            // Boolean: build flag 0x800, command lines in the log
    BuildAsOneStep = 207,               // Boolean: build flag 0x1000, a project as one step
    BuildSaveSolutionFirst = 208,       // Boolean: the solution file is saved before a build
    BuildGoToFirstError = 209,          // Boolean: a failed build shows its first error
    BuildJobs = 221,                    // integer: parallel build jobs, 0 the processor count
    FormatterStyle = 266,               // enumeration
    FindGreedy = 268,                   // Boolean, for find and find in files
    FixmeTags = 269,                    // string list: the comment markers of work to finish
    AttentionTags = 270,                // string list: the comment markers that need a look
    LintTags = 271,                     // string list: the comment markers of checker notes
    FindInFilesWholeWord = 272,         // Boolean
    FindInFilesMatchCase = 273,         // Boolean
    FindInFilesRegularExpression = 274, // Boolean
    FindInFilesHistory = 275,           // string list
    FindInFilesReplaceHistory = 276,    // string list
    FindInFilesDependencies = 277,      // Boolean
    // Mouse gestures of the text editor: what a press with one modifier (or none) runs, one
    // enumeration per gesture ("Default" runs nothing): see mouseGestureOption below.
    EditorMouseGestureMiddle = 278,
    EditorMouseGestureShiftMiddle = 279,
    EditorMouseGestureShiftRight = 280,
    EditorMouseGestureCtrlLeft = 281,
    EditorMouseGestureCtrlMiddle = 282,
    EditorMouseGestureCtrlRight = 283,
    EditorMouseGestureAltLeft = 284,
    EditorMouseGestureAltMiddle = 285,
    EditorMouseGestureAltRight = 286,

    // Source formatting (with FormatterStyle, the style the formatter starts from): whether
    // clang-format reads the style file instead of the options, further style entries
    // (";"-separated, a backslash keeps the next character) and the empty lines added after
    // formatting a whole document.
    FormatterUseStyleFile = 264,       // Boolean
    FormatterExtraStyle = 265,         // text
    FormatterTrailingEmptyLines = 267, // ranged integer

    // Solutions: the loader refuses a solution made for another product family.
    CheckSolutionTarget = 307, // Boolean

    // Debugging.
    ProjectsDirectory = 308,     // text: the default folder of solutions
    VariableDisplayFormat = 309, // text
    DataTipAscii = 310,          // Booleans 310 to 315: the data-tip number formats
    DataTipBinary = 311,
    DataTipOctal = 312,
    DataTipDecimal = 313,
    DataTipUnsigned = 314,
    DataTipHexadecimal = 315,
    ArrayElementsShown = 316,     // integer
    DataTipsOn = 317,             // Boolean: the debugger shows values under the mouse
    ArrayExpansionLimit = 318,    // integer
    FloatingPointFormat = 319,    // text
    CharPointersAsStrings = 320,  // Boolean
    ConfirmLargeMemoryView = 328, // Boolean

    // Status-bar fields (Booleans 329 to 335).
    StatusBarTargetDevice = 329,
    StatusBarBuildStatus = 330,
    StatusBarInsertMode = 331,
    StatusBarCaretPosition = 332,
    StatusBarReadOnly = 333,
    StatusBarTime = 334,
    StatusBarSizeGrip = 335,

    // The variable windows and the debugger's source search.
    DebugGlobalSearchPath = 340,   // string list: folders searched for debug source files
    LocalsDisplayRegisters = 341,  // Boolean: the locals window lists the registers too
    VariableAddressColumn = 342,   // Booleans 342 to 344: the variable views' optional
    VariableSizeColumn = 343,      // Address, Size and Type columns
    VariableTypeColumn = 344,      //
    VariableMemberFunctions = 345, // Boolean: structures list their member functions
    WatchExpressions = 346,        // string list, internal: the watches, one entry each
    WatchRefreshPeriod = 347,      // integer, internal: the period combo's index, 0 off

    NumberWindowMenuEntries = 348,  // Boolean
    HideDisassemblyOnSource = 349,  // Boolean: switching to the source hides the disassembly
    PackagesDirectory = 359,        // text, may hold macros
    CheckPackageDependencies = 360, // Boolean

    // Source control: the external tools of the explorer's compare and merge commands, each a
    // program followed by its arguments, one entry each (macros expanded per entry).
    SourceControlCompareTool = 370, // string list: empty compares inside the environment
    SourceControlMergeTool = 371,   // string list: empty offers no merge

    // The symbols window: its nine optional columns (Booleans, keys "Environment/Symbol
    // Browser/Display ...") in the window's column order, and its grouping (enumeration: 0 by
    // section, 1 by source file, 2 by type, 3 none).
    SymbolBrowserDisplayValue = 380,
    SymbolBrowserDisplayRange = 381,
    SymbolBrowserDisplaySize = 382,
    SymbolBrowserDisplaySection = 383,
    SymbolBrowserDisplayType = 384,
    SymbolBrowserDisplayFrameSize = 385,
    SymbolBrowserDisplayCode = 386,
    SymbolBrowserDisplayData = 387,
    SymbolBrowserDisplayConst = 388,
    SymbolBrowserGrouping = 389,

    // The terminal emulator's serial port and view; their keys start with "Terminal Emulator".
    TerminalPort = 400,             // serial port: a device path or a name under /dev
    TerminalBaudRate = 401,         // enumeration text; another text gives 9600
    TerminalDataBits = 402,         // enumeration text "5" to "8"; another text gives 8
    TerminalParity = 403,           // enumeration text "None", "Even", "Odd"
    TerminalStopBits = 404,         // enumeration text "1", "1.5", "2"
    TerminalFlowControl = 405,      // enumeration text "None", "Xon/Xoff", "Hardware"
    TerminalExclusive = 406,        // Boolean: the port flag, no other program may open it
    TerminalMaximumLines = 407,     // integer: lines the view keeps, 0 all
    TerminalBytesPerPoll = 408,     // integer: bytes shown per 100 ms tick, at least 1
    TerminalNewLineOnReturn = 409,  // Boolean: terminal option 1, a lone CR ends the line
    TerminalShowControls = 410,     // Boolean: terminal option 2, control bytes shown as ^X
    TerminalReleaseOnConnect = 411, // Boolean: lend the port to a debug connection

    ErrorDisplay = 412, // integer: errors components report, 0 in a box, else the status bar

    Count = 418
};

// The context-menu toggles of the text editor, in the order the menu shows them.
constexpr int editorContextToggles[] = {EditorVirtualSpace,
                                        EditorEditReadOnlyFiles,
                                        EditorIBeamCursor,
                                        EditorHideMouseWhileTyping,
                                        EditorDragAndDrop,
                                        EditorOccurrenceHighlight,
                                        EditorSuggestionsWhileTyping,
                                        EditorSurroundSelection,
                                        EditorSlashCommentsSelection,
                                        EditorIconMargin};

// The option of a mouse gesture of the text editor, numbered button + 3 x modifier (buttons 0
// left, 1 middle, 2 right; modifiers 0 none, 1 Shift, 2 Ctrl, 3 Alt); -1 for the gestures that
// cannot be bound (0 left, 2 right, 3 Shift with left) and for numbers outside 0 to 11.
constexpr int mouseGestureOption(int gesture)
{
    return gesture == 1                    ? EditorMouseGestureMiddle
           : gesture >= 4 && gesture <= 11 ? EditorMouseGestureShiftMiddle + gesture - 4
                                           : -1;
}

// The position of one setting of a language record of the language settings.
constexpr int languageSettingPosition(int language, int setting)
{
    return LanguageSettingsFirst + language * 9 + setting;
}

// The class of the option at one position, as the option table defines it.
struct OptionDefinition
{
    int position;
    const char *name; // the settings key
    int type;         // PropertyClass::Type
    const char *defaultValue;
    int store; // 0 the environment store, 1 the window store
    const char *page;
    const char *group;
    const char *shortText;
    const char *description;  // what the option does, for the options pages; nullptr for none
    const char *enumerations; // ";"-separated, or nullptr
    int minimum = 0;          // the bounds of a ranged integer
    int maximum = 0;
};

// Every defined position, in ascending order of position.
const OptionDefinition *optionDefinitions(int *count);
// The definition of the position, or nullptr for an empty slot.
const OptionDefinition *optionDefinition(int position);

} // namespace EnvironmentOption
