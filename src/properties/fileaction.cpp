#include "properties/fileaction.h"

#include "properties/actionservices.h"

FileAction::FileAction(const QFileInfo &file, QObject *parent, const char *name)
    : Q3Action(parent, name)
    , m_file(file)
{
    setText(file.fileName());
}

FileAction::~FileAction() = default;

void FileAction::open()
{
    ActionServices::mainWindow()->openFile(Path(m_file.absoluteFilePath()), 0);
}

void FileAction::openWithTextEditor()
{
    ActionServices::mainWindow()->openTextFile(
            Path(m_file.absoluteFilePath()), 0, QByteArray(), nullptr, nullptr);
}
