#pragma once

#include <QString>

// Where things are: the running executable, the installation root, the temporary directory
// and the user's special folders.

// Shell folder identifiers understood by specialFolderPath.
enum SpecialFolder {
    SpecialFolderDocuments = 0x05,
    SpecialFolderDesktop = 0x10,
    SpecialFolderLocalAppData = 0x1c,
    SpecialFolderHome = 0x28
};

// The full file name of the running executable.
QString executablePath();
// Records the installation root: the canonical path of the executable's directory moved up by
// levels (never beyond the root).
void setApplicationPaths(const QString &executable, unsigned levels);
// The installation root with '/' separators; empty before setApplicationPaths.
QString installDirectory();
// The variable's value, or defaultValue when it is not set. A variable set to the empty text
// gives the empty text.
QString environmentValue(const QString &name, const QString &defaultValue = QString());
// TMP, else TEMP, else TMPDIR, else "/tmp", as the environment holds it.
QString tempDirectory();
// The current path of the given folder (a SpecialFolder), cleaned, or empty when the system
// names none.
QString specialFolderPath(int folder);
QString desktopDirectory();
QString documentsDirectory();
QString homeDirectory();
QString localAppDataDirectory();
// The named folder in the local application data folder; empty when that folder is unknown.
QString localAppDataPath(const QString &name);
