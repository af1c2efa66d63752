/*
 * Turns a file or a link's location into a key and looks up the document type registered under it.
 * The table shares ownership of the types and hands out plain pointers.
 */
#include "mainwindow/filetypes.h"

#include "foundation/xml/xmldocument.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

void FileTypeTable::add(const QStringList &keys, const std::shared_ptr<FileType> &type)
{
    for (const QString &key : keys) {
        if (!key.isEmpty() && !m_types.contains(key))
            m_types.insert(key, type);
    }
}

FileType *FileTypeTable::find(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    // A missing key yields an empty shared pointer, so the answer is null.
    return m_types.value(key).get();
}

QString FileTypeTable::keyFor(const Path &file)
{
    const QString extension = file.extension(false).toLower();
    // Only this extension makes the file be opened and read.
    if (extension == QLatin1String("xml")) {
        const QByteArray doctype = XMLDocument::doctypeOfFile(file.toString());
        if (!doctype.isEmpty())
            return QString::fromLatin1(doctype);
    }
    return extension;
}

QPixmap FileTypeTable::pictureFor(const Path &file) const
{
    const FileType *type = fileTypeFor(file);
    return type && !type->pixmap().isNull() ? type->pixmap() : *documentPixmap();
}

FileType *FileTypeTable::fileTypeForLocation(const QString &location) const
{
    if (QDir::isAbsolutePath(location))
        return fileTypeFor(Path(location));
    const QUrl address(location);
    if (address.isLocalFile() && QDir::isAbsolutePath(address.toLocalFile()))
        return fileTypeFor(Path(address.toLocalFile()));
    // QUrl::path() leaves out query and fragment, so "page.HTML?x=1" gives the key "html".
    return find(QFileInfo(address.path()).suffix().toLower());
}
