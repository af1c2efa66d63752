/*
 * Swaps the name of a known build tool for the path of its installed copy, and falls back to the
 * unchanged name whenever a check fails.
 */
#include "build/helperprogram.h"

#include "foundation/directories.h"

#include <QFileInfo>
#include <QStringList>

QString helperProgram(const QString &program)
{
    static const QStringList helpers{QStringLiteral("cp"),
                                     QStringLiteral("xmlcp"),
                                     QStringLiteral("mkhdr"),
                                     QStringLiteral("chmod"),
                                     QStringLiteral("rm")};
    if (!helpers.contains(program))
        return program;
    const QString root = installDirectory();
    if (root.isEmpty())
        return program;
    const QString installed = root + QStringLiteral("/bin/") + program;
    const QFileInfo info(installed);
    // A folder of that name, or a file without execute permission, counts as not installed.
    return info.isFile() && info.isExecutable() ? installed : program;
}
