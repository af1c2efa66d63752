// The code editor's navigation: the go-to-line family and its scroll rule, the go-to submenus
// of the context menu (bookmarks, breakpoints, functions, included files), the code model's
// declaration, definition and references requests with their polls, the debugger commands
// (watch, breakpoints), the syntax check, the web query and the help request.

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "editcore/codeeditlinelist.h"
#include "editcore/codeeditmovement.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "editors/editorsyntaxcheckers.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/menutitle.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/texticonlabel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The command action of that name among the environment's actions, or null.
Q3Action *environmentCommand(const char *name)
{
    // The commands are looked up as siblings of the anchor action: its parent holds them. Without
    // an anchor, or with an anchor that has no parent, there is nothing to search and the answer
    // is null.
    QObject *anchor = Service<EditorMainWindow>::get().actionAnchor();
    QObject *holder = anchor ? anchor->parent() : nullptr;
    if (!holder)
        return nullptr;
    // Direct children only, so an object of the same name deeper in the tree is not picked up. The
    // result is null when nothing matches, and callers have to test it.
    return holder->findChild<Q3Action *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// The widget that hosts a chooser inside a menu: an action that closes the menus when the
// chooser closes.
void addWidgetRow(QMenu *menu, QWidget *widget)
{
    auto *action = new QTx::SingleWidgetAction(widget, menu);
    menu->addAction(action);
}

} // namespace

// Go to line ------------------------------------------------------------------------------

namespace {

// Runs a jump of the caret with the go-to scroll rule: a target up to five lines beyond the
// view scrolls just far enough (keeping the scroll margins), a farther one is centred. The
// caret-movement rule of an ordinary batch, which keeps one more row of margin, is not applied
// on top; the empty batch after the jump scrolls horizontally only, as the caret now stands in
// its margin.
template<typename Move>
void jumpWithGotoScrolling(CodeEditModel &model, Move &&move)
{
    {
        // The inner braces end this batch before the next one begins. Without them the second
        // batch would be nested in the first, and the two scroll rules would no longer be applied
        // one after the other.
        CodeEditBatch jump(model,
                           CodeEditModel::CentreFarJumps | CodeEditModel::NoScroll
                                   | CodeEditModel::RepaintAll);
        move();
    }
    CodeEditBatch follow(model);
}

} // namespace

void CodeEdit::gotoLine()
{
    bool accepted = false;
    // The dialog counts lines from 1 and the model from 0, hence the added 1. The upper limit is
    // one past the last line: a document of 10 lines accepts 11.
    const int line = QInputDialog::getInt(this,
                                          QStringLiteral("Go To Line"),
                                          QStringLiteral("Enter line number"),
                                          m_model->caret().line + 1,
                                          1,
                                          lineCount() + 1,
                                          1,
                                          &accepted);
    // On cancel getInt still returns a number, so the flag has to decide and not the value.
    if (accepted)
        gotoLine(line, -1);
}

void CodeEdit::gotoLine(int line)
{
    gotoLine(line, -1);
}

void CodeEdit::gotoLine(int line, int column)
{
    // Both caret steps run inside the one batch, so placing the caret and then moving it to the
    // text scrolls as a single jump.
    jumpWithGotoScrolling(*m_model, [&] {
        m_model->setCaretPosition({std::max(line - 1, 0), std::max(column - 1, 0)});
        if (column < 0)
            CodeEditMovement::lineStartFirstNonSpace(*m_model);
    });
}

namespace {

// The line (0-based) and column where a text stands on a 1-based line or the line after it;
// false when it is on neither.
bool locateOnLine(CodeEditModel &model, int line, const QString &text, int &target, int &column)
{
    for (target = line - 1; target <= line; ++target) {
        if (target < 0 || target >= model.lineCount())
            continue;
        column = model.lines().lineText(target).indexOf(text, 0, Qt::CaseSensitive);
        if (column >= 0)
            return true;
    }
    return false;
}

} // namespace

void CodeEdit::gotoLine(int line, const QString &text)
{
    gotoLine(line, -1, text);
}

void CodeEdit::gotoLine(int line, int column, const QString &text)
{
    if (text.isEmpty()) {
        gotoLine(line, column);
        return;
    }
    int target = line - 1;
    // The text is searched for only when no column was passed. A hit may move target to the
    // following line; a text found on neither line falls back to the plain jump and sets no find
    // marks.
    if (column < 0 && !locateOnLine(*m_model, line, text, target, column)) {
        gotoLine(line, -1);
        return;
    }
    jumpWithGotoScrolling(*m_model, [&] {
        m_model->setCaretPosition({std::max(target, 0), column});
        // Set within the batch, whose RepaintAll flag then covers the new marks as well.
        m_model->setFindMarks(text, false);
    });
}

void CodeEdit::gotoLineAndSelect(int line, const QString &text)
{
    int target = line - 1;
    int column = 0;
    // The empty text has to be ruled out first: indexOf finds an empty string at column 0, which
    // would end in an empty selection instead of a plain jump.
    if (text.isEmpty() || !locateOnLine(*m_model, line, text, target, column)) {
        gotoLine(line, -1);
        return;
    }
    jumpWithGotoScrolling(*m_model, [&] {
        // The end lies just behind the last character: a text of 3 characters found at column 4
        // selects from 4 to 7.
        m_model->setSelection({target, column}, {target, column + int(text.size())}, true);
        m_model->setFindMarks(text, false);
    });
}

// The go-to submenus -----------------------------------------------------------------------

QMenu *CodeEdit::gotoMenu(GotoMenu which)
{
    // A reference to the slot, so the assignment below keeps the new menu for the next call. If
    // the menu has been deleted meanwhile, the QPointer is null and another one is built.
    QPointer<QMenu> &menu = m_gotoMenus[which];
    if (menu)
        return menu;
    // Both tables are indexed by the GotoMenu value, so a new kind needs an entry in each, in the
    // order of the enumerators, and a case in the switch.
    static const char *const names[] = {"go-to-bookmark-menu",
                                        "go-to-breakpoint-menu",
                                        "go-to-function-menu",
                                        "include-files-menu"};
    static const char *const titles[]
            = {"Go To &Bookmark", "Go To B&reakpoint", "Go To &Function", "&Include Files"};
    menu = new AmbrelPopupMenu(this, names[which]);
    menu->setTitle(QString::fromLatin1(titles[which]));
    // A menu is created empty. Its handler clears and refills it each time it is about to show, so
    // the items follow the document as it is at that moment.
    switch (which) {
    case GotoBookmarkMenu:
        connect(menu, &QMenu::aboutToShow, this, &CodeEdit::gotoBookmarkMenuAboutToShow);
        break;
    case GotoBreakpointMenu:
        connect(menu, &QMenu::aboutToShow, this, &CodeEdit::gotoBreakpointMenuAboutToShow);
        break;
    case GotoFunctionMenu:
        connect(menu, &QMenu::aboutToShow, this, &CodeEdit::gotoFunctionMenuAboutToShow);
        break;
    case IncludeFilesMenu:
        connect(menu, &QMenu::aboutToShow, this, &CodeEdit::includeFilesMenuAboutToShow);
        break;
    }
    return menu;
}

void CodeEdit::fillLineMenu(QMenu *menu,
                            const QList<int> &lines,
                            const QString &emptyText,
                            const char *actionName)
{
    menu->clear();
    for (int line : lines) {
        QAction *item = menu->addAction(QStringLiteral("Line %1").arg(line + 1));
        QPointer<CodeEdit> editor(this);
        // The line is captured by value because the list it comes from is a local of the caller
        // and is gone by the time an item is chosen.
        connect(item, &QAction::triggered, this, [editor, line] {
            if (editor)
                editor->gotoLine(line + 1);
        });
    }
    if (lines.isEmpty())
        menu->addAction(emptyText)->setEnabled(false);
    menu->addSeparator();
    // The command shows as an item of its own, without the key: clearing the key of the
    // environment's shared action would take the key from the whole program.
    if (Q3Action *command = environmentCommand(actionName)) {
        QAction *item = menu->addAction(command->iconSet(), command->menuText());
        // The menu doesn't own the shared action, which can be deleted before the item is; the
        // guarded pointer then makes the item do nothing.
        QPointer<Q3Action> guarded(command);
        connect(item, &QAction::triggered, this, [guarded] {
            if (guarded)
                guarded->activate();
        });
    }
    if (auto *popup = qobject_cast<Q3PopupMenu *>(menu))
        clearMenuShortcuts(popup);
}

void CodeEdit::gotoBookmarkMenuAboutToShow()
{
    QList<int> lines;
    const CodeEditLineList &document = m_model->lines();
    // The loop relies on nextFlagged answering at least count() when no further line has the flag.
    // Searching on from line + 1 keeps it from finding the same line again.
    for (int line = document.nextFlagged(0, CodeEditLine::Marked); line < document.count();
         line = document.nextFlagged(line + 1, CodeEditLine::Marked))
        lines << line;
    fillLineMenu(
            gotoMenu(GotoBookmarkMenu), lines, QStringLiteral("(No Bookmarks)"), "Toggle Bookmark");
}

void CodeEdit::gotoBreakpointMenuAboutToShow()
{
    QList<int> lines;
    CodeEditLineList &document = m_model->lines();
    // The states already cached are read from their lines; the others are asked for without
    // making a record of every line of a large file to cache them in.
    int cached = document.nextFlagged(0, CodeEditLine::BreakpointCached);
    for (int line = 0; line < document.count(); ++line) {
        if (line > cached)
            cached = document.nextFlagged(line, CodeEditLine::BreakpointCached);
        bool enabled = false;
        const int state
                = breakpointState(line, line == cached ? document.marks(line) : nullptr, &enabled);
        // These are the three states for which paintLine draws a breakpoint picture: set, disabled
        // and unresolved. The enabled value is required by the call but not used for the list.
        if (state >= 2 && state <= 4)
            lines << line;
    }
    fillLineMenu(gotoMenu(GotoBreakpointMenu),
                 lines,
                 QStringLiteral("(No Breakpoints)"),
                 "Toggle Breakpoint");
}

void CodeEdit::fillChooserMenu(QMenu *menu, bool methods)
{
    menu->clear();
    // The chooser's flag has the opposite sense of methods: it is true for the included files.
    QWidget *chooser = Service<EditorFindDialogs>::get().createMethodChooser(this, !methods, menu);
    // The menu has already been cleared, so without a chooser it stays empty.
    if (!chooser)
        return;
    chooser->setMinimumWidth(350);
    if (QLayout *layout = chooser->layout())
        layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QTx::SingleWidgetAction(chooser, menu);
    menu->addAction(row);
    QPointer<QMenu> guardedMenu(menu);
    connect(row, &QTx::SingleWidgetAction::widgetClosed, this, [guardedMenu] {
        // Closing the chooser closes the context menu it lies in.
        for (QWidget *widget = guardedMenu; widget; widget = widget->parentWidget()) {
            if (auto *open = qobject_cast<QMenu *>(widget))
                open->close();
        }
        Service<EditorMainWindow>::get().hideActiveMenu();
    });
    QPointer<QWidget> guardedChooser(chooser);
    // aboutToShow comes before the menu is on screen, so the focus waits for the next turn of the
    // event loop, when the chooser can hold it.
    QTimer::singleShot(0, chooser, [guardedChooser] {
        if (guardedChooser)
            guardedChooser->setFocus(Qt::PopupFocusReason);
    });
    const Q3Action *command = environmentCommand(methods ? "Go To Function" : "Go To Include");
    // The tip is about the key, so it is left out when the command is missing or has no key
    // assigned.
    if (command && !command->accel().isEmpty()) {
        addWidgetRow(menu, new MenuTitle(QStringLiteral("Tip"), menu));
        auto *tip = new TextIconLabel(menu);
        tip->setText(0,
                     QStringLiteral(" You can access this quickly using ")
                             + command->accel().toString(QKeySequence::NativeText));
        if (QPixmap *info = infoPixmap())
            tip->setPixmap(0, *info);
        addWidgetRow(menu, tip);
    }
}

void CodeEdit::gotoFunctionMenuAboutToShow()
{
    fillChooserMenu(gotoMenu(GotoFunctionMenu), true);
}

void CodeEdit::includeFilesMenuAboutToShow()
{
    fillChooserMenu(gotoMenu(IncludeFilesMenu), false);
}

void CodeEdit::openMethodChooser(bool methods)
{
    if (macroState() == 1)
        return;
    QWidget *chooser = Service<EditorFindDialogs>::get().createMethodChooser(this, !methods, this);
    if (!chooser)
        return;
    // This turns the chooser from a child of the editor into a window of its own, which is why the
    // position below is given in global coordinates. Changing the flags hides a widget, so show()
    // must come later.
    chooser->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    // Nothing here keeps the pointer, so the chooser has to delete itself when it closes.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFixedWidth(350);
    // The offset of 380 against a width of 350 leaves 30 pixels free at the right: in an editor
    // 1000 pixels wide the chooser covers 620 to 970.
    chooser->move(mapToGlobal(QPoint(width() - 380, 0)));
    chooser->show();
    chooser->activateWindow();
    chooser->setFocus(Qt::PopupFocusReason);
}

// An absolute name is checked by itself and never searched for. Any other name is tried in the
// file's own folder, then in the include folders in argument order, then in the two system
// folders, and the first match wins. An empty Path means that no such file was found.
Path CodeEdit::includedFilePath(const QString &name) const
{
    if (name.isEmpty())
        return Path();
    const QFileInfo written(name);
    if (written.isAbsolute())
        return written.isFile() ? Path(written.absoluteFilePath()) : Path();
    QStringList folders{QFileInfo(m_filePath.toString()).absolutePath()};
    const QStringList arguments
            = Service<EditorMainWindow>::get().codeModelArguments(const_cast<CodeEdit *>(this));
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The separate form "-I", "dir" must be tested before the joined form "-Idir", which it
        // would also match with an empty folder. When the option is the last argument, value()
        // gives an empty string, and the search below skips it.
        if (argument == QLatin1String("-I") || argument == QLatin1String("-isystem"))
            folders << arguments.value(i + 1);
        else if (argument.startsWith(QLatin1String("-I")))
            folders << argument.mid(2);
        else if (argument.startsWith(QLatin1String("-isystem")))
            folders << argument.mid(8);
    }
    folders << QStringLiteral("/usr/local/include") << QStringLiteral("/usr/include");
    for (const QString &folder : qAsConst(folders)) {
        // QDir takes an empty path for the current directory, so without this check names would be
        // resolved against wherever the program happens to run.
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(QDir(folder), name);
        // Cleaning the path removes detours: "../b/x.h" seen from /src/a becomes /src/b/x.h, so
        // one file does not turn up under two paths.
        if (candidate.isFile())
            return Path(QDir::cleanPath(candidate.absoluteFilePath()));
    }
    return Path();
}

// Code-model requests ----------------------------------------------------------------------

bool CodeEdit::requestCursorReference(int kind, bool forReferences)
{
    const CodeBufferPosition caret = m_model->caret();
    // A selection wins over the word at the caret, and it also switches off the include shortcut
    // below.
    QString word = hasSelection() ? selectedText() : QString();
    if (word.isEmpty() && !forReferences) {
        if (caret.line < 0 || caret.line >= lineCount())
            return false;
        for (const CodeModelNamedLine &include : qAsConst(m_includeList)) {
            if (include.line != caret.line + 1 || include.name.isEmpty())
                continue;
            const Path file = includedFilePath(include.name);
            if (file.isEmpty()) {
                emit message(QStringLiteral("Can't find the included file '%1'").arg(include.name));
                // True although nothing was opened: the command has been dealt with by the
                // message, and no symbol is to be asked for.
                return true;
            }
            CodeEdit *opened
                    = Service<EditorMainWindow>::get().goToBookmarkWithSnapback(Bookmark(file, 1));
            // The answer can be null, or this same editor when a file includes itself; only
            // another editor is told where it was opened from.
            if (opened && opened != this)
                opened->setOpenedFrom(m_filePath);
            return true;
        }
    }
    if (word.isEmpty())
        word = m_model->getCurrentWord();
    CodeModel *model = codeModel();
    // A command that cannot ask says why.
    if (word.isEmpty()) {
        emit message(QStringLiteral("No symbol at the caret"));
        return false;
    }
    if (!model) {
        emit message(QStringLiteral("No code model reads this file"));
        return false;
    }
    // A request is not queued while the model is busy; the user has to repeat the command.
    if (model->isBusy()) {
        emit message(QStringLiteral("The code model is busy: try again in a moment"));
        return false;
    }
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    // The holder is shared because the answer outlives this function: the query gets one pointer
    // to fill, and the wait below keeps another to look into.
    auto answer = std::make_shared<std::optional<CodeModelCursor>>();
    // Unsaved texts go along so that the position fits what the editor shows and not an older file
    // on disk. The model counts from 1: a caret at {9, 3} is sent as 10 and 4.
    model->queryCursorReferenced(m_filePath.toString(),
                                 caret.line + 1,
                                 caret.column + 1,
                                 mainWindow.unsavedFiles(this),
                                 mainWindow.codeModelArguments(this),
                                 kind == 1,
                                 answer);
    // The tips concern polls for the answer and goes there (codeedit_tips.cpp).
    awaitCursorReference(kind == 1, word, answer, forReferences);
    return true;
}

void CodeEdit::goToDeclaration()
{
    requestCursorReference(0, false);
}

void CodeEdit::goToDefinition()
{
    requestCursorReference(1, false);
}

void CodeEdit::findReferences()
{
    // With the second argument true the include shortcut is passed over, so on an include line too
    // the request is about a symbol.
    requestCursorReference(0, true);
}

// Debugger commands -------------------------------------------------------------------------

void CodeEdit::addToWatch()
{
    const QString word = m_model->getCurrentWord();
    if (word.isEmpty())
        return;
    Service<MainWindowInterface>::get().addWatch(m_filePath, m_model->caret().line + 1, word, word);
    const int state = Service<EditorMainWindow>::get().debugState();
    // The watch has been added in any case; its window is brought up only while there is a program
    // being debugged that could give it a value.
    if (state == EditorMainWindow::Running || state == EditorMainWindow::Stopped)
        Service<MainWindowInterface>::get().showWatchWindow();
}

void CodeEdit::editBreakpoint()
{
    EditorBreakpoints &breakpoints = Service<EditorBreakpoints>::get();
    const int line = m_model->caret().line + 1;
    int kind = 0;
    bool enabled = false;
    // Only the result counts here: an existing breakpoint is edited, otherwise a new one is
    // started for the line. The kind and enabled values are filled because find wants somewhere to
    // put them.
    if (breakpoints.find(m_filePath, line, &kind, &enabled))
        breakpoints.editBreakpoint(m_filePath, line);
    else
        breakpoints.newSourceCodeBreakpoint(m_filePath, line);
}

void CodeEdit::deleteBreakpoint()
{
    const int line = m_model->caret().line;
    Service<EditorBreakpoints>::get().setBreakpoint(m_filePath, line + 1, 1);
    // The line's stored state has to go together with the breakpoint, or the next paint would read
    // the old state and draw the picture again. The record counts from 0, while the breakpoint
    // service was given line + 1.
    if (CodeEditLine *record = m_model->lines().record(line))
        record->flags &= ~quint32(CodeEditLine::BreakpointCached | CodeEditLine::BreakpointKindMask
                                  | CodeEditLine::BreakpointEnabled);
    // An empty batch: no text changes, it is there for the repaint that its flags ask for.
    m_model->beginEdit(CodeEditModel::RepaintAll);
    m_model->endEdit(CodeEditModel::RepaintAll);
}

void CodeEdit::invalidateBreakpoints()
{
    const quint32 marks = CodeEditLine::BreakpointCached | CodeEditLine::BreakpointKindMask
                          | CodeEditLine::BreakpointEnabled;
    CodeEditLineList &document = m_model->lines();
    // Goes from flagged line to flagged line, so a large file costs no more than the lines that
    // hold something to clear, and marks(line) has a record to give for each of them.
    for (int line = document.nextFlagged(0, marks); line < document.count();
         line = document.nextFlagged(line + 1, marks))
        document.marks(line)->flags &= ~marks;
    m_model->beginEdit(CodeEditModel::RepaintAll);
    m_model->endEdit(CodeEditModel::RepaintAll);
}

// Syntax check, web query and help ------------------------------------------------------------

void CodeEdit::checkSyntax()
{
    const QString suffix = m_filePath.extension(false);
    EditorSyntaxCheckers &checkers = Service<EditorSyntaxCheckers>::get();
    if (checkers.hasChecker(suffix)) {
        EditorSyntaxCheckers::Failure failure;
        // The check runs on the editor's current text, unsaved changes included. A file whose
        // suffix has no checker is handed to the compiler below, if the main window can build it.
        if (checkers.check(suffix, text(), &failure)) {
            emit message(QStringLiteral("No syntax errors detected"));
            return;
        }
        emit error(QStringLiteral("Syntax error: %1").arg(failure.message));
        gotoLine(std::max(failure.line, 1), std::max(failure.column, 1));
        return;
    }
    if (Service<EditorMainWindow>::get().canBuildFile(m_filePath))
        Service<EditorMainWindow>::get().compileFile(m_filePath);
}

void CodeEdit::executeQuery(const QString &query)
{
    // Without a selection the word at the caret gets selected, and stays so. If that selects
    // nothing either, the command ends without a message.
    if (!hasSelection())
        selectWord();
    if (!hasSelection())
        return;
    const QString selected = selectedText();
    if (selected.trimmed().isEmpty())
        return;
    // The selection is document text: encoded, it can only be a value inside the address.
    QString address = query;
    // The query is an address with %1 where the selection belongs: "a b&c" goes in as a%20b%26c,
    // so the ampersand can't start another parameter.
    address.replace(QLatin1String("%1"), QString::fromLatin1(QUrl::toPercentEncoding(selected)));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Tested after the selection has gone in, so the check covers the whole address. Strict
    // parsing makes a malformed one invalid, and schemes other than http and https go no further.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The fully encoded form keeps the escapes made above from being turned back into plain
    // characters.
    Service<MainWindowInterface>::get().externalBrowserShowURL(url.toString(QUrl::FullyEncoded));
}

void CodeEdit::help()
{
    emit help(m_model->getCurrentWord());
}
