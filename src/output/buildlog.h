#pragma once

#include "output/bookmark.h"
#include "output/storedbookmark.h"
#include "widgets/ambrellistview.h"

#include <QDateTime>
#include <QPixmap>
#include <QPoint>
#include <QStackedWidget>
#include <QString>

#include <memory>
#include <vector>

class AmbrelLinearGradient;
class AmbrelPopupMenu;
class BuildLog;
class BuildLogItem;
class DiagnosticParser;
class FileLineTracker;
class OutputLog;
class Path;
class Q3DragObject;
class Q3ListViewItem;
class QResizeEvent;

// The tree of a build log. Dragging a row that points at a diagnostic drags its bookmark.
class BuildLogListView : public AmbrelListView
{
    Q_OBJECT

public:
    explicit BuildLogListView(BuildLog *log, QWidget *parent = nullptr, const char *name = nullptr);

    BuildLog *buildLog() const { return m_log; }

    Q3DragObject *dragObject() override;

private:
    BuildLog *m_log;
};

// The output pane of one run of work (a build, a find in files, a references search, a
// source-control operation, a load): a tree of rows, or the plain text of everything that
// was logged. Builders and windows write through the adders and processOutput, which need no
// visible widget; rows that point at a place are kept as located entries, so that the user
// can step through them and editors can show the messages of a line.
class BuildLog : public QStackedWidget
{
    Q_OBJECT

public:
    // The lines of plain output the text view keeps; older ones are dropped, with a line
    // that says how many.
    static constexpr int MaximumTextLines = 100000;

    explicit BuildLog(QWidget *parent = nullptr, const char *name = nullptr);
    ~BuildLog() override;

    // The parser processOutput(line, isErrorOutput) uses; the log owns it. May be null.
    DiagnosticParser *parser() const { return m_parser.get(); }
    void setParser(std::unique_ptr<DiagnosticParser> parser);

    int currentLocatedIndex() const { return m_currentLocatedIndex; }
    int locatedCount() const { return int(m_located.size()); }
    // The bookmark and row of a located entry; index must be in range. The row is null once
    // it was deleted.
    const Bookmark &locatedBookmark(int index) const
    {
        return m_located.at(size_t(index)).bookmark->bookmark();
    }
    BuildLogItem *locatedRow(int index) const { return m_located.at(size_t(index)).row; }
    FileLineTracker *lineTracker() const { return m_lineTracker; }
    OutputLog *textView() const { return m_textView; }
    bool isBuildEnded() const { return m_buildEnded; }
    int viewMode() const { return m_viewMode; }
    // Whether this is the log the builders write to.
    bool isMainBuildLog() const;

    // The messages recorded for a line of a file, joined by "\n"; false with a null text when
    // there are none.
    bool messagesAtLine(const QString &file, int line, QString &text) const;
    // Fills the row context menu: copy commands, clear, the row's locate entry and, for the
    // main build log, the shared build actions.
    void fillContextMenu(AmbrelPopupMenu *menu, BuildLogItem *row);

    // Called by rows as they are deleted.
    void rowDeleted(BuildLogItem *row);
    // Changes whenever a row is deleted, so that a row pointer kept outside the log can be
    // trusted while the count stays the same.
    quint64 rowGeneration() const { return m_rowGeneration; }

public slots:
    BuildLogItem *addMessage(int buildIndex, BuildLogItem *parent, const QString &text, int flags);
    BuildLogItem *addMessage(const QString &text, int flags = 0);
    BuildLogItem *addError(const QString &text, int flags = 0);
    BuildLogItem *addError(BuildLogItem *parent, const QString &text, int flags);
    BuildLogItem *addWarning(const QString &text, int flags = 0);
    BuildLogItem *addNote(const QString &text, int flags = 0);
    BuildLogItem *addSuccess(const QString &text, int flags = 0);
    BuildLogItem *addSuccess(const QString &text, int flags, const QDateTime &start, int steps);
    BuildLogItem *beginGroup(const QString &text, int flags, int buildIndex = -1);
    BuildLogItem *
    beginGroup(BuildLogItem *parent, const QString &text, int flags, int buildIndex = -1);
    void endGroup(BuildLogItem *group,
                  const QString &status = QString(),
                  const QString &badge = QString());
    void endGroup(const QString &status = QString(), const QString &badge = QString());
    void endGroup(BuildLogItem *group, const Bookmark &location);
    BuildLogItem *groupItem() const { return m_currentGroup; }
    BuildLogItem *processOutput(const QString &line, bool isErrorOutput);
    BuildLogItem *processOutput(int buildIndex,
                                DiagnosticParser *parser,
                                BuildLogItem *parent,
                                const QString &line,
                                bool isErrorOutput);
    BuildLogItem *addProcessedOutput(int buildIndex, BuildLogItem *parent, Bookmark diagnostic);
    void addPlainOutput(int buildIndex, const QString &text);
    BuildLogItem *addResult(const Bookmark &result, int flags);
    BuildLogItem *addResult(const Bookmark &result, int flags, int position, int length);
    BuildLogItem *
    addResult(BuildLogItem *group, const Bookmark &result, int flags, int position, int length);
    void terminated(BuildLogItem *row);
    void setGradient(BuildLogItem *row, const AmbrelLinearGradient &look);
    void setPixmap(BuildLogItem *row, const QPixmap &picture);
    virtual void clear();
    void fileLinesChanged(const Path &file, int line, int delta);
    void locateNext();
    void locatePrevious();
    void copy();
    void copyAll();
    void showView(int mode);
    void taskDoubleClicked(Q3ListViewItem *item);
    void taskContextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column);
    void
    taskMouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    BuildLogListView *listView() const { return m_listView; }
    void scrollToTop();
    void setBuildEnded(bool ended) { m_buildEnded = ended; }

signals:
    void locateBookmark(Bookmark bookmark);
    void message(const QString &text);
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);
    // The rows are gone, and with them the marks they put in the editors.
    void cleared();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bookmark is shared with the row as long as neither changes.
    struct LocatedEntry
    {
        std::shared_ptr<const StoredBookmark> bookmark;
        BuildLogItem *row = nullptr;
    };

    // A new row after the last child of parent (or the last top-level row).
    BuildLogItem *newRow(BuildLogItem *parent);
    BuildLogItem *newRowAfter(BuildLogItem *parent);
    // Makes a new row and applies the selection and scrolling rules of added rows.
    BuildLogItem *placeRow(BuildLogItem *parent);
    void keepVisible(BuildLogItem *row, bool wasAtBottom);
    // Looks 35 and 37 from the flags.
    void applyLookFlags(BuildLogItem *row, int flags);
    BuildLogItem *addCompleted(BuildLogItem *parent, const QString &text, int flags);
    BuildLogItem *addGroupRow(
            BuildLogItem *parent, const QString &text, int flags, int buildIndex, bool withLook);
    bool isScrolledToBottom() const;
    BuildLogItem *bottomVisibleRow() const;
    void countIntoAncestors(BuildLogItem *from, int kind);
    void appendLocated(std::shared_ptr<const StoredBookmark> bookmark, BuildLogItem *row);
    void trackLine(const Bookmark &bookmark);
    // The bookmark with its line followed through the edits of its file.
    Bookmark mappedBookmark(const Bookmark &bookmark) const;
    void locate(int index);
    void activateRow(BuildLogItem *row);
    void reachedEnd(bool forward);
    int locateNextIndex() const;
    int locatePreviousIndex() const;

    std::unique_ptr<DiagnosticParser> m_parser;
    int m_currentLocatedIndex = -1;
    BuildLogItem *m_currentGroup = nullptr;
    FileLineTracker *m_lineTracker = nullptr;
    std::vector<LocatedEntry> m_located;
    BuildLogListView *m_listView = nullptr;
    OutputLog *m_textView = nullptr;
    bool m_buildEnded = false;
    int m_viewMode = 0;
    // The last top-level row, so that adding after it needs no walk; checked before use.
    BuildLogItem *m_lastTopLevel = nullptr;
    // Changes whenever a row is deleted.
    quint64 m_rowGeneration = 0;
};
