// The device-tree command of the explorer: the compiled tree in the editor dialog, the user's
// changes into the overlay file.

#include "explorer/dtseditdialog.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectwindow.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectsystem.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A device-tree file named by the solution, relative names beside the solution.
QString solutionDeviceTreeFile(const QString &name)
{
    ProjectSystem *system = ProjectSystem::instance();
    // An empty name must come back empty. Joined to the solution's directory it would become the
    // directory's own path, and the isEmpty() tests in editDTSFile() would no longer catch it.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || !system || !system->hasSolution())
        return name;
    return QDir(system->solutionDirectory()).filePath(name);
}

} // namespace

void ProjectWindow::editDTSFile()
{
    const QString compiledFile = solutionDeviceTreeFile(dtsCompiledFileName);
    const QString overlayFile = solutionDeviceTreeFile(dtsOverlayFileName);
    if (compiledFile.isEmpty())
        return;
    constexpr qint64 largestTree = 64 * 1024 * 1024;
    QByteArray tree;
    if (readRegularFile(compiledFile, largestTree, tree) != FileReadResult::Read)
        return;
    QByteArray overlayBytes;
    // An overlay that is unset or cannot be read is no error: the dialog then starts with an empty
    // overlay. The compiled tree, by contrast, is required.
    if (overlayFile.isEmpty()
        || readRegularFile(overlayFile, largestTree, overlayBytes) != FileReadResult::Read)
        overlayBytes.clear();
    QString overlay = QString::fromLatin1(overlayBytes);
    const QString header = DTSEditDialog::headerText();
    // The extra character is the line break written after the header below. Without this step each
    // save would put another header in front of the last.
    if (overlay.startsWith(header))
        overlay = overlay.mid(header.size() + 1);

    DTSEditDialog dialog(
            Service<MainWindowInterface>::get().window(), QString::fromLatin1(tree), overlay);
    // Without an overlay name the dialog still shows the tree, but accepting it saves nothing.
    if (dialog.exec() != QDialog::Accepted || overlayFile.isEmpty())
        return;
    const QByteArray text = (header + QLatin1Char('\n') + dialog.overlayText()).toLatin1();
    if (!saveFileWhole(overlayFile, text)) {
        emit warning(QStringLiteral("Could not write ") + overlayFile);
        return;
    }
    Service<ExplorerMainWindow>::get().reloadEditor(Path(overlayFile));
    postReloadProject();
}
