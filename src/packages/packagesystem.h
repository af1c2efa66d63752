#pragma once

#include "packages/packagesystempackagelist.h"

#include <QObject>
#include <QString>
#include <QStringList>

struct DownloadInfo;
class QUrl;
class PackageSystemPackageInfo;

// The environment's package service: where packages live, the records of every installed and
// available package, and the installation of package archives. The list is rebuilt on every
// refresh and announced with packageListChanged(); records handed out before must not be used
// after that signal. Everything runs on the GUI thread.
class PackageSystem : public QObject
{
    Q_OBJECT

public:
    // Installed descriptions lie in root + "/packages", downloaded lists in root +
    // "/downloads".
    explicit PackageSystem(const QString &packagesRoot, QObject *parent = nullptr);
    ~PackageSystem() override;

    // The address used when the package server option is empty.
    static const char defaultServer[];
    // The option texts the service reads (user settings).
    static const char autoCheckOption[];
    static const char serverOption[];
    static const char lastFolderOption[];
    static const char globalMacrosOption[];

    QString packagesRoot() const { return m_root; }
    PackageSystemPackageList &packageList() { return m_list; }
    // The server base with its system macros expanded, or the built-in one.
    QString serverBase() const;

    // Rebuilds the list from the installed descriptions, then from the server's list: a new
    // download when force is set or the automatic check is on (the error signal of the
    // download goes to errorMember of errorReceiver when both are given), else the copy kept
    // from the last download.
    void refresh(bool force, QObject *errorReceiver = nullptr, const char *errorMember = nullptr);
    // Reads one description or list file into the list; false when it cannot be read.
    bool loadPackageList(const QString &file, bool installed);

    // Installs one archive; true when the installation ran to its end. name is written into
    // a description without a name and otherwise receives the description's name. Nothing is
    // changed on disk unless every file could be put in place.
    bool installPackageFile(const QString &archivePath, QString &name, bool showNote);
    // Checks a downloaded archive against the digests the package list gave for the record
    // (SHA-256 when offered, and MD5), then installs it. A missing or wrong digest refuses
    // the archive with a message, before anything is installed.
    bool installDownloadedPackage(const PackageSystemPackageInfo &record,
                                  const QString &archivePath,
                                  QString &name,
                                  bool showNote);
    // Empty when the file matches the record's digests, else why not.
    static QString verifyDownloadedPackage(const PackageSystemPackageInfo &record,
                                           const QString &archivePath);
    // Lets the user pick package files and installs each.
    void installPackageFiles();
    // Removes an installed package's files (its description among them) and the folders
    // that are left empty, never the installation directory or anything above it; a
    // recorded name that would lead out of it is not followed. Returns what could not be
    // removed.
    QStringList removePackage(const QString &name);

    // The package page at a "dynamic://packages/..." address: its body is appended to body and
    // its title (plain text) set; both stay as they are when the address names no page or a
    // package the list does not hold. Texts from package descriptions come out escaped.
    void getDynamicPage(const QUrl &address, QString &body, QString &title);

    // Whether an installation is running (its questions run nested event loops).
    bool isInstalling() const { return m_installing; }

signals:
    void packageListChanged();
    void packageInstalled(PackageSystemPackageInfo *record);
    void packageRemoved(PackageSystemPackageInfo *record);
    void documentedFileInstalled(PackageSystemPackageInfo *record,
                                 const QString &address,
                                 const QString &title,
                                 const QString &group);
    void progress(int total, int done);

public slots:
    void refreshPackageList();
    void downloadFinished(const DownloadInfo &info);

private:
    struct Installation;
    bool install(Installation &run);
    void reportFailure(const QString &text);

    QString m_root;
    PackageSystemPackageList m_list;
    bool m_installing = false;
};

// The package service of the running environment, or null: set by the environment's start-up
// while it runs.
extern PackageSystem *packageSystem;
