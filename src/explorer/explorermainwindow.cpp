/*
 * Defines the fallback main window's two file-opening calls, which forward to MainWindowInterface.
 */
#include "explorer/explorermainwindow.h"

#include "widgets/mainwindowinterface.h"

#include <QByteArray>

ExplorerMainWindow::~ExplorerMainWindow() = default;

void NullExplorerMainWindow::openFileWithEditor(const Path &file, const QString &editorKind)
{
    Q_UNUSED(editorKind)
    Service<MainWindowInterface>::get().openFile(file, 0);
}

CodeEdit *NullExplorerMainWindow::openCodeEditor(const Path &file)
{
    Service<MainWindowInterface>::get().openTextFile(file, 0, QByteArray(), nullptr, nullptr);
    // Null even if the call above opened the file.
    return nullptr;
}
