#include "mainwindow/ports/editorport.h"

#include "debugger/debuggerbackend.h"
#include "debugger/debuggerbreakpoint.h"
#include "debugger/executablefile.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/loadedexecutables.h"
#include "debugger/views/variablewindowcommands.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/buildexclusions.h"
#include "mainwindow/ports/portactions.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserlistviewitem.h"
#include "search/sourcebrowserwindow.h"
#include "widgets/ambrellistview.h"
#include "widgets/mainwindowinterface.h"

#include <QHash>
#include <QPair>

#include <memory>

namespace MainWindowPorts {

void EditorPort::editorDestroyed(Edit *editor)
{
    m_window->removeEditor(editor);
}

int EditorPort::debugState() const
{
    return m_window->runState();
}

bool EditorPort::deletionDeferred() const
{
    // The window keeps no editor busy past its close: a deferred delete is carried out at once.
    return false;
}

QObject *EditorPort::actionAnchor() const
{
    // The same anchor the window role gives: the one the environment's start made.
    return programActionAnchor();
}

AmbrelAction *EditorPort::action(int number) const
{
    return actionTable().action(number);
}

bool EditorPort::compactMode() const
{
    return m_window->compactMode();
}

void EditorPort::hideActiveMenu()
{
    m_window->hideActiveMenu();
}

void EditorPort::showOutputWindow()
{
    m_window->showWindow(m_window->outputWindow());
}

void EditorPort::findInFiles()
{
    m_window->findInFiles();
}

void EditorPort::externalBrowserShowURL(const QString &url)
{
    m_window->externalBrowserShowURL(url);
}

QList<CodeEdit *> EditorPort::codeEdits() const
{
    return m_window->codeEditList();
}

CodeEdit *EditorPort::findEditor(const Path &file) const
{
    return dynamic_cast<CodeEdit *>(m_window->findEditor(file));
}

CodeEdit *EditorPort::locateTextEditor(const Path &file, int line, int column)
{
    return m_window->locateTextEditor(file, line, column);
}

CodeEdit *EditorPort::goToBookmarkWithSnapback(const Bookmark &bookmark)
{
    return m_window->goToBookmarkWithSnapback(bookmark);
}

void EditorPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
}

QWidget *EditorPort::windowGroup(Edit *editor) const
{
    return AmbrelWindow::windowGroup(dynamic_cast<QWidget *>(editor));
}

HistoryManager *EditorPort::recentFiles() const
{
    return fileHistory;
}

bool EditorPort::canBuildFile(const Path &file) const
{
    // The rule of the window's compile command: a file of the loaded solution under the
    // active configuration.
    ProjectSystem *system = ProjectSystem::instance();
    if (file.isEmpty() || !system || !system->hasSolution())
        return false;
    return system->findElementByPath(system->solution(), m_window->buildConfiguration(), file)
           != nullptr;
}

BuildLog *EditorPort::buildLog() const
{
    return m_window->mainBuildLog();
}

BuildLog *EditorPort::formatterBuildLog() const
{
    return m_window->codeFormatterLog();
}

bool EditorPort::hasWebSearchActions() const
{
    return m_window->hasWebSearchActions();
}

void EditorPort::populateWebSearchMenu(QMenu *menu)
{
    m_window->populateWebSearchMenu(menu);
}

void EditorPort::runScript(const QString &text, const QString &fileName)
{
    m_window->runScript(Path(fileName), text);
}

CodeModelUnsavedFiles EditorPort::unsavedFiles(CodeEdit *editor) const
{
    return m_window->unsavedFiles(editor);
}

QStringList EditorPort::codeModelArguments(CodeEdit *editor) const
{
    return m_window->codeModelArguments(editor);
}

bool EditorPort::debuggerLocation(const QString &text,
                                  const Path &file,
                                  int line,
                                  DebuggerBreakpoint **breakpoint)
{
    if (breakpoint)
        *breakpoint = nullptr;
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd || file.isEmpty() || line < 1)
        return false;
    // The breakpoints window's row of the line holds what the session's back end placed.
    DebuggerBreakpoint *placed = nullptr;
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance()) {
        if (BreakpointListItem *row = breakpoints->find(file, line))
            placed = row->placementIn(backEnd);
    }
    if (breakpoint)
        *breakpoint = placed;
    if (placed)
        return true;
    // Else the lines the debug information has code for (text names the program; empty: the
    // loaded one), under the name the debugger knows the file by.
    QVector<int> lines;
    backEnd->breakpointLines(text, m_window->getDebugFileName(file), lines);
    return lines.contains(line);
}

bool EditorPort::breakpointUnusable(DebuggerBreakpoint *breakpoint) const
{
    // No code was found for it: it waits, unusable, until code is loaded.
    return breakpoint && !breakpoint->resolved();
}

bool EditorPort::breakpointFlag(DebuggerBreakpoint *breakpoint) const
{
    return breakpoint && breakpoint->isEnabled();
}

void EditorPort::locateToPC(quint32 address)
{
    m_window->locateToPC(address);
}

void EditorPort::locateDisassembly(quint32 address)
{
    m_window->locateDisassembly(address);
}

bool EditorPort::addFileToProject(const QString &project, const Path &file)
{
    // The project by name in the solution's index, else anywhere below the solution; the
    // explorer checks for a duplicate, makes the row, selects it and shows it.
    ProjectSystem *system = ProjectSystem::instance();
    ProjectWindow *explorer = ProjectWindow::instance();
    if (project.isEmpty() || file.isEmpty() || !system || !system->hasSolution() || !explorer)
        return false;
    ProjectElement *solution = system->solution();
    ProjectElement *element = solution->nameIndex().value(project);
    if (!element)
        element = system->findProject(solution, project);
    ProjectItem *row = element ? ProjectWindow::itemOf(element) : nullptr;
    return row && explorer->addFile(row, file.toString(), false);
}

void EditorPort::compileFile(const Path &file)
{
    m_window->compileFile(file);
}

bool EditorPort::excludedFromBuild(const Path &file) const
{
    return BuildExclusions::of(m_window).excluded(
            file, m_window->buildConfiguration(), [this](const Path &path) {
                return m_window->excludedFromBuild(path);
            });
}

int EditorPort::sourceBrowserState() const
{
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    return browser ? browser->state() : SourceBrowserWindow::NotIndexed;
}

bool EditorPort::sourceBrowserSymbol(const QString &key,
                                     const QString &name,
                                     Bookmark *location) const
{
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    if (!browser || browser->state() != SourceBrowserWindow::Indexed || !location)
        return false;
    // The exact key first; else the first symbol whose name begins with the name.
    const CodeModelSymbol *byName = nullptr;
    for (Q3ListViewItem *header = browser->listView()->firstChild(); header;
         header = header->nextSibling()) {
        for (Q3ListViewItem *item = header->firstChild(); item; item = item->nextSibling()) {
            const auto *row = dynamic_cast<SourceBrowserListViewItem *>(item);
            const CodeModelSymbol *symbol = row ? row->symbol() : nullptr;
            if (!symbol)
                continue;
            if (!key.isEmpty() && symbol->key == key) {
                *location = Bookmark(symbol->file, symbol->line, symbol->column);
                return true;
            }
            if (!byName && !name.isEmpty() && symbol->name.startsWith(name))
                byName = symbol;
        }
    }
    if (!byName)
        return false;
    *location = Bookmark(byName->file, byName->line, byName->column);
    return true;
}

void EditorPort::showSourceBrowser()
{
    // The window's docked source browser; showing it starts indexing once.
    m_window->buildDeferredWindows();
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    if (!browser)
        return;
    m_window->showWindow(browser);
    if (browser->state() == SourceBrowserWindow::NotIndexed)
        browser->refresh();
}

bool EditorPort::debugSymbolLocation(const QStringList &names, Bookmark *location) const
{
    ExecutableFile *executable = Service<LoadedExecutables>::get().executableFile(false);
    if (!executable || !location)
        return false;
    // One walk over the symbols: the first place of each name asked for.
    QHash<QString, QPair<QString, int>> places;
    executable->restartSymbols();
    while (std::unique_ptr<ExecutableSymbol> symbol = executable->nextSymbol()) {
        if (symbol->line() <= 0)
            continue;
        const QString name = symbolName(symbol.get());
        if (name.isEmpty() || !names.contains(name) || places.contains(name))
            continue;
        QString file;
        symbol->sourceFile(file);
        if (!file.isEmpty())
            places.insert(name, {file, symbol->line()});
    }
    for (const QString &name : names) {
        const auto place = places.constFind(name);
        if (place == places.constEnd())
            continue;
        const Path debugFile(place->first);
        const Path local = m_window->getLocalFileName(debugFile);
        *location = Bookmark(local.isEmpty() ? debugFile : local, place->second);
        return true;
    }
    return false;
}

void EditorPort::findReferences(const QString &key, const QString &spelling)
{
    // The window's docked references window; it comes forward as the search starts.
    m_window->buildDeferredWindows();
    if (auto *references = m_window->findChild<ReferencesWindow *>())
        references->findReferences(key, spelling);
}

QList<QAction *> EditorPort::editorHudActions(int group) const
{
    // The commands by group: a selection over several lines, editing, debugging (two shared
    // with editing, two of the context menu's watch commands), and those offered every time.
    static const char *const groups[4][4]
            = {{"Comment Selection", "Uncomment Selection", "Format Source", nullptr},
               {"Go To Definition", "Find References", "Find In Solution", nullptr},
               {"Go To Definition", "Find References", "Quick Watch", "Add To Watch"},
               {"Cut", "Copy", "Paste", nullptr}};
    QList<QAction *> actions;
    if (group < 0 || group > 3)
        return actions;
    for (const char *name : groups[group]) {
        if (!name)
            break;
        if (Q3Action *action = windowAction(QLatin1String(name)))
            actions << action->qAction();
    }
    return actions;
}

void EditorPort::quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
{
    Service<VariableWindowCommands>::get().quickWatch(editor, file, line, expression);
}

void EditorPort::removeWatch(const QString &expression, const Path &file, int line)
{
    Service<VariableWindowCommands>::get().removeWatch(expression, file, line);
}

Q3Action *EditorPort::mouseGestureCommand(const QString &name) const
{
    if (name == QLatin1String("Paste"))
        return actionTable().action(PasteEntry);
    // The gesture texts and the names of the commands that carry them out. The window has no
    // help index to look a word up in: "Find Help" keeps the press's own meaning.
    static const struct
    {
        const char *gesture;
        const char *command;
    } commands[] = {{"Go To Definition", "Go To Definition"},
                    {"Find References", "Find References"},
                    {"Find in Solution", "Find In Solution"},
                    {"Go To Method", "Go To Function"},
                    {"Go To Include", "Go To Include"}};
    for (const auto &command : commands) {
        if (name == QLatin1String(command.gesture))
            return windowAction(QLatin1String(command.command));
    }
    return nullptr;
}

QMenu *EditorPort::externalToolsMenu() const
{
    return m_window->externalToolsMenu();
}

} // namespace MainWindowPorts
