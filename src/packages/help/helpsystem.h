#pragma once

#include "output/bookmark.h"
#include "packages/help/contentslistviewitem.h"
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
    // Shows the contents window, searches for the keyword and follows the first result;
    // false when nothing was found.
    bool showHelpOnKeyword(const QString &keyword);

private:
    bool
    readEntry(QDataStream &stream, ContentsListViewItem *entry, const QString &folder, int depth);

    HelpContentsWindow *m_window = nullptr;
};

// The help system of the running environment, or null.
extern HelpSystem *helpSystem;
