// The device-tree command of the explorer: the compiled tree in the editor dialog, the user's
// changes into the overlay file.

#include "explorer/dtseditdialog.h"
#include "explorer/projectwindow.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFileInfo>

void ProjectWindow::editDTSFile()
{
    if (dtsCompiledFileName.isEmpty())
        return;
    constexpr qint64 largestTree = 64 * 1024 * 1024;
    QByteArray tree;
    if (readRegularFile(dtsCompiledFileName, largestTree, tree) != FileReadResult::Read)
        return;
    QByteArray overlayBytes;
    if (dtsOverlayFileName.isEmpty()
        || readRegularFile(dtsOverlayFileName, largestTree, overlayBytes) != FileReadResult::Read)
        overlayBytes.clear();
    QString overlay = QString::fromLatin1(overlayBytes);
    const QString header = DTSEditDialog::headerText();
    if (overlay.startsWith(header))
        overlay = overlay.mid(header.size() + 1);

    DTSEditDialog dialog(
            Service<MainWindowInterface>::get().window(), QString::fromLatin1(tree), overlay);
    if (dialog.exec() != QDialog::Accepted || dtsOverlayFileName.isEmpty())
        return;
    const QByteArray text = (header + QLatin1Char('\n') + dialog.overlayText()).toLatin1();
    if (!saveFileWhole(dtsOverlayFileName, text)) {
        emit warning(QStringLiteral("Could not write ") + dtsOverlayFileName);
        return;
    }
    Service<MainWindowInterface>::get().reloadEditor(Path(dtsOverlayFileName));
    postReloadProject();
}
