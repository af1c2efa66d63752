// The commands on the current document or window: printing, the commands that the focused
// widget carries out, closing editors by their place among the document buttons, and the help
// commands.
#include "mainwindow/ambrelwindow.h"

#include "mainwindow/windows/ambrelstatusbar.h"

#include "editors/clipboardringwindow.h"
#include "editors/codeedit.h"
#include "foundation/desktop.h"
#include "mainwindow/codeeditprintsource.h"
#include "mainwindow/windows/windowgroup.h"
#include "packages/help/ambrelpagesetupdialog.h"
#include "packages/help/helpcommands.h"
#include "packages/help/printpagesource.h"
#include "packages/help/printpreviewdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMetaObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

struct FocusCommand
{
    int number;
    const char *slot;
};

// The numbered commands that go to the focused widget, or to the current code editor, by the
// slot each of them calls.
constexpr FocusCommand focusCommands[] = {
        {15, "saveCopyAs()"},
        {23, "toggleReadOnly()"},
        {59, "pasteAll()"},
        {63, "del()"},
        {67, "del()"},
        {72, "rename()"},
        {240, "tidyDocument()"},
        {42, "cutAppend()"},
        {43, "cutMarked()"},
        {44, "cutMarkedAppend()"},
        {45, "cutLines()"},
        {46, "cutLinesAppend()"},
        {49, "copyAppend()"},
        {50, "copyMarked()"},
        {51, "copyMarkedAppend()"},
        {52, "copyLines()"},
        {53, "copyLinesAppend()"},
        {249, "recompare()"},
        {250, "nextDifference()"},
        {251, "prevDifference()"},
        {252, "viewSideBySide()"},
        {253, "viewAboveAndBelow()"},
        {254, "swapFiles()"},
        {143, "findNextFunction()"},
        {144, "findPrevFunction()"},
};

bool hasSlot(const QObject *object, const char *slot)
{
    return object && object->metaObject()->indexOfSlot(slot) >= 0;
}

// The slot's name without its parameter list, as invokeMethod wants it.
QByteArray methodName(const char *slot)
{
    const QByteArray signature(slot);
    return signature.left(signature.indexOf('('));
}

} // namespace

QWidget *AmbrelWindow::commandTarget(const char *slot) const
{
    // The focus chain as the command state reads it ("1" marks a slot, as connect does).
    if (QWidget *widget = findSlotReceiver(QByteArray(QByteArray("1") + slot).constData()))
        return widget;
    CodeEdit *editor = currentCodeEdit();
    return hasSlot(editor, slot) ? editor : nullptr;
}

void AmbrelWindow::focusCommand(int number)
{
    for (const FocusCommand &command : focusCommands) {
        if (command.number != number)
            continue;
        if (QWidget *target = commandTarget(command.slot))
            QMetaObject::invokeMethod(target, methodName(command.slot).constData());
        updateGUI(nullptr);
        return;
    }
}

QPrinter *AmbrelWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void AmbrelWindow::print()
{
    CodeEdit *editor = currentCodeEdit();
    if (!editor) {
        // Another window that prints itself, such as a web page.
        if (QWidget *target = commandTarget("print()"))
            QMetaObject::invokeMethod(target, "print");
        return;
    }
    QPrinter *job = printer();
    const QFileInfo file(editor->fileName().toString());
    job->setDocName(file.fileName());
    // Without a printer on the system the dialog can only print to a file: it proposes one
    // beside the document, named after it.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && file.isAbsolute())
        job->setOutputFileName(file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
                               + QStringLiteral(".pdf"));
    QPrintDialog dialog(job, this);
    dialog.setWindowTitle(tr("Print %1").arg(job->docName()));
    // The dialog opens the file it prints to when its Print button is taken: a FIFO of that
    // name would block the program before any check of ours.
    PrintPageSource::guardFileOutput(&dialog, job);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal = PrintPageSource::outputRefusal(*job);
    if (!refusal.isEmpty()) {
        reportError(tr("%1 could not be printed: %2").arg(job->docName(), refusal));
        return;
    }
    CodeEditPrintSource pages(
            editor, job->pageLayout().paintRect(QPageLayout::Point).size(), job->resolution());
    if (!pages.print(job))
        reportError(tr("%1 could not be printed: the printer did not start.").arg(job->docName()));
}

void AmbrelWindow::pageSetup()
{
    AmbrelPageSetupDialog dialog(this);
    dialog.readPrinter(*printer());
    if (dialog.exec() == QDialog::Accepted)
        dialog.applyTo(printer());
}

void AmbrelWindow::printPreview()
{
    CodeEdit *editor = currentCodeEdit();
    if (!editor)
        return;
    CodeEditPrintSource pages(editor,
                              printer()->pageLayout().paintRect(QPageLayout::Point).size(),
                              printer()->resolution());
    PrintPreviewDialog dialog(&pages, this);
    dialog.setPrinter(printer());
    dialog.setWindowTitle(
            tr("Print Preview - %1").arg(QFileInfo(editor->fileName().toString()).fileName()));
    // The whole dialog on the screen, its buttons included.
    if (QScreen *screen = this->screen())
        dialog.resize(QSize(700, 900).boundedTo(screen->availableSize() * 0.9));
    dialog.exec();
}

void AmbrelWindow::closeOtherWindows()
{
    QWidget *keep = currentWindow(true);
    QList<QWidget *> others;
    for (WindowGroup *group : {m_editorGroup, m_oppositeEditorGroup}) {
        if (!group)
            continue;
        for (QWidget *window : group->state().openWindows()) {
            if (window != keep && group->state().editors().contains(window))
                others << window;
        }
    }
    closeWindows(others);
}

void AmbrelWindow::closeAllUneditedWindows()
{
    QList<QWidget *> unedited;
    for (WindowGroup *group : {m_editorGroup, m_oppositeEditorGroup}) {
        if (!group)
            continue;
        for (QWidget *window : group->state().openWindows()) {
            const Edit *editor = dynamic_cast<Edit *>(window);
            if (editor && !editor->isModified() && group->state().editors().contains(window))
                unedited << window;
        }
    }
    closeWindows(unedited);
}

// The editors of the current one's group that stand before it (left) or after it among the
// group's open windows.
QList<QWidget *> AmbrelWindow::editorsBeside(bool left) const
{
    QWidget *current = currentWindow(true);
    WindowGroup *group = WindowGroup::groupOf(current);
    QList<QWidget *> beside;
    if (!group)
        return beside;
    const QList<QWidget *> &open = group->state().openWindows();
    const int at = open.indexOf(current);
    for (int i = 0; i < open.size(); ++i) {
        if (i != at && (left ? i < at : i > at) && group->state().editors().contains(open.at(i)))
            beside << open.at(i);
    }
    return beside;
}

void AmbrelWindow::closeAllLeft()
{
    closeWindows(editorsBeside(true));
}

void AmbrelWindow::closeAllRight()
{
    closeWindows(editorsBeside(false));
}

void AmbrelWindow::tabsSortAlphabetically()
{
    if (WindowGroup *group = WindowGroup::groupOf(currentWindow(true)))
        group->sortWindowsByCaption();
}

void AmbrelWindow::selectInFileExplorer()
{
    if (Edit *editor = currentEdit(true)) {
        if (!editor->fileName().isEmpty())
            showInExplorer(editor->fileName());
    }
}

void AmbrelWindow::clearClipboard()
{
    if (ClipboardRingWindow *ring = ClipboardRingWindow::current())
        ring->clearRing();
}

void AmbrelWindow::pasteNewDocument()
{
    const QString text = QApplication::clipboard()->text();
    CodeEdit *editor = createNewTextEdit(QStringLiteral("Untitled%1"));
    if (editor && !text.isEmpty())
        editor->setText(text);
}

HelpCommands *AmbrelWindow::helpCommands()
{
    if (!m_helpCommands)
        m_helpCommands = new HelpCommands(this);
    return m_helpCommands;
}

void AmbrelWindow::helpHelpClicked()
{
    helpCommands()->helpHelpClicked();
}

void AmbrelWindow::helpReload()
{
    helpCommands()->helpReload();
    m_statusBar->note(QStringLiteral("The help files were read again"));
}

void AmbrelWindow::helpFAQClicked()
{
    helpCommands()->helpFAQClicked();
}

void AmbrelWindow::helpSuggestionClicked()
{
    helpCommands()->helpSuggestionClicked();
}

void AmbrelWindow::helpSupportClicked()
{
    helpCommands()->helpSupportClicked();
}

void AmbrelWindow::helpSupportReportClicked()
{
    helpCommands()->helpSupportReportClicked();
}

void AmbrelWindow::helpHomePageClicked()
{
    helpCommands()->helpHomePageClicked();
}
