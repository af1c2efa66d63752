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

QString HelpCommands::contextHelpAddress(QWidget *focus)
{
    const QString folder
            = QFileInfo(Service<HelpServices>::get().homePage()).absoluteDir().absolutePath();
    QString anchor;
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (name.startsWith(QLatin1Char('$')))
            return folder + QLatin1Char('/') + name.mid(1) + QLatin1String(".htm") + anchor;
        if (name.startsWith(QLatin1Char('#')) && anchor.isEmpty())
            anchor = name;
    }
    return QString();
}

void HelpCommands::helpHelpClicked()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (widget->metaObject()->indexOfSlot("help()") >= 0) {
            QMetaObject::invokeMethod(widget, "help");
            return;
        }
    }
    const QString address = contextHelpAddress(focus);
    if (address.isEmpty())
        return;
    PackagesMainWindow &main = Service<PackagesMainWindow>::get();
    main.focusURL(address);
    main.updateBrowseActions();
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
