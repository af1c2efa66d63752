#include "editors/editorenvironment.h"

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editors/ambrelclipboard.h"
#include "editors/bookmarkswindow.h"
#include "editors/clipboardringwindow.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/outputservices.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace EditorEnvironment {

namespace {

// The text log views put text on the clipboard themselves: the ring hears of it.
class ClipboardListener : public OutputServices::Editors
{
public:
    void clipboardSet() override
    {
        AmbrelClipboard::instance()->setBlockCopy(false);
        if (ClipboardRingWindow *ring = ClipboardRingWindow::current())
            ring->addClipboardItem(AmbrelClipboard::text());
    }
};

ClipboardListener clipboardListener;
QPointer<ClipboardRingWindow> ringWindow;
QPointer<BookmarksWindow> bookmarksWindow;

// Going to a bookmark: the main window opens the place; without one, an open code editor of
// the file moves there and takes the focus.
void locateBookmark(const Bookmark &bookmark)
{
    if (MainWindowInterface *window = Service<MainWindowInterface>::registered()) {
        window->locateBookmark(bookmark);
        return;
    }
    CodeEdit *editor = BookmarksWindow::editorOf(Path(bookmark.location));
    if (!editor)
        return;
    CodeEditModel &model = editor->model();
    CodeEditBatch batch(model, CodeEditModel::CentreFarJumps | CodeEditModel::Deselect);
    model.setCaretPosition({std::max(bookmark.line - 1, 0), std::max(bookmark.column - 1, 0)});
    model.testCaretVisible(model.caret(), false);
    batch.end();
    editor->setFocus();
}

void showStatus(const QString &text)
{
    Service<MainWindowInterface>::get().showStatusMessage(text);
}

} // namespace

void start()
{
    CodeEdit::loadSpellChecker();
    registerBuiltInHighlighters();
    // The clipboard ring of the environment: its clips come back from the settings; a chosen
    // clip goes to the editor that has (or last had) the focus.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !ringWindow) {
        ringWindow = new ClipboardRingWindow;
        QObject::connect(ringWindow, &ClipboardRingWindow::pasteText, [](const QString &text) {
            if (CodeEdit *editor = CodeEdit::currentCodeEdit())
                editor->pasteRingText(text);
        });
    }
    // The bookmarks window of the environment, for the main window to place; its rows mark
    // the lines of the editors that show their files.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !bookmarksWindow) {
        bookmarksWindow = new BookmarksWindow;
        QObject::connect(bookmarksWindow, &BookmarksWindow::locateBookmark, &locateBookmark);
        QObject::connect(bookmarksWindow, &BookmarksWindow::message, &showStatus);
    }
    Service<OutputServices::Editors>::set(&clipboardListener);
}

void stop()
{
    if (Service<OutputServices::Editors>::registered() == &clipboardListener)
        Service<OutputServices::Editors>::reset();
    delete ringWindow;
    delete bookmarksWindow;
    CodeEdit::resetSharedState();
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
    EditorColorScheme::current() = EditorColorScheme::builtInColorSchemes().first();
}

} // namespace EditorEnvironment
