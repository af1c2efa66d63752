/*
 * Keeps the rows of a bookmark list in step with the coloured line marks of the open code editors.
 * A new row comes from addBookmark and goes through removeBookmarkItem; both use markEditorLine to
 * set or clear the mark in the editor that shows the file. The stepping commands only choose a row
 * and pass it to goToBookmark, which remembers it in m_current and emits locateBookmark. Changes
 * of line count arrive through editorLinesChanged and shift or remove rows. Commands on a document
 * first settle which editor they mean through currentEditor, which relies on the focus tracking
 * set up in the constructor.
 */
#include "editors/bookmarkswindow.h"

#include "compat/q3popupmenu.h"
#include "editcore/codeeditlinelist.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "output/bookmarkdragobject.h"
#include "output/bookmarkeditdialog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/palettestrip.h"
#include "widgets/qtxsinglewidgetaction.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Static, so one switch serves every window. linesDeleted turns it off around a single removal and
// then puts the former value back.
bool BookmarksWindow::clearEditorMarks = true;

namespace {

QPointer<BookmarksWindow> &windowOfProgram()
{
    // Each constructor overwrites this pointer, so the newest window wins, and the QPointer turns
    // null by itself when that window is destroyed.
    static QPointer<BookmarksWindow> window;
    return window;
}

const char *defaultFlagOptionName()
{
    const EnvironmentOption::OptionDefinition *definition
            = EnvironmentOption::optionDefinition(EnvironmentOption::BookmarkDefaultFlag);
    // An empty string replaces a missing definition, so settingChanged has text to compare with
    // instead of a null pointer.
    return definition ? definition->name : "";
}

QString defaultFlagName()
{
    // Without settings or without the option the result is a null string; defaultFlag then decides
    // what new bookmarks get.
    if (!environmentSettings)
        return QString();
    EnvironmentPropertyValue *option
            = environmentSettings->option(EnvironmentOption::BookmarkDefaultFlag);
    return option ? option->value() : QString();
}

// The code editor that last had the focus: pressing the window's buttons takes the focus
// from it, and the document commands still act on it.
QPointer<CodeEdit> &lastFocusedEditor()
{
    // A QPointer, because the remembered editor may be destroyed while the focus is elsewhere; it
    // then reads as null instead of dangling.
    static QPointer<CodeEdit> editor;
    return editor;
}

// The code editor the window's document commands act on: the main window's current editor
// when it has one, else the one that has or last had the focus.
CodeEdit *currentEditor()
{
    if (MainWindowInterface *window = Service<MainWindowInterface>::registered()) {
        if (auto *editor = qobject_cast<CodeEdit *>(window->currentEdit()))
            return editor;
    }
    if (CodeEdit *editor = CodeEdit::currentCodeEdit())
        return editor;
    CodeEdit *editor = lastFocusedEditor();
    // An editor that is closing still exists, so the pointer alone would let it through; it is
    // refused explicitly.
    return editor && !editor->isClosing() ? editor : nullptr;
}

QString simplifiedLine(CodeEdit *editor, int line)
{
    // Trims the ends and collapses inner white space, so an indented "  int  a;" is listed as "int
    // a;". The caller checks first that the line has a record.
    return editor->lines().lineText(line).simplified();
}

// The list of rows, whose rows drag their bookmarks.
class BookmarkListView : public AmbrelListView
{
public:
    BookmarkListView(BookmarksWindow *window, const char *name)
        : AmbrelListView(window, name)
        , m_window(window)
    {}

protected:
    Q3DragObject *dragObject() override { return m_window->rowDragObject(); }

private:
    // Borrowed, not owned: the window is also the list's widget parent and destroys the list.
    BookmarksWindow *m_window;
};

} // namespace

BookmarksWindow::BookmarksWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
{
    setObjectName(QStringLiteral("bookmarks-window"));
    setWindowTitle(tr("Bookmarks"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // A tool bar: at a width too small for every label the last ones go to its extension
    // menu instead of being cut.
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("bookmarks-tool-bar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setIconSize(QSize(16, 16));
    m_fillButton = new QToolButton(tools);
    m_fillButton->setObjectName(QStringLiteral("bookmark-default-fill-button"));
    m_fillButton->setToolTip(tr("Default Bookmark Flag"));
    m_fillButton->setPopupMode(QToolButton::InstantPopup);
    // The palette's flag pictures are made when the menu first opens, not at the start.
    auto *fillMenu = new QMenu(m_fillButton);
    connect(fillMenu, &QMenu::aboutToShow, this, [this, fillMenu] {
        // Later openings find the action already there and return, so there is one palette and one
        // set of connections however often the menu opens.
        if (!fillMenu->actions().isEmpty())
            return;
        auto *strip = new PaletteStrip(fillMenu, "bookmark-default-fill-palette", 0, false);
        fillMenu->addAction(new QTx::SingleWidgetAction(strip, fillMenu));
        connect(strip,
                qOverload<const QString &>(&PaletteStrip::selected),
                this,
                &BookmarksWindow::setDefaultBookmarkFill);
        // Choosing inside an embedded widget triggers no menu action, so the menu needs its own
        // connection to close. Slots run in the order they were connected: the option is set
        // first, then the menu closes.
        connect(strip,
                qOverload<const QString &>(&PaletteStrip::selected),
                fillMenu,
                &QMenu::close);
    });
    m_fillButton->setMenu(fillMenu);
    tools->addWidget(m_fillButton);
    // Short labels, so that the row fits the window's default width beside the explorer;
    // the tips name the commands in full.
    const struct
    {
        const char *text;
        const char *tip;
        // The type takes no argument, which makes the clearAllBookmarks entry below resolve to the
        // overload that asks first, not to the one with the force parameter.
        void (BookmarksWindow::*slot)();
    } buttons[] = {
            {"Previous", "Previous Bookmark", &BookmarksWindow::prevBookmark},
            {"Next", "Next Bookmark", &BookmarksWindow::nextBookmark},
            {"Delete", "Delete Bookmark", &BookmarksWindow::deleteBookmark},
            {"Delete All", "Delete All Bookmarks", &BookmarksWindow::clearAllBookmarks},
    };
    for (const auto &entry : buttons) {
        QAction *action = tools->addAction(tr(entry.text));
        action->setToolTip(tr(entry.tip));
        connect(action, &QAction::triggered, this, entry.slot);
    }
    layout->addWidget(tools);

    m_list = new BookmarkListView(this, "bookmarks-list-view");
    // Column positions matter elsewhere: the context menu treats column 0 specially, goToBookmark
    // reads the text of column 1 and editBookmark that of column 2. Change them together.
    m_list->addColumn(QString(), 24);
    m_list->addColumn(tr("Location"), 160);
    m_list->addColumn(tr("Text"), 320);
    m_list->setAllColumnsShowFocus(true);
    // Next and Previous follow the list's order, so the sorting decides where they lead, not the
    // order in which bookmarks were made.
    m_list->setSorting(1, true);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setEmptyText(tr("No bookmarks"), 0);
    layout->addWidget(m_list);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            qOverload<Q3ListViewItem *>(&BookmarksWindow::goToBookmark));
    connect(m_list,
            &Q3ListView::returnPressed,
            this,
            qOverload<Q3ListViewItem *>(&BookmarksWindow::goToBookmark));
    connect(m_list,
            &Q3ListView::contextMenuRequested,
            this,
            &BookmarksWindow::bookmarkContextMenuRequested);
    // The settings must exist before the window is built for the button to follow later changes of
    // the option; the connection is tried only here.
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &BookmarksWindow::settingChanged);
    }
    // Needs m_fillButton, so it comes after the tool bar is built.
    showDefaultFill();
    // The focus may land on a child of the editor, hence the walk up the parents. Focus on
    // anything outside a code editor, or on nothing, leaves the remembered editor as it was. The
    // window as context object ends the connection when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *now) {
        for (QWidget *widget = now; widget; widget = widget->parentWidget()) {
            if (auto *editor = qobject_cast<CodeEdit *>(widget)) {
                lastFocusedEditor() = editor;
                return;
            }
        }
    });
    // Registered last, when the list exists: whoever gets the window from instance() may ask for
    // its rows at once.
    windowOfProgram() = this;
}

// The rows go with the list; the editors keep their marks.
BookmarksWindow::~BookmarksWindow() = default;

BookmarksWindow *BookmarksWindow::instance()
{
    return windowOfProgram();
}

int &BookmarksWindow::bookmarkSequence()
{
    // Handed out by reference so that addBookmark can advance it. Removing a row does not lower
    // it: after rows 1, 2 and 3, deleting 3 still makes the next one 4.
    static int sequence = 0;
    return sequence;
}

// Returns a separate list of pointers, so callers can delete rows while looping over it. The
// pointers of deleted rows in it dangle, though, so it must not be kept across removals.
BookmarkList BookmarksWindow::rows() const
{
    BookmarkList list;
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<BookmarkItem *>(item))
            list.append(row);
    }
    return list;
}

// An option that names no colour (its default is empty) still gives new bookmarks a flag: a
// bookmark without one carries no mark in the editor, so toggling would never set one.
int BookmarksWindow::defaultFlag()
{
    const int flag = PaletteStrip::colorForName(defaultFlagName());
    // With an empty palette value(0) gives a null string rather than reading out of range; the
    // result can then still be 0, which showDefaultFill allows for.
    return flag != 0 ? flag : PaletteStrip::colorForName(PaletteStrip::paletteNames().value(0));
}

CodeEdit *BookmarksWindow::editorOf(const Path &file)
{
    // Refused early so that a row without a path is not matched to an editor whose file name is
    // empty.
    if (file.isEmpty())
        return nullptr;
    // If several editors show the file, the first one in this order is returned, and so it is the
    // one that gets marked.
    for (CodeEdit *editor : CodeEdit::openCodeEdits()) {
        if (!editor->isClosing() && editor->fileName() == file)
            return editor;
    }
    return nullptr;
}

void BookmarksWindow::markEditorLine(const BookmarkItem *row, int flag)
{
    CodeEdit *editor = editorOf(Path(row->path()));
    // A row can name a line the editor does not have, for example after the file became shorter;
    // nothing is marked then.
    if (!editor || !editor->lines().record(row->line()))
        return;
    editor->setBookmarkMark(row->line(), flag);
    // While an edit is open on the model the mark is set but no repaint is requested here.
    if (editor->model().editDepth() == 0)
        editor->update();
}

BookmarkItem *
BookmarksWindow::addBookmark(const Path &file, int line, int column, int number, int flag)
{
    if (flag == 0)
        flag = defaultFlag();
    const QString path = file.toString();
    for (BookmarkItem *row : rows()) {
        if (row->path() == path && row->line() == line) {
            // Has to happen before the new row is marked: removal clears the mark on this same
            // line and would wipe out the new one.
            removeBookmarkItem(row);
            break;
        }
    }
    auto *row = new BookmarkItem(m_list, m_list->lastItem());
    row->setFlag(flag);
    row->setPath(path);
    row->setLine(line);
    row->setColumn(column);
    // A negative number is kept and uses up no creation number; zero or a positive one is
    // replaced. With the sequence at 7, -3 stays -3, while 0 becomes 8.
    row->setNumber(number < 0 ? number : ++bookmarkSequence());
    m_list->setSelected(row, true);
    m_list->setCurrentItem(row);
    m_list->ensureItemVisible(row);
    // If the file is not open, the row gets no text here, and its mark reaches the editor through
    // BookmarksWindowMarks when the file is loaded.
    if (CodeEdit *editor = editorOf(file)) {
        if (editor->lines().record(line)) {
            markEditorLine(row, flag);
            row->setLineText(simplifiedLine(editor, line));
        }
    }
    return row;
}

void BookmarksWindow::dropNumberedBookmark(int number)
{
    CodeEdit *editor = currentEditor();
    if (!editor)
        return;
    removeBookmarkItem(bookmarkWithNumber(number));
    const CodeBufferPosition caret = editor->caret();
    addBookmark(editor->fileName(), caret.line, caret.column, number, defaultFlag());
}

BookmarkList BookmarksWindow::bookmarksInDocument(const Path &file) const
{
    BookmarkList list;
    for (BookmarkItem *row : rows()) {
        if (Path(row->path()) == file)
            list.append(row);
    }
    // The in-document commands depend on this ascending order. Being stable, the sort leaves rows
    // of the same line in list order.
    std::stable_sort(list.begin(), list.end(), [](BookmarkItem *a, BookmarkItem *b) {
        return a->line() < b->line();
    });
    return list;
}

BookmarkItem *BookmarksWindow::bookmarkWithNumber(int number) const
{
    for (BookmarkItem *row : rows()) {
        if (row->number() == number)
            return row;
    }
    return nullptr;
}

// Path equality, as every other look-up of a file's rows: an exact text comparison would
// miss a row made under another spelling of the same path and leave a stale bookmark.
void BookmarksWindow::clearBookmark(const Path &file, int line)
{
    for (BookmarkItem *row : rows()) {
        if (row->line() == line && Path(row->path()) == file) {
            removeBookmarkItem(row);
            break;
        }
    }
    // Runs even when no row matched, so the selection moves to the first row either way; an empty
    // list is left alone.
    if (Q3ListViewItem *first = m_list->firstChild()) {
        m_list->setSelected(first, true);
        m_list->ensureItemVisible(first);
    }
}

void BookmarksWindow::removeBookmarkItem(BookmarkItem *item)
{
    if (!item)
        return;
    // The mark is cleared while the row still exists, because its path and line tell which editor
    // line to clear.
    if (clearEditorMarks)
        markEditorLine(item, 0);
    // Must be read before the deletion: m_current is a QPointer and becomes null along with the
    // row, so a later comparison would miss it.
    const bool wasCurrent = item == m_current;
    delete item;
    // Stepping goes on from the first row. With rows A, B, C and B current, deleting B makes A
    // current, and Next then leads to C. In an emptied list the result is null.
    if (wasCurrent)
        m_current = dynamic_cast<BookmarkItem *>(m_list->firstChild());
}

Q3DragObject *BookmarksWindow::rowDragObject() const
{
    auto *row = dynamic_cast<BookmarkItem *>(m_list->currentItem());
    if (!row || !row->dragEnabled())
        return nullptr;
    return new BookmarkDragObject(m_list->viewport(), row->bookmark());
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit *editor = currentEditor())
        clearBookmark(editor->fileName(), editor->caret().line);
}

void BookmarksWindow::del()
{
    deleteBookmark();
}

void BookmarksWindow::deleteBookmark()
{
    // Acts on the list's current item, which may differ from m_current, the row last gone to.
    removeBookmarkItem(dynamic_cast<BookmarkItem *>(m_list->currentItem()));
}

void BookmarksWindow::editBookmark()
{
    auto *row = dynamic_cast<BookmarkItem *>(m_list->currentItem());
    if (!row)
        return;
    Bookmark shown;
    shown.location = row->path();
    shown.line = row->line() + 1;
    shown.column = row->column() + 1;
    shown.title = row->text(2);
    BookmarkEditDialog dialog(nullptr, shown, this, "bookmark-edit-dialog");
    dialog.exec();
}

void BookmarksWindow::goToBookmark()
{
    goToBookmark(m_list->currentItem(), QString());
}

void BookmarksWindow::goToNumbered(int number)
{
    if (BookmarkItem *row = bookmarkWithNumber(number))
        goToBookmark(row, QString());
}

// Without a message the status shows the row's place; the row has no object name that could
// say more.
void BookmarksWindow::goToBookmark(Q3ListViewItem *item, const QString &text)
{
    auto *row = dynamic_cast<BookmarkItem *>(item);
    if (!row)
        return;
    m_list->setSelected(row, true);
    m_list->setCurrentItem(row);
    m_list->ensureItemVisible(row);
    // Set before the signal goes out, so a receiver that asks for currentBookmark() already sees
    // this row.
    m_current = row;
    // A copy, so changing the title leaves the row as it is. The row is not touched after the
    // signal, whatever the receivers do to it.
    Bookmark place = row->bookmark();
    place.title = !text.isEmpty() ? text : QStringLiteral("At '%1'").arg(row->text(1));
    emit locateBookmark(place);
    if (!text.isEmpty())
        emit message(text);
}

void BookmarksWindow::nextBookmark()
{
    const BookmarkList list = rows();
    if (list.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // No row gone to yet gives -1 and starts at the first row without a message. With three rows,
    // position 2 is the end: 3 is not below 3, so the step wraps and says so.
    const int at = m_current ? list.indexOf(m_current) : -1;
    if (at < 0)
        goToBookmark(list.first(), QString());
    else if (at + 1 < list.size())
        goToBookmark(list.at(at + 1), QString());
    else
        goToBookmark(list.first(), QStringLiteral("Search wrapped, now at first bookmark"));
}

void BookmarksWindow::prevBookmark()
{
    const BookmarkList list = rows();
    if (list.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    const int at = m_current ? list.indexOf(m_current) : -1;
    // Both the first row (0) and no current row (-1) lead to the last row with the wrap message;
    // nextBookmark, by contrast, is silent when there is no current row.
    if (at > 0)
        goToBookmark(list.at(at - 1), QString());
    else
        goToBookmark(list.last(), QStringLiteral("Search wrapped, now at last bookmark"));
}

void BookmarksWindow::lastBookmark()
{
    const BookmarkList list = rows();
    if (list.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(list.last(), QString());
}

void BookmarksWindow::firstBookmark()
{
    const BookmarkList list = rows();
    if (list.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(list.first(), QString());
}

void BookmarksWindow::clearAllBookmarks(bool force)
{
    if (!m_list->firstChild())
        return;
    if (!force) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Delete all bookmarks"),
                QStringLiteral("Are you sure you wish to delete all bookmarks from the ")
                        + windowTitle() + QStringLiteral(" list?"),
                0x1001,
                0x302,
                0,
                m_confirm);
        // Only the answer 1 goes on to delete; with anything else all rows stay.
        if (answer != 1)
            return;
    }
    // The first row is fetched anew each time, since the previous one has just been deleted. Going
    // through removeBookmarkItem also clears the editors' marks and leaves m_current null once the
    // list is empty.
    while (auto *row = dynamic_cast<BookmarkItem *>(m_list->firstChild()))
        removeBookmarkItem(row);
}

// A list with rows implies a non-null editor, so callers must test the list before they use the
// editor. Having no editor is silent; only an editor whose file has no rows causes the message.
BookmarkList BookmarksWindow::documentRows(CodeEdit **editor)
{
    *editor = currentEditor();
    if (!*editor)
        return {};
    const BookmarkList list = bookmarksInDocument((*editor)->fileName());
    if (list.isEmpty())
        emit message(QStringLiteral("No bookmarks in document"));
    return list;
}

void BookmarksWindow::nextBookmarkInDocument()
{
    CodeEdit *editor = nullptr;
    const BookmarkList list = documentRows(&editor);
    if (list.isEmpty())
        return;
    const int caretLine = editor->caret().line;
    for (BookmarkItem *row : list) {
        if (row->line() > caretLine) {
            goToBookmark(row, QString());
            return;
        }
    }
    goToBookmark(list.first(), QStringLiteral("Search wrapped, now at first bookmark"));
}

void BookmarksWindow::prevBookmarkInDocument()
{
    CodeEdit *editor = nullptr;
    const BookmarkList list = documentRows(&editor);
    if (list.isEmpty())
        return;
    const int caretLine = editor->caret().line;
    // Walks the ascending list backwards to find the nearest row above the caret: with rows on 4,
    // 10 and 20, a caret on 10 goes to 4, and one on 4 wraps to 20.
    for (auto row = list.rbegin(); row != list.rend(); ++row) {
        if ((*row)->line() < caretLine) {
            goToBookmark(*row, QString());
            return;
        }
    }
    goToBookmark(list.last(), QStringLiteral("Search wrapped, now at last bookmark"));
}

void BookmarksWindow::lastBookmarkInDocument()
{
    CodeEdit *editor = nullptr;
    const BookmarkList list = documentRows(&editor);
    if (!list.isEmpty())
        goToBookmark(list.last(), QString());
}

void BookmarksWindow::firstBookmarkInDocument()
{
    CodeEdit *editor = nullptr;
    const BookmarkList list = documentRows(&editor);
    if (!list.isEmpty())
        goToBookmark(list.first(), QString());
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    if (CodeEdit *editor = currentEditor()) {
        // bookmarksInDocument returns its own list, so removing rows does not disturb the loop.
        for (BookmarkItem *row : bookmarksInDocument(editor->fileName()))
            removeBookmarkItem(row);
    }
}

void BookmarksWindow::bookmarkContextMenuRequested(Q3ListViewItem *item,
                                                   const QPoint &point,
                                                   int column)
{
    auto *row = dynamic_cast<BookmarkItem *>(item);
    if (!row)
        return;
    // The menu's slots take no row and act on the list's current item, so the clicked row has to
    // become current before the menu opens.
    m_list->setCurrentItem(row);
    m_list->setSelected(row, true);
    AmbrelPopupMenu menu(this, "bookmark-context-menu");
    Q3PopupMenu *flags = &menu;
    // A click in column 0 offers the flag palette directly; elsewhere the palette moves into a
    // submenu below the other commands.
    if (column != 0) {
        menu.insertItem(tr("&Go To Bookmark"), this, SLOT(goToBookmark()));
        menu.insertItem(tr("&Edit Bookmark..."), this, SLOT(editBookmark()));
        menu.insertSeparator();
        menu.insertItem(tr("&Delete Bookmark"), this, SLOT(deleteBookmark()));
        flags = new AmbrelPopupMenu(&menu, "bookmark-flag-menu");
        menu.insertItem(QStringLiteral("Fla&g"), flags);
    }
    auto *strip = new PaletteStrip(flags, "bookmark-flag-palette", 0, true);
    flags->QWidget::addAction(new QTx::SingleWidgetAction(strip, flags));
    connect(strip,
            qOverload<const QString &>(&PaletteStrip::selected),
            this,
            &BookmarksWindow::setBookmarkFlag);
    // Connected to the outer menu, so a choice made in the submenu closes the whole menu, not just
    // the palette.
    connect(strip, qOverload<const QString &>(&PaletteStrip::selected), &menu, &QMenu::close);
    clearMenuShortcuts(&menu);
    // Blocks until the menu closes, which is why it can live on the stack; the submenu and palette
    // are its descendants and go with it.
    menu.exec(point);
}

void BookmarksWindow::setBookmarkFlag(const QString &name)
{
    auto *row = dynamic_cast<BookmarkItem *>(m_list->currentItem());
    if (!row)
        return;
    row->setFlag(PaletteStrip::colorForName(name));
    // Sorts again in case the flag takes part in the current order.
    m_list->sort();
    // A name without a colour gives flag 0, which clears the editor's mark while the row stays in
    // the list.
    markEditorLine(row, row->flag());
}

void BookmarksWindow::setDefaultBookmarkFill(const QString &name)
{
    if (!environmentSettings)
        return;
    if (EnvironmentPropertyValue *option
        = environmentSettings->option(EnvironmentOption::BookmarkDefaultFlag))
        option->setValue(name);
    // Called directly, so the button is right without waiting for a change notice. Existing rows
    // keep their flags; only bookmarks made later take the new default.
    showDefaultFill();
}

void BookmarksWindow::linesInserted(const Path &file, int line, int count)
{
    for (BookmarkItem *row : rows()) {
        if (row->line() > line && Path(row->path()) == file)
            row->setLine(row->line() + count);
    }
}

void BookmarksWindow::linesDeleted(const Path &file, int line, int count)
{
    // Remembers the caller's setting so that it is restored rather than forced to true. Marks are
    // left alone during removal because the line number may by now belong to a different line,
    // whose mark would be lost.
    const bool clear = clearEditorMarks;
    for (BookmarkItem *row : rows()) {
        if (row->line() < line || !(Path(row->path()) == file))
            continue;
        if (row->line() < line + count) {
            // The line is gone, and its mark with it.
            clearEditorMarks = false;
            removeBookmarkItem(row);
            clearEditorMarks = clear;
        } else {
            row->setLine(row->line() - count);
        }
    }
}

void BookmarksWindow::editorLinesChanged(const Path &file, int line, int delta)
{
    if (delta > 0)
        linesInserted(file, line - 1, delta);
    else if (delta < 0)
        linesDeleted(file, line - 1, -delta);
}

void BookmarksWindow::settingChanged(const QString &name)
{
    if (name == QLatin1String(defaultFlagOptionName()))
        showDefaultFill();
}

void BookmarksWindow::showDefaultFill()
{
    const int flag = defaultFlag();
    QPixmap *picture = flag != 0 ? flagPixmap(flag) : nullptr;
    m_fillButton->setIcon(picture ? QIcon(*picture) : QIcon());
    // Icon and text take turns: with no picture the button shows a word, so that it is never
    // blank.
    m_fillButton->setText(picture ? QString() : tr("Flag"));
}

QList<EditorBookmarkMarks::Mark> BookmarksWindowMarks::marks(const Path &file) const
{
    QList<Mark> list;
    if (BookmarksWindow *window = BookmarksWindow::instance()) {
        // The marks come in ascending line order, as bookmarksInDocument sorts them.
        for (const BookmarkItem *row : window->bookmarksInDocument(file))
            list.append({row->line(), row->flag()});
    }
    return list;
}
