#pragma once

#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class AmbrelPopupMenu;
class PackageManagerListView;
class PackageManagerListViewItem;
class PackageSystemPackageInfo;
class SearchBox;
class WidgetStrip;

// The whole document that shows an HTML fragment in the given font: a style element with the
// font's family and point size and the extra style sheet, then the fragment as the body.
QString
packageHtmlDocument(const QFont &font, const QString &extraStyleSheet, const QString &fragment);

// The package pages' HTML view. It shows the generated fragments of the package manager
// (package information, summaries) without following links or running anything; the web view
// layer can take its place behind the same setText.
class PackageHtmlView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit PackageHtmlView(QWidget *parent = nullptr);

    // Shows the fragment as a whole document styled with the widget's font.
    void setText(const QString &fragment);
    // The last fragment and document shown.
    QString fragment() const { return m_fragment; }
    QString document() const { return m_document; }

    QString extraStyleSheet;

private:
    QString m_fragment;
    QString m_document;
};

// The status cell of a package's information: an "Update Available" link to update it when
// one is available, else the plain status text.
QString packageStatusHtml(const PackageSystemPackageInfo &package);

// When the package list download was last offered; null until the first offer.
QDateTime &lastPackageCheck();

// The Select Packages page of the package manager: a search box, a refresh button and display
// options above the package list, and a view that describes the selected package or gives
// totals.
class PackageManagerPackagesWidget : public QWidget
{
    Q_OBJECT

public:
    enum MenuId {
        DisplayNotInstalled = 0,
        DisplayInstalled = 1,
        DisplayUpdates = 2,
        DisplayAll = 10,
        IncludeLegacy = 11
    };

    explicit PackageManagerPackagesWidget(QWidget *parent = nullptr);
    ~PackageManagerPackagesWidget() override;

    PackageManagerListView *listView() const { return m_list; }
    PackageHtmlView *informationView() const { return m_information; }
    SearchBox *searchBox() const { return m_search; }
    AmbrelPopupMenu *optionsMenu() const { return m_menu; }

public slots:
    void refresh();
    void setOptionMenu(int id);
    void selectionChanged();
    void optionMenuSelected(int id);
    void displayCheckForPackagesDialog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTotals(const QList<PackageManagerListViewItem *> &selected);

    WidgetStrip *m_strip = nullptr;
    SearchBox *m_search = nullptr;
    AmbrelPopupMenu *m_menu = nullptr;
    PackageManagerListView *m_list = nullptr;
    // The package whose information is shown; empty while totals are.
    QString m_shown;
    PackageHtmlView *m_information = nullptr;
    bool m_focusedOnce = false;
};
