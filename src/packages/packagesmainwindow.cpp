/*
 * Puts up the dialogs of a package installation: picking a folder, picking package files, a
 * general message box and the overwrite question. Each method runs one dialog and hands its answer
 * straight back, so the caller alone decides what a choice or a cancel leads to.
 */
#include "packages/packagesmainwindow.h"

#include "packages/packageinstalldialogs.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStyle>
#include <QWidget>

// A derived adapter's destructor calls this one, so it needs a body although every other member is
// pure.
PackagesMainWindow::~PackagesMainWindow() = default;

PackageInstallDialogs::~PackageInstallDialogs() = default;

QString PackageInstallDialogs::chooseDirectory(const QString &caption, const QString &start)
{
    // A cancelled dialog gives a null string, so callers have to test for empty before they use
    // the result as a path.
    return QFileDialog::getExistingDirectory(nullptr, caption, start, QFileDialog::ShowDirsOnly);
}

QStringList PackageInstallDialogs::choosePackageFiles(QWidget *parent, const QString &start)
{
    // After "All Files", the package filter is the one selected at the start.
    FileDialog dialog(parent);
    dialog.addFilter(QStringLiteral("*.qvPackage;*.qvArchive"),
                     QStringLiteral("Support Package Files"));
    return dialog.getFileNames(true,
                               false,
                               start,
                               QString(),
                               QStringLiteral("Install Target Support Packages"),
                               QStringLiteral("&Install"));
}

int PackageInstallDialogs::messageBox(int level,
                                      QWidget *parent,
                                      const QString &caption,
                                      const QString &heading,
                                      const QString &text,
                                      int button0,
                                      int button1,
                                      int button2)
{
    return AmbrelMessageBox::popup(
            level, parent, caption, heading, text, button0, button1, button2);
}

// Nothing is kept between calls: a caller that gets YesAll or NoAll has to remember it and stop
// asking.
int PackageInstallDialogs::askOverwrite(const QString &caption, const QString &text)
{
    // The picture comes from the application's current style, so a QApplication must exist by now.
    const QPixmap picture
            = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
    AmbrelCheckMessageBox box(nullptr,
                              caption,
                              text,
                              picture,
                              AmbrelCheckMessageBox::Yes | AmbrelCheckMessageBox::YesAll
                                      | AmbrelCheckMessageBox::No | AmbrelCheckMessageBox::NoAll
                                      | AmbrelCheckMessageBox::Cancel,
                              AmbrelCheckMessageBox::Yes);
    return box.exec();
}
