/*
 * Fills the narrowing list with an editor's functions or include directives and turns a chosen row
 * into navigation. The constructor picks the matcher for the mode and hands it to the base class.
 * syncItem previews a row in the editor while the chooser stays open; itemClicked closes it first
 * and then goes through the main window. The dialog holds the editor in a QPointer, as the editor
 * may be destroyed earlier.
 */
#include "search/codeeditfindmethoddialog.h"

#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "search/documentlines.h"
#include "search/includesmatcher.h"
#include "search/methodmatcher.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/matchlistboxitem.h"

namespace {

// The editor's document as the include chooser reads it.
class EditorDocumentLines : public DocumentLines
{
public:
    explicit EditorDocumentLines(CodeEdit *editor)
        : m_editor(editor)
    {}
    // A null editor reads as an empty document.
    int lineCount() const override { return m_editor ? m_editor->lineCount() : 0; }
    QString lineText(int index) const override
    {
        return m_editor ? m_editor->model().lines().lineText(index) : QString();
    }

private:
    CodeEdit *m_editor;
};

MatchIterator *chooserMatcher(bool methods, CodeEdit *editor, const CodeModelNamedLines &entries)
{
    if (methods)
        return new MethodMatcher(entries);
    // The line reader is a temporary that ends with this statement, so the matcher must not keep a
    // reference to it.
    return new IncludesMatcher(EditorDocumentLines(editor), entries);
}

} // namespace

CodeEditFindMethodDialog::CodeEditFindMethodDialog(bool methods,
                                                   CodeEdit *editor,
                                                   const CodeModelNamedLines &entries,
                                                   QWidget *parent,
                                                   const char *name,
                                                   Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(chooserMatcher(methods, editor, entries), parent, name, flags, true)
    , m_editor(editor)
    , m_caret(editor ? editor->caret() : CodeBufferPosition())
    , m_methods(methods)
{
    searchField()->description
            = methods ? QStringLiteral("Search Methods") : QStringLiteral("Search Includes");
    searchField()->setStatus(QStringLiteral("Working"));
    // The base lists every row as the text changes; an include listed twice is shown once.
    if (!methods)
        connect(searchField(), &QLineEdit::textChanged, this, &CodeEditFindMethodDialog::refresh);
}

CodeEditFindMethodDialog::~CodeEditFindMethodDialog() = default;

void CodeEditFindMethodDialog::refresh()
{
    // The mode doubles as keepDuplicates. For includes this slot runs after the base's, which was
    // connected earlier, so the list without duplicates is the one that stays.
    refreshMatches(m_methods);
}

void CodeEditFindMethodDialog::itemClicked(Q3ListBoxItem *item)
{
    const auto *row = dynamic_cast<MatchListBoxItem *>(item);
    if (!row)
        return;
    // Everything needed later is copied before close(), after which neither the row nor this
    // dialog is used.
    const MatchData entry = row->match();
    QPointer<CodeEdit> editor = m_editor;
    const bool methods = m_methods;
    close();
    if (!editor)
        return;
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    if (methods) {
        // If the main window returns no editor, the chooser's own editor goes to the line.
        if (!mainWindow.goToBookmarkWithSnapback(Bookmark(editor->fileName(), entry.number)))
            editor->gotoLine(entry.number, -1);
        return;
    }
    const Path file = editor->includedFilePath(entry.key);
    if (file.isEmpty()) {
        emit editor->message(QStringLiteral("Can't find the included file '%1'").arg(entry.key));
        return;
    }
    // A file that includes itself can bring back the same editor, which must not be recorded as
    // opened from itself.
    CodeEdit *opened = mainWindow.goToBookmarkWithSnapback(Bookmark(file, 1));
    if (opened && opened != editor)
        opened->setOpenedFrom(editor->fileName());
}

void CodeEditFindMethodDialog::syncItem(int index)
{
    const auto *row = dynamic_cast<MatchListBoxItem *>(listBox()->item(index));
    if (!row)
        return;
    // Rows count from 0, so index 1 of 7 rows shows "2 of 7".
    searchField()->setStatus(QStringLiteral("%1 of %2").arg(index + 1).arg(listBox()->count()));
    if (m_editor)
        m_editor->gotoLineAndSelect(row->match().number, row->match().key);
}
