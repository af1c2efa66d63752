/*
 * Keeps numbered older copies of a file by renaming them upwards and then giving the present
 * content the first backup name, by hard link or else by copy. The number kept is one process-wide
 * value, read afresh by each rotation.
 */
#include "editcore/filebackups.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace FileBackups {

namespace {

int &generationCount()
{
    static int count = 1;
    return count;
}

} // namespace

int generations()
{
    return generationCount();
}

void setGenerations(int count)
{
    generationCount() = qMax(count, 0);
}

QString fileName(const QString &path, int generation)
{
    if (generation <= 1)
        return path + QLatin1String(".bak");
    return path + QLatin1String(".bak.") + QString::number(generation);
}

bool rotate(const QString &path, QString *error)
{
    const int count = generations();
    const QFileInfo file(path);
    if (count <= 0 || !file.exists())
        return true;
    QFile::remove(fileName(path, count));
    // Goes from the oldest down, so each target name is already free; QFile::rename does not
    // overwrite. With count 3, ".bak.2" becomes ".bak.3", then ".bak" becomes ".bak.2".
    for (int k = count - 1; k >= 1; --k) {
        if (QFileInfo::exists(fileName(path, k)))
            QFile::rename(fileName(path, k), fileName(path, k + 1));
    }
    const QString first = fileName(path, 1);
    // A symbolic link's backup holds what it points at.
    const QString content = file.isSymLink() ? file.canonicalFilePath() : path;
    if (::link(QFile::encodeName(content).constData(), QFile::encodeName(first).constData()) == 0) {
        return true;
    }
    // Saved at once, because the copy below may change errno.
    const int linkError = errno;
    if (QFile::copy(content, first))
        return true;
    *error = QStringLiteral("%1 could not be made: %2")
                     .arg(first, QString::fromLocal8Bit(std::strerror(linkError)));
    return false;
}

} // namespace FileBackups
