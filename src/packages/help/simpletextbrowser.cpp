/*
 * Turns off QTextBrowser's own navigation, so that a clicked link only raises anchorClicked, which
 * emitLinkClicked() passes to the main window's external browser as text.
 */
#include "packages/help/simpletextbrowser.h"

#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QUrl>

SimpleTextBrowser::SimpleTextBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SimpleTextBrowser::emitLinkClicked);
}

SimpleTextBrowser::~SimpleTextBrowser() = default;

void SimpleTextBrowser::emitLinkClicked(const QUrl &link)
{
    Service<MainWindowInterface>::get().externalBrowserShowURL(link.toString());
}
