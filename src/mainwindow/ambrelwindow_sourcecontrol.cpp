// Source control in the main window: the version-control menu with the explorer's commands
// and the provider's extra commands, the pending changes pane, and the two compare tools (text
// files side by side, load files section by section).
#include "mainwindow/ambrelwindow.h"

#include "compat/q3popupmenu.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/hexception.h"
#include "foundation/loadfile/binaryloadfile.h"
#include "foundation/service.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/diff/diffdocument.h"
#include "output/diff/verifydiffdialog.h"
#include "output/outputwindow.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/filedialog.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messagetext.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include <memory>

// The menu is found by its object name, so it must already be in the menu bar when this runs. When
// it isn't there, the pointer stays null and VCSMenuAboutToShow returns at once. Each call that
// finds the menu makes a further connection, and two connections would rebuild the items twice on
// every opening.
void AmbrelWindow::attachSourceControlMenu()
{
    m_sourceControlMenu = menuBar()->findChild<QMenu *>(QStringLiteral("VCSMenu"));
    if (m_sourceControlMenu) {
        connect(m_sourceControlMenu.data(),
                &QMenu::aboutToShow,
                this,
                &AmbrelWindow::VCSMenuAboutToShow);
    }
}

// Rebuilds the changing part of the menu on each opening: the items of the last opening go first,
// then the notice for a solution without source control is put at the top, then the provider's
// commands are added at the end. Whatever is added here must also go into m_xtraItems, or it would
// stay and pile up with every opening.
void AmbrelWindow::VCSMenuAboutToShow()
{
    if (!m_sourceControlMenu)
        return;
    for (QAction *item : qAsConst(m_xtraItems)) {
        m_sourceControlMenu->removeAction(item);
        delete item;
    }
    m_xtraItems.clear();
    ProjectWindow *explorer = ProjectWindow::instance();
    // A solution without source control says so at the top, with the command that mends it.
    if (explorer && explorer->sourceControlOff()) {
        // Read before the new actions go in, so the three land above whatever was at the top, in
        // the order of the list. An empty menu gives null here, and inserting before null appends.
        QAction *first = m_sourceControlMenu->actions().value(0);
        QAction *off
                = new QAction(tr("Source control is off for this solution"), m_sourceControlMenu);
        off->setObjectName(QStringLiteral("source-control-off"));
        // This row only tells the state; disabled, it can't be chosen.
        off->setEnabled(false);
        QAction *choose = new QAction(tr("Set Source Control &Folder..."), m_sourceControlMenu);
        choose->setObjectName(QStringLiteral("set-source-control-folder"));
        connect(choose, &QAction::triggered, explorer, &ProjectWindow::chooseSourceControlFolder);
        QAction *separator = new QAction(m_sourceControlMenu);
        separator->setSeparator(true);
        m_sourceControlMenu->insertActions(first, {off, choose, separator});
        m_xtraItems << off << choose << separator;
    }
    SourceControl &control = SourceControl::instance();
    // The provider is asked for commands only when there is an explorer, it is connected and a
    // client is current. Otherwise an empty list is handed on.
    const bool discovered = explorer && explorer->sourceControlConnected && control.currentClient();
    const QStringList names = m_xtraCommands.aboutToShow(
            discovered, discovered ? control.xtraCommands() : QStringList());
    if (names.isEmpty())
        return;
    // Added only once there are names to follow it, and recorded like the commands so that it
    // disappears with them at the next opening.
    m_xtraItems.append(m_sourceControlMenu->addSeparator());
    for (int index = 0; index < names.size(); ++index) {
        // The provider's names are plain text: an "&" stays a character.
        QString text = names.at(index);
        // The replacement works on the copy, so the list of names is left as it was. "Check & Tag"
        // is passed as "Check && Tag", which the menu draws with one ampersand instead of
        // underlining a letter.
        QAction *item = m_sourceControlMenu->addAction(
                text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("xtra-command"));
        // The index is captured by value, so each row keeps its own position in the list. The
        // choice has to be recorded first, because runXtra takes no argument and reads it back.
        connect(item, &QAction::triggered, this, [this, index] {
            activatedXtra(index);
            runXtra();
        });
        m_xtraItems.append(item);
    }
}

void AmbrelWindow::activatedXtra(int index)
{
    // The row's position is matched against a list fetched from the provider at the click, not the
    // one fetched when the menu opened.
    m_xtraCommands.choose(index, SourceControl::instance().xtraCommands());
}

// Runs the command last recorded by activatedXtra, so that call must come first. The editors are
// refreshed afterwards whatever the command did, as no result is looked at.
void AmbrelWindow::runXtra()
{
    SourceControl::instance().runXtra(m_xtraCommands.chosen());
    Service<ExplorerMainWindow>::get().refreshEditors();
}

void AmbrelWindow::runSourceControlOperation(int operation)
{
    ProjectWindow *explorer = ProjectWindow::instance();
    // Without an explorer the row is null too, so the test below covers both. Its comparison with
    // FileRow depends on the order of the kinds: a kind added after FileRow is refused, one added
    // before it is let through.
    ProjectItem *row = explorer ? explorer->selectedItem() : nullptr;
    // Element rows only: not a property, dependency or output-file row.
    if (!row || !row->element() || row->kind() > ProjectItem::FileRow)
        return;
    explorer->vcsRunOperation(operation, {row});
}

void AmbrelWindow::showPendingChanges()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!m_outputWindow || !explorer || !explorer->pendingChangesWindow)
        return;
    // The pane is chosen by its translated title, ampersand included. The window is shown after
    // that, and focus comes last, when there is a visible pane to receive it.
    m_outputWindow->showPane(tr("&Pending Changes"));
    showWindow(m_outputWindow, true);
    explorer->pendingChangesWindow->setFocus();
}

// Goes straight to the provider side, so unlike the explorer's commands it also works when there
// is no project window.
void AmbrelWindow::showSourceControlLog()
{
    SourceControl::instance().showLog();
}

void AmbrelWindow::configureSourceControl()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->configureSourceControl();
}

void AmbrelWindow::disconnectSourceControl()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->disconnectSourceControl();
}

// Does nothing unless the explorer is connected; the other commands passed on to the explorer test
// only that it exists and leave the rest to it.
void AmbrelWindow::refreshSourceControlStatus()
{
    if (ProjectWindow *explorer = ProjectWindow::instance();
        explorer && explorer->sourceControlConnected)
        explorer->refreshSourceControlStatus();
}

void AmbrelWindow::refreshCurrentSourceControlStatus()
{
    // Asked as after a save: the provider forgets what it knew of the file, its rows ask again.
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectItem *row = explorer ? explorer->selectedItem() : nullptr;
    // A row can only have come from an explorer, so the pointer needs no test of its own here.
    // Rows without a file path are passed over.
    if (row && !row->filePath().isEmpty())
        explorer->fileSaved(row->filePath());
}

void AmbrelWindow::vcsCompare()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->vcsCompare();
}

void AmbrelWindow::vcsMerge()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->vcsMerge();
}

void AmbrelWindow::vcsShowSourceControlExplorer()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->vcsShowSourceControlExplorer();
}

void AmbrelWindow::vcsSwitchBranch()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->vcsSwitchBranch();
}

void AmbrelWindow::toolDiffClicked()
{
    auto *document = new DiffDocument(this, "file-comparison");
    // The document deletes itself when closed and no pointer to it is kept here, so each click
    // opens a separate comparison.
    document->setAttribute(Qt::WA_DeleteOnClose);
    document->setWindowTitle(tr("File Comparison"));
    if (const QPixmap *picture = diffPixmap())
        document->setWindowIcon(*picture);
    connect(document, &DiffDocument::message, m_statusBar, &AmbrelStatusBar::message);
    connect(document, &DiffDocument::note, m_statusBar, &AmbrelStatusBar::note);
    addEditor(document, nullptr);
}

void AmbrelWindow::binaryCompare()
{
    // One chooser for both: the second opens where the first was found.
    FileDialog chooser(this);
    const QString first
            = chooser.getFileName(true, false, QString(), QString(), QString(), QString());
    // An empty name means the chooser was cancelled. Cancelling either one ends the command before
    // a file is opened.
    if (first.isEmpty())
        return;
    const QString second
            = chooser.getFileName(true, false, QString(), QString(), QString(), QString());
    if (second.isEmpty())
        return;
    // Both files are owned outside the try block, so their sections last until the modal dialog
    // has returned. If the second can't be read, the first is still freed on the way out.
    std::unique_ptr<BinaryLoadFile> left;
    std::unique_ptr<BinaryLoadFile> right;
    // An HException from either file or from the dialog ends in the same message box; exceptions
    // of other types pass through to the caller.
    try {
        left = std::make_unique<BinaryLoadFile>(QFile::encodeName(first));
        right = std::make_unique<BinaryLoadFile>(QFile::encodeName(second));
        VerifyDiffDialog dialog(first, left->sections(), second, right->sections(), 8, this);
        dialog.exec();
    } catch (const HException &failure) {
        // A file that cannot be read is reported, not compared.
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                tr("Binary Comparison"),
                                MessageText::escaped(QString::fromLocal8Bit(failure.message)),
                                1);
    }
}
