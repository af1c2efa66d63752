#pragma once

#include "editors/bookmarkitem.h"
#include "editors/editorbookmarkmarks.h"
#include "foundation/path.h"
#include "output/bookmark.h"
#include "projects/sessionfile.h"
#include "properties/ambreldockwindow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AmbrelListView;
class CodeEdit;
class Q3DragObject;
class Q3ListViewItem;
class QPoint;
class QToolButton;
class RememberedValue;

// The bookmarks window: every bookmark of every file, one row each, and at the same time a
// coloured mark on the line of the code editor that shows the file. One window exists at a
// time; the editors reach it through instance(). Going to a row emits locateBookmark, which
// the environment turns into opening the file at the line.
//
// Lines are 0-based everywhere here, except the 1-based line of editorLinesChanged (the
// editor's numberOfLinesChanged).
//
// The rows are kept with each solution's session (bookmarkswindow_session.cpp): loading a
// session replaces them all.
class BookmarksWindow : public AmbrelDockWindow, public SessionParticipant
{
    Q_OBJECT

public:
    explicit BookmarksWindow(QWidget *parent = nullptr);
    ~BookmarksWindow() override;

    // The window of the program (the newest one alive), or null.
    static BookmarksWindow *instance();
    // The creation number the last unnumbered bookmark took (0 before the first).
    static int &bookmarkSequence();
    // While false, removing a row leaves the editor's line mark alone.
    static bool clearEditorMarks;

    AmbrelListView *listView() const { return m_list; }
    QToolButton *fillButton() const { return m_fillButton; }
    // The row last gone to, or null.
    BookmarkItem *currentBookmark() const { return m_current; }
    // Every row in list order.
    BookmarkList rows() const;

    // The flag colour of the default-flag option (0 when it names no colour).
    static int defaultFlag();

    // Makes a row for a line (replacing a row of the same file and line): its number the
    // given negative number, else the next creation number; flag 0 takes the default flag.
    // Marks the line in the file's open code editor and takes the row's text from it.
    BookmarkItem *addBookmark(const Path &file, int line, int column, int number, int flag);
    // Numbered bookmark -1 to -9 on the current code editor's caret line; nothing without
    // a current code editor.
    void dropNumberedBookmark(int number);
    // The rows of a file, in line order.
    BookmarkList bookmarksInDocument(const Path &file) const;
    // The first row in list order with that number, or null.
    BookmarkItem *bookmarkWithNumber(int number) const;
    // Removes the row of a file and line, then selects the first row.
    void clearBookmark(const Path &file, int line);
    // Deletes a row, clearing its editor mark unless clearEditorMarks is false; null is
    // ignored.
    void removeBookmarkItem(BookmarkItem *item);
    // The open code editor of a file, or null.
    static CodeEdit *editorOf(const Path &file);

    // The drag of the current row: its bookmark, so that it can be dropped on a history list
    // or in another application as its file. Null without a row that can be dragged.
    Q3DragObject *rowDragObject() const;

    // The session's rows, one element each: file (relative to the session's folder), line,
    // column, number when it is one of the numbered bookmarks, flag and line text.
    void clear() override;
    void
    save(QDomDocument &document, QDomElement &element, const QString &sessionDirectory) override;
    void load(QDomDocument &document,
              const QDomElement &element,
              const QString &sessionDirectory) override;

    // The remembered answer of the clear-all question; none by default.
    void setConfirmProperty(RememberedValue *value) { m_confirm = value; }

signals:
    void locateBookmark(const Bookmark &bookmark);
    void message(const QString &text);

public slots:
    void clearBookmark();
    void del();
    void deleteBookmark();
    void editBookmark();
    void goToBookmark();
    void setBookmarkFlag(const QString &name);
    void dropBookmark1() { dropNumberedBookmark(-1); }
    void dropBookmark2() { dropNumberedBookmark(-2); }
    void dropBookmark3() { dropNumberedBookmark(-3); }
    void dropBookmark4() { dropNumberedBookmark(-4); }
    void dropBookmark5() { dropNumberedBookmark(-5); }
    void dropBookmark6() { dropNumberedBookmark(-6); }
    void dropBookmark7() { dropNumberedBookmark(-7); }
    void dropBookmark8() { dropNumberedBookmark(-8); }
    void dropBookmark9() { dropNumberedBookmark(-9); }
    void goToBookmark1() { goToNumbered(-1); }
    void goToBookmark2() { goToNumbered(-2); }
    void goToBookmark3() { goToNumbered(-3); }
    void goToBookmark4() { goToNumbered(-4); }
    void goToBookmark5() { goToNumbered(-5); }
    void goToBookmark6() { goToNumbered(-6); }
    void goToBookmark7() { goToNumbered(-7); }
    void goToBookmark8() { goToNumbered(-8); }
    void goToBookmark9() { goToNumbered(-9); }
    void nextBookmark();
    void prevBookmark();
    void lastBookmark();
    void firstBookmark();
    void clearAllBookmarks() { clearAllBookmarks(false); }
    // Deletes every row, asking first unless forced.
    void clearAllBookmarks(bool force);
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void lastBookmarkInDocument();
    void firstBookmarkInDocument();
    void clearAllBookmarksInDocument();
    // Next and previous row of the list, as the main window's locate commands step.
    void locateNext() { nextBookmark(); }
    void locatePrevious() { prevBookmark(); }
    void bookmarkContextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    void setDefaultBookmarkFill(const QString &name);
    void goToBookmark(Q3ListViewItem *item, const QString &text);
    void goToBookmark(Q3ListViewItem *item) { goToBookmark(item, QString()); }
    // A file's lines: count lines inserted after line, or deleted from line on.
    void linesInserted(const Path &file, int line, int count);
    void linesDeleted(const Path &file, int line, int count);
    // An editor's change of line count: a 1-based line and a delta (negative: deleted).
    void editorLinesChanged(const Path &file, int line, int delta);
    void settingChanged(const QString &name);

private:
    // A row a session brings back: its number is 0 for a new creation number, its flag 0
    // for the default flag.
    struct RestoredBookmark
    {
        Path file;
        int line = 0;
        int column = 0;
        int number = 0;
        int flag = 0;
        QString text;
    };
    // Adds the rows as addBookmark adds them one after the other (a later row of a file and
    // line replaces the earlier, each takes a creation number, an open editor marks its line
    // and gives its text, else the row keeps the given text), sorting the list once.
    void addBookmarks(const QList<RestoredBookmark> &bookmarks);
    void goToNumbered(int number);
    // The current code editor's rows, or none (with the message) / null editor.
    BookmarkList documentRows(CodeEdit **editor);
    void showDefaultFill();
    // Puts the row's mark on the editor's line (flag 0 clears it).
    static void markEditorLine(const BookmarkItem *row, int flag);

    AmbrelListView *m_list = nullptr;
    QToolButton *m_fillButton = nullptr;
    QPointer<BookmarkItem> m_current;
    RememberedValue *m_confirm = nullptr;
};

// The bookmarks window's rows as the marks of an editor's lines, for an editor that loads a
// file (EditorBookmarkMarks); none while there is no window.
class BookmarksWindowMarks : public EditorBookmarkMarks
{
public:
    QList<Mark> marks(const Path &file) const override;
};
