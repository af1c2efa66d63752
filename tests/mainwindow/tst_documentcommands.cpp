// The main window's commands on documents and editors, on the assembled environment,
// offscreen: a document printed to PDF holds every line, in order, under its file's name and
// with its page numbers (read back with pdftotext); Close Others, Close All to the Left and to
// the Right close the editors they name and keep one the user wants to keep; the commands that
// go to the focused widget reach it.
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/boxanswerer.h"
#include "../support/hostilefiles.h"
#include "../support/testfiles.h"
#include "compat/q3action.h"
#include "editcore/codeeditlinelist.h"
#include "editors/clipboardringwindow.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/codeeditprintsource.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowselector.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "packages/help/printpagesource.h"
#include "properties/ambrelaction.h"
#include "startup/environmentstartup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace DocumentCommandsTesting {

// The text pdftotext reads from the file, page by page, in reading order.
QString pdfText(const QString &pdf)
{
    // Gives an empty string when pdftotext cannot be started, runs longer than a minute or exits
    // with an error, so a caller must check for emptiness before it trusts a missing line. The "-"
    // sends the text to standard output, and -layout keeps words that share a printed line on one
    // line of text, which the searches for whole source lines need.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Bare file names without their folders, sorted, so that a comparison depends neither on the order
// of the tabs nor on the temporary folder's path. The expected lists must be sorted the same way,
// by character code: "edited-beside.c" comes before "edited.c" because '-' precedes '.'.
QStringList titles(const QList<Edit *> &editors)
{
    QStringList names;
    for (Edit *editor : editors)
        names << editor->fileName().fileName();
    names.sort();
    return names;
}

} // namespace DocumentCommandsTesting

using namespace DocumentCommandsTesting;

// Qt Test runs every slot, and every data row, on one object of this class. init() and cleanup()
// give each run a new window and environment, while the folder and the files in it stay from one
// run to the next. A test that needs a name to be free must therefore use a subfolder or a
// temporary folder of its own.
class tst_DocumentCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theCommandsAreInTheTable();
    void aPrintedDocumentHoldsEveryLine_data();
    void aPrintedDocumentHoldsEveryLine();
    void closingBesideTheCurrentEditor();
    void closeAllUneditedKeepsTheEditedOnes();
    void theTabCommandsStepThroughTheFocusedGroup_data();
    void theTabCommandsStepThroughTheFocusedGroup();
    void theSwitcherStartsBesideTheCurrentEditor_data();
    void theSwitcherStartsBesideTheCurrentEditor();
    void anOpenedFileShowsTheBuildLogsMessages();
    void sortingTheTabs();
    void closeOthersKeepsAnEditorTheUserKeeps();
    void commandsReachTheFocusedEditor();
    void printingToWhatIsNoFileIsRefused_data();
    void printingToWhatIsNoFileIsRefused();
    void thePrintDialogNeverOpensAFifo_data();
    void thePrintDialogNeverOpensAFifo();
    void exitAsksAboutEveryUnsavedFileAtOnce_data();
    void exitAsksAboutEveryUnsavedFileAtOnce();

private:
    // Writes the file first, replacing what an earlier run left under that name, then opens it in
    // the window. The folders in the name must exist already. Null means that the file could not
    // be written or opened, so callers check the result before they use it.
    CodeEdit *openFile(const QString &name, const QByteArray &text, WindowGroup *group = nullptr)
    {
        const QString path = m_folder.filePath(name);
        if (!writeBytes(path, text))
            return nullptr;
        return m_window->openTextFile(Path(path), Edit::Modifiable, QString(), QPixmap(), group);
    }

    // Declared before the window, so it is destroyed after it: the files outlast the editors that
    // show them even if cleanup() did not get to release the window.
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_DocumentCommands::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_DocumentCommands::cleanup()
{
    // The window is null if init() stopped before assigning it. Several tests leave editors
    // modified on purpose; clearing the mark first means that the window is torn down with no
    // unsaved edits in it. The window then goes before the environment it was started in is
    // stopped.
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_DocumentCommands::theCommandsAreInTheTable()
{
    // One loop checks all the numbers, so each check carries the number as its message; without it
    // a failure would not tell which command is missing.
    for (int number : {15, 19, 23, 42,  43,  44,  45,  46,  49,  50,  51,  52,  53,
                       59, 63, 72, 238, 240, 249, 250, 251, 252, 253, 254, 347, 492}) {
        AmbrelAction *action = actionTable().action(number);
        QVERIFY2(action, qPrintable(QString::number(number)));
        // Each is reachable from a menu, not only by its number.
        QVERIFY2(!action->qAction()->associatedWidgets().isEmpty(),
                 qPrintable(QString::number(number)));
    }
}

void tst_DocumentCommands::aPrintedDocumentHoldsEveryLine_data()
{
    // The folder of the file below the test's own, which may be deep already.
    QTest::addColumn<QString>("folder");
    QTest::newRow("the test's folder") << QString();
    // arg() replaces every %1 at once, which gives five nested folders of 53 characters each, 270
    // with their slashes. The trailing slash lets the test put the file name directly behind it. A
    // path this long cannot fit the page width, so this row forces the header to be shortened.
    QTest::newRow("a deep folder, with blanks")
            << QStringLiteral("%1/%1/%1/%1/%1/")
                       .arg(QStringLiteral("a folder of a project kept deep below the home "
                                           "folder"));
}

void tst_DocumentCommands::aPrintedDocumentHoldsEveryLine()
{
    QFETCH(QString, folder);
    QByteArray text;
    for (int line = 1; line <= 150; ++line)
        text += "int value" + QByteArray::number(line) + " = " + QByteArray::number(line * 7)
                + "; /* line " + QByteArray::number(line) + " */\n";
    if (!folder.isEmpty())
        QVERIFY(QDir(m_folder.path()).mkpath(folder));
    CodeEdit *editor = openFile(folder + QStringLiteral("values.c"), text);
    QVERIFY(editor);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = m_folder.filePath(QStringLiteral("values.pdf"));
    printer.setOutputFileName(pdf);
    CodeEditPrintSource pages(editor,
                              printer.pageLayout().paintRect(QPageLayout::Point).size(),
                              printer.resolution());
    // With a single page the checks below on page breaks, repeated headers and page numbers would
    // prove little, so the text has to fill at least two.
    QVERIFY(pages.pageCount() >= 2);
    QVERIFY(pages.print(&printer));

    const QString read = pdfText(pdf);
    QVERIFY2(!read.isEmpty(), "pdftotext read nothing");
    // Every line, once and in order.
    int at = 0;
    // Each search starts where the previous match ended. A line printed too early is then not
    // found, even though it stands somewhere in the text, and a line lost at a page break fails
    // under its own wording.
    for (int line = 1; line <= 150; ++line) {
        const QString wanted
                = QStringLiteral("int value%1 = %2; /* line %1 */").arg(line).arg(line * 7);
        const int found = read.indexOf(wanted, at);
        QVERIFY2(found >= 0, qPrintable(wanted));
        at = found + wanted.size();
    }
    // Each page under the file's name, with its number of the whole. A path wider than the
    // page gives way in its folders, in the printer's fonts at the printer's resolution.
    QImage measure(1, 1, QImage::Format_RGB32);
    // QImage takes its resolution in dots per metre, and an inch is 0.0254 m: 1200 dots per inch
    // become 47244. The one-pixel image is never drawn on; it only gives the painter a device
    // whose fonts measure as they do on the printer.
    const int dotsPerMeter = qRound(printer.resolution() / 0.0254);
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&measure);
    editor->initPrint(&painter);
    // Taken while the painter still has the fonts that initPrint() set up for printing; measured
    // in the screen's fonts, the header could come out with another length than the one on the
    // pages.
    const QFontMetrics metrics = painter.fontMetrics();
    editor->initPrint(nullptr);
    // The paint rectangle is in points, 72 to the inch, but the metrics are in printer dots. At
    // 1200 dots per inch, 72 points become 1200 dots.
    const int width = qRound(printer.pageLayout().paintRect(QPageLayout::Point).width()
                             * printer.resolution() / 72.0);
    const QString path = editor->fileName().toNativePath();
    const QString header = CodeEditPrintSource::headerText(path, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(header) <= width, qPrintable(header));
    QVERIFY2(header.endsWith(QStringLiteral("/values.c")), qPrintable(header));
    // A path that fits must be printed unchanged. One that does not keeps its first five
    // characters and, by the check above, its "/values.c"; the ellipsis, U+2026, stands for what
    // was taken out between them.
    if (metrics.horizontalAdvance(path) <= width)
        QCOMPARE(header, path);
    else
        QVERIFY2(header.contains(QChar(0x2026)) && header.startsWith(path.left(5)),
                 qPrintable(header));
    if (!folder.isEmpty())
        QVERIFY(header != path);
    // The header must occur exactly once a page, so neither a page without it nor one with two
    // passes. pdftotext ends every page with a form feed, which gives a count of the pages in the
    // file that does not rely on pageCount().
    const int count = pages.pageCount();
    QCOMPARE(read.count(header), count);
    for (int page = 1; page <= count; ++page)
        QVERIFY(read.contains(QStringLiteral("Page %1 of %2").arg(page).arg(count)));
    QCOMPARE(read.count(QLatin1Char('\f')), count);
}

void tst_DocumentCommands::closingBesideTheCurrentEditor()
{
    QList<CodeEdit *> editors;
    for (const char *name : {"a.c", "b.c", "c.c", "d.c", "e.c"})
        editors << openFile(QLatin1String(name), "int x;\n");
    QVERIFY(!editors.contains(nullptr));
    // The tabs stand in the order of opening, so c.c at index 2 has two editors on either side,
    // and each of the two commands has something to close and something to leave alone.
    m_window->focusWindow(editors.at(2));
    QCOMPARE(m_window->currentWindow(true), editors.at(2));
    // Closed editors go when the event loop deletes them.
    m_window->closeAllLeft();
    QTRY_COMPARE(titles(m_window->editorList()), QStringList({"c.c", "d.c", "e.c"}));
    m_window->closeAllRight();
    QTRY_COMPARE(titles(m_window->editorList()), QStringList({"c.c"}));
    // Only c.c is left by now, so another editor is opened to give Close Others something to
    // close. The focus then goes back to c.c, whose pointer is still valid because none of the
    // commands closed it.
    openFile(QStringLiteral("f.c"), "int f;\n");
    m_window->focusWindow(editors.at(2));
    m_window->closeOtherWindows();
    QTRY_COMPARE(titles(m_window->editorList()), QStringList({"c.c"}));
}

// Both editor groups lose their unedited editors, without a question; an edited one stays,
// edited, and its file as it was.
void tst_DocumentCommands::closeAllUneditedKeepsTheEditedOnes()
{
    WindowGroup *opposite = m_window->oppositeEditorGroup();
    QVERIFY(opposite);
    CodeEdit *edited = openFile(QStringLiteral("edited.c"), "int edited;\n");
    QVERIFY(openFile(QStringLiteral("plain.c"), "int plain;\n"));
    QVERIFY(openFile(QStringLiteral("beside.c"), "int beside;\n", opposite));
    CodeEdit *editedBeside = openFile(QStringLiteral("edited-beside.c"), "int b;\n", opposite);
    QVERIFY(edited && editedBeside);
    edited->paste(QStringLiteral("int changed;\n"));
    editedBeside->paste(QStringLiteral("int changed;\n"));
    // The list of headings has to be empty at the end: any question at all fails the test. Should
    // one appear, the prepared answer is there for it, so the test need not wait for a user.
    BoxAnswerer boxes({QStringLiteral("Cancel")});
    auto *command = qobject_cast<Q3Action *>(actionDictionary().find("Close All Unedited"));
    QVERIFY(command);
    command->activate();
    QTRY_COMPARE(titles(m_window->editorList()), QStringList({"edited-beside.c", "edited.c"}));
    QVERIFY(boxes.headings.isEmpty());
    QVERIFY(edited->isModified() && editedBeside->isModified());
    QCOMPARE(readBytes(m_folder.filePath(QStringLiteral("edited.c"))), QByteArray("int edited;\n"));
}

void tst_DocumentCommands::theTabCommandsStepThroughTheFocusedGroup_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("current");
    QTest::newRow("next tab") << "editorNextTabClicked"
                              << "b.c"
                              << "c.c";
    QTest::newRow("previous tab") << "editorPrevTabClicked"
                                  << "b.c"
                                  << "a.c";
    QTest::newRow("next tab, wrapping") << "editorNextTabClicked"
                                        << "c.c"
                                        << "a.c";
    QTest::newRow("next tab of the other group") << "editorNextTabClicked"
                                                 << "e.c"
                                                 << "f.c";
    QTest::newRow("previous tab of the other group") << "editorPrevTabClicked"
                                                     << "e.c"
                                                     << "d.c";
    // The editor commands keep to the main editor group wherever the focus is.
    QTest::newRow("next editor from the other group") << "editorNextClicked"
                                                      << "e.c"
                                                      << "a.c";
}

// The tab commands step through the group that holds the focus, in the order of its tabs, and
// the window they bring forward takes the focus; the other group stays as it was.
void tst_DocumentCommands::theTabCommandsStepThroughTheFocusedGroup()
{
    QFETCH(QString, command);
    QFETCH(QString, focused);
    QFETCH(QString, current);
    WindowGroup *opposite = m_window->oppositeEditorGroup();
    QVERIFY(opposite);
    QMap<QString, CodeEdit *> editors;
    for (const char *name : {"a.c", "b.c", "c.c"})
        editors.insert(QLatin1String(name), openFile(QLatin1String(name), "int x;\n"));
    for (const char *name : {"d.c", "e.c", "f.c"})
        editors.insert(QLatin1String(name), openFile(QLatin1String(name), "int x;\n", opposite));
    QVERIFY(!editors.values().contains(nullptr));
    m_window->activateWindow();
    // The main group's current editor is c.c unless the focus goes into that group.
    m_window->focusWindow(editors.value(QStringLiteral("c.c")));
    // The first call leaves c.c current in the main group, the second moves the focus to the row's
    // editor. In the last row that is e.c in the other group, so "next editor" must step on from
    // c.c and wrap round to a.c, not go from e.c to f.c.
    m_window->focusWindow(editors.value(focused));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editors.value(focused)));
    // The group is taken from the editor expected to come forward, not from the focused one, since
    // the last row starts in one group and ends in the other. The remaining group's current window
    // is noted before the command runs and must be the same afterwards.
    WindowGroup *group = WindowGroup::groupOf(editors.value(current));
    QVERIFY(group);
    WindowGroup *other = group == opposite ? m_window->editorGroup() : opposite;
    QWidget *otherCurrent = other->currentWindow();
    // The command is a slot called by its name. invokeMethod() returns false when the window has
    // no such slot, so a misspelt or renamed command fails here and not in the comparisons that
    // follow.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), qPrintable(command)));
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(editors.value(current)));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editors.value(current)));
    QCOMPARE(other->currentWindow(), otherCurrent);
}

void tst_DocumentCommands::theSwitcherStartsBesideTheCurrentEditor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    // The editors in order of use: c.c (current), b.c, a.c.
    QTest::newRow("forwards") << "Switch Window"
                              << "b.c";
    QTest::newRow("backwards") << "Switch Window Backwards"
                               << "a.c";
}

// The window switcher starts on the editor used before the current one, or going backwards on
// the one used least recently.
void tst_DocumentCommands::theSwitcherStartsBesideTheCurrentEditor()
{
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QList<CodeEdit *> editors;
    // Each editor is focused as soon as it is opened, which fixes the order of use: c.c last, b.c
    // before it, a.c first. One step forwards from c.c is b.c; one step backwards wraps round to
    // a.c.
    for (const char *name : {"a.c", "b.c", "c.c"}) {
        editors << openFile(QLatin1String(name), "int x;\n");
        m_window->focusWindow(editors.last());
    }
    QVERIFY(!editors.contains(nullptr));
    auto *action = qobject_cast<Q3Action *>(actionDictionary().find(command));
    QVERIFY(action);
    QString shown;
    // Queued before activate(), because the comparison right after that call needs the lambda to
    // have run inside it, while the switcher is up. Hiding the switcher dismisses it again. If
    // none is found, the caption stays empty and the comparison fails.
    QTimer::singleShot(0, m_window.get(), [this, &shown] {
        auto *selector = m_window->findChild<WindowSelector *>();
        if (!selector)
            return;
        shown = selector->captionLabel()->text();
        selector->hide();
    });
    action->activate();
    QCOMPARE(shown, selected);
}

void tst_DocumentCommands::anOpenedFileShowsTheBuildLogsMessages()
{
    BuildLog *log = Service<EditorMainWindow>::get().buildLog();
    QVERIFY(log);
    const QString path = m_folder.filePath(QStringLiteral("marked.c"));
    // Both messages are in the log before the file is opened, so the marks can only come from the
    // editor picking them up as it opens, not from a message arriving at an open editor.
    log->addProcessedOutput(0, nullptr, Bookmark(path, 2, 5, QStringLiteral("'y' undeclared"), 4));
    log->addProcessedOutput(0, nullptr, Bookmark(path, 3, 1, QStringLiteral("unused"), 3));
    CodeEdit *editor = openFile(QStringLiteral("marked.c"), "int x;\nint z = y;\nint w;\n");
    QVERIFY(editor);
    CodeEditLineList &lines = editor->lines();
    QVERIFY(!(lines.record(0)->flags & (CodeEditLine::ErrorMark | CodeEditLine::WarningMark)));
    QVERIFY(lines.record(1)->flags & CodeEditLine::ErrorMark);
    QVERIFY(lines.record(2)->flags & CodeEditLine::WarningMark);
}

void tst_DocumentCommands::sortingTheTabs()
{
    QList<CodeEdit *> editors;
    for (const char *name : {"b.c", "C.c", "a.c", "d.c"})
        editors << openFile(QLatin1String(name), "int x;\n");
    QVERIFY(!editors.contains(nullptr));
    // C.c is made current before the sort and must still be current after it, although its place
    // changes from second to third. By character code alone its capital would put it first, so the
    // expected order also proves that case is ignored.
    m_window->focusWindow(editors.at(1));
    WindowGroup *group = WindowGroup::groupOf(editors.at(1));
    QVERIFY(group);
    m_window->tabsSortAlphabetically();
    QStringList order;
    QList<QWidget *> buttons;
    // Titles and buttons are gathered in the same pass, in the order the group's state holds its
    // windows. The layout can then be checked against that order.
    for (QWidget *window : group->state().openWindows()) {
        order << window->windowTitle();
        buttons << group->buttonOf(window);
    }
    // Whatever the case of their letters.
    QCOMPARE(order, QStringList({"a.c", "b.c", "C.c", "d.c"}));
    QCOMPARE(m_window->currentWindow(true), editors.at(1));
    // The document buttons stand in the same order.
    QVERIFY(!buttons.contains(nullptr));
    // Only the relative places of neighbouring buttons are compared, so other items in the same
    // layout do not disturb the check.
    QLayout *layout = buttons.first()->parentWidget()->layout();
    QVERIFY(layout);
    for (int i = 1; i < buttons.size(); ++i)
        QVERIFY(layout->indexOf(buttons.at(i - 1)) < layout->indexOf(buttons.at(i)));
}

void tst_DocumentCommands::closeOthersKeepsAnEditorTheUserKeeps()
{
    CodeEdit *kept = openFile(QStringLiteral("kept.c"), "int kept;\n");
    CodeEdit *current = openFile(QStringLiteral("current.c"), "int current;\n");
    QVERIFY(kept && current);
    kept->paste(QStringLiteral("int changed;\n"));
    QVERIFY(kept->isModified());
    m_window->focusWindow(current);
    BoxAnswerer boxes({QStringLiteral("Cancel")});
    m_window->closeOtherWindows();
    // Closed editors are deleted later, by the event loop. Running those deletions now makes the
    // list final: an editor closed in spite of the answer would otherwise still be listed, and the
    // test would pass wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(boxes.headings.size(), 1);
    QCOMPARE(titles(m_window->editorList()), QStringList({"current.c", "kept.c"}));
    QVERIFY(kept->isModified());
    // Keeping the editor must not save it either: the file still holds the text from before the
    // paste, while the change lives on in the editor.
    QCOMPARE(readBytes(m_folder.filePath(QStringLiteral("kept.c"))), QByteArray("int kept;\n"));
}

void tst_DocumentCommands::commandsReachTheFocusedEditor()
{
    CodeEdit *editor = openFile(QStringLiteral("plain.c"), "int plain;\n");
    QVERIFY(editor);
    m_window->focusWindow(editor);
    editor->setFocus();
    // Toggle Read Only takes the file's write permission away and gives it back; the editor
    // and the status bar follow, whoever runs the program (the super-user too, whom the
    // system lets write the file either way).
    const QString path = editor->fileName().toString();
    auto *readOnlyField = m_window->findChild<QLabel *>(QStringLiteral("read-only"));
    QVERIFY(readOnlyField);
    // Refreshes the window's indicators before it reads the label, so each check sees the present
    // state without waiting for a later update.
    const auto fieldText = [&] {
        m_window->updateGUI(nullptr);
        return readOnlyField->text();
    };
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
    QCOMPARE(fieldText(), QStringLiteral("R+W"));
    // The same command toggles both ways: R+W becomes R/O here and R+W again at the second call.
    // In between, typed keys must change neither the text nor the modified mark.
    m_window->focusCommand(23);
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
    QVERIFY(editor->isReadOnly());
    QCOMPARE(fieldText(), QStringLiteral("R/O"));
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QCOMPARE(editor->text(), QStringLiteral("int plain;\n"));
    QVERIFY(!editor->isModified());
    m_window->focusCommand(23);
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
    QVERIFY(!editor->isReadOnly());
    QCOMPARE(fieldText(), QStringLiteral("R+W"));
    // A number that names no such command does nothing.
    m_window->focusCommand(-1);

    QApplication::clipboard()->setText(QStringLiteral("pasted text"));
    // The count shows that exactly one editor was added, and the current window that the new
    // editor came forward; the pasted text must be in that one and not in the editor that had the
    // focus.
    const int before = m_window->editorList().size();
    m_window->pasteNewDocument();
    QCOMPARE(m_window->editorList().size(), before + 1);
    auto *pasted = qobject_cast<CodeEdit *>(m_window->currentWindow(true));
    QVERIFY(pasted && pasted != editor);
    QCOMPARE(pasted->text(), QStringLiteral("pasted text"));

    // Clear Clipboard Ring forgets what the ring kept.
    ClipboardRingWindow *ring = ClipboardRingWindow::current();
    QVERIFY(ring);
    // Puts an entry in first, and checks that it is there, so that the empty ring at the end
    // proves the command cleared it.
    ring->addClipboardItem(QStringLiteral("kept text"));
    QVERIFY(!ring->ringButtons().isEmpty());
    m_window->clearClipboard();
    QVERIFY(ring->ringButtons().isEmpty());
}

void tst_DocumentCommands::printingToWhatIsNoFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("printed");
    QTest::newRow("a new name") << "new" << true;
    QTest::newRow("a regular file") << "file" << true;
    QTest::newRow("a named pipe, which would block the open") << "fifo" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a link to a named pipe") << "link" << false;
}

// Runs each kind of target through both the check and the printing, which must agree:
// outputRefusal() gives an empty text exactly when print() succeeds. The rows have a temporary
// folder of their own, so "new" really names nothing, and for that kind nothing is created below.
void tst_DocumentCommands::printingToWhatIsNoFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, printed);
    CodeEdit *editor = openFile(QStringLiteral("f.c"), "int one;\n");
    QVERIFY(editor);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString target = place.filePath(QStringLiteral("f.pdf"));
    if (kind == QLatin1String("file"))
        QVERIFY(writeBytes(target, "old"));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(place.path()).mkdir(QStringLiteral("f.pdf")));
    else if (kind == QLatin1String("link"))
        QVERIFY(::mkfifo(QFile::encodeName(place.filePath(QStringLiteral("p"))).constData(), 0600)
                        == 0
                && QFile::link(place.filePath(QStringLiteral("p")), target));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    QCOMPARE(PrintPageSource::outputRefusal(printer).isEmpty(), printed);
    CodeEditPrintSource pages(editor,
                              printer.pageLayout().paintRect(QPageLayout::Point).size(),
                              printer.resolution());
    // Refused before anything opens the target: a pipe would hold the program for good.
    QCOMPARE(pages.print(&printer), printed);
    // For the regular file this also shows that its old contents were replaced by a readable PDF.
    if (printed)
        QVERIFY(pdfText(target).contains(QStringLiteral("int one;")));
}

// Qt's print dialog tries the file it is to print to when its Print button is taken, before
// the window sees it: a FIFO there must never reach that open, proposed or typed.
void tst_DocumentCommands::thePrintDialogNeverOpensAFifo_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("the name proposed beside the document is a FIFO") << false;
    QTest::newRow("a FIFO is typed in the dialog") << true;
}

void tst_DocumentCommands::thePrintDialogNeverOpensAFifo()
{
    QFETCH(bool, typed);
    if (!typed && !QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("with a printer on the system the dialog proposes no file");
    // The two rows share the test's folder, so each gets a subfolder. In a common one the second
    // mkfifo() would fail on the name the first row left behind.
    const QString folder = typed ? QStringLiteral("typed") : QStringLiteral("proposed");
    QVERIFY(QDir(m_folder.path()).mkpath(folder));
    CodeEdit *editor = openFile(folder + QStringLiteral("/f.c"), "int one;\n");
    QVERIFY(editor);
    const QString fifo = m_folder.filePath(folder + QStringLiteral("/f.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QString proposed;
    QStringList boxes;
    bool pressed = false;
    // The print command does not return while its dialog is up, so the dialog has to be worked
    // from a timer that fires in the dialog's own event loop. Each tick looks at the window that
    // is modal at that moment: message boxes are recorded and rejected, and the print dialog is
    // filled in and accepted once.
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<AmbrelMessageBox *>(modal)) {
            boxes << box->message();
            box->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Qt's own question whether to write over the file it found.
            boxes << box->text();
            box->reject();
        } else if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            // A second visit means the first click did not close the dialog. With a typed FIFO the
            // ticks go: enter the name and click, reject the refusal, then land here and cancel
            // the dialog so that print returns. Missing controls end here too, and the check of
            // the flag afterwards reports them.
            if (pressed || !name || !buttons) {
                dialog->reject();
                return;
            }
            pressed = true;
            proposed = name->text();
            if (typed)
                name->setText(fifo);
            // Clicked from the event loop: what the click opens runs loops of its own, and
            // this timer does not fire again inside its own call.
            QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QPushButton::click);
        }
    });
    driver.start();
    {
        const HangWatch watch(fifo);
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "print"));
        QVERIFY2(!watch.fired(), "the print dialog waited for good in an open of the FIFO");
    }
    driver.stop();
    QVERIFY(pressed);
    // The FIFO must still be a FIFO: it was neither replaced by a PDF nor removed to make room for
    // one.
    QCOMPARE(HostileFiles::kindAt(fifo), QStringLiteral("fifo"));
    if (typed) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QStringLiteral("is not a regular file")),
                 qPrintable(boxes.first()));
    } else {
        // A name beside it that is free is proposed instead, and printed to.
        const QString free = m_folder.filePath(folder + QStringLiteral("/f-2.pdf"));
        // With f.pdf taken by the FIFO, the proposal for f.c moves on to f-2.pdf. No box may have
        // appeared on the way, since a free name needs neither a refusal nor a question about
        // overwriting.
        QCOMPARE(proposed, free);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QVERIFY(pdfText(free).contains(QStringLiteral("int one;")));
    }
}

void tst_DocumentCommands::exitAsksAboutEveryUnsavedFileAtOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel keeps every editor as it was") << "Cancel" << false << false;
    QTest::newRow("Save None closes them all unsaved") << "Save &None" << true << false;
    QTest::newRow("Save All saves them all") << "Save &All" << true << true;
    QTest::newRow("Return saves them all") << BoxAnswerer::returnKey() << true << true;
}

void tst_DocumentCommands::exitAsksAboutEveryUnsavedFileAtOnce()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QStringList names{QStringLiteral("a.c"), QStringLiteral("b.c"), QStringLiteral("c.c")};
    // Each file gets a line typed at its very start and not saved, so a.c holds "int one;" on disk
    // and "// typed in a.c" above it in the editor. The fourth file is opened without a change, to
    // show that it is left out of the question.
    for (const QString &name : names) {
        CodeEdit *editor = openFile(name, "int one;\n");
        QVERIFY(editor);
        editor->model().insertText({0, 0}, QStringLiteral("// typed in ") + name + '\n');
    }
    QVERIFY(openFile(QStringLiteral("d.c"), "int kept;\n"));
    BoxAnswerer boxes({answer});
    // close() returns whether the window accepted being closed, so Cancel has to make it false.
    // The box is answered while this call runs, which is why the answerer is set up before it.
    QCOMPARE(m_window->close(), closed);
    // One box names every unsaved file; the unmodified one is not asked about.
    QCOMPARE(boxes.headings, QStringList(QStringLiteral("Unsaved edits")));
    for (const QString &name : names)
        QVERIFY2(boxes.messages.value(0).contains(name), qPrintable(boxes.messages.value(0)));
    QVERIFY(!boxes.messages.value(0).contains(QStringLiteral("d.c")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString &name : names) {
        // The typed text must be on disk only where the row says saved. For Cancel and Save None
        // the files keep "int one;" alone, so closing without saving is told apart from saving and
        // closing.
        const QByteArray typed = "// typed in " + name.toUtf8() + "\nint one;\n";
        QCOMPARE(readBytes(m_folder.filePath(name)), saved ? typed : QByteArray("int one;\n"));
        if (closed)
            continue;
        // Reached only after Cancel: each edited file must still have its editor, still marked
        // modified and with the typed line in it.
        Edit *open = nullptr;
        for (Edit *editor : m_window->editorList()) {
            if (editor->fileName().fileName() == name)
                open = editor;
        }
        QVERIFY2(open && open->isModified(), qPrintable(name));
        QCOMPARE(static_cast<CodeEdit *>(open)->text().toUtf8(), typed);
    }
    // After Cancel the three edited files and the unmodified d.c are all open; any other answer
    // closes d.c along with the rest.
    QCOMPARE(m_window->editorList().size(), closed ? 0 : 4);
}

// Supplies main() with a QApplication and runs the slots. The generated .moc source has to be
// included below it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_DocumentCommands)
#include "tst_documentcommands.moc"
