#include "projects/builder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void Builder::recordInputs(const QString &recordFile,
                           const QStringList &arguments,
                           const QString &madeFile)
{
    // A record without the file it describes would call an old file current.
    if (recordFile.isEmpty() || !QFileInfo(madeFile).isFile())
        return;
    QSaveFile file(recordFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(recordText(arguments)) < 0
        || !file.commit()) {
        // Without a record the next build links again: nothing is lost but time.
        QFile::remove(recordFile);
    }
}
