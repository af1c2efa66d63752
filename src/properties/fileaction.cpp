/*
 * Both slots hand the stored file's absolute path to the main window service, one through
 * openFile() and one through openTextFile(), and neither returns a result to the caller.
 */
#include "properties/fileaction.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

FileAction::FileAction(const QFileInfo &file, QObject *parent, const char *name)
    : Q3Action(parent, name)
    , m_file(file)
{
    setText(file.fileName());
}

FileAction::~FileAction() = default;

void FileAction::open()
{
    Service<MainWindowInterface>::get().openFile(Path(m_file.absoluteFilePath()), 0);
}

void FileAction::openWithTextEditor()
{
    Service<MainWindowInterface>::get().openTextFile(
            Path(m_file.absoluteFilePath()), 0, QByteArray(), nullptr, nullptr);
}
