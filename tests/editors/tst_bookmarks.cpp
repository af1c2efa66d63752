// Bookmarks: the bookmarks window's rows (made, replaced, numbered, stepped through, following
// the lines of their file as editors insert and delete them, their flags) and the code
// editor's own bookmark commands over the line marks, kept in step with the rows.

#include "editcore/codeeditlinelist.h"
#include "editorfiletesting.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/bookmarkdragobject.h"
#include "testfiles.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/palettestrip.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// Checks that two records of a bookmark agree: the row in the bookmarks window and the mark bits
// in the flags of the editor's line. Except for the tool bar and fill menu tests, which use a bare
// window, the tests build a fixture that joins a window to an editor on a temporary file and
// registers that editor as the current one. They then change one side and read both. Rows, carets
// and line records count from 0, while Bookmark values, row labels and the line given to
// editorLinesChanged count from 1, so many expected values differ by one.
class tst_Bookmarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addingOnABookmarkedLineReplacesTheRow();
    void numberedBookmarksKeepTheirNumber();
    void stepsThroughTheListWrapRound();
    void stepsWithinTheDocument_data();
    void stepsWithinTheDocument();
    void rowsFollowLineEdits_data();
    void rowsFollowLineEdits();
    void editorEditsMoveTheRows();
    void flagsByColourName_data();
    void flagsByColourName();
    void toggleSetsAndClearsMarkAndRow();
    void editorStepsWrapRoundTheMarks();
    void clearAllInTheEditorRemovesMarksAndRows();
    void marginPaletteBookmarksTheAltClickedLine();
    void clearAllAsksUnlessForced();
    void openingAFileShowsItsRows();
    void theToolBarFitsTheDefaultWidth();
    void theFillMenuShowsItsPaletteEveryTime();
};

namespace {

const char sourceText[] = "#include <stdio.h>\n"
                          "\n"
                          "static int   counter = 0;\n"
                          "\n"
                          "int next(void)\n"
                          "{\n"
                          "    return   ++counter;\n"
                          "}\n";

// The editor the window's document commands act on.
class CurrentEditorWindow : public NullMainWindowInterface
{
public:
    // Null stands for having no current editor. The fixture leaves it so until its file is loaded.
    QWidget *current = nullptr;
    QWidget *currentEdit() const override { return current; }
};

// A window, an editor holding a file of forty numbered lines (or the C source), and the
// editor as the current one.
struct BookmarkFixture
{
    explicit BookmarkFixture(const QByteArray &text = QByteArray())
    {
        QByteArray content = text;
        if (content.isEmpty()) {
            for (int line = 0; line < 40; ++line)
                content += "line " + QByteArray::number(line) + "\n";
        }
        path = dir.filePath(QStringLiteral("source.c"));
        writeBytes(path, content);
        editor = std::make_unique<CodeEdit>();
        editor->loadFile(Path(path));
        // Set last, so the load above runs while the registered main window still reports no
        // current editor.
        main.current = editor.get();
    }

    // Goes through the window rather than the editor, so the mark on the line is the window's
    // doing. The column is fixed at 2, and number 0 leaves the numbering to the window.
    BookmarkItem *add(int line, int flag = 3, int number = 0)
    {
        return window.addBookmark(Path(path), line, 2, number, flag);
    }
    // Keeps the order in which the window returns its rows. Callers compare whole lists, so a
    // change of order fails them as well as a wrong line.
    QList<int> rowLines() const
    {
        QList<int> lines;
        for (const BookmarkItem *row : window.rows())
            lines.append(row->line());
        return lines;
    }
    // Masks out the other flag bits, so unrelated state cached in the line cannot upset a
    // comparison. The record is dereferenced directly, so the line must exist in the document.
    quint32 markOf(int line) const
    {
        return editor->lines().record(line)->flags
               & (CodeEditLine::Marked | CodeEditLine::BookmarkFillMask);
    }

    // The members are destroyed in reverse order: the registration goes before the main window it
    // points to, the editor before the bookmarks window, and the directory with the file last.
    // Keep this order when adding members.
    QTemporaryDir dir;
    QString path;
    BookmarksWindow window;
    std::unique_ptr<CodeEdit> editor;
    CurrentEditorWindow main;
    Service<MainWindowInterface>::Registration registration{&main};
};

// Builds the bits that markOf() returns for a marked line. Flag 0 would still give the Marked bit
// here, so a test that expects no mark must compare with 0 instead.
quint32 markWithFlag(int flag)
{
    return CodeEditLine::Marked | (quint32(flag) << CodeEditLine::BookmarkFillShift);
}

} // namespace

void tst_Bookmarks::init()
{
    // The sequence is static and outlives a window. Without the reset, the numbers 1 and 2
    // expected below would depend on which tests ran earlier.
    BookmarksWindow::bookmarkSequence() = 0;
}

void tst_Bookmarks::addingOnABookmarkedLineReplacesTheRow()
{
    BookmarkFixture f(sourceText);
    BookmarkItem *first = f.add(2, 4);
    QCOMPARE(first->number(), 1);
    QCOMPARE(first->lineText(), QStringLiteral("static int counter = 0;"));
    QCOMPARE(first->text(1), QStringLiteral("source.c : 3"));
    QCOMPARE(f.markOf(2), markWithFlag(4));

    // The second bookmark on the line takes the next number, 2, rather than inheriting 1. The
    // pointer to the first row is not used from here on, since that row has been replaced.
    BookmarkItem *again = f.add(2, 6);
    QCOMPARE(f.window.rows().size(), 1);
    QCOMPARE(again->number(), 2);
    QCOMPARE(again->flag(), 6);
    QCOMPARE(f.markOf(2), markWithFlag(6));
    QCOMPARE(f.window.listView()->selectedItem(), again);

    // A flag of 0 takes the default flag, which is never "none".
    QCOMPARE(f.add(4, 0)->flag(), BookmarksWindow::defaultFlag());
    QVERIFY(BookmarksWindow::defaultFlag() != 0);

    // A row drags its bookmark.
    f.window.listView()->setCurrentItem(again);
    // The caller owns the drag object, so it is held in a unique_ptr. The check of its MIME type
    // comes before the cast to BookmarkDragObject, which is unchecked.
    std::unique_ptr<Q3DragObject> drag(f.window.rowDragObject());
    QVERIFY(drag);
    QVERIFY(drag->provides(BookmarkDragObject::MimeType));
    QCOMPARE(static_cast<BookmarkDragObject *>(drag.get())->bookmark().line, 3);

    const Bookmark place = again->bookmark();
    QCOMPARE(place.location, f.path);
    QCOMPARE(place.line, 3);
    QCOMPARE(place.column, 3);
    QCOMPARE(place.title, QStringLiteral("static int counter = 0;"));
    QCOMPARE(place.flag, 6);
    QVERIFY(place.lastVisited.isValid());
    QVERIFY(!place.hasCreateDate);
}

void tst_Bookmarks::numberedBookmarksKeepTheirNumber()
{
    // Numbered bookmarks carry a negative number, -3 for the third, which keeps them apart from
    // the positive numbers of the sequence.
    BookmarkFixture f;
    QSignalSpy located(&f.window, &BookmarksWindow::locateBookmark);
    QSignalSpy messages(&f.window, &BookmarksWindow::message);
    f.editor->setCaretPosition({5, 3});
    f.window.dropBookmark3();
    f.editor->setCaretPosition({12, 1});
    f.window.dropBookmark3();
    const BookmarkList rows = f.window.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->number(), -3);
    QCOMPARE(rows.first()->line(), 12);
    QCOMPARE(rows.first()->column(), 1);
    QCOMPARE(f.markOf(5), 0u);
    QVERIFY(f.markOf(12) & CodeEditLine::Marked);

    f.window.goToBookmark3();
    QCOMPARE(located.size(), 1);
    QCOMPARE(located.first().first().value<Bookmark>().line, 13);
    // An absent number does nothing and says nothing.
    messages.clear();
    f.window.goToBookmark5();
    QCOMPARE(located.size(), 1);
    QCOMPARE(messages.size(), 0);

    // Without a current editor nothing is dropped.
    f.main.current = nullptr;
    f.window.dropBookmark4();
    QCOMPARE(f.window.rows().size(), 1);
}

void tst_Bookmarks::stepsThroughTheListWrapRound()
{
    BookmarkFixture f;
    QSignalSpy located(&f.window, &BookmarksWindow::locateBookmark);
    QSignalSpy messages(&f.window, &BookmarksWindow::message);
    // With an empty list a step emits a message and no place, so three steps give three messages
    // and leave the locate spy empty.
    f.window.nextBookmark();
    f.window.prevBookmark();
    f.window.lastBookmark();
    QCOMPARE(messages.size(), 3);
    for (const QList<QVariant> &message : messages)
        QCOMPARE(message.first().toString(), QStringLiteral("No bookmarks"));
    QCOMPARE(located.size(), 0);

    // Added out of order on purpose: the steps below must visit 4, 11, 20, which is neither the
    // order of adding nor its reverse.
    f.add(20);
    f.add(4);
    f.add(11);
    // Reads the newest place sent and takes one off to get back to a row's line. It needs at least
    // one locate signal to have arrived.
    const auto lastLine = [&located] {
        return located.last().first().value<Bookmark>().line - 1;
    };
    messages.clear();
    f.window.nextBookmark(); // no current row: the first, sorted by place
    QCOMPARE(lastLine(), 4);
    f.window.nextBookmark();
    // The second and third steps go to 11 and then 20, the last row, so the next one has to wrap
    // to 4.
    f.window.nextBookmark();
    QCOMPARE(lastLine(), 20);
    f.window.nextBookmark();
    QCOMPARE(lastLine(), 4);
    QCOMPARE(messages.last().first().toString(),
             QStringLiteral("Search wrapped, now at first bookmark"));
    // The current row is the first one again after the wrap, so a single step back wraps the other
    // way, to 20.
    f.window.prevBookmark();
    QCOMPARE(lastLine(), 20);
    QCOMPARE(messages.last().first().toString(),
             QStringLiteral("Search wrapped, now at last bookmark"));
    f.window.prevBookmark();
    QCOMPARE(lastLine(), 11);
    QCOMPARE(f.window.currentBookmark()->line(), 11);
    // Without a message the place says where it is.
    QCOMPARE(located.last().first().value<Bookmark>().title, QStringLiteral("At 'source.c : 12'"));

    // Deleting the current row falls back to the first.
    f.window.removeBookmarkItem(f.window.currentBookmark());
    QCOMPARE(f.window.currentBookmark()->line(), 4);
}

void tst_Bookmarks::stepsWithinTheDocument_data()
{
    // The caret line and the expected line count from 0. The rows are at 10, 20 and 30, and a
    // caret standing on a row steps away from it: next from 20 gives 30, not 20.
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const QString first = QStringLiteral("Search wrapped, now at first bookmark");
    const QString last = QStringLiteral("Search wrapped, now at last bookmark");
    QTest::newRow("next from the middle") << 20 << "next" << 30 << QString();
    QTest::newRow("previous from the middle") << 20 << "prev" << 10 << QString();
    QTest::newRow("next from the last wraps") << 30 << "next" << 10 << first;
    QTest::newRow("previous from the first wraps") << 10 << "prev" << 30 << last;
    QTest::newRow("previous from above all wraps") << 2 << "prev" << 30 << last;
    QTest::newRow("first") << 25 << "first" << 10 << QString();
    QTest::newRow("last") << 25 << "last" << 30 << QString();
}

void tst_Bookmarks::stepsWithinTheDocument()
{
    QFETCH(int, caretLine);
    QFETCH(QString, command);
    QFETCH(int, line);
    QFETCH(QString, message);
    BookmarkFixture f;
    // The adding order differs from the order in the document, so a step that followed the order
    // of adding would fail.
    for (const int at : {30, 10, 20})
        f.add(at);
    // A row of another file is not stepped to.
    f.window.addBookmark(Path(f.dir.filePath(QStringLiteral("other.c"))), 25, 0, 0, 2);
    QSignalSpy located(&f.window, &BookmarksWindow::locateBookmark);
    QSignalSpy messages(&f.window, &BookmarksWindow::message);
    // The other file's row is at 25, between 20 and 30. "Next from the middle" would stop there if
    // the step did not look at the file.
    f.editor->setCaretPosition({caretLine, 0});
    // The command column completes a slot name: "next" becomes "nextBookmarkInDocument". The call
    // is resolved by name at run time, so renaming a slot shows up as a failed QVERIFY and not as
    // a compile error.
    const QByteArray slot = command.toLatin1() + "BookmarkInDocument";
    QVERIFY(QMetaObject::invokeMethod(&f.window, slot.constData()));
    QCOMPARE(located.size(), 1);
    QCOMPARE(located.first().first().value<Bookmark>().line, line + 1);
    QCOMPARE(located.first().first().value<Bookmark>().location, f.path);
    const Bookmark place = located.first().first().value<Bookmark>();
    // A step that wraps uses its message as the title of the place too; otherwise the title gives
    // the position.
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
        QCOMPARE(place.title, QStringLiteral("At 'source.c : %1'").arg(line + 1));
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), message);
        QCOMPARE(place.title, message);
    }
}

void tst_Bookmarks::rowsFollowLineEdits_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // 1-based line and delta, as the editor reports a change of its line count.
    QTest::newRow("three lines deleted at 10")
            << 10 << -3 << QList<int>{8, 9, 10, 11, 12} << QList<int>{8, 9};
    QTest::newRow("two lines inserted at 5")
            << 5 << 2 << QList<int>{3, 4, 5} << QList<int>{3, 4, 7};
    QTest::newRow("no change") << 5 << 0 << QList<int>{3, 4} << QList<int>{3, 4};
}

void tst_Bookmarks::rowsFollowLineEdits()
{
    QFETCH(int, line);
    QFETCH(int, delta);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    BookmarkFixture f;
    for (const int at : before)
        f.add(at);
    const Path other(f.dir.filePath(QStringLiteral("other.c")));
    f.window.addBookmark(other, 11, 0, 0, 2);
    f.window.editorLinesChanged(Path(f.path), line, delta);
    QList<int> lines;
    for (const BookmarkItem *row : f.window.bookmarksInDocument(Path(f.path)))
        lines.append(row->line());
    QCOMPARE(lines, after);
    // The rows of deleted lines go without touching the marks: the lines went with them.
    if (delta < 0)
        QVERIFY(f.markOf(10) & CodeEditLine::Marked);
    // Rows of another file stay.
    QCOMPARE(f.window.bookmarksInDocument(other).first()->line(), 11);
}

void tst_Bookmarks::editorEditsMoveTheRows()
{
    BookmarkFixture f;
    for (const int at : {3, 8, 9, 10, 20})
        f.add(at);
    // Whole lines 8 to 10 (0-based) go; the row after them follows, and so does the mark.
    f.editor->model().deleteText({8, 0}, {11, 0});
    QCOMPARE(f.rowLines(), QList<int>({3, 8, 17}));
    QVERIFY(f.markOf(17) & CodeEditLine::Marked);
    // Two lines typed in on line 2 move the rows after it.
    f.editor->model().insertText({2, 0}, QStringLiteral("a\nb\n"));
    // The inserted text has two line breaks, so 3, 8 and 17 each move down by two.
    QCOMPARE(f.rowLines(), QList<int>({5, 10, 19}));
    for (const int at : {5, 10, 19})
        QVERIFY(f.markOf(at) & CodeEditLine::Marked);
}

void tst_Bookmarks::flagsByColourName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("flag");
    // Takes the name from the palette itself, so the test does not depend on particular colour
    // names.
    QTest::newRow("known") << PaletteStrip::paletteNames().at(2)
                           << PaletteStrip::colorForName(PaletteStrip::paletteNames().at(2));
    QTest::newRow("unknown") << "No Such Colour" << 0;
}

void tst_Bookmarks::flagsByColourName()
{
    QFETCH(QString, name);
    QFETCH(int, flag);
    BookmarkFixture f;
    // Starts with flag 5, so that the unknown name has a picture and a mark to remove.
    BookmarkItem *row = f.add(6, 5);
    f.window.listView()->setCurrentItem(row);
    f.window.setBookmarkFlag(name);
    QCOMPARE(row->flag(), flag);
    QCOMPARE(row->pixmap(0) != nullptr, flag != 0);
    // Flag 0 clears the whole mark, the Marked bit included, yet the row stays in the list without
    // a picture.
    QCOMPARE(f.markOf(6), flag ? markWithFlag(flag) : 0u);
}

void tst_Bookmarks::toggleSetsAndClearsMarkAndRow()
{
    BookmarkFixture f(sourceText);
    f.editor->setCaretPosition({4, 3});
    f.editor->bookmarkToggle(AmbrelLinearGradient::Fill(7));
    QCOMPARE(f.markOf(4), markWithFlag(7));
    QCOMPARE(f.window.rows().size(), 1);
    QCOMPARE(f.window.rows().first()->column(), 3);
    QCOMPARE(f.window.rows().first()->lineText(), QStringLiteral("int next(void)"));
    // Given no fill, the toggle still removes a bookmark that was set with fill 7: the existing
    // mark decides the direction, not the colour.
    f.editor->bookmarkToggle();
    QCOMPARE(f.markOf(4), 0u);
    QVERIFY(f.window.rows().isEmpty());
    // The default flag when none is given.
    f.editor->bookmarkToggle();
    QCOMPARE(f.window.rows().first()->flag(), BookmarksWindow::defaultFlag());
    // Past the document nothing is marked.
    f.editor->setCaretPosition({30, 0}, true);
    f.editor->bookmarkToggle();
    QCOMPARE(f.window.rows().size(), 1);
}

void tst_Bookmarks::editorStepsWrapRoundTheMarks()
{
    BookmarkFixture f;
    // With no marks the step leaves the caret where it was.
    f.editor->bookmarkNext();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(0, 0));
    f.editor->setLineBookmark(15, 2);
    // With one bookmark the step comes back to it, from it.
    f.editor->setCaretPosition({15, 4});
    f.editor->bookmarkNext();
    // A step puts the caret at column 0, which shows that it moved even though the line is the
    // same.
    QCOMPARE(f.editor->caret(), CodeBufferPosition(15, 0));
    f.editor->setLineBookmark(5, 2);
    f.editor->setLineBookmark(30, 2);
    f.editor->setSelection({{16, 0}, {17, 3}});
    f.editor->bookmarkNext();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(30, 0));
    QVERIFY(!f.editor->hasSelection());
    // From 30, the last mark, the step wraps to 5; the step back from 5 then wraps to 30 again.
    f.editor->bookmarkNext();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(5, 0));
    f.editor->bookmarkPrev();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(30, 0));
    f.editor->bookmarkPrev();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(15, 0));
    f.editor->bookmarkLast();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(30, 0));
    f.editor->bookmarkFirst();
    QCOMPARE(f.editor->caret(), CodeBufferPosition(5, 0));
}

void tst_Bookmarks::clearAllInTheEditorRemovesMarksAndRows()
{
    BookmarkFixture f;
    for (const int at : {1, 7, 22})
        f.editor->setLineBookmark(at, 4);
    const Path other(f.dir.filePath(QStringLiteral("other.c")));
    // Has the same line number as one of the editor's bookmarks but another file, so clearing by
    // line alone would remove it too.
    f.window.addBookmark(other, 7, 0, 0, 2);
    const int undoSteps = f.editor->undoList().size();
    f.editor->bookmarkClearAll();
    for (const int at : {1, 7, 22})
        QCOMPARE(f.markOf(at), 0u);
    QVERIFY(f.window.bookmarksInDocument(Path(f.path)).isEmpty());
    QCOMPARE(f.window.rows().size(), 1);
    // Marks are no text: nothing to undo.
    QCOMPARE(f.editor->undoList().size(), undoSteps);
}

void tst_Bookmarks::marginPaletteBookmarksTheAltClickedLine()
{
    BookmarkFixture f;
    f.editor->resize(600, 400);
    f.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.editor.get()));
    const int line = 3;
    const QPoint margin(2, f.editor->lineHeight() * line + f.editor->lineHeight() / 2);
    QString picked;
    // The palette is a popup menu: choose its third colour when it shows.
    QTimer::singleShot(0, [&picked] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 60000);
        auto *strip = QApplication::activePopupWidget()->findChild<PaletteStrip *>();
        QVERIFY(strip);
        QList<QToolButton *> buttons = strip->findChildren<QToolButton *>();
        QVERIFY(buttons.size() > 3);
        // The tool tip is the colour's name, which is turned back into a flag below.
        picked = buttons.at(2)->toolTip();
        buttons.at(2)->click();
    });
    QTest::mousePress(f.editor.get(), Qt::LeftButton, Qt::AltModifier, margin);
    QCOMPARE(CodeEdit::bookmarkLine(), line);
    QCOMPARE(f.window.rows().size(), 1);
    QCOMPARE(f.window.rows().first()->line(), line);
    QVERIFY(f.markOf(line) & CodeEditLine::Marked);
    // Empty when the callback gave up early. A failed check inside it leaves only the callback,
    // not the test, but is recorded as a failure all the same.
    if (!picked.isEmpty())
        QCOMPARE(f.window.rows().first()->flag(), PaletteStrip::colorForName(picked));

    // "Clear" takes the remembered line's bookmark away.
    f.editor->setBookmark(QStringLiteral("Clear"));
    QVERIFY(f.window.rows().isEmpty());
    QCOMPARE(f.markOf(line), 0u);
}

void tst_Bookmarks::clearAllAsksUnlessForced()
{
    BookmarkFixture f;
    f.window.clearAllBookmarks(); // no rows: no question
    f.add(3);
    f.add(9);
    {
        // The answering object lives in its own block, so it is gone before the next one, with a
        // different answer, is made.
        AnsweringBoxes boxes({QStringLiteral("Cancel")});
        f.window.clearAllBookmarks();
        QCOMPARE(boxes.headings, QStringList{"Delete all bookmarks"});
        QCOMPARE(boxes.messages.first(),
                 QStringLiteral("Are you sure you wish to delete all bookmarks from the "
                                "Bookmarks list?"));
    }
    QCOMPARE(f.window.rows().size(), 2);
    {
        AnsweringBoxes boxes({QStringLiteral("OK")});
        f.window.clearAllBookmarks();
    }
    QVERIFY(f.window.rows().isEmpty());
    QCOMPARE(f.markOf(3), 0u);
    f.add(5);
    // Has no answers ready; it is here to record any heading, and the forced call must leave it
    // empty.
    AnsweringBoxes none;
    f.window.clearAllBookmarks(true);
    QVERIFY(f.window.rows().isEmpty());
    QVERIFY(none.headings.isEmpty());
}

void tst_Bookmarks::openingAFileShowsItsRows()
{
    BookmarkFixture f;
    f.add(2, 9);
    f.add(33, 3);
    BookmarksWindowMarks marks;
    // Registered after the fixture's editor has loaded and before the second one loads, because
    // the marks are looked up through this service during the load.
    const Service<EditorBookmarkMarks>::Registration registered(&marks);
    CodeEdit second;
    QVERIFY(second.loadFile(Path(f.path)));
    QCOMPARE(second.lines().record(2)->flags & CodeEditLine::BookmarkFillMask,
             9u << CodeEditLine::BookmarkFillShift);
    QVERIFY(second.isBookmarked(33));
    QVERIFY(!second.isBookmarked(4));
}

// Beside the explorer the window is about 240 pixels wide at the main window's smallest size:
// the tool bar does not widen it, and every label it shows is whole (the others wait in its
// extension menu); the tips name the commands in full.
void tst_Bookmarks::theToolBarFitsTheDefaultWidth()
{
    BookmarksWindow window;
    window.resize(240, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tools = window.findChild<QToolBar *>(QStringLiteral("bookmarks-tool-bar"));
    QVERIFY(tools);
    QVERIFY2(tools->minimumSizeHint().width() <= 240,
             qPrintable(QString::number(tools->minimumSizeHint().width())));
    QStringList shown;
    QStringList tips;
    for (QAction *action : tools->actions()) {
        // Entries without text or without a widget, such as separators, have no label to measure
        // and are skipped.
        QWidget *button = tools->widgetForAction(action);
        if (action->text().isEmpty() || !button)
            continue;
        // Collected before the visibility check, so the tips of buttons waiting in the extension
        // menu count too.
        tips << action->toolTip();
        if (!button->isVisible())
            continue;
        shown << action->text();
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(action->text()));
        // Maps the button's right edge into window coordinates: a button can have its full width
        // and still be cut off by the window.
        QVERIFY2(button->mapTo(&window, QPoint(button->width(), 0)).x() <= window.width(),
                 qPrintable(action->text()));
    }
    // Without this the loop could pass having measured nothing.
    QVERIFY2(!shown.isEmpty(), "no label shows");
    QVERIFY2(tips.contains(QStringLiteral("Delete All Bookmarks")), qPrintable(tips.join(", ")));
    // Wide enough, every label shows.
    window.resize(600, 300);
    // Looks at the last action, the one furthest from the start of the bar, and retries because
    // the layout may follow the resize later.
    QTRY_VERIFY(tools->widgetForAction(tools->actions().constLast())->isVisible());
}

// The default flag's palette is made when its menu first opens; it is the menu's one entry
// every time, and choosing a colour closes the menu.
void tst_Bookmarks::theFillMenuShowsItsPaletteEveryTime()
{
    BookmarksWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton *button = window.fillButton();
    QVERIFY(button && button->menu());
    // The first pass makes the palette and the second reopens the same menu, where a palette added
    // twice or lost would show.
    for (int time = 0; time < 2; ++time) {
        int strips = 0;
        int colours = 0;
        // showMenu() does not return until the menu closes, so the inspection has to run from a
        // timer inside it. That also keeps the captured counters alive while the callback runs.
        QTimer::singleShot(0, [&strips, &colours] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 60000);
            const QList<PaletteStrip *> found
                    = QApplication::activePopupWidget()->findChildren<PaletteStrip *>(
                            QStringLiteral("bookmark-default-fill-palette"));
            strips = found.size();
            if (found.isEmpty()) {
                // With no palette there is nothing to click, and the menu must be closed here or
                // showMenu() would never return.
                QApplication::activePopupWidget()->close();
                return;
            }
            const QList<QToolButton *> buttons = found.first()->findChildren<QToolButton *>();
            colours = buttons.size();
            buttons.value(1)->click();
        });
        button->showMenu();
        QCOMPARE(strips, 1);
        QVERIFY(colours > 3);
        QCOMPARE(button->menu()->actions().size(), 1);
        QVERIFY(!QApplication::activePopupWidget());
    }
}

QTEST_MAIN(tst_Bookmarks)
#include "tst_bookmarks.moc"
