/*
 * Carries out the help menu's commands, chiefly by finding which guide page suits the widget with
 * the focus. Context help climbs from that widget through its parents, turns object names into a
 * page address, and has the main window show it. The other commands hand over to services: the
 * help contents for sync and reload, the external browser for web pages, and a new editor for the
 * support report. The object keeps no state of its own.
 */
#include "packages/help/helpcommands.h"

#include "editors/codeedit.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "packages/help/helpservices.h"
#include "packages/packagesmainwindow.h"
#include "properties/aboutdialog.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>

HelpCommands::HelpCommands(QObject *parent)
    : QObject(parent)
{}

HelpCommands::~HelpCommands() = default;

namespace {

struct WindowPage
{
    const char *objectName;
    const char *page;
};

// The guide's page of each window, by the object name of the window or of a part of it that
// has a page of its own; the innermost one that the focus lies in counts.
constexpr WindowPage windowPages[] = {
        {"program-console", "terminal.htm#program"},
        {"terminal-view", "terminal.htm#port"},
        {"terminal-emulator", "terminal.htm"},
        {"ProjectWindow", "explorer.htm"},
        {"output-window", "output.htm"},
        {"find-window", "finding.htm#findinfiles"},
        {"references-window", "finding.htm#references"},
        {"quickOpen", "finding.htm#quickopen"},
        {"source-browser", "finding.htm#symbols"},
        {"outline-window", "finding.htm#outline"},
        {"windows-window", "window.htm#groups"},
        {"bookmarks-window", "window.htm"},
        {"Breakpoints", "debugging.htm#breakpoints"},
        {"watch-window", "debugging.htm#variables"},
        {"locals-window", "debugging.htm#variables"},
        {"immediate-window", "debugging.htm#variables"},
        {"Call Stack", "debugging.htm#callstack"},
        {"Call Graph", "debugging.htm#callstack"},
        {"Threads", "debugging.htm#callstack"},
        {"Registers", "debugging.htm#registers"},
        {"MemoryWindow", "debugging.htm"},
        {"Symbols", "debugging.htm"},
        {"Disassembly", "debugging.htm#disassembly"},
        {"Execution Counts", "debugging.htm"},
        {"Trace", "debugging.htm"},
        {"FrameBufferWindow", "debugging.htm"},
        {"Help", "home.htm#help"},
        {"web-browser", "home.htm#help"},
        {"DownloadsWindow", "home.htm#help"},
        {"dashboard", "home.htm#help"},
};

} // namespace

QString HelpCommands::pageAddress(const QString &page)
{
    // The guide's pages lie beside its home page.
    return QFileInfo(Service<HelpServices>::get().homePage()).absoluteDir().absolutePath()
           + QLatin1Char('/') + page;
}

// The whole name must match, case included. Empty means that no page is known, which
// contextHelpAddress() takes as the sign to go on to the parent.
QString HelpCommands::windowHelpAddress(const QString &objectName)
{
    for (const WindowPage &entry : windowPages) {
        if (objectName == QLatin1String(entry.objectName))
            return pageAddress(QLatin1String(entry.page));
    }
    return QString();
}

// Object names steer the climb: "$editor" names the page editor.htm and "#help" an anchor within
// it, so a "#help" widget inside a "$editor" one gives "editor.htm#help". The nearest anchor is
// kept and outer ones are ignored. A window from the table ends the climb with its own address,
// and an anchor met on the way is then dropped. A null focus gives an empty address.
QString HelpCommands::contextHelpAddress(QWidget *focus)
{
    QString anchor;
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (name.startsWith(QLatin1Char('$')))
            return pageAddress(name.mid(1) + QLatin1String(".htm") + anchor);
        if (name.startsWith(QLatin1Char('#')) && anchor.isEmpty())
            anchor = name;
        const QString page = windowHelpAddress(name);
        if (!page.isEmpty())
            return page;
    }
    return QString();
}

void HelpCommands::showHelpAddress(const QString &address)
{
    PackagesMainWindow &main = Service<PackagesMainWindow>::get();
    main.focusURL(address);
    main.updateBrowseActions();
}

void HelpCommands::helpHelpClicked()
{
    QWidget *focus = QApplication::focusWidget();
    // A widget with its own help() slot, inherited ones included, answers for itself. This climb
    // runs to the top before any object name is looked at, so such a slot on an outer window wins
    // over a page named by a widget nearer the focus.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (widget->metaObject()->indexOfSlot("help()") >= 0) {
            QMetaObject::invokeMethod(widget, "help");
            return;
        }
    }
    const QString address = contextHelpAddress(focus);
    if (!address.isEmpty())
        showHelpAddress(address);
}

void HelpCommands::helpAboutClicked()
{
    AboutDialog dialog(Service<MainWindowInterface>::get().window());
    dialog.exec();
}

void HelpCommands::helpSyncContents()
{
    Service<HelpServices>::get().syncContents(
            Service<PackagesMainWindow>::get().currentHelpAddress());
}

void HelpCommands::helpReload()
{
    HelpServices &help = Service<HelpServices>::get();
    help.reloadHelpSystem();
    // The sync must follow the reload, so that the address is looked up in the entries as they are
    // now.
    help.syncContents(Service<PackagesMainWindow>::get().currentHelpAddress());
}

void HelpCommands::openProductLink(const char *key)
{
    Service<MainWindowInterface>::get().externalBrowserShowURL(
            QString::fromUtf8(productWebLink(key)));
}

void HelpCommands::helpFAQClicked()
{
    openProductLink("faq");
}

void HelpCommands::helpSuggestionClicked()
{
    openProductLink("suggestion");
}

void HelpCommands::helpSupportClicked()
{
    openProductLink("support");
}

void HelpCommands::helpSupportReportClicked()
{
    // The report is text in a new editor, left for the user to read. The editor may be refused,
    // hence the null check. The state is set to 0 in every case, also when no report was written.
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    QString report;
    if (Service<PackagesMainWindow>::get().writeSupportReport(&report)) {
        if (CodeEdit *editor = main.createNewTextEdit(QStringLiteral("Report%1.txt")))
            editor->setText(report);
    }
    Service<PackagesMainWindow>::get().setState(0);
}

void HelpCommands::helpHomePageClicked()
{
    Service<MainWindowInterface>::get().externalBrowserShowURL(
            QString::fromUtf8(vendorWebAddress()));
}
