// Code navigation: showing a location that a window hands over, the waypoint trail, the
// header and source switch, moving editors between the two editor groups, and what the code
// model is given for an editor.
#include "mainwindow/ambrelwindow.h"

#include "clangcodemodel/codemodelarguments.h"
#include "editors/codeedit.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowgroupstate.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/guibuilder.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

// Whether the text names something other than a local file: an address with a scheme of
// more than one letter (a drive letter is a path) other than file.
bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

// The editor a command acts on: the proxy focus widget, the most recently focused code
// editor, else the fallback.
CodeEdit *editorToActOn(const AmbrelWindow *window, QWidget *fallback)
{
    if (CodeEdit *editor = window->currentCodeEdit(2))
        return editor;
    return qobject_cast<CodeEdit *>(fallback);
}

// The counterpart of a header or source file, or an empty path.
Path counterpartOf(const Path &file)
{
    static const QStringList headers{"h", "hpp", "hxx", "hh", "i", "inc"};
    static const QStringList sources{"c", "cpp", "cxx", "cc", "s", "asm"};
    const QFileInfo info(file.toString());
    const QString suffix = info.suffix().toLower();
    QStringList candidates;
    if (headers.contains(suffix))
        candidates = QStringList{"c", "cpp", "s", "asm"};
    else if (sources.contains(suffix))
        candidates = QStringList{"h", "hpp"};
    const QString stem
            = info.absolutePath() + QLatin1Char('/') + info.baseName() + QLatin1Char('.');
    for (const QString &candidate : candidates) {
        if (QFileInfo(stem + candidate).isFile())
            return Path(stem + candidate);
    }
    return Path();
}

} // namespace

void AmbrelWindow::locateBookmark(const Bookmark &bookmark)
{
    const QString &location = bookmark.location;
    // Addresses (feed items among them) are outside input: the dispatcher checks them as it
    // checks the links of a page the environment did not write, which run no command.
    // Solutions and pages the user keeps are his own.
    if (isWebAddress(location)) {
        followAddress(location, LinkRouter::Origin::OtherPage);
        updateBrowseActions();
        return;
    }
    const QString extension = QFileInfo(location).suffix();
    if (extension.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0) {
        followAddress(location, LinkRouter::Origin::User);
        return;
    }
    if (!location.isEmpty() && bookmark.line < 1
        && (location.endsWith(QLatin1String(".htm"))
            || location.endsWith(QLatin1String(".html")))) {
        followAddress(location, LinkRouter::Origin::User);
        updateBrowseActions();
        return;
    }
    if (!location.isEmpty() && !isObjectFile(location) && QFileInfo(location).isFile()) {
        CodeEdit *editor = openTextFile(Path(location));
        if (!editor || bookmark.line < 1)
            return;
        editor->beginEdit();
        editor->gotoLine(bookmark.line, -1);
        if (bookmark.column > 0)
            editor->setCaretPosition(CodeBufferPosition(bookmark.line - 1, bookmark.column - 1));
        editor->endEdit();
        editor->putCursorOn(qMax(0, bookmark.column - 1), bookmark.length);
        if (bookmark.severity >= 2 && bookmark.severity <= 5)
            editor->showDiagnostic(bookmark);
        return;
    }
    switch (bookmark.severity) {
    case 1:
        m_statusBar->find(bookmark.title);
        break;
    case 2:
        m_statusBar->note(bookmark.title);
        break;
    case 3:
        m_statusBar->warning(bookmark.title);
        break;
    case 4:
    case 5:
        m_statusBar->error(bookmark.title);
        break;
    default:
        m_statusBar->message(bookmark.title);
        break;
    }
}

CodeEdit *AmbrelWindow::locateTextEditor(const Path &file, int line, int column)
{
    CodeEdit *editor = openTextFile(file);
    if (!editor || line < 1)
        return editor;
    editor->beginEdit();
    editor->gotoLine(line, -1);
    if (column > 0)
        editor->setCaretPosition(CodeBufferPosition(line - 1, column - 1));
    editor->endEdit();
    return editor;
}

CodeEdit *AmbrelWindow::goToBookmark(const Bookmark &bookmark, const QString &text)
{
    CodeEdit *editor = openTextFile(Path(bookmark.location));
    if (!editor)
        return nullptr;
    if (bookmark.line > 0) {
        if (text.isEmpty())
            editor->gotoLine(bookmark.line, bookmark.column > 0 ? bookmark.column : -1);
        else
            editor->gotoLine(bookmark.line, bookmark.column > 0 ? bookmark.column - 1 : -1, text);
    }
    editor->showDiagnostic(bookmark);
    return editor;
}

CodeEdit *AmbrelWindow::goToBookmark(const Bookmark &bookmark)
{
    return goToBookmark(bookmark, QString());
}

CodeEdit *AmbrelWindow::goToBookmarkWithSnapback(const Bookmark &bookmark)
{
    return goToBookmarkWithSnapback(bookmark, QString());
}

CodeEdit *AmbrelWindow::goToBookmarkWithSnapback(const Bookmark &bookmark, const QString &text)
{
    waypointSnapPoint();
    CodeEdit *editor = goToBookmark(bookmark, text);
    // A location with an address may have moved the web browser.
    updateBrowseActions();
    return editor;
}

// The waypoints are a trail like a browser's history: a jump drops the trail ahead of the
// current waypoint and records where the jump started; Back first returns to that start.
void AmbrelWindow::waypointSnapPoint()
{
    CodeEdit *editor
            = editorToActOn(this, m_editorGroup ? m_editorGroup->currentWindow() : nullptr);
    if (!editor || !waypointHistory)
        return;
    waypointHistory->removeAfter(m_currentWaypoint);
    Bookmark here = editor->bookmark();
    here.pinned = true;
    waypointHistory->updateEntry(here);
    m_currentWaypoint = here;
}

namespace {

bool standsAt(CodeEdit *editor, const Bookmark &place)
{
    if (!editor)
        return false;
    const Bookmark here = editor->bookmark();
    return Path(here.location) == Path(place.location) && here.line == place.line;
}

} // namespace

void AmbrelWindow::waypointBack()
{
    if (!waypointHistory)
        return;
    CodeEdit *editor
            = editorToActOn(this, m_editorGroup ? m_editorGroup->currentWindow() : nullptr);
    Bookmark target;
    if (!m_currentWaypoint.location.isEmpty() && !standsAt(editor, m_currentWaypoint)) {
        // Away from the current waypoint: where the user stands becomes the way forward.
        if (editor && waypointHistory->nextEntry(m_currentWaypoint).location.isEmpty()) {
            Bookmark here = editor->bookmark();
            here.pinned = true;
            waypointHistory->updateEntry(here);
        }
        target = m_currentWaypoint;
    } else {
        target = waypointHistory->previousEntry(m_currentWaypoint);
    }
    if (target.location.isEmpty()) {
        m_statusBar->note(QStringLiteral("No previous waypoints"));
        return;
    }
    waypointHistory->setEnabled(false);
    locateBookmark(target);
    m_currentWaypoint = target;
    waypointHistory->setEnabled(true);
}

void AmbrelWindow::waypointForward()
{
    const Bookmark next
            = waypointHistory ? waypointHistory->nextEntry(m_currentWaypoint) : Bookmark();
    if (next.location.isEmpty()) {
        m_statusBar->note(QStringLiteral("No more waypoints"));
        return;
    }
    waypointHistory->setEnabled(false);
    locateBookmark(next);
    m_currentWaypoint = next;
    waypointHistory->setEnabled(true);
}

CodeEdit *AmbrelWindow::goToHeader(WindowGroup *group)
{
    CodeEdit *editor = editorToActOn(this, currentWindow(false));
    const Path counterpart = editor ? counterpartOf(editor->fileName()) : Path();
    if (counterpart.isEmpty()) {
        const QString text
                = guiBuilder
                          ? guiBuilder->message(QStringLiteral("messages.ambrel.cant_find_header"))
                          : QString();
        m_statusBar->note(text.isEmpty() ? QStringLiteral("Can't find the header or source file")
                                         : text);
        return nullptr;
    }
    return openTextFile(counterpart, Edit::Modifiable, QString(), QPixmap(), group);
}

CodeEdit *AmbrelWindow::goToHeader()
{
    CodeEdit *editor = editorToActOn(this, currentWindow(false));
    if (!editor)
        return nullptr;
    return goToHeader(windowGroup(editor));
}

namespace {

// Where the opposite commands send an editor: the main editor group, or the other one when
// the focus is already there.
WindowGroup *oppositeGroup(const AmbrelWindow *window)
{
    WindowGroup *focused = AmbrelWindow::windowGroup(QApplication::focusWidget());
    return focused == window->editorGroup() ? window->oppositeEditorGroup() : window->editorGroup();
}

} // namespace

CodeEdit *AmbrelWindow::goToHeaderOpposite()
{
    // Without a group beside, the file opens where files open; a missing one is reported.
    WindowGroup *target = oppositeGroup(this);
    CodeEdit *editor = goToHeader(target);
    if (editor && target && windowGroup(editor) != target) {
        target->dock(editor, WindowGroupState::ActiveFocused);
        focusWindow(editor);
    }
    return editor;
}

void AmbrelWindow::windowMoveOpposite()
{
    auto *editor = qobject_cast<CodeEdit *>(QApplication::focusWidget());
    WindowGroup *target = oppositeGroup(this);
    if (!editor || !target)
        return;
    target->dock(editor, WindowGroupState::ActiveFocused);
    focusWindow(editor);
}

QStringList AmbrelWindow::codeModelArguments(CodeEdit *editor) const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!editor || !system)
        return {};
    const QString configuration = ProjectServices::activeConfiguration();
    // A file outside the build (a header) takes the arguments of the file it was opened from.
    ProjectElement *element = nullptr;
    CodeEdit *current = editor;
    QList<CodeEdit *> seen;
    while (current && !seen.contains(current)) {
        seen << current;
        element = system->solution() ? system->findElementByPath(
                          system->solution(), configuration, current->fileName())
                                     : nullptr;
        if (element
            && system->propertyValue(element, system->excludeFromBuildClass, configuration)
                       == QLatin1String("No"))
            break;
        const Path origin = current->openedFrom();
        if (origin.isEmpty() || origin == current->fileName())
            break;
        current = dynamic_cast<CodeEdit *>(findEditor(origin));
    }
    if (!element)
        element = activeProjectElement();
    return codeModelElementArguments(
            *system, element, configuration, editor->fileName().toString());
}

CodeModelUnsavedFiles AmbrelWindow::unsavedFiles(CodeEdit *editor) const
{
    CodeModelUnsavedFiles files;
    if (!editor || !editor->isModified())
        return files;
    files.append({editor->fileName().toString(), QString::fromUtf8(editor->toCString())});
    for (CodeEdit *other : codeEditList()) {
        if (other != editor && other->isModified() && other->includeFileInCodeCompletion())
            files.append({other->fileName().toString(), QString::fromUtf8(other->toCString())});
    }
    return files;
}

QWidget *AmbrelWindow::findSlotReceiver(const char *slot)
{
    if (!slot || !*slot)
        return nullptr;
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        // The main window hands its commands on to the focused widget: given back to it, a
        // command it carries out that way (Print without an editor) would call itself.
        if (qobject_cast<AmbrelWindow *>(widget))
            return nullptr;
        if (widget->metaObject()->indexOfSlot(signature.constData()) >= 0)
            return widget;
    }
    return nullptr;
}
