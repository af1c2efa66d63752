#pragma once

#include <QObject>

class QWidget;

// The main window's help menu: context help, the about box, the contents sync and reload,
// the product's web pages and the support report. The main window owns one and connects its
// actions to these slots; the window itself is reached through Service<MainWindowInterface>
// and Service<PackagesMainWindow>.
class HelpCommands : public QObject
{
    Q_OBJECT

public:
    explicit HelpCommands(QObject *parent = nullptr);
    ~HelpCommands() override;

    // The address context help shows for the focus widget, or empty when no widget from it
    // up names a help page. Widgets with a help() slot are not looked at here.
    static QString contextHelpAddress(QWidget *focus);
    // The guide's page of the window (or part of one) with that object name; empty when it
    // has none.
    static QString windowHelpAddress(const QString &objectName);
    // The address of a page of the guide ("editor.htm#help").
    static QString pageAddress(const QString &page);
    // Shows the address in the help browser.
    static void showHelpAddress(const QString &address);

public slots:
    void helpHelpClicked();
    void helpAboutClicked();
    void helpSyncContents();
    void helpReload();
    void helpFAQClicked();
    void helpSuggestionClicked();
    void helpSupportClicked();
    void helpSupportReportClicked();
    void helpHomePageClicked();

private:
    void openProductLink(const char *key);
};
