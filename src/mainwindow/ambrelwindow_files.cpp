// The main window's file commands: opening a file in the editor kind that suits it, the File
// menu's open, close and save-all commands, quick open, and handing files and addresses to
// outside programs.
#include "mainwindow/ambrelwindow.h"

#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "explorer/projectitem.h"
#include "explorer/projectopendialog.h"
#include "explorer/projectwindow.h"
#include "foundation/desktop.h"
#include "foundation/productinfo.h"
#include "mainwindow/ambrelcancelexception.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/macroexpander.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "search/quickopendialog.h"
#include "search/virtuallocation.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace {

// simplified() trims the text and joins runs of white space, so an option holding only blanks
// reads as empty and counts as not set.
QString optionText(EnvironmentOption::Position number)
{
    const EnvironmentPropertyValue *value = environmentOption(number);
    return value ? value->toString().simplified() : QString();
}

void recordVisit(CodeEdit *editor)
{
    if (!fileHistory || !editor)
        return;
    Bookmark visit = editor->bookmark();
    fileHistory->addVisit(visit);
}

void cannotOpenTwice(QWidget *parent, const Path &file)
{
    AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            parent,
            QString(),
            QStringLiteral("Cannot open ") + file.fileName(),
            MessageText::escaped(QStringLiteral(
                    "The file is open in another type of editor.  Files can only be opened as\n"
                    "one type at a time. Close the existing editor and try again.")),
            AmbrelDialog::Ok);
}

} // namespace

// Returns null when the file is open in another editor type, cannot be read or fails to load. For
// a file that is already open as text, the existing editor is focused and returned, and the state,
// codec, icon and group arguments have no effect.
CodeEdit *AmbrelWindow::openTextFile(const Path &file,
                                     Edit::ModState state,
                                     const QString &codecName,
                                     const QPixmap &icon,
                                     WindowGroup *group)
{
    // Comes before the readability check, so a file that is open can still be reached after it has
    // vanished from the disk.
    if (Edit *open = findEditor(file)) {
        auto *code = dynamic_cast<CodeEdit *>(open);
        if (!code) {
            cannotOpenTwice(this, file);
            focusEdit(open);
            return nullptr;
        }
        focusEdit(code);
        recordVisit(code);
        return code;
    }
    // Another editor that shows this file for the debug information gives it back.
    for (CodeEdit *other : codeEditList()) {
        if (Path(other->debugFileName()) == file)
            other->setDebugFileName(other->fileName().toString());
    }
    if (!isReadableOrReported(file))
        return nullptr;
    QString codec = codecName;
    // A codec named by the caller wins. Otherwise the project element that holds the file in the
    // active configuration decides, and a file outside the solution, or no solution at all, gives
    // "Default".
    if (codec.isEmpty()) {
        ProjectSystem *system = ProjectSystem::instance();
        ProjectElement *element
                = system && system->solution() ? system->findElementByPath(
                          system->solution(), ProjectServices::activeConfiguration(), file)
                                               : nullptr;
        // An element can only have come from system, so system is not null when it is used here.
        codec = element ? system->fileEncoding(element) : QStringLiteral("Default");
    }
    auto *editor = new CodeEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's box tells the user; the status bar and standard error keep the reason, at
    // once, while the box is still up.
    bool reported = false;
    // The lambda holds a reference to the local variable reported, so the connection must end
    // before this function returns. It is needed because addEditor, which links messages to the
    // status bar, runs only after a successful load.
    const QMetaObject::Connection reason
            = connect(editor, &CodeEdit::message, this, [this, &reported](const QString &text) {
                  reported = true;
                  reportError(text);
              });
    const bool loaded = editor->load(file, codec);
    disconnect(reason);
    // The editor was never registered or docked, so deleting it is enough. The general message
    // appears only if the load gave no reason of its own, which keeps one failure from being
    // reported twice.
    if (!loaded) {
        delete editor;
        if (!reported)
            reportError(tr("Can't read %1").arg(file.toNativePath()));
        return nullptr;
    }
    editor->setWindowIcon(QIcon(icon.isNull() ? m_fileTypes.pictureFor(file) : icon));
    editor->setModState(state, true);
    // The build log's messages about the file mark their lines.
    editor->updateBuildMarks();
    // Waits for the load to succeed, so a file that fails never shows up in a window group or in
    // the editor lists.
    addEditor(editor, group);
    focusWindow(editor);
    recordVisit(editor);
    // While debugging, the editor knows the debugger's name of its file at once.
    giveDebugFileName(editor);
    return editor;
}

// Follows openTextFile, with an open binary editor being reused and its arguments ignored, but
// records no visit: the history takes its bookmarks from code editors.
BinaryEdit *AmbrelWindow::openBinaryFile(const Path &file,
                                         Edit::ModState state,
                                         const QPixmap &icon,
                                         WindowGroup *group)
{
    if (Edit *open = findEditor(file)) {
        auto *binary = dynamic_cast<BinaryEdit *>(open);
        if (!binary) {
            cannotOpenTwice(this, file);
            focusEdit(open);
            return nullptr;
        }
        focusEdit(binary);
        return binary;
    }
    if (!isReadableOrReported(file))
        return nullptr;
    BinaryEdit *editor = newBinaryEdit();
    // newBinaryEdit has already put the editor in m_editors, unlike a text editor at this stage.
    // Deleting it after a failed load removes that entry through editorDestroyed.
    if (!editor->loadFile(file)) {
        delete editor;
        return nullptr;
    }
    editor->setWindowIcon(QIcon(icon.isNull() ? *binaryFilePixmap() : icon));
    editor->setModState(state, true);
    addEditor(editor, group);
    focusWindow(editor);
    return editor;
}

// A file of a registered type goes to that type's view, unless an editor shows it already;
// any other file opens as text.
Edit *AmbrelWindow::openFile(const Path &file, Edit::ModState state)
{
    const FileType *type = fileTypeFor(file);
    if (!type || !type->view)
        return openTextFile(file, state);
    if (Edit *open = findEditor(file)) {
        focusEdit(open);
        return open;
    }
    // The view command hands back no editor, so the result is looked up by file name. It is null
    // when the type shows its files in something other than a registered editor.
    type->view(file);
    return findEditor(file);
}

// The four kinds named here return null even when the file was opened, so null does not mean
// failure. Any other name falls through to the choice by file type, the one path that can return
// an editor.
Edit *AmbrelWindow::openFile(const Path &file, const QString &editorKind)
{
    if (editorKind == QLatin1String("Text Editor")) {
        openTextFile(file);
        return nullptr;
    }
    if (editorKind == QLatin1String("Binary Editor")) {
        openBinaryFile(file);
        return nullptr;
    }
    if (editorKind == QLatin1String("Web Browser")) {
        externalBrowserShowURL(QStringLiteral("file:///") + file.toString());
        return nullptr;
    }
    if (editorKind == QLatin1String("Run File")) {
        runFile(file);
        return nullptr;
    }
    return openFile(file, Edit::Modifiable);
}

// Unlike openFile, there is no fallback to text: a file whose type has no edit command gives null
// and nothing opens.
Edit *AmbrelWindow::editFile(const Path &file)
{
    const FileType *type = fileTypeFor(file);
    return type && type->edit ? type->edit(file) : nullptr;
}

void AmbrelWindow::runFile(const Path &file)
{
    const FileType *type = fileTypeFor(file);
    if (type && type->run) {
        type->run(file);
        return;
    }
    AmbrelMessageBox::popup(
            AmbrelMessageBox::Critical,
            this,
            QStringLiteral("Script System"),
            QStringLiteral("Can't run script"),
            MessageText::escaped(QStringLiteral("No script engine registered to run '%1'.")
                                         .arg(file.toString())),
            AmbrelDialog::Ok);
}

void AmbrelWindow::runScript(const Path &file, const QString &text)
{
    // A type with a run command runs the file; none has an engine that takes a text.
    Q_UNUSED(text)
    runFile(file);
}

// Compares the end of the name, with case: "main.o" matches, while "MAIN.O" and "libx.so" do not.
// The file itself is not looked at, so it need not exist.
bool AmbrelWindow::isObjectFile(const QString &name)
{
    static const char *const suffixes[]
            = {".o", ".hzo", ".obj", ".elf", ".hzx", ".exe", ".a", ".hza", ".lib"};
    for (const char *suffix : suffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseSensitive))
            return true;
    }
    return false;
}

// Takes the first folder found, from the nearest to the most general: the current editor's, the
// active project's, the solution's, then the home folder. A step with no editor, element or folder
// is passed over.
QString AmbrelWindow::openStartFolder() const
{
    if (CodeEdit *editor = currentCodeEdit(1)) {
        if (!editor->fileName().isEmpty())
            return QFileInfo(editor->fileName().toString()).absolutePath();
    }
    if (ProjectSystem *system = ProjectSystem::instance()) {
        const QString configuration = ProjectServices::activeConfiguration();
        for (ProjectElement *element : {activeProjectElement(), system->solution()}) {
            if (!element)
                continue;
            const QString folder = system->elementDirPath(element, configuration, true);
            if (!folder.isEmpty())
                return folder;
        }
    }
    return QDir::homePath();
}

// The chosen files open as text whatever their type, while openQuickClicked sends its files
// through openFile and so to their type's view. Cancelling the dialog gives an empty list, and
// nothing opens.
void AmbrelWindow::fileOpenFileClicked()
{
    if (m_compactMode) {
        openQuickClicked();
        return;
    }
    QString start = openStartFolder();
    if (start.isEmpty())
        start = m_fileDialogInitialDirectory;
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open File"), start);
    for (const QString &file : files)
        openTextFile(Path(file));
}

void AmbrelWindow::openQuickClicked()
{
    // Over the current editor, or over the editors' area while none is open: a solution that
    // was just opened has its files to choose from before any of them is.
    QWidget *current = m_editorGroup ? m_editorGroup->currentWindow() : nullptr;
    if (!current && m_editorGroup && m_editorGroup->isVisible())
        current = m_editorGroup;
    if (!current && centralWidget() && centralWidget()->isVisible())
        current = centralWidget();
    // Quick open needs a solution to list and a visible area to sit over; lacking either, the
    // ordinary file dialog takes its place.
    if (!current || m_solutionPath.isEmpty()) {
        const QStringList files
                = QFileDialog::getOpenFileNames(this, tr("Open File"), openStartFolder());
        for (const QString &file : files)
            openFile(Path(file), Edit::Modifiable);
        return;
    }
    auto *dialog = new QuickOpenDialog(
            VirtualLocation(VirtualLocation::SolutionFiles), current, "quickOpen", Qt::Popup);
    // Nothing keeps a pointer to the popup, so it has to delete itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint corner = current->mapToGlobal(current->rect().topRight());
    // Places the popup inside the area's top right corner. With that corner at x 1200 it starts at
    // 820 and, being 350 wide, ends near 1170, about 30 pixels short of the edge. The two numbers
    // have to change together.
    dialog->move(corner.x() - 380, current->mapToGlobal(QPoint(0, 0)).y());
    dialog->setFixedWidth(350);
    dialog->show();
    dialog->activateWindow();
    dialog->setFocus(Qt::PopupFocusReason);
}

void AmbrelWindow::openFromSolutionClicked()
{
    // In compact mode fileOpenFileClicked passes on to openQuickClicked, which without a solution
    // shows the file dialog, so the calls do not go round in a circle.
    if (m_solutionPath.isEmpty()) {
        fileOpenFileClicked();
        return;
    }
    ProjectOpenDialog dialog(this, VirtualLocation::SolutionFiles);
    dialog.exec();
}

// Looks at the window of the focused group, not of the editor group, and closes it only if it is
// an editor. With the focus in a tool window the command does nothing.
void AmbrelWindow::fileCloseClicked()
{
    QWidget *window = currentWindow(false);
    if (auto *editor = dynamic_cast<Edit *>(window))
        editor->close(true);
}

void AmbrelWindow::fileSaveAllClicked()
{
    if (!m_solutionPath.isEmpty() && ProjectWindow::instance())
        ProjectWindow::instance()->saveSolution();
    saveAll();
    try {
        saveSession();
    } catch (const AmbrelCancelException &) {
        // The user cancelled the session's save: the files are saved all the same.
    }
    for (CodeEdit *editor : codeEditList())
        editor->update();
}

// Saves the solution, the documents and the session in that order. A failed save does not stop the
// later steps, so as much as possible is stored before the results are weighed.
void AmbrelWindow::fileSaveAllAndExit()
{
    // What could not be saved keeps the window open, the solution file as much as a document.
    bool solutionSaved = true;
    if (!m_solutionPath.isEmpty() && ProjectWindow::instance())
        solutionSaved = ProjectWindow::instance()->saveSolution();
    const bool saved = saveAll();
    try {
        saveSession();
    } catch (const AmbrelCancelException &) {
        // Here a cancelled session save also cancels the exit, whereas fileSaveAllClicked carries
        // on after it.
        return;
    }
    if (saved && solutionSaved)
        close();
}

// One failure does not end the loop: the names are collected and reported in a single message
// after the bookmarks and settings have been stored. Returns true when nothing was modified, so
// fileSaveAllAndExit can go on to close.
bool AmbrelWindow::saveAll()
{
    QStringList failed;
    ProjectWindow *explorer = ProjectWindow::instance();
    for (Edit *editor : editorList()) {
        if (!editor->isModified())
            continue;
        if (!editor->save()) {
            failed << editor->fileName().fileName();
            continue;
        }
        if (explorer && explorer->sourceControlConnected)
            explorer->refreshSourceControlStatus(editor->fileName().toString());
    }
    HistoryManager::saveAllBookmarks();
    saveSettings();
    if (!failed.isEmpty())
        reportError(tr("Not saved: %1").arg(failed.join(QStringLiteral(", "))));
    return failed.isEmpty();
}

// Stops at the first window that refuses to close. For A, B and C with B refusing, A is already
// closed, C stays open and the result is false. Null entries are skipped, and an empty list counts
// as success.
bool AmbrelWindow::closeWindows(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        if (window && !window->close())
            return false;
    }
    return true;
}

void AmbrelWindow::pasteText(const QString &text)
{
    if (CodeEdit *editor = currentCodeEdit(1))
        editor->paste(text);
}

bool AmbrelWindow::externalEditorSpecified() const
{
    return !optionText(EnvironmentOption::ExternalEditor).isEmpty();
}

// The option names the program alone: the file is its one argument, never parsed by a shell.
bool AmbrelWindow::openWithExternalEditor(const Path &file)
{
    const QString command = optionText(EnvironmentOption::ExternalEditor);
    if (command.isEmpty())
        return false;
    // True means only that the program was started. It runs detached, so neither its exit code nor
    // whether it could open the file is known here.
    if (!QProcess::startDetached(command, {file.toString()})) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                this,
                                QString(),
                                QStringLiteral("Cannot start external editor"),
                                MessageText::escaped(QStringLiteral("The external editor '")
                                                     + command
                                                     + QStringLiteral("' could not be started.")),
                                AmbrelDialog::Ok);
        return false;
    }
    return true;
}

void AmbrelWindow::externalBrowserShowURL(const QString &url)
{
    if (url.isEmpty())
        return;
    // fromUserInput completes an address typed without a scheme, so the shell and the configured
    // browser both receive a full URL.
    const QString full = QUrl::fromUserInput(url).toString();
    const QString command = optionText(EnvironmentOption::ExternalWebBrowser);
    // An option left blank means the system's own handler, which is the normal case and not an
    // error; the message below is for a configured browser that did not start.
    if (command.isEmpty()) {
        openWithShell(full);
        return;
    }
    if (!QProcess::startDetached(command, {full})) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QString(),
                QStringLiteral("Cannot start external web browser"),
                QStringLiteral("<p>You can select the external web browser command line by "
                               "choosing <b>Tools > Options</b> and setting <b>Environment > Web "
                               "Browser Options > External Web Browser</b> to your preferred "
                               "browser.</p>"),
                AmbrelDialog::Ok);
    }
}

void AmbrelWindow::externalBrowserShowRedirect(const QString &key)
{
    // The Latin-1 copy of the key lives only until the end of this statement, so the returned
    // address must not point into it. A null or empty address opens nothing.
    const char *address = productWebLink(key.toLatin1().constData());
    if (address && *address)
        externalBrowserShowURL(QString::fromLatin1(address));
}

// Has to be triggered by an AmbrelAction, whose text argument holds the path with its macros. Only
// the system macros are replaced, so it needs no open project.
void AmbrelWindow::openInFileEditor()
{
    auto *action = qobject_cast<AmbrelAction *>(sender());
    MacroExpander *macros = MacroExpander::instance();
    if (!action || !macros)
        return;
    openFile(Path(macros->replaceSystemMacros(action->textArgument())), Edit::Modifiable);
}

void AmbrelWindow::openInFileExplorer()
{
    auto *action = qobject_cast<AmbrelAction *>(sender());
    MacroExpander *macros = MacroExpander::instance();
    if (!action || !macros)
        return;
    MacroExpander::Table table;
    ProjectSystem *system = ProjectSystem::instance();
    // Without a solution or an active project the table stays empty, and the path is still
    // expanded, but with no project macros to draw on.
    if (system && system->solution() && activeProjectElement())
        table = system->macros(activeProjectElement(), ProjectServices::activeConfiguration());
    showInExplorer(Path(macros->expand(action->textArgument(), table, true, true)));
}
