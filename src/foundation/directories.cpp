/*
 * Answers from three sources: an installation root recorded by the program, the environment, and
 * the platform's user folders. setApplicationPaths has to run before installDirectory can give a
 * root. The getters for single user folders go through specialFolderPath, so a folder the system
 * does not name reaches their callers as empty text.
 */
#include "foundation/directories.h"

#include "foundation/path.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

Path &installationRoot()
{
    // Built on first use, so it is ready whichever source file's statics are initialized first.
    // The reference returned lets setApplicationPaths replace the value.
    static Path root;
    return root;
}

} // namespace

QString executablePath()
{
    return Platform::executableFile();
}

void setApplicationPaths(const QString &executable, unsigned levels)
{
    QDir directory = QFileInfo(executable).absoluteDir();
    for (unsigned i = 0; i < levels; ++i)
        directory.cdUp(); // at the root it stays where it is
    // The steps up go by name and links are resolved only afterwards. /opt/app/bin/tool with
    // levels 1 gives /opt/app, or the folder that link leads to.
    installationRoot() = Path(directory.canonicalPath());
}

QString installDirectory()
{
    return installationRoot().toString();
}

QString environmentValue(const QString &name, const QString &defaultValue)
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return defaultValue;
    return qEnvironmentVariable(key.constData());
}

QString tempDirectory()
{
    for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
        // A variable set to empty text falls through to the next: an empty TMP with TEMP=/var/tmp
        // gives /var/tmp.
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    // An empty TMPDIR counts as unset: temporary names must never land at the root.
    return QStringLiteral("/tmp");
}

QString specialFolderPath(int folder)
{
    QString path;
    switch (folder) {
    case SpecialFolderDocuments:
        path = Platform::userFolder(Platform::UserFolder::Documents);
        break;
    case SpecialFolderDesktop:
        path = Platform::userFolder(Platform::UserFolder::Desktop);
        break;
    case SpecialFolderLocalAppData:
        path = Platform::userFolder(Platform::UserFolder::LocalAppData);
        break;
    case SpecialFolderHome:
        path = Platform::userFolder(Platform::UserFolder::Home);
        break;
    default:
        return QString();
    }
    // Empty has to stay empty, as localAppDataPath tests for it.
    return path.isEmpty() ? QString() : toNativeSeparators(path);
}

QString desktopDirectory()
{
    return specialFolderPath(SpecialFolderDesktop);
}

QString documentsDirectory()
{
    return specialFolderPath(SpecialFolderDocuments);
}

QString homeDirectory()
{
    return specialFolderPath(SpecialFolderHome);
}

QString localAppDataDirectory()
{
    return specialFolderPath(SpecialFolderLocalAppData);
}

QString localAppDataPath(const QString &name)
{
    const QString directory = localAppDataDirectory();
    // Without the folder the name alone would put per-user data at the root.
    if (directory.isEmpty())
        return QString();
    // Only the text is joined; the folder is not created here.
    return directory + QLatin1Char('/') + name;
}
