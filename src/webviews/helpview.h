#pragma once

#include "packages/help/browserpage.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class AmbrelWebView;
class HelpFindWidget;
class HelpHeader;
class QUrl;

// The help view of the environment's internal web browser window: a title header with the
// trail of contents entries, the web view, and a find bar below it.
class HelpView : public BrowserPage
{
    Q_OBJECT

public:
    explicit HelpView(QWidget *parent = nullptr);
    ~HelpView() override;

    AmbrelWebView *webView() const { return m_webView; }
    HelpHeader *header() const { return m_header; }
    HelpFindWidget *findBar() const { return m_findBar; }
    QString currentFile() const { return m_currentFile; }
    void setCurrentFile(const QString &address) { m_currentFile = address; }

    // Shows generated HTML: the title (else the page's own) heads it, with the contents trail
    // of the base address; no title hides the header. The view then shows no file.
    void setContent(const QString &html, const QString &title, const QString &baseAddress) override;
    // Shows the help file at the local path (a "#" fragment allowed). With an entry in the
    // help contents the header shows the title (else, once loaded, the page's own) and the
    // entry's trail; without one, or with no title at all, the header is hidden. A file that
    // does not exist shows a page that says so and names it.
    void showPage(const QString &address, const QString &title) override;
    void loadAddress(const QUrl &address, const QString &shown) override;
    QWidget *pageWidget() const override;
    // The page shown in place of a help file that does not exist.
    static QString missingPageHtml(const QString &file);

    // The factor that multiplies the base zoom for a text size (0 to 4; others give 1).
    static double textSizeFactor(int size);

signals:
    void message(const QString &text);

public slots:
    void find();
    void setHelpTextSize(int size);
    void settingChanged(const QString &name);
    void findString();
    void findNextString();
    void findPreviousString();

private:
    QString searchedText() const;
    void showHeader(const QString &title, const QStringList &trail);
    bool searchPage(const QString &text, int flags);

    QString m_currentFile;
    AmbrelWebView *m_webView;
    HelpHeader *m_header;
    HelpFindWidget *m_findBar;
    // Waits for the page's own title of a page shown without one.
    QMetaObject::Connection m_titleWait;
};
