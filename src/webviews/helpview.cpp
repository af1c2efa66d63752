/*
 * Shows help pages, generated HTML or plain addresses in one web view, and keeps the header above
 * and the find bar below in step with it. setContent() and showPage() both drop a pending title
 * wait first, then decide whether the header has a title to show. The find bar's signals end in
 * searchPage(), which adds the case setting to each search. The text size comes from the
 * environment settings, once at construction and again whenever that setting changes.
 */
#include "webviews/helpview.h"

#include "foundation/service.h"
#include "packages/help/helpservices.h"
#include "packages/packagesmainwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpfindwidget.h"
#include "webviews/helpheader.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebPage>

HelpView::HelpView(QWidget *parent)
    : BrowserPage(parent)
    , m_webView(new AmbrelWebView(this))
    , m_header(new HelpHeader(this))
    , m_findBar(new HelpFindWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_webView, 1);
    layout->addWidget(m_findBar);
    m_header->hide();
    m_findBar->hide();
    m_webView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_findBar, &HelpFindWidget::find, this, &HelpView::findString);
    connect(m_findBar, &HelpFindWidget::findNext, this, &HelpView::findNextString);
    connect(m_findBar, &HelpFindWidget::findPrevious, this, &HelpView::findPreviousString);
    connect(m_header, &HelpHeader::linkClicked, this, &HelpView::linkClicked);
    connect(m_header, &HelpHeader::linkHighlighted, this, &HelpView::highlighted);
    connect(m_webView, &QWidget::customContextMenuRequested, this, &HelpView::contextMenuRequested);
    connect(m_webView->page(), &QWebPage::linkHovered, this, [this](const QString &link) {
        emit highlighted(link);
    });
    connect(m_webView->page(), &QWebPage::statusBarMessage, this, &HelpView::message);
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &HelpView::settingChanged);
        if (const EnvironmentPropertyValue *option
            = environmentSettings->option(EnvironmentOption::WebBrowserTextSize)) {
            setHelpTextSize(option->toInt());
        }
    }
}

HelpView::~HelpView() = default;

double HelpView::textSizeFactor(int size)
{
    // Size 3 gives 1.5, for example; 7 or -1 is outside the table and gives 1.0.
    static const double factors[] = {0.5, 0.75, 1.0, 1.5, 2.0};
    return size >= 0 && size < 5 ? factors[size] : 1.0;
}

void HelpView::setContent(const QString &html, const QString &title, const QString &baseAddress)
{
    // An earlier showPage() may still be waiting for its load to finish; left connected, it would
    // put its own title and trail over this content.
    disconnect(m_titleWait);
    m_currentFile.clear();
    m_webView->setHtml(html, QUrl(baseAddress));
    // setHtml() loads the markup at once, so the page's own title can be read here without waiting
    // for loadFinished().
    const QString heading = title.isEmpty() ? m_webView->title() : title;
    if (heading.isEmpty()) {
        m_header->hide();
        return;
    }
    m_header->setTitle(heading);
    // With no base address the trail stays empty, which also clears the one left by the page
    // before.
    QStringList trail;
    if (!baseAddress.isEmpty()) {
        const HelpServices &help = Service<HelpServices>::get();
        trail = help.contentsTrail(help.absoluteHelpPath(baseAddress));
    }
    m_header->setTrail(trail);
    m_header->show();
}

void HelpView::showPage(const QString &address, const QString &title)
{
    disconnect(m_titleWait);
    m_currentFile = address;
    // The fragment is split off because fromLocalFile() would take '#' as part of the file name,
    // and the file check needs the bare path. "/a.html#top" has its hash at 7, giving the file
    // "/a.html" and the fragment "top".
    const int hash = address.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? address : address.left(hash);
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(address.mid(hash + 1));
    // Hidden until a title and a trail are both known, so the last page's header does not stand
    // above this one.
    m_header->hide();
    // A page that is not there says so, rather than leaving the last page's body under the
    // new address.
    if (!QFileInfo(file).isFile()) {
        m_webView->setHtml(missingPageHtml(file), url);
        return;
    }
    const HelpServices &help = Service<HelpServices>::get();
    const QStringList trail = help.contentsTrail(help.absoluteHelpPath(file));
    if (!trail.isEmpty() && title.isEmpty()) {
        // Connected before load() so that the end of the load cannot be missed. The handler
        // disconnects itself on its first run; otherwise each later load in this view would bring
        // back this page's trail.
        m_titleWait = connect(m_webView, &QWebView::loadFinished, this, [this, trail] {
            disconnect(m_titleWait);
            showHeader(m_webView->title(), trail);
        });
    }
    m_webView->load(url);
    if (!trail.isEmpty() && !title.isEmpty())
        showHeader(title, trail);
}

void HelpView::loadAddress(const QUrl &address, const QString &shown)
{
    // The current file becomes the text given as shown, which may differ from the address loaded.
    setCurrentFile(shown);
    m_webView->load(address);
}

QWidget *HelpView::pageWidget() const
{
    return m_webView;
}

QString HelpView::missingPageHtml(const QString &file)
{
    // The path is escaped because it goes into markup: a '&' or '<' in a file name must show as
    // itself.
    const QString path = QDir::toNativeSeparators(file).toHtmlEscaped();
    return QStringLiteral(
                   "<html><head><title>Page not found</title></head>"
                   "<body style='font-family:sans-serif; font-size:10pt'><h2>Page not found</h2>"
                   "<p>The help page <b>%1</b> does not exist.</p>"
                   "<p>It may have been moved or removed. Find the topic in the help "
                   "contents (Help &gt; Contents), or reinstall the environment to "
                   "restore its help.</p></body></html>")
            .arg(path);
}

void HelpView::showHeader(const QString &title, const QStringList &trail)
{
    if (title.isEmpty() || trail.isEmpty()) {
        m_header->hide();
        return;
    }
    m_header->setTitle(title);
    m_header->setTrail(trail);
    m_header->show();
}

void HelpView::find()
{
    // The bar has to be visible before the signal below is emitted, or searchedText() would return
    // nothing. Emitting it marks the matches of the text left from the last search, which closing
    // the bar had cleared.
    m_findBar->show();
    m_findBar->activateWindow();
    m_findBar->lineEdit()->setFocus();
    m_findBar->lineEdit()->selectAll();
    emit m_findBar->find();
}

void HelpView::setHelpTextSize(int size)
{
    // Worked out from the base zoom each time, not from the current zoom, so repeated changes do
    // not add up.
    m_webView->setZoomFactor(m_webView->baseZoom() * textSizeFactor(size));
}

void HelpView::settingChanged(const QString &name)
{
    if (!environmentSettings)
        return;
    const EnvironmentPropertyValue *option
            = environmentSettings->option(EnvironmentOption::WebBrowserTextSize);
    // The signal comes for every setting; only the text size option's own name goes further.
    if (!option || name != option->propertyClass()->name())
        return;
    const int size = option->toInt();
    setHelpTextSize(size);
    Service<PackagesMainWindow>::get().setWebTextSizeChecked(size);
}

QString HelpView::searchedText() const
{
    // isHidden() rather than !isVisible(): the bar still counts as open when only a window around
    // it is not showing.
    return m_findBar->isHidden() ? QString() : m_findBar->text();
}

bool HelpView::searchPage(const QString &text, int flags)
{
    if (m_findBar->caseSensitive())
        flags |= QWebPage::FindCaseSensitively;
    return m_webView->findText(text, QWebPage::FindFlags(flags));
}

void HelpView::findString()
{
    const QString text = searchedText();
    // Highlighting adds to the marks already there, so the old ones go first: an empty search with
    // the highlight flag clears the marks, one without it clears the selection. Going from "a" to
    // "ab" would otherwise leave every "a" marked.
    searchPage(QString(), QWebPage::HighlightAllOccurrences);
    searchPage(QString(), QWebPage::FindWrapsAroundDocument);
    if (!text.isEmpty()) {
        searchPage(text, QWebPage::HighlightAllOccurrences);
        // The second search selects one match for findNextString() and findPreviousString() to
        // move on from.
        searchPage(text, QWebPage::FindWrapsAroundDocument);
    }
}

void HelpView::findNextString()
{
    searchPage(searchedText(), QWebPage::FindWrapsAroundDocument);
}

void HelpView::findPreviousString()
{
    searchPage(searchedText(), QWebPage::FindBackward | QWebPage::FindWrapsAroundDocument);
}
