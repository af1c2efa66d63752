// What the layers below ask of the window through their roles: the active project's changes and
// its target device, quick views, editors that load their files again after a change on disk, the
// memory window at an address, and finds that other windows start.
#include "mainwindow/ambrelwindow.h"

#include "debugger/views/memorywindow.h"
#include "editors/codeedit.h"
#include "foundation/findparameters.h"
#include "mainwindow/statusfields.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowgroupstate.h"
#include "projects/projectsystem.h"
#include "search/findwindow.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QFileInfo>
#include <QPointer>

void AmbrelWindow::activeProjectChanged(ProjectElement *project)
{
    // The session keeps the name; the commands that act on the active project follow it.
    ProjectSystem *system = ProjectSystem::instance();
    m_activeProject = project && system ? system->elementName(project) : QString();
    updateDebugActions();
    updateTargetDeviceField();
}

QString AmbrelWindow::currentDeviceName() const
{
    return StatusFields::targetDeviceName(activeProjectElement(), buildConfiguration());
}

void AmbrelWindow::refreshProperties(ProjectItem *item, PropertyValueList *values)
{
    // The device is read from the project as it is now, whichever row changed.
    Q_UNUSED(item)
    Q_UNUSED(values)
    updateTargetDeviceField();
}

CodeEdit *AmbrelWindow::quickView(const Path &file)
{
    WindowGroup *group = m_editorGroup;
    CodeEdit *editor = openTextFile(file, Edit::Modifiable, QString(), QPixmap(), group);
    if (!editor)
        return nullptr;
    if (group && windowGroup(editor) != group)
        group->dock(editor, WindowGroupState::ActiveFocused);
    focusWindow(editor);
    return editor;
}

bool AmbrelWindow::reloadEditor(const Path &file)
{
    Edit *editor = findEditor(file);
    if (!editor)
        return false;
    const QString path = file.toString();
    const QFileInfo info(path);
    // A file that went or cannot be read leaves the editor's text as it is: nothing is lost.
    if (!info.isFile() || !info.isReadable()) {
        reportError(QStringLiteral("Can't reload %1: the file cannot be read")
                            .arg(file.toNativePath()));
        return false;
    }
    if (editor->isModified()
        && AmbrelMessageBox::popup(
                   AmbrelMessageBox::Question,
                   this,
                   QString(),
                   QStringLiteral("Reload changed file"),
                   MessageText::escaped(
                           QStringLiteral("%1 has changed on disk, and its editor holds edits "
                                          "that are not saved. Reload it and lose the edits?")
                                   .arg(file.toNativePath())),
                   AmbrelDialog::Yes,
                   AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape)
                   != AmbrelDialog::Yes) {
        return false;
    }
    // The question's event loop may have closed the editor.
    editor = findEditor(file);
    if (!editor)
        return false;
    auto *code = dynamic_cast<CodeEdit *>(editor);
    const CodeBufferPosition caret = code ? code->caret() : CodeBufferPosition();
    const int top = code ? code->topLine() : 0;
    if (!editor->loadFile(file))
        return false;
    if (code) {
        code->setTopLine(top);
        code->setCaretPosition(caret);
    }
    return true;
}

void AmbrelWindow::refreshEditors()
{
    // A code editor decides about its own file (reload, ask, report a deletion). Guarded: a
    // question runs an event loop in which editors may close.
    QList<QPointer<CodeEdit>> code;
    for (CodeEdit *editor : codeEditList())
        code << editor;
    for (const QPointer<CodeEdit> &editor : qAsConst(code)) {
        if (editor)
            editor->checkDiskChange();
    }
    // The other editors by file name, for the same reason.
    QList<Path> files;
    for (Edit *editor : editorList()) {
        if (!dynamic_cast<CodeEdit *>(editor))
            files << editor->fileName();
    }
    for (const Path &file : files) {
        Edit *editor = findEditor(file);
        const QFileInfo info(file.toString());
        if (editor && info.isFile() && editor->fileTime.isValid()
            && info.lastModified() != editor->fileTime)
            reloadEditor(file);
    }
    for (CodeEdit *editor : codeEditList())
        editor->update();
}

void AmbrelWindow::showMemory(const QString &address, const QString &size)
{
    buildDeferredWindows();
    auto *memory = findChild<MemoryWindow *>();
    if (!memory)
        return;
    showWindow(memory);
    memory->update(address, size);
}

bool AmbrelWindow::startFind(const FindParameters &request)
{
    FindWindow *find = findWindow();
    if (!find || !find->startFind(request))
        return false;
    showWindow(find);
    return true;
}

bool AmbrelWindow::isTargetAccessHeld() const
{
    // The debugger reads the program's memory only while it is stopped.
    return m_state == 2;
}

bool AmbrelWindow::excludedFromBuild(const Path &file) const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (file.isEmpty() || !system || !system->hasSolution() || !system->excludeFromBuildClass)
        return false;
    const QString configuration = buildConfiguration();
    ProjectElement *element = system->findElementByPath(system->solution(), configuration, file);
    return element
           && system->propertyValue(element, system->excludeFromBuildClass, configuration)
                      == QLatin1String("Yes");
}
