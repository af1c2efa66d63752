/*
 * Shows the outline of the current editor's file and keeps it in step with the caret.
 * codeEditChanged() hands over the editor, and setActiveFile() clears the old rows, picks a
 * builder by file suffix and, once rows are complete, lets syncStructure() mark the caret's row.
 * Markup, XML and device trees are built in one call; a code outline takes several, with refresh()
 * re-entering setActiveFile() until the code model has delivered its symbols. m_file,
 * m_parsePending and m_waitingForModel decide whether such a call does any work. In the other
 * direction, goToRow() moves the caret to a clicked row.
 */
#include "search/outlinewindow.h"

#include "codemodel/codemodel.h"
#include "compat/q3listview.h"
#include "editcore/codebufferposition.h"
#include "editcore/languagesettings.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "search/documentlines.h"
#include "search/outlinelistviewitem.h"
#include "search/registermapview.h"
#include "search/xmloutlinelistviewitem.h"
#include "widgets/ambrellistview.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

namespace {

bool isCodeSuffix(const QString &suffix)
{
    return LanguageSettings::languageForSuffix(suffix) == LanguageSettings::CAndCpp;
}

// The listed suffixes must match in lower case, while the last two are accepted in any case: "XML"
// is refused but "QVPROJECT" is taken.
bool isXmlSuffix(const QString &suffix)
{
    static const QStringList suffixes{QStringLiteral("htm"),
                                      QStringLiteral("html"),
                                      QStringLiteral("fo"),
                                      QStringLiteral("xsl"),
                                      QStringLiteral("xml")};
    return suffixes.contains(suffix)
           || suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("wyn"), Qt::CaseInsensitive) == 0;
}

// Every row of the list, parents before their children.
std::vector<Q3ListViewItem *> allRows(const Q3ListView *view)
{
    // Walks the tree without recursion: down to the first child if there is one, otherwise up
    // until a row has a next sibling. With A holding B and C, followed by D, the result is A, B,
    // C, D. After the last row the climb ends at null, which ends the loop. The pointers are valid
    // only until the list is cleared.
    std::vector<Q3ListViewItem *> rows;
    Q3ListViewItem *row = view->firstChild();
    while (row) {
        rows.push_back(row);
        if (row->firstChild()) {
            row = row->firstChild();
            continue;
        }
        while (row && !row->nextSibling())
            row = row->parent();
        if (row)
            row = row->nextSibling();
    }
    return rows;
}

} // namespace

OutlinePreview::OutlinePreview(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("outline-preview"));
    // A click on a link must not load another page in place of the preview.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void OutlinePreview::setContent(const QString &html)
{
    // Emptying an empty preview (each switch between files that have none) lays out nothing.
    if (html.isEmpty() && m_content.isEmpty() && document()->isEmpty())
        return;
    m_content = html;
    setHtml(html);
}

// Images and style sheets named by the HTML resolve to nothing, so showing a file's HTML reads no
// further files.
QVariant OutlinePreview::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type)
    Q_UNUSED(name)
    return QVariant();
}

OutlineWindow::OutlineWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
{
    setObjectName(QString::fromLatin1(name ? name : "outline-window"));
    setWindowTitle(QStringLiteral("Outline"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QToolBar(this);
    auto *views = new QActionGroup(this);
    m_structureAction = toolBar->addAction(QStringLiteral("Structure"));
    m_previewAction = toolBar->addAction(QStringLiteral("Preview"));
    for (QAction *action : {m_structureAction, m_previewAction}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    // Checked before the signals are connected further down: viewStructureToggled() uses m_pages
    // and m_listView, which don't exist yet at this point.
    m_structureAction->setChecked(true);
    layout->addWidget(toolBar);

    m_pages = new QStackedWidget(this);
    m_listView = new AmbrelListView(m_pages, "outline-list");
    m_listView->addColumn(QStringLiteral("Outline"));
    m_listView->setRootIsDecorated(true);
    // A sort column of -1 turns sorting off, so rows stay in the order in which the builders
    // append them.
    m_listView->setSorting(-1);
    m_htmlView = new OutlinePreview(m_pages);
    m_registerMap = new RegisterMapView(m_pages);
    m_pages->addWidget(m_listView);
    m_pages->addWidget(m_htmlView);
    m_pages->addWidget(m_registerMap);
    m_currentPreview = m_htmlView;
    layout->addWidget(m_pages, 1);

    connect(m_structureAction, &QAction::toggled, this, &OutlineWindow::viewStructureToggled);
    connect(m_previewAction, &QAction::toggled, this, &OutlineWindow::viewPreviewToggled);
    connect(m_listView,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &OutlineWindow::doubleClicked);
    connect(m_listView,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::pressed),
            this,
            &OutlineWindow::itemPressed);
}

// A request still under way is cancelled, as nobody is left to take its symbols. The model is
// reached through the registered service, which may be gone by now.
OutlineWindow::~OutlineWindow()
{
    if (m_parsePending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
    }
}

CodeEdit *OutlineWindow::openEditor() const
{
    if (m_file.isEmpty())
        return nullptr;
    // The editor that was handed over is the file's, even before the main window lists it
    // (a restored session's editors become current while they are being opened).
    if (m_editor && m_editor->fileName() == m_file)
        return m_editor;
    // With a main window its answer is final, even when it finds no editor; the list of open
    // editors is searched only when there is no main window.
    if (Service<EditorMainWindow>::registered())
        return Service<EditorMainWindow>::get().findEditor(m_file);
    for (CodeEdit *editor : CodeEdit::openCodeEdits()) {
        if (editor->fileName() == m_file)
            return editor;
    }
    return nullptr;
}

// Rebuilds the outline unless the file is already shown and nothing is outstanding. The argument
// may be m_file itself, as refresh() and the view toggles pass it, so it must not be read after
// m_file has been emptied.
void OutlineWindow::setActiveFile(const Path &file)
{
    // A hidden window does no work and forgets its file; showEvent() picks it up again from
    // m_editor. A refresh() timer that fires in the meantime ends here too.
    if (file.isEmpty() || !isVisible()) {
        m_file = Path();
        m_listView->clear();
        return;
    }
    // The two flags let refresh() through for the same file while a code outline is unfinished;
    // without them the first pass would also be the last.
    if (file == m_file && !m_parsePending && !m_waitingForModel)
        return;
    // Symbols requested for the previous file must not appear under the new one, so the request is
    // cancelled and its result dropped before m_file changes.
    if (!(file == m_file) && m_parsePending) {
        if (CodeModel *model = Service<CodeModel>::registered())
            model->cancel();
        m_parsePending = false;
        m_symbols.reset();
    }
    m_file = file;
    // The builders append, so the list has to be empty before each pass. The preview returns to
    // the HTML page until buildXmlOutline() finds a memory map.
    m_listView->clear();
    m_registerMap->clearRegisters();
    m_registerMap->setContentsSize(1000, 0);
    m_htmlView->setContent(QString());
    m_currentPreview = m_htmlView;

    const QString suffix = QFileInfo(file.filePath()).suffix();
    bool sync = true;
    if (suffix == QLatin1String("dg"))
        buildMarkup();
    else if (isCodeSuffix(suffix))
        sync = buildCodeOutline();
    else if (isXmlSuffix(suffix))
        sync = buildXmlOutline(suffix);
    else if (suffix == QLatin1String("dts_compiled"))
        sync = buildDeviceTree();
    // False means that no rows are ready: either something needed was missing, or a code outline
    // is still being indexed and a later pass will do the sync.
    if (sync)
        syncStructure();
    // While a preview is on show, the page may have to change between HTML and register map, as
    // m_currentPreview depends on the file. The structure page is left alone.
    if (m_pages->currentWidget() != m_listView)
        m_pages->setCurrentWidget(m_currentPreview);
}

// Runs in passes. The first requests the index and returns false, later ones wait for it, and the
// last one builds the rows and returns true. Each pass comes from refresh() through
// setActiveFile().
bool OutlineWindow::buildCodeOutline()
{
    CodeEdit *editor = openEditor();
    CodeModel *model = editor ? editor->codeModel() : nullptr;
    if (!model)
        return false;
    m_waitingForModel = false;
    if ((m_parsePending && !model->indexReady()) || model->isBusy()) {
        // Set when the model is busy with work other than this window's request. Nothing has been
        // asked for yet in that case, and the flag is what gets the next refresh() past the
        // same-file check.
        m_waitingForModel = !m_parsePending;
        // A busy model is asked again shortly, not in a loop that holds a core.
        QTimer::singleShot(m_waitingForModel ? 50 : 0, this, &OutlineWindow::refresh);
        return false;
    }
    if (!m_parsePending) {
        EditorMainWindow &window = Service<EditorMainWindow>::get();
        m_symbols = std::make_shared<CodeModelSymbols>();
        model->indexFile(window.unsavedFiles(editor),
                         window.codeModelArguments(editor),
                         true,
                         true,
                         false,
                         editor->fileName().filePath(),
                         m_symbols,
                         nullptr);
        // Tells the next pass to collect the symbols in m_symbols instead of asking for them
        // again.
        m_parsePending = true;
        QTimer::singleShot(0, this, &OutlineWindow::refresh);
        return false;
    }
    m_parsePending = false;
    // Takes a copy before the shared result is released; a missing result counts as an empty
    // outline.
    const CodeModelSymbols records = m_symbols ? *m_symbols : CodeModelSymbols();
    m_symbols.reset();
    OutlineBuilders::buildCodeOutline(m_listView, records, m_options);
    // The preview is made from the rows, so it has to follow the build.
    m_htmlView->setContent(OutlineBuilders::codeOutlineHtml(m_listView));
    ++m_builds;
    emit outlineBuilt();
    return true;
}

// Prefers the editor's lines, which include unsaved changes, and reads the file from disk only
// when no editor has it open. If it can't be opened either, the outline is built from no lines.
void OutlineWindow::buildMarkup()
{
    QStringList lines;
    if (CodeEdit *editor = openEditor()) {
        for (int i = 0; i < editor->lineCount(); ++i)
            lines << editor->lines().lineText(i);
    } else {
        QFile file(m_file.filePath());
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QString text = QString::fromUtf8(file.readAll());
            lines = text.split(QLatin1Char('\n'));
        }
    }
    OutlineBuilders::buildMarkupOutline(m_listView, StringListLines(lines));
    ++m_builds;
    emit outlineBuilt();
}

bool OutlineWindow::buildXmlOutline(const QString &suffix)
{
    CodeEdit *editor = openEditor();
    if (!editor)
        return false;
    const QString text = editor->text();
    const bool html = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    m_htmlView->setContent(html ? text : QString());
    // The reader takes the text's UTF-8 form, so that every character survives.
    const QByteArray bytes = text.toUtf8();
    XMLDocument document(true);
    // Text that doesn't parse, as may happen halfway through an edit, counts as a finished build
    // with no rows: listeners are told and the caller's sync finds nothing to mark.
    if (!document.parse(bytes.constData()) || !document.root()) {
        ++m_builds;
        emit outlineBuilt();
        return true;
    }
    const bool memoryMap = document.doctype() == "Board_Memory_Definition_File"
                           || document.root()->name() == "Processor";
    OutlineBuilders::buildElementTree(m_listView, nullptr, document.root(), memoryMap, 1);
    if (memoryMap) {
        const int heading = QFontMetrics(m_registerMap->headingFont()).lineSpacing();
        // The layout starts above zero by two heading lines and 10 more: a line spacing of 20
        // gives -50. The same variable is read after the layout, with 40 added, for the height of
        // the contents.
        int position = -(2 * heading) - 10;
        m_registerMap->setRegisters(layoutRegisters(m_listView->firstChild(),
                                                    QFontMetrics(m_registerMap->bodyFont()),
                                                    heading,
                                                    position));
        m_registerMap->setContentsSize(1000, position + 40);
        m_currentPreview = m_registerMap;
    }
    ++m_builds;
    emit outlineBuilt();
    return true;
}

// Reads the file from disk, not from an editor. A file without nodes gives a null root and so an
// empty outline, which still counts as built; only a file that can't be opened returns false.
bool OutlineWindow::buildDeviceTree()
{
    QFile file(m_file.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QByteArray doctype;
    const std::unique_ptr<XMLElement> root = OutlineBuilders::readDeviceTree(file, &doctype);
    if (root)
        OutlineBuilders::buildElementTree(m_listView, nullptr, root.get(), false, 0);
    ++m_builds;
    emit outlineBuilt();
    return true;
}

void OutlineWindow::editingFinished()
{
    syncStructure();
}

void OutlineWindow::editorSaved(Edit *editor)
{
    if (!editor || !(editor->fileName() == m_file) || m_updateMode != 1)
        return;
    // The saved text is new: the outline is built again rather than kept as that of a file
    // it shows already.
    const Path file = m_file;
    m_file = Path();
    setActiveFile(file);
}

// The old editor's connections go first, so that its saves and edits no longer reach this window.
// On the first call they are default-constructed, and disconnecting those does nothing. A null
// editor leads to an empty path, which clears the list.
void OutlineWindow::codeEditChanged(CodeEdit *editor)
{
    disconnect(m_savedConnection);
    disconnect(m_finishedConnection);
    m_editor = editor;
    if (editor) {
        m_savedConnection = connect(editor, &CodeEdit::saved, this, &OutlineWindow::editorSaved);
        m_finishedConnection
                = connect(editor, &CodeEdit::finished, this, &OutlineWindow::editingFinished);
    }
    setActiveFile(editor ? editor->fileName() : Path());
}

void OutlineWindow::viewStructureToggled(bool on)
{
    if (!on)
        return;
    // Comes before the page change: with a preview still on show, setActiveFile() may itself
    // select the preview page, and the line below must have the last word.
    setActiveFile(m_file);
    m_pages->setCurrentWidget(m_listView);
}

void OutlineWindow::viewPreviewToggled(bool on)
{
    if (!on)
        return;
    // Has to run first, since a rebuild can change m_currentPreview.
    setActiveFile(m_file);
    m_pages->setCurrentWidget(m_currentPreview);
}

void OutlineWindow::showEvent(QShowEvent *event)
{
    AmbrelDockWindow::showEvent(event);
    if (m_editor && m_file.isEmpty())
        setActiveFile(m_editor->fileName());
}

void OutlineWindow::refresh()
{
    setActiveFile(m_file);
}

void OutlineWindow::syncStructure()
{
    CodeEdit *editor = openEditor();
    if (!editor)
        return;
    const int caretLine = editor->caret().line;
    OutlineListViewItem *exact = nullptr;
    OutlineListViewItem *before = nullptr;
    for (Q3ListViewItem *item : allRows(m_listView)) {
        auto *row = dynamic_cast<OutlineListViewItem *>(item);
        if (!row)
            continue;
        // Bold is taken off each row on the way, so that only the chosen one carries it
        // afterwards.
        if (row->bold)
            row->setBold(false);
        if (!exact && row->line() == caretLine)
            exact = row;
        // A negative line stands for no place in the file, so such a row is never taken as the
        // nearest one above.
        if (row->line() >= 0 && row->line() < caretLine)
            before = row;
    }
    OutlineListViewItem *chosen = exact ? exact : before;
    if (!chosen)
        chosen = dynamic_cast<OutlineListViewItem *>(m_listView->firstChild());
    if (!chosen)
        return;
    chosen->setBold(true);
    // Selecting the row from here must not look like a user's choice to listeners of the list. The
    // earlier blocking state is put back rather than simply switched off.
    const bool blocked = m_listView->blockSignals(true);
    m_listView->setSelected(chosen, true);
    m_listView->setCurrentItem(chosen);
    m_listView->blockSignals(blocked);
    m_listView->ensureItemVisible(chosen);
    // The chosen row may be an attribute or a child deep inside a register, so the climb looks for
    // the nearest Register element and scrolls the map to 10 above its top. Rows of other outline
    // types end the climb at once.
    for (Q3ListViewItem *up = chosen; up; up = up->parent()) {
        auto *row = dynamic_cast<XMLOutlineListViewItem *>(up);
        if (!row)
            break;
        if (row->kind() == XMLOutlineListViewItem::Element
            && row->tag() == QLatin1String("Register")) {
            m_registerMap->scrollToY(row->registerTop - 10);
            break;
        }
    }
}

void OutlineWindow::doubleClicked(Q3ListViewItem *item)
{
    // A null item fails the cast, so a click on empty space does nothing.
    if (auto *row = dynamic_cast<OutlineListViewItem *>(item))
        goToRow(row);
}

void OutlineWindow::itemPressed(Q3ListViewItem *item, const QPoint &point, int column)
{
    Q_UNUSED(point)
    if (column != 0)
        return;
    if (auto *row = dynamic_cast<OutlineListViewItem *>(item))
        goToRow(row);
}

void OutlineWindow::goToRow(OutlineListViewItem *row)
{
    if (m_file.isEmpty() || row->line() < 0)
        return;
    const QString context = row->contextText();
    CodeEdit *editor
            = Service<EditorMainWindow>::get().locateTextEditor(m_file, row->line() + 1, -1);
    // The text may have become shorter since the outline was built, so the row's line has to be
    // checked before it is read.
    if (!editor || row->line() >= editor->lineCount())
        return;
    // The row's text finds its place on the line; the line's start otherwise.
    const int column = qMax(0, editor->lines().lineText(row->line()).indexOf(context));
    editor->beginEdit(0x10);
    editor->setCaretPosition(CodeBufferPosition(row->line(), column));
    editor->endEdit();
}
