/*
 * Hands requests from widgets and other layers to the main window, turning their general types
 * into the window's own on the way. The watch commands go to the VariableWindowCommands service
 * instead. No state is kept here beyond the window pointer, so answers about the project, the
 * build and the debugger are those of the window at the moment of the call.
 */
#include "mainwindow/ports/windowport.h"

#include "debugger/views/variablewindowcommands.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/bookmark.h"
#include "output/buildlog.h"

namespace MainWindowPorts {

QWidget *WindowPort::window() const
{
    return m_window;
}

QWidget *WindowPort::currentEdit() const
{
    // The editor is cast across to its widget side at run time; a null from the window stays null,
    // so callers must be ready for it.
    return dynamic_cast<QWidget *>(m_window->currentEdit(false));
}

void WindowPort::openFile(const Path &file, int modifierState)
{
    // The window opens every document the same way whichever keys were held.
    Q_UNUSED(modifierState)
    m_window->openFile(file, Edit::Modifiable);
}

// Converts the arguments before opening: the codec name is read as Latin-1, a null picture becomes
// an empty pixmap, and a widget that is no WindowGroup is passed on as a null group. The picture
// is copied, so the caller keeps ownership of its own.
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

int WindowPort::debugState() const
{
    // The run state leaves as a plain int, so renumbering it would also affect callers that
    // compare the number.
    return m_window->runState();
}

BuildLog *WindowPort::mainBuildLog() const
{
    return m_window->mainBuildLog();
}

void WindowPort::displayError(const QString &text)
{
    m_window->displayError(text);
}

CodeEdit *WindowPort::createNewTextEdit(const QString &namePattern)
{
    return m_window->createNewTextEdit(namePattern);
}

void WindowPort::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}

void WindowPort::locateBookmark(const Bookmark &bookmark)
{
    m_window->locateBookmark(bookmark);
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

QString WindowPort::buildConfiguration() const
{
    return m_window->buildConfiguration();
}

QString WindowPort::activeProjectName() const
{
    return m_window->activeProjectName();
}

void WindowPort::setExternalToolsProjectElement(ProjectElement *element)
{
    m_window->setExternalToolsProjectElement(element);
}

void WindowPort::showWatchWindow()
{
    // The service is looked up at each call, so no pointer to it has to be kept up to date here.
    Service<VariableWindowCommands>::get().showWatchWindow();
}

void WindowPort::linkClicked(const QString &url)
{
    // The history menus, the environment's own help contents and the web dashboard: the
    // environment's own lists.
    m_window->userLinkClicked(url);
}

void WindowPort::outsideLinkClicked(const QString &url)
{
    // Kept apart from linkClicked(): the window has a separate path for addresses that do not come
    // from the environment's own lists.
    m_window->outsideLinkClicked(url);
}

void WindowPort::addWatch(const Path &file,
                          int line,
                          const QString &expression,
                          const QString &text)
{
    Service<VariableWindowCommands>::get().addWatch(file, line, expression, text);
}

void WindowPort::showMemory(const QString &address, const QString &size)
{
    // Address and size are handed on as the text given; neither is parsed or checked here.
    m_window->showMemory(address, size);
}

} // namespace MainWindowPorts
