// The names of the backups a save keeps, apart from the save itself so that the find in files
// engine can pass over them without the rest of the file writing.
#include "editcore/documentfile.h"

namespace DocumentFile {

QString backupFileName(const QString &path, int generation)
{
    if (generation <= 1)
        return path + QLatin1String(".bak");
    return path + QLatin1String(".bak.") + QString::number(generation);
}

bool isBackupFileName(const QString &path)
{
    if (path.endsWith(QLatin1String(".bak")))
        return path.size() > 4;
    const int mark = path.lastIndexOf(QLatin1String(".bak."));
    if (mark <= 0)
        return false;
    bool number = false;
    return path.midRef(mark + 5).toInt(&number) >= 2 && number;
}

} // namespace DocumentFile
