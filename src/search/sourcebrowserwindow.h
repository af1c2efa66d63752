#pragma once

#include "codemodel/codemodelrecords.h"
#include "output/buildlog.h"
#include "properties/ambreldockwindow.h"
#include "search/navigationservices.h"
#include "search/sblocation.h"
#include "search/sourcebrowserlistviewitem.h"
#include "widgets/ambrellistviewitem.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class AmbrelListView;
class QAction;
class SearchBox;

// The window that indexes the active project through the code model and lists its classes,
// functions, macros, typedefs and variables, each symbol once (at its definition when one was
// seen). The user filters the list by name, goes to a symbol or finds its references. The
// parse diagnostics go to the output pane "Source Navigator". Go to symbol reads the list.
class SourceBrowserWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    enum State { NotIndexed = 0, Indexing = 1, Indexed = 2 };

    explicit SourceBrowserWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~SourceBrowserWindow() override;

    int state() const { return m_state; }
    AmbrelListView *listView() const { return m_listView; }
    SearchBox *filterBox() const { return m_filterBox; }
    // The "Source Navigator" log, or null before the first indexing.
    BuildLog *log() const { return m_log; }
    QAction *definitionAction() const { return m_definitionAction; }
    QAction *declarationAction() const { return m_declarationAction; }
    QAction *referencesAction() const { return m_referencesAction; }
    QAction *refreshAction() const { return m_refreshAction; }
    QAction *stopAction() const { return m_stopAction; }
    // Changes each time the rows are deleted: a row remembered under an earlier number is
    // gone.
    quint64 rowGeneration() const { return m_rowGeneration; }
    // The symbol row showing that text in column 0, or null.
    SourceBrowserListViewItem *findRow(const QString &text) const;

    // Whether indexing and filtering can work: a code model is registered.
    static bool indexingAvailable();

public slots:
    void goToDefinition();
    void goToDefinition(SourceBrowserListViewItem *row);
    void goToDeclaration();
    void findReferences();
    void refresh();
    void goToCursor(const SBLocation &location, const QString &text);
    void filterTextChanged();
    void selectionChanged();
    void showLog();
    void update();
    void invalidate();
    void stop();
    void next();

signals:
    // The indexing state changed (0 none, 1 indexing, 2 indexed).
    void stateChanged(int state);

private:
    void schedule();
    void setState(int state);
    void logDiagnostics(const NavigationFile &file);
    void finishIndexing();
    void buildTree();
    void clearRows();
    SourceBrowserListViewItem *selectedRow() const;
    static SBLocation locationOf(const SourceBrowserListViewItem *row);

    AmbrelListView *m_listView = nullptr;
    SearchBox *m_filterBox = nullptr;
    QAction *m_definitionAction = nullptr;
    QAction *m_declarationAction = nullptr;
    QAction *m_referencesAction = nullptr;
    QAction *m_refreshAction = nullptr;
    QAction *m_stopAction = nullptr;
    QString m_statusText;
    QDateTime m_startTime;
    int m_total = 0;
    int m_begun = 0;
    QList<NavigationFile> m_files;
    int m_current = 0;
    std::vector<std::unique_ptr<CodeModelSymbol>> m_symbols;
    std::shared_ptr<CodeModelSymbols> m_parsedSymbols;
    std::shared_ptr<CodeModelDiagnostics> m_diagnostics;
    bool m_updatePending = false;
    bool m_stop = false;
    bool m_parsePending = false;
    int m_state = NotIndexed;
    QPointer<BuildLog> m_log;
    quint64 m_rowGeneration = 0;
    int m_generation = 0;
};
