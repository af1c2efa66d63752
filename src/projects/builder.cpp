#include "projects/builder.h"

#include "foundation/fileutils.h"

#include <QFileInfo>

void Builder::recordInputs(const QString &recordFile,
                           const QStringList &arguments,
                           const QString &madeFile)
{
    // A record without the file it describes would call an old file current.
    if (recordFile.isEmpty() || !QFileInfo(madeFile).isFile())
        return;
    // The record gets a file of its own: a link, a FIFO or a device in its place is replaced,
    // never written through or opened.
    if (!saveFileWhole(recordFile, recordText(arguments))) {
        // Without a record the next build links again: nothing is lost but time.
        removeFile(recordFile);
    }
}
