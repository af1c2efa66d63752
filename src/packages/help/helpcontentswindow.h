#pragma once

#include "packages/help/contentslistview.h"
#include "packages/help/helpindex.h"
#include "packages/help/helpsystem.h"
#include "properties/ambreldockwindow.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class AmbrelLineEdit;
class HistoryManager;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

// The help contents window: the contents of every help file and of the installed packages'
// documentation, a search field over the word index, and the search results. It steps through
// topics and selects the entry of the page the help view shows. One exists while the
// environment runs (helpContentsWindow).
class HelpContentsWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    // register: the package documentation register (may be null: no package entries).
    explicit HelpContentsWindow(HistoryManager *packageRegister, QWidget *parent = nullptr);
    ~HelpContentsWindow() override;

    ContentsListView *contentsList() const { return m_contents; }
    AmbrelListView *resultsList() const { return m_results; }
    HelpIndex &index() { return m_index; }
    AmbrelLineEdit *searchEdit() const { return m_searchEdit; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *nextTopicAction() const { return m_nextTopic; }
    QAction *previousTopicAction() const { return m_previousTopic; }
    bool showsResults() const;
    ContentsListViewItem *category(int which) const;
    // Says why the window is empty and what to do, shown in place of the tree while no help
    // file nor package documentation has an entry.
    QLabel *noHelpNotice() const { return m_noHelp; }

    void clear();
    static QString homePage();
    ContentsListViewItem *findUrl(const QString &url);
    // Address and title of the entry, then of each parent up to the top level.
    static QStringList path(Q3ListViewItem *item);
    ContentsListViewItem *syncContents(const QString &url);
    Q3ListViewItem *nextItem() const;
    Q3ListViewItem *previousItem() const;
    void updateTopicActions();
    // Puts the text into the search field and searches at once.
    void search(const QString &text);
    // The words of a search text: runs of letters, digits and ! # $ % & - / @ \ _.
    static QStringList searchWords(const QString &text);
    // The first entry in pre-order with the topic id, or null; the index of topics is made on
    // first use after the tree changed.
    ContentsListViewItem *entryForTopic(int topicId);
    // The tree changed: entries found before are looked up again.
    void contentsChanged();
    // Follows the link of a result row (column 1) through the main window: as a link of the
    // environment's own when the row came from its own help only, else as a link of a page
    // the environment did not write, which runs no command.
    void followResult(Q3ListViewItem *row);

public slots:
    void find();
    void populatePackages();
    void focusSearchEdit();
    void doSearch();
    void searchTextChanged();
    void nextTopic();
    void previousTopic();
    void resultClicked(Q3ListViewItem *item);
    void contentsClicked(Q3ListViewItem *item);
    void contentsDoubleClicked(Q3ListViewItem *item);
    void setTopic(Q3ListViewItem *item);
    void deferredPopulatePackages();
    void editingFinished();

private:
    // Follows the entry's link through the main window, as followResult does a row's.
    static void followEntry(ContentsListViewItem *entry);
    // Gives the search field its clear button once it holds text.
    void offerClearButton();
    void fillPackageEntries();
    void showWhetherHelpIsInstalled();
    ContentsListViewItem *categoryFor(const QString &packageTitle);
    void dropCategories();

    HistoryManager *m_register;
    ContentsListView *m_contents;
    AmbrelListView *m_results;
    HelpIndex m_index;
    QHash<int, ContentsListViewItem *> m_topics;
    QStackedWidget *m_stack;
    QLabel *m_noHelp;
    QToolBar *m_toolBar;
    AmbrelLineEdit *m_searchEdit;
    QAction *m_nextTopic;
    QAction *m_previousTopic;
    QTimer m_searchTimer;
    QTimer m_packageTimer;
    ContentsListViewItem *m_cpuSupport = nullptr;
    ContentsListViewItem *m_boardSupport = nullptr;
    ContentsListViewItem *m_libraries = nullptr;
};

extern HelpContentsWindow *helpContentsWindow;
