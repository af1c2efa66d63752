// The code editor's bookmarks: the commands that step through, toggle and clear the marked
// lines, and the line setter that keeps the bookmarks window's rows in step with the marks.

#include "editors/codeedit.h"

#include "editcore/codeeditlinelist.h"
#include "editors/bookmarkswindow.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/palettestrip.h"
#include "widgets/qtxsinglewidgetaction.h"

#include <QMenu>

#include <algorithm>

bool CodeEdit::isBookmarked(int line) const
{
    const CodeEditLine *record = m_model->lines().record(line);
    return record && (record->flags & CodeEditLine::Marked);
}

void CodeEdit::setLineBookmark(int line, int flag)
{
    if (line < 0 || line >= lineCount())
        return;
    setBookmarkMark(line, flag);
    if (m_model->editDepth() == 0)
        update();
    BookmarksWindow *window = BookmarksWindow::instance();
    if (!window)
        return;
    if (flag != 0)
        window->addBookmark(m_filePath, line, caret().column, 0, flag);
    else
        window->clearBookmark(m_filePath, line);
}

void CodeEdit::bookmarkToggle(AmbrelLinearGradient::Fill fill)
{
    const int line = caret().line;
    if (line >= lineCount())
        return;
    if (isBookmarked(line))
        clearLineBookmark(line);
    else
        setLineBookmark(line, fill);
}

void CodeEdit::bookmarkToggle()
{
    bookmarkToggle(AmbrelLinearGradient::Fill(BookmarksWindow::defaultFlag()));
}

namespace {

// The first bookmarked line met walking from a line by a step, wrapping round the document
// and ending with the line itself; -1 when no line is bookmarked.
int nextMarkedLine(const CodeEdit &editor, int from, int step)
{
    const int count = editor.lineCount();
    for (int walked = 1; walked <= count; ++walked) {
        const int line = ((from + step * walked) % count + count) % count;
        if (editor.isBookmarked(line))
            return line;
    }
    return -1;
}

} // namespace

void CodeEdit::bookmarkNext()
{
    const int line = nextMarkedLine(*this, caret().line, 1);
    if (line < 0)
        return;
    m_model->beginEdit(0);
    m_model->deselect();
    m_model->setCaretPosition({line, 0});
    m_model->endEdit(0);
}

void CodeEdit::bookmarkPrev()
{
    // From past the end the walk back starts at the last line.
    const int from = std::min(caret().line, lineCount());
    const int line = nextMarkedLine(*this, from, -1);
    if (line < 0)
        return;
    m_model->beginEdit(0);
    m_model->deselect();
    m_model->setCaretPosition({line, 0});
    m_model->endEdit(0);
}

void CodeEdit::bookmarkFirst()
{
    for (int line = 0; line < lineCount(); ++line) {
        if (isBookmarked(line)) {
            m_model->setCaretPosition({line, 0});
            return;
        }
    }
}

void CodeEdit::bookmarkLast()
{
    for (int line = lineCount() - 1; line >= 0; --line) {
        if (isBookmarked(line)) {
            m_model->setCaretPosition({line, 0});
            return;
        }
    }
}

// The colour goes with the mark, and the file's rows with both: marks and rows that disagree
// would bring cleared bookmarks back when the file is opened again.
void CodeEdit::bookmarkClearAll()
{
    m_model->beginEdit(0);
    CodeEditLineList &document = m_model->lines();
    constexpr quint32 bookmark = CodeEditLine::Marked | CodeEditLine::BookmarkFillMask;
    for (int line = document.nextFlagged(0, bookmark); line < document.count();
         line = document.nextFlagged(line + 1, bookmark))
        document.marks(line)->flags &= ~bookmark;
    m_model->requestFullRepaint();
    m_model->endEdit(0);
    if (BookmarksWindow *window = BookmarksWindow::instance()) {
        const bool clear = BookmarksWindow::clearEditorMarks;
        BookmarksWindow::clearEditorMarks = false;
        for (BookmarkItem *row : window->bookmarksInDocument(m_filePath))
            window->removeBookmarkItem(row);
        BookmarksWindow::clearEditorMarks = clear;
    }
}

void CodeEdit::setBookmark(const QString &colourName)
{
    const int line = bookmarkLine();
    if (colourName == QLatin1String("Clear"))
        clearLineBookmark(line);
    else
        setLineBookmark(line, PaletteStrip::colorForName(colourName));
}

void CodeEdit::showBookmarkPalette(const QPoint &globalPosition)
{
    AmbrelPopupMenu menu(this, "bookmark-palette-menu");
    auto *strip = new PaletteStrip(&menu, "bookmark-palette", 0, true);
    menu.QWidget::addAction(new QTx::SingleWidgetAction(strip, &menu));
    connect(strip,
            qOverload<const QString &>(&PaletteStrip::selected),
            this,
            [this](const QString &name) { setBookmark(name); });
    connect(strip, qOverload<const QString &>(&PaletteStrip::selected), &menu, &QMenu::close);
    menu.exec(globalPosition);
}
