#pragma once

#include "output/bookmark.h"
#include "widgets/ambrellistviewitem.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class HistoryManager;
class PackageSystem;
class QDataStream;
class QProgressBar;
class Q3ListView;
class Q3ListViewItem;

// The normal form in which help addresses are compared: a local file (a "file" address, or a
// plain path) as a clean path without the scheme, a relative one taken from the installation's
// "html" folder; any other address unchanged.
QString absoluteHelpPath(const QString &link);

// One entry of the help contents: column 0 the title, column 1 the link, column 2 a third
// text. An external entry opens outside the help view (a web address, an "external-file:"
// link, a PDF).
class ContentsListViewItem : public AmbrelListViewItem
{
public:
    // A top-level heading entry, after the last top-level entry, open and not selectable.
    ContentsListViewItem(Q3ListView *list,
                         const QString &title,
                         const QString &link,
                         const QString &third = QString());
    // A child entry after the parent's last child.
    ContentsListViewItem(Q3ListViewItem *parent,
                         const QString &title,
                         const QString &link,
                         const QString &third = QString());
    // A child entry for a record of the package documentation register: its title, its
    // location as the link, and a copy of the record.
    ContentsListViewItem(Q3ListViewItem *parent,
                         const Bookmark &bookmark,
                         const QString &third = QString());

    int rtti() const override { return 0x4102; }
    const QPixmap *pixmap(int column) const override;
    QString badgeText(int column, int index) const override;

    // The link, or with absolute its normal form (worked out once, then kept).
    QString linkAddress(bool absolute);
    // The entry of the page that holds an anchor entry: up through the parents while the
    // link has a "#".
    static ContentsListViewItem *pageItem(ContentsListViewItem *item);
    // Whether the link opens outside the help view.
    static bool isExternalLink(const QString &link);

    int topicId = 0;
    bool external = false;
    QString resolvedLink;
    Bookmark bookmark;
    bool showInstalledCount = false;
};

// One page a word of the search index names, with the entry found for its topic once looked
// up.
struct HelpIndexPage
{
    int topicId = 0;
    ContentsListViewItem *entry = nullptr;
    int weight = 0;
};

struct HelpIndexWordList
{
    QString word;
    QList<HelpIndexPage> pages;
};

// The search index: lower-case word to the pages it occurs in.
class HelpIndex
{
public:
    void clear() { m_words.clear(); }
    // Adds the word's pages; a word read before keeps its pages and gains these.
    void add(const QString &word, const QList<HelpIndexPage> &pages);
    HelpIndexWordList *find(const QString &lowerCaseWord);
    // Every page forgets the entry it found (the tree changed).
    void forgetEntries();
    int wordCount() const { return m_words.size(); }

private:
    QHash<QString, std::shared_ptr<HelpIndexWordList>> m_words;
};

// A small dialog with a progress bar for long help work.
class HelpProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpProgressDialog(QWidget *parent = nullptr);
    QProgressBar *bar() const { return m_bar; }

signals:
    void cancel();

public slots:
    // At least 2.
    void setTotalSteps(int steps);
    // Sets the bar and lets the dialog repaint.
    void setProgress(int steps);

private:
    QProgressBar *m_bar;
};

class HelpContentsWindow;

// The help of the environment: the index files beside its help files read into the contents
// window's tree and word index, with the documentation of installed packages, and keyword help
// for the editors. One exists while the environment runs (helpSystem).
class HelpSystem : public QObject
{
    Q_OBJECT

public:
    explicit HelpSystem(QObject *parent = nullptr);
    ~HelpSystem() override;

    // The index file of a help file: its folder, "/", its name up to the first dot, ".bin".
    static QString indexFileName(const QString &helpFile);
    // Reads one index file into the contents window, its root entry at the top level or below
    // parent; false (adding nothing after the point of damage) when the file cannot be read or
    // is damaged: every count is checked against the bytes left.
    bool loadIndexFile(const QString &indexFile, Q3ListViewItem *parent = nullptr);
    HelpContentsWindow *contentsWindow() const { return m_window; }
    // The help files of a folder: its pages and documents that have an index file beside them.
    static QStringList findHelpFiles(const QString &folder);
    // Keeps the package documentation register in step with the package service: every
    // documented file an installed package announces becomes an entry, and a removed package's
    // entries go.
    void followPackages(PackageSystem *packages, HistoryManager *packageRegister);
    void setContentsWindow(HelpContentsWindow *window) { m_window = window; }

    QStringList helpFiles;
    QList<QPair<QString, QString>> textPairs;

signals:
    void generatingIndex(int total);
    void generatingIndexProgress(int done);

public slots:
    // Rebuilds the contents and the index from every help file and the packages.
    void initialize();
    // Shows the contents window, searches for the keyword and follows the first result.
    void showHelpOnKeyword(const QString &keyword);

private:
    bool
    readEntry(QDataStream &stream, ContentsListViewItem *entry, const QString &folder, int depth);

    HelpContentsWindow *m_window = nullptr;
};

// The help system of the running environment, or null.
extern HelpSystem *helpSystem;
