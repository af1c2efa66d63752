#include "mainwindow/ports/windowport.h"

#include "debugger/executablefile.h"
#include "editcore/textcommands/templates.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/buildexclusions.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "properties/ambrelaction.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserlistviewitem.h"
#include "search/sourcebrowserwindow.h"

#include "widgets/ambrellistview.h"
#include "widgets/debugwindowevents.h"

#include <QHash>
#include <QPair>
#include <QSignalBlocker>

#include <memory>

namespace MainWindowPorts {

namespace {

// The entries of the action table that the text views share.
constexpr int CopyEntry = 48;
constexpr int PasteEntry = 55;
constexpr int SelectAllEntry = 75;

// A command of the window by its action name, or null.
Q3Action *windowAction(const QString &name)
{
    return qobject_cast<Q3Action *>(actionDictionary().find(name));
}

} // namespace

QWidget *WindowPort::window() const
{
    return m_window;
}

QWidget *WindowPort::proxyFocusWidget() const
{
    return m_window->proxyFocusWidget();
}

QWidget *WindowPort::currentEdit() const
{
    return dynamic_cast<QWidget *>(m_window->currentEdit(false));
}

CodeTemplateEditor *WindowPort::currentCodeEdit() const
{
    return m_window->currentCodeEdit(1) ? &m_template : nullptr;
}

void TemplatePort::beginEdit(int kind)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->beginEdit(0, kind);
}

void TemplatePort::deselect()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->deselect();
}

void TemplatePort::expandTemplate(const QString &text)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1)) {
        TextCommands::TemplateExpansion expansion;
        expansion.body = text;
        editor->expandTemplate(expansion);
    }
}

void TemplatePort::endEdit()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->endEdit();
}

void WindowPort::openFile(const Path &file, int modifierState)
{
    // The window opens every document the same way whichever keys were held.
    Q_UNUSED(modifierState)
    m_window->openFile(file, Edit::Modifiable);
}

void WindowPort::openTextFile(const Path &file,
                              int modifierState,
                              const QByteArray &codecName,
                              const QPixmap *picture,
                              QWidget *windowGroup)
{
    // The keys held do not change how a text file opens.
    Q_UNUSED(modifierState)
    m_window->openTextFile(file,
                           Edit::Modifiable,
                           QString::fromLatin1(codecName),
                           picture ? *picture : QPixmap(),
                           qobject_cast<WindowGroup *>(windowGroup));
}

void WindowPort::showStatusMessage(const QString &text)
{
    m_window->showMessage(text);
}

QWidget *WindowPort::currentWindow() const
{
    return m_window->currentWindow(false);
}

int WindowPort::debugState() const
{
    return m_window->runState();
}

BuildLog *WindowPort::mainBuildLog() const
{
    return m_window->mainBuildLog();
}

int WindowPort::selectedFrameIndex() const
{
    return m_window->selectedFrameIndex();
}

void WindowPort::displayError(const QString &text)
{
    m_window->ambrelStatusBar()->error(text);
}

CodeEdit *WindowPort::createNewTextEdit(const QString &namePattern)
{
    return m_window->createNewTextEdit(namePattern);
}

BinaryEdit *WindowPort::createNewBinaryEdit()
{
    return m_window->createNewBinaryEdit();
}

void WindowPort::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}

void WindowPort::showWindow(QWidget *window)
{
    m_window->showWindow(window);
}

void WindowPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
}

void WindowPort::refreshState()
{
    m_window->refreshState();
}

void WindowPort::setState(int state)
{
    m_window->setState(state);
}

void WindowPort::openSolution(const QString &filePath)
{
    m_window->openSolution(filePath);
}

CodeEdit *WindowPort::openCodeEditor(const Path &file)
{
    return m_window->openTextFile(file);
}

Edit *WindowPort::findEditor(const Path &file) const
{
    return m_window->findEditor(file);
}

void WindowPort::focusEdit(Edit *editor)
{
    m_window->focusEdit(editor);
}

void WindowPort::clearAndShowBuildLog()
{
    if (BuildLog *log = m_window->mainBuildLog())
        log->clear();
}

void WindowPort::showOutputView()
{
    if (OutputWindow *output = m_window->outputWindow()) {
        m_window->showWindow(output);
        output->showOutputView();
    }
}

Q3Action *WindowPort::tableAction(int entry) const
{
    return actionTable().action(entry);
}

void WindowPort::setActionEnabled(int entry, bool enabled)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setEnabled(enabled);
}

void WindowPort::setActionTextArgument(int entry, const QString &argument)
{
    if (AmbrelAction *action = actionTable().action(entry))
        action->setTextArgument(argument);
}

void WindowPort::setActionChecked(int entry, bool checked)
{
    if (AmbrelAction *action = actionTable().action(entry)) {
        const QSignalBlocker blocker(action);
        action->setOn(checked);
    }
}

bool WindowPort::usesBigPixmaps() const
{
    // The window has no large-picture setting: its tool buttons keep small pictures.
    return false;
}

void WindowPort::externalBrowserShowURL(const QString &url)
{
    m_window->externalBrowserShowURL(url);
}

void WindowPort::perspectiveToolbarProperty(QWidget *toolBar,
                                            const QString &perspective,
                                            bool shown)
{
    // The first request for a tool bar and perspective makes the setting with its default.
    if (auto *bar = qobject_cast<AmbrelToolBar *>(toolBar))
        ::perspectiveToolbarProperty(bar, perspective, shown);
}

QString WindowPort::buildConfiguration() const
{
    return m_window->buildConfiguration();
}

QString WindowPort::activeProjectName() const
{
    return m_window->activeProjectName();
}

void WindowPort::setBuildConfiguration(const QString &name)
{
    m_window->setBuildConfiguration(name);
}

void WindowPort::checkPackageDependencies()
{
    m_window->checkPackageDependencies();
}

void WindowPort::activeProjectChanged(ProjectElement *project)
{
    m_window->activeProjectChanged(project);
}

void WindowPort::setExternalToolsProjectElement(ProjectElement *element)
{
    m_window->setExternalToolsProjectElement(element);
}

void WindowPort::setExternalToolsLocation(const Path &file)
{
    m_window->setExternalToolsLocation(Bookmark(file));
}

void WindowPort::updateDebugActions()
{
    m_window->updateDebugActions();
}

bool WindowPort::externalEditorSpecified() const
{
    return m_window->externalEditorSpecified();
}

void WindowPort::openWithExternalEditor(const Path &file)
{
    m_window->openWithExternalEditor(file);
}

void WindowPort::runFile(const Path &file)
{
    m_window->runFile(file);
}

void WindowPort::openFileWithEditor(const Path &file, const QString &editorKind)
{
    if (editorKind.isEmpty())
        m_window->openFile(file, Edit::Modifiable);
    else
        m_window->openFile(file, editorKind);
}

void WindowPort::editFile(const Path &file, bool flag)
{
    // The flag means nothing to the window's edit command.
    Q_UNUSED(flag)
    m_window->editFile(file);
}

void WindowPort::quickView(const Path &file)
{
    m_window->quickView(file);
}

QList<Q3Action *> WindowPort::buildActions() const
{
    // The main build log's menu offers building, rebuilding and cleaning the active project.
    QList<Q3Action *> actions;
    for (const char *name :
         {"Build Active Project", "Rebuild Active Project", "Clean Active Project"}) {
        if (Q3Action *action = windowAction(QLatin1String(name)))
            actions << action;
    }
    return actions;
}

QAction *WindowPort::sharedAction(SharedAction action) const
{
    int entry = CopyEntry;
    if (action == SharedAction::Paste)
        entry = PasteEntry;
    else if (action == SharedAction::SelectAll)
        entry = SelectAllEntry;
    // The Qt action that the window's menus show for the command.
    AmbrelAction *shared = actionTable().action(entry);
    return shared ? shared->qAction() : nullptr;
}

const void *WindowPort::selectedFrame() const
{
    return m_window->selectedFrameHandle();
}

void WindowPort::selectFrame(int index)
{
    m_window->selectFrame(index);
}

void WindowPort::updateDebugState()
{
    m_window->updateDebugState();
}

void WindowPort::updateEditor(bool all)
{
    const int state = m_window->runState();
    for (CodeEdit *editor : m_window->codeEditList()) {
        if (all && (state == 2 || state == 3) && editor->debugFileName().isEmpty())
            editor->setDebugFileName(m_window->getDebugFileName(editor->fileName()).toString());
        editor->update();
    }
}

Path WindowPort::debugFileName(const Path &localFile) const
{
    return m_window->getDebugFileName(localFile);
}

Path WindowPort::localFileName(const Path &debugFile) const
{
    const Path local = m_window->getLocalFileName(debugFile);
    return local.isEmpty() ? debugFile : local;
}

void WindowPort::showWatchWindow()
{
    Service<VariableWindowCommands>::get().showWatchWindow();
}

void WindowPort::compileFile(const Path &file)
{
    m_window->compileFile(file);
}

QObject *WindowPort::actionAnchor() const
{
    return programActionAnchor();
}

void WindowPort::linkClicked(const QString &url)
{
    // The history menus, the help contents and the web dashboard: the environment's own
    // lists.
    m_window->userLinkClicked(url);
}

bool WindowPort::excludedFromBuild(const Path &file) const
{
    return BuildExclusions::of(m_window).excluded(
            file, m_window->buildConfiguration(), [this](const Path &path) {
                return m_window->excludedFromBuild(path);
            });
}

int WindowPort::sourceBrowserState() const
{
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    return browser ? browser->state() : SourceBrowserWindow::NotIndexed;
}

bool WindowPort::sourceBrowserSymbol(const QString &key,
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

void WindowPort::showSourceBrowser()
{
    // The window's docked source browser; showing it starts indexing once.
    auto *browser = m_window->findChild<SourceBrowserWindow *>();
    if (!browser)
        return;
    m_window->showWindow(browser);
    if (browser->state() == SourceBrowserWindow::NotIndexed)
        browser->refresh();
}

bool WindowPort::debugSymbolLocation(const QStringList &names, Bookmark *location) const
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

void WindowPort::findReferences(const QString &key, const QString &spelling)
{
    // The window's docked references window; it comes forward as the search starts.
    if (auto *references = m_window->findChild<ReferencesWindow *>())
        references->findReferences(key, spelling);
}

QList<QAction *> WindowPort::editorHudActions(int group) const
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

void WindowPort::quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
{
    Service<VariableWindowCommands>::get().quickWatch(editor, file, line, expression);
}

void WindowPort::addWatch(const Path &file,
                          int line,
                          const QString &expression,
                          const QString &text)
{
    Service<VariableWindowCommands>::get().addWatch(file, line, expression, text);
}

void WindowPort::removeWatch(const QString &expression, const Path &file, int line)
{
    Service<VariableWindowCommands>::get().removeWatch(expression, file, line);
}

void WindowPort::showMemory(const QString &address, const QString &size)
{
    m_window->showMemory(address, size);
}

Q3Action *WindowPort::mouseGestureCommand(const QString &name) const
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

QMenu *WindowPort::externalToolsMenu() const
{
    return m_window->externalToolsMenu();
}

void WindowPort::reloadProject()
{
    m_window->reloadProject();
}

void WindowPort::reloadEditor(const Path &file)
{
    m_window->reloadEditor(file);
}

bool WindowPort::isTargetConnected() const
{
    return m_window->debugTarget() != nullptr;
}

bool WindowPort::isTargetAccessHeld() const
{
    return m_window->isTargetAccessHeld();
}

void WindowPort::installPackages()
{
    m_window->installPackages();
}

ExecutableFile *WindowPort::getExecutableFile(bool flag)
{
    return m_window->getExecutableFile(flag);
}

void WindowPort::registerActionArgument(int entry, const QString &argument)
{
    // The argument is the entry's badge: shown after U+21E5, gone when empty.
    if (AmbrelAction *action = actionTable().action(entry))
        action->setBadge(argument);
}

void WindowPort::refreshEditors()
{
    m_window->refreshEditors();
}

CodeEdit *WindowPort::getDebugEditor(const QString &executable, const Path &file, int line)
{
    // One program is debugged at a time: its files are those of any executable named.
    Q_UNUSED(executable)
    CodeEdit *editor = m_window->getDebugEditor(file.toString(), file, line);
    if (editor && line > 0)
        editor->gotoLine(line, -1);
    return editor;
}

void WindowPort::startFind(const FindParameters &request)
{
    m_window->startFind(request);
}

} // namespace MainWindowPorts
