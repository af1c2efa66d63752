#pragma once

#include "codemodel/codemodelrecords.h"
#include "properties/ambreldockwindow.h"
#include "search/navigationservices.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class BuildLog;
class BuildLogItem;
class Q3ListViewItem;
class QLineEdit;
class QPushButton;
class SearchBox;

// The window that lists every use of a symbol in the active project and the projects it
// depends on: one group per file, one row per use with the trimmed source line. The code model
// is asked file by file from zero-delay steps, so the program stays live while it answers. The
// rows can be narrowed by a search-within-results field, and the symbol replaced at one result
// or at all of them.
class ReferencesWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit ReferencesWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~ReferencesWindow() override;

    // Starts a search for the symbol with that key over the active project's files; text is
    // the symbol as written, whose length the highlight of each row takes. A search that runs
    // is restarted: what its outstanding query answers later is dropped.
    void findReferences(const QString &key, const QString &text);
    // The same over the given files (the active project's, as findReferences takes them).
    void findReferences(const QString &key, const QString &text, QList<NavigationFile> files);

    bool isSearching() const { return m_searching; }
    int resultCount() const { return m_resultCount; }
    int filesWithResults() const { return m_filesWithResults; }
    int hiddenCount() const { return m_hidden; }
    BuildLog *log() const { return m_log; }
    SearchBox *searchBox() const { return m_searchBox; }
    QLineEdit *replacementField() const { return m_replacement; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }

public slots:
    void stopFind();
    void next();
    void filterResults();
    void replaceAllClicked();
    void findPrevClicked();
    void findNextClicked();
    void replaceClicked();
    void selectionChanged(Q3ListViewItem *item);

signals:
    // A search ended, completed or stopped.
    void searchFinished();

protected:
    virtual void findPrevious();
    virtual void findNext();

private:
    struct FileResults
    {
        BuildLogItem *group = nullptr;
        QList<QPair<int, int>> positions;
        QStringList lines;
    };

    void schedule();
    void startQuery();
    void takeRecords();
    void finish();
    bool replaceAt(BuildLogItem *row);

    BuildLog *m_log = nullptr;
    SearchBox *m_searchBox = nullptr;
    QLineEdit *m_replacement = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;

    QString m_key;
    QString m_text;
    int m_hidden = 0;
    bool m_stop = true;
    bool m_searching = false;
    QList<NavigationFile> m_files;
    int m_current = 0;
    int m_done = 0;
    QMap<QString, FileResults> m_table;
    int m_resultCount = 0;
    int m_filesWithResults = 0;
    bool m_pending = false;
    // The list the outstanding query fills. A restart drops it with the query, so that a late
    // answer of the old search can never land in the new one.
    std::shared_ptr<CodeModelReferences> m_records;
    // Each search's steps carry its number; steps of an earlier search do nothing.
    int m_generation = 0;
};
