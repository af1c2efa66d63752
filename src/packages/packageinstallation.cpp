// Installing package archives: PackageSystem::installPackageFile and its helpers.
//
// An installation decides first (members confined to the installation directory, the user's
// answers about newer files), then writes every file it replaces into a staging folder inside
// the installation directory, and only then moves the staged files into place, keeping the
// files they replace until the description is stored. A failure at any point before the end
// puts back what was there, so the installation is as it was or complete.

#include "foundation/archive/packagearchive.h"
#include "foundation/checksums.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "packages/packagedescriptionfile.h"
#include "packages/packageinstalldialogs.h"
#include "packages/packagesmainwindow.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packageversion.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentsettings.h"
#include "properties/stringlistcoding.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// Shared by the family warning and the release warning, so both describe the same OK and Cancel
// choice.
const char incompatibleTail[]
        = "<p>We recommend that you terminate the installation as it is unlikely that the "
          "package will function correctly.</p><p>Click <b>Cancel</b> to cancel the "
          "installation or <b>OK</b> to continue.</p>";

// The member name with "/" separators, or empty when it is no plain relative name: absolute,
// with a drive letter, empty, or with an empty, "." or ".." part.
QString confinedMemberName(const QString &name)
{
    // Turns "docs\a.txt" into "docs/a.txt" and returns an empty text for "/x", "C:x", "a//b",
    // "../x" and also "a/", whose last part is empty. Callers must test for the empty result
    // before joining it to a folder.
    QString normal = name;
    // Comes before the tests, so that "..\x" is split into parts and refused like "../x".
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normal.isEmpty() || normal.startsWith(QLatin1Char('/')) || normal.contains(QChar(0))
        || (normal.size() >= 2 && normal.at(1) == QLatin1Char(':')))
        return QString();
    for (const QString &part : normal.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return normal;
}

// Whether the path, followed through every link of its existing part, stays below the folder.
bool staysBelow(const QString &path, const QString &canonicalFolder)
{
    // Climbs to the nearest part that exists. For "/opt/p/a/b.txt" with no folder a, existing ends
    // as "/opt/p" and rest as "/a/b.txt"; rest then only tells whether the target itself was
    // there. canonicalFolder must already be a canonical path.
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // No parent is left to climb to, so nothing on the path could be resolved.
        if (slash <= 0)
            return false;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    QFileInfo info(existing);
    // A link at the target itself is replaced, not followed.
    if (rest.isEmpty() && info.isSymLink())
        info.setFile(info.absolutePath());
    // canonicalFilePath() gives an empty text when the path cannot be resolved, which counts as
    // outside. The added slash matters: "/opt/pack2/x" starts with "/opt/pack" but does not lie
    // below it.
    const QString resolved = info.canonicalFilePath();
    return !resolved.isEmpty()
           && (resolved == canonicalFolder
               || resolved.startsWith(canonicalFolder + QLatin1Char('/')));
}

// Hexadecimal without padding: 255 becomes "0xff" and 0 becomes "0x0".
QString hexCrc(quint32 crc)
{
    return QStringLiteral("0x") + QString::number(crc, 16);
}

// One member's fate.
struct MemberStep
{
    PackageArchiveFile *member = nullptr;
    QString name;   // with "/" separators
    QString target; // installation directory + "/" + name
    // Keep and KeepNewer both leave the target alone, but a Keep file is recorded as installed and
    // a KeepNewer file is not, so a later removal does not touch it.
    enum Action { Keep, KeepNewer, Write } action = Keep;
    // Empty means there is nothing to move: the member is kept, or writing its copy failed and the
    // user went on.
    QString staged; // the staged copy while it waits to be moved into place
    QString backup; // the replaced file while the installation may still be undone
    // Set once the new file stands at the target. undo() deletes the target only when this is
    // true, as otherwise the file there is not this run's.
    bool placed = false;
};

} // namespace

// The request of one run, handed from installPackageFile() to install().
struct PackageSystem::Installation
{
    QString archivePath;
    // Points at the caller's string and is dereferenced without a test, so it must be set. It
    // brings in a fallback name and takes back the name the package gives itself.
    QString *name = nullptr;
    bool showNote = false;
};

void PackageSystem::reportFailure(const QString &text)
{
    Service<PackageInstallDialogs>::get().messageBox(
            AmbrelMessageBox::Critical,
            Service<PackagesMainWindow>::get().window(),
            QString(),
            QStringLiteral("Installation failed"),
            MessageText::compose(QStringLiteral("Package installation error: %1"), {text}),
            AmbrelDialog::Ok);
}

// Turns every HException of install() into a message and a false result. The caller's name may
// have changed even when the installation fails, because it is set as soon as the description is
// read.
bool PackageSystem::installPackageFile(const QString &archivePath, QString &name, bool showNote)
{
    // The questions of one installation run nested event loops, in which a second request
    // (a file from another instance, a click) could start; it waits for none and is refused.
    if (m_installing) {
        reportFailure(QStringLiteral("another package installation is in progress"));
        return false;
    }
    // Set only after the test above, so a refused request does not clear the flag of the one still
    // running. The guard resets it on every way out, exceptions included.
    m_installing = true;
    const auto done = qScopeGuard([this] { m_installing = false; });
    Installation run;
    run.archivePath = archivePath;
    run.name = &name;
    run.showNote = showNote;
    try {
        return install(run);
    } catch (const HException &e) {
        // The messages are composed from UTF-8 bytes, so file names with other than ASCII letters
        // come out right only when decoded the same way.
        reportFailure(QString::fromUtf8(e.message));
        return false;
    }
}

// Returns false when the user backs out of a question and throws HException for failures. Until
// the loop that moves files in, no existing package file is touched, so the earlier exits have no
// file to restore.
bool PackageSystem::install(Installation &run)
{
    PackageInstallDialogs &dialogs = Service<PackageInstallDialogs>::get();
    QWidget *mainWindow = Service<PackagesMainWindow>::get().window();

    // A damaged or hostile archive fails with a message rather than taking the machine's
    // memory: members are read whole.
    PackageArchive archive;
    PackageArchiveReadLimits limits;
    // The shifts stand for 1048576 members and a member size of 1073741824. They are set before
    // open(), so they already hold when the archive is first read.
    limits.maximumMembers = 1u << 20;
    limits.maximumMemberSize = 1u << 30;
    limits.maximumExpansion = 1000;
    archive.setReadLimits(limits);
    archive.open(run.archivePath);
    // Takes what follows the last dot: "a.b.vez" gives "vez". Without a dot, lastIndexOf() returns
    // -1 and the whole file name is used.
    const QString archiveFileName = QFileInfo(run.archivePath).fileName();
    const QString extension
            = archiveFileName.mid(archiveFileName.lastIndexOf(QLatin1Char('.')) + 1);

    // Without a description nothing says where the members belong or what they are.
    PackageArchiveFile *descriptionMember = archive.findPackageDescription();
    if (!descriptionMember)
        throw HException("the package has no description file (*_package.xml)");
    PackageDescriptionFile description;
    description.load(archive, descriptionMember);
    QDomElement package = description.packageElement();
    if (package.isNull())
        throw HException("the package description has no package element");
    // Cuts off folders written with either separator, so "x/y\foo_package.xml" becomes
    // "foo_package.xml". What is left may still be unusable, which the confinedMemberName() test
    // catches.
    QString descriptionName = descriptionMember->name();
    descriptionName = descriptionName.mid(descriptionName.lastIndexOf(QLatin1Char('/')) + 1);
    descriptionName = descriptionName.mid(descriptionName.lastIndexOf(QLatin1Char('\\')) + 1);
    if (confinedMemberName(descriptionName).isEmpty())
        throw HException("the package description has no usable file name");
    // The description is always stored below the packages root, even when the files go to a
    // directory of their own. Its key in the list of installed files is this same relative path.
    const QString descriptionTarget = QStringLiteral("packages/") + descriptionName;

    // A package without a name takes the caller's; otherwise the package's own name replaces it.
    // From here on *run.name is the name to look up in the package list.
    if (!package.hasAttribute(QStringLiteral("name")))
        package.setAttribute(QStringLiteral("name"), *run.name);
    else
        *run.name = package.attribute(QStringLiteral("name"));

    MacroExpander *expander = MacroExpander::instance();
    QString directory = expander->replaceSystemMacros(
            package.attribute(QStringLiteral("installation_directory")));
    QString globalMacro;
    // A package that names no directory goes below the root, with no question asked and no global
    // macro set.
    if (directory.isEmpty()) {
        directory = m_root;
    } else {
        const QString prompt = package.attribute(QStringLiteral("installation_directory_prompt"));
        // The question appears only if the package supplies a prompt, with its expanded directory
        // as the suggestion. An empty answer means the user cancelled.
        if (!prompt.isEmpty()) {
            const QString chosen = dialogs.chooseDirectory(prompt, directory);
            if (chosen.isEmpty()) {
                dialogs.messageBox(AmbrelMessageBox::Critical,
                                   mainWindow,
                                   QString(),
                                   QStringLiteral("Installation cancelled"),
                                   QStringLiteral("Package installation cancelled."),
                                   AmbrelDialog::Ok);
                return false;
            }
            directory = chosen;
            // Stored as chosen, so that a removal finds the files where they went.
            package.setAttribute(QStringLiteral("installation_directory"), directory);
        }
        // Only remembered here. The macro is set near the end, after the files are in place, so a
        // cancelled or failed run leaves it unchanged.
        globalMacro = package.attribute(QStringLiteral("installation_directory_global_macro_name"));
    }
    if (!package.hasAttribute(QStringLiteral("filetype")))
        package.setAttribute(QStringLiteral("filetype"), extension);

    const QStringList versions = package.attribute(QStringLiteral("kqb_versions"))
                                         .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // True only for OK. Cancel is both the default and the Escape button, so dismissing the box
    // stops the installation.
    const auto warnIncompatible = [&](const QString &text) {
        return dialogs.messageBox(AmbrelMessageBox::Critical,
                                  nullptr,
                                  QStringLiteral("Package Manager"),
                                  QStringLiteral("Installing incompatible package"),
                                  text,
                                  AmbrelDialog::Ok,
                                  AmbrelDialog::Cancel | AmbrelDialog::Default
                                          | AmbrelDialog::Escape)
               == AmbrelDialog::Ok;
    };
    // The attribute is split at colons: the first field is compared with the product family and
    // the second is read as a range of releases.
    if (!versions.isEmpty()) {
        bool numeric = false;
        const int family = versions.first().toInt(&numeric);
        // A first field that is not a number is not compared with the family and raises no
        // warning.
        if (numeric && family != int(productFamilyCode())
            && !warnIncompatible(QStringLiteral("<p>The package you are installing is "
                                                "incompatible with this release of Drevon.</p>")
                                 + QLatin1String(incompatibleTail)))
            return false;
    }
    // Independent of the family test, so a package that fails both makes the user confirm twice.
    if (versions.size() > 1) {
        const PackageVersionRange range = PackageVersionRange::fromString(versions.at(1));
        if (range.excludesCurrentRelease()
            && !warnIncompatible(MessageText::compose(
                    QStringLiteral("<p>The package you are installing is incompatible with this "
                                   "release of Drevon - version %1 is required.</p>")
                            + QLatin1String(incompatibleTail),
                    {range.toString()})))
            return false;
    }

    // Every member must land below the installation directory, before anything is asked.
    if (!QDir().mkpath(directory))
        throw HException("cannot create the installation directory " + directory.toUtf8());
    // Works only for a folder that exists, hence the mkpath() first; an empty path here would make
    // every member look as if it were outside.
    const QString canonicalDirectory = QFileInfo(directory).canonicalFilePath();
    std::vector<MemberStep> steps;
    // A first pass over all members, kept apart from the questions below: one unusable member ends
    // the installation before the user has answered anything.
    for (PackageArchiveFile *member : archive.files()) {
        MemberStep step;
        step.member = member;
        step.name = confinedMemberName(member->name());
        if (step.name.isEmpty())
            throw HException("the package member \"" + member->name().toUtf8()
                             + "\" would be installed outside its installation directory");
        step.target = directory + QLatin1Char('/') + step.name;
        if (!staysBelow(step.target, canonicalDirectory))
            throw HException("the package member \"" + member->name().toUtf8()
                             + "\" would be installed outside its installation directory");
        // A folder in a file's place is never swapped for the file: what it holds would go.
        const QFileInfo existing(step.target);
        // A link to a folder passes this test, since it can be moved aside as a single entry,
        // which leaves the contents behind it alone.
        if (existing.isDir() && !existing.isSymLink())
            throw HException("the package file " + step.target.toUtf8()
                             + " would replace a folder of the same name");
        steps.push_back(step);
    }

    // The user's answers about targets newer than their members.
    enum { Ask, OverwriteAll, KeepAll } remembered = Ask;
    // Decides what happens to each member without writing anything. The file times drive it: equal
    // means the same file, a newer target needs an answer, and an older one is replaced.
    for (MemberStep &step : steps) {
        // Whole seconds are compared, so a difference in the fraction of a second does not make
        // two files differ.
        const qint64 memberTime = step.member->lastModified().toSecsSinceEpoch();
        const qint64 targetTime = fileModificationTime(step.target);
        // Members named like a description are never written from the archive. The edited
        // description is saved separately once the files are in place.
        if (step.target.endsWith(QLatin1String("_package.xml")) || memberTime == targetTime) {
            step.action = MemberStep::Keep;
        } else if (targetTime > memberTime) {
            // A remembered KeepAll leaves this false and skips the question. After "yes to all" on
            // the first newer file, later ones arrive here with OverwriteAll and are written
            // without asking.
            bool overwrite = remembered == OverwriteAll;
            if (remembered == Ask) {
                const int answer = dialogs.askOverwrite(
                        QStringLiteral("Install Package"),
                        MessageText::compose(QStringLiteral("<p>The file <i>%1</i> exists and is "
                                                            "dated later than package file.</p>"
                                                            "<p>Do you want to overwrite this "
                                                            "file?</p>"),
                                             {step.target}));
                if (answer == AmbrelCheckMessageBox::Yes || answer == AmbrelCheckMessageBox::YesAll)
                    overwrite = true;
                else if (answer != AmbrelCheckMessageBox::No
                         && answer != AmbrelCheckMessageBox::NoAll) {
                    dialogs.messageBox(AmbrelMessageBox::Critical,
                                       mainWindow,
                                       QString(),
                                       QStringLiteral("Package installation cancelled"),
                                       QStringLiteral("The package installation was cancelled."),
                                       AmbrelDialog::Ok);
                    return false;
                }
                if (answer == AmbrelCheckMessageBox::YesAll)
                    remembered = OverwriteAll;
                else if (answer == AmbrelCheckMessageBox::NoAll)
                    remembered = KeepAll;
            }
            // A newer file that is kept must not become Keep, or it would be recorded as installed
            // and taken away by a later removal.
            step.action = overwrite ? MemberStep::Write : MemberStep::KeepNewer;
        } else {
            step.action = MemberStep::Write;
        }
    }

    // Staging: the new files are written beside their places, on the same file system, so
    // that moving them in cannot fail for want of space.
    QTemporaryDir staging(directory + QStringLiteral("/.installing-XXXXXX"));
    // The folder and all it holds are deleted when staging goes out of scope. After success that
    // disposes of the replaced files; after a failure undo() must have moved them back before that
    // happens.
    if (!staging.isValid())
        throw HException("cannot create a staging folder in " + directory.toUtf8());
    // Maps names relative to the installation directory to checksums. It becomes the
    // installed_file entries of the stored description, so anything left out here is unknown to a
    // later removal.
    QMap<QString, quint32> installedFiles;
    const int total = int(steps.size());
    for (int i = 0; i < total; ++i) {
        MemberStep &step = steps[size_t(i)];
        if (step.action == MemberStep::Write) {
            const QByteArray bytes = archive.readFile(step.member);
            // Named by the member's index, so the staging folder needs no subfolders and "a/x" and
            // "b/x" do not collide. The replaced files share the folder under a "replaced-"
            // prefix.
            step.staged = staging.filePath(QString::number(i));
            QFile file(step.staged);
            bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                           && file.flush();
            // The member's time is kept so that installing the same package again finds equal
            // times and skips the file. It is set after the flush, as a later write would change
            // it again.
            written = written
                      && file.setFileTime(step.member->lastModified(),
                                          QFileDevice::FileModificationTime);
            file.close();
            // Closing can itself report a write error, so the state is read again afterwards.
            written = written && file.error() == QFileDevice::NoError;
            // The write bits are cleared last, once nothing more has to be written. The
            // permissions travel with the file when it is renamed into place.
            if (written && step.member->isReadOnly())
                written = file.setPermissions(file.permissions()
                                              & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                  | QFileDevice::WriteGroup
                                                  | QFileDevice::WriteOther));
            if (written) {
                installedFiles.insert(
                        step.name,
                        crc32(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()));
            } else {
                // A partial copy must not be moved in, and the cleared path makes the loop below
                // pass over this member.
                QFile::remove(step.staged);
                step.staged.clear();
                const int answer = dialogs.messageBox(
                        AmbrelMessageBox::Critical,
                        mainWindow,
                        QString(),
                        QStringLiteral("Package installation error"),
                        MessageText::compose(QStringLiteral("Cannot create %1 for writing."),
                                             {step.target}),
                        AmbrelDialog::Ok,
                        AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
                // Nothing has been moved yet, so cancelling here needs no undo; the staging folder
                // removes what was written.
                if (answer != AmbrelDialog::Ok)
                    return false;
                // Skipped: the file the package names is not there, so it is not recorded.
            }
        } else if (step.action == MemberStep::Keep
                   && !step.name.endsWith(QLatin1String("_package.xml"))
                   && QFileInfo(step.target).isFile()) {
            // The same file as the package's: recorded as installed. A newer file the user
            // kept is the user's, and removal must not take it.
            quint32 crc = 0;
            // A file that cannot be read is still recorded, with 0 for its checksum. Removal does
            // not compare checksums, so it still finds the file.
            if (!fileCrc32(Path(step.target), crc))
                crc = 0;
            installedFiles.insert(step.name, crc);
        }
        // Counts members that were kept or skipped too, so the progress reaches the total.
        emit progress(total, i + 1);
    }

    // Files of the version installed before that this one does not hold: unchanged ones go
    // once this installation is in place; ones the user changed stay, and the new description
    // records them so that a removal still finds them.
    QList<QPair<QString, QString>> leftovers; // file, canonical folder it lies below
    // Only a package that is really installed has files to leave behind; a listed one has a null
    // installedVersion.
    if (const PackageSystemPackageInfo *old = m_list.findPackage(*run.name);
        old && !old->installedVersion.isNull()) {
        const QString oldDirectory
                = old->installationDirectory.isEmpty()
                          ? m_root
                          : expander->replaceSystemMacros(old->installationDirectory);
        const QString canonicalOld = QFileInfo(oldDirectory).canonicalFilePath();
        // Canonical paths are compared, so two spellings of one folder count as the same. If the
        // old folder is gone its path is empty and the result is false.
        const bool sameDirectory = canonicalOld == canonicalDirectory;
        QSet<QString> members;
        for (const MemberStep &step : steps)
            members.insert(step.name);
        for (auto it = old->installedFiles.cbegin(); it != old->installedFiles.cend(); ++it) {
            const bool isDescription = it.key().endsWith(QLatin1String("_package.xml"));
            const QString relative = confinedMemberName(it.key());
            // Descriptions lie below the packages root and all other files below the package's own
            // directory, so each kind is checked against its own base.
            const QString base = isDescription ? m_root : oldDirectory;
            const QString canonicalBase = QFileInfo(base).canonicalFilePath();
            // Passes over unusable names, a missing base folder, the description that is about to
            // be rewritten and files the new version holds in the same place. After a change of
            // directory, a file of equal name is a different file and can be left over.
            if (relative.isEmpty() || canonicalBase.isEmpty()
                || (isDescription ? it.key() == descriptionTarget
                                  : sameDirectory && members.contains(relative)))
                continue;
            const QString file = base + QLatin1Char('/') + relative;
            if (!staysBelow(file, canonicalBase) || !QFileInfo(file).isFile())
                continue;
            quint32 crc = 0;
            // Old descriptions are recorded with 0 instead of a real checksum, so they go without
            // a comparison. Other files go only if unchanged. A changed one keeps its old checksum
            // in the new record and so still shows as modified, but only if the directory is the
            // same, because names are relative to it.
            if (isDescription || (fileCrc32(Path(file), crc) && crc == it.value()))
                leftovers.append({file, canonicalBase});
            else if (sameDirectory)
                installedFiles.insert(relative, it.value());
        }
    }

    // The description as it will be stored: only the files this installation put or found in
    // place, whatever the archive's own copy listed.
    installedFiles.insert(descriptionTarget, 0);
    for (QDomElement old = package.firstChildElement(QStringLiteral("installed_file"));
         !old.isNull();) {
        // The next element is fetched before the removal, since a removed node no longer has
        // siblings to follow.
        const QDomElement next = old.nextSiblingElement(QStringLiteral("installed_file"));
        package.removeChild(old);
        old = next;
    }
    // QDom values are handles on a shared tree, not copies, and new elements have to be created by
    // the document they are added to.
    QDomDocument document = description.document();
    for (auto it = installedFiles.cbegin(); it != installedFiles.cend(); ++it) {
        QDomElement entry = document.createElement(QStringLiteral("installed_file"));
        entry.setAttribute(QStringLiteral("file_name"), it.key());
        entry.setAttribute(QStringLiteral("crc32"), hexCrc(it.value()));
        package.appendChild(entry);
    }

    // Moving in: every replaced file is kept aside until the description is stored.
    const auto undo = [&steps] {
        // Goes backwards because one target may occur twice. If members 0 and 1 share a name, the
        // backup of 1 is the file of 0, and only undoing 1 before 0 ends with the original.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            // The new file has to go first: QFile::rename() does not overwrite an existing file,
            // so the backup could not return.
            if (it->placed)
                QFile::remove(it->target);
            if (!it->backup.isEmpty())
                QFile::rename(it->backup, it->target);
        }
    };
    try {
        for (int i = 0; i < total; ++i) {
            MemberStep &step = steps[size_t(i)];
            if (step.staged.isEmpty())
                continue;
            if (!QDir().mkpath(QFileInfo(step.target).absolutePath()))
                throw HException("cannot create the folder of " + step.target.toUtf8());
            // exists() follows links and is false for a link whose target is missing, so such a
            // link is tested for separately; it would block the rename too.
            if (QFileInfo(step.target).exists() || QFileInfo(step.target).isSymLink()) {
                const QString aside = staging.filePath(QStringLiteral("replaced-%1").arg(i));
                if (!QFile::rename(step.target, aside))
                    throw HException("cannot replace " + step.target.toUtf8());
                // Noted at once after the rename. If the next step throws, undo() already knows
                // where the old file went.
                step.backup = aside;
            }
            if (!QFile::rename(step.staged, step.target))
                throw HException("cannot move " + step.target.toUtf8() + " into place");
            step.placed = true;
        }
        const QString stored = m_root + QLatin1Char('/') + descriptionTarget;
        if (!QDir().mkpath(QFileInfo(stored).absolutePath()))
            throw HException("cannot create the folder of " + stored.toUtf8());
        // The last step that can undo the installation. Once the description is stored, it and the
        // files agree, and what follows is only tidying and bookkeeping.
        description.save(stored, true);
    } catch (const HException &) {
        undo();
        throw;
    }

    // Runs only after the new version is complete. A leftover that cannot be deleted is passed
    // over and does not make the installation fail.
    for (const auto &[file, base] : std::as_const(leftovers)) {
        if (!removeFile(file))
            continue;
        // Folders it leaves empty go too, up to the one it lies below.
        QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
        // Climbs as long as folders are empty, counting hidden files too. From "/opt/p/a/b" with
        // base "/opt/p" it removes b, then a, and stops at the base, which does not start with
        // "/opt/p/".
        while (folder.startsWith(base + QLatin1Char('/'))
               && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                       | QDir::NoDotAndDotDot)
               && QDir().rmdir(folder))
            folder = QFileInfo(folder).absolutePath();
    }

    if (!globalMacro.isEmpty()) {
        expander->setGlobalMacro(globalMacro, directory);
        // The setting holds the complete macro table as "name=value" texts, so all macros are
        // written again and not just the new one. Without environment settings the macro is set in
        // the expander but not stored here.
        QStringList texts;
        const MacroExpander::Table macros = expander->globalMacros();
        for (auto it = macros.cbegin(); it != macros.cend(); ++it)
            texts << it.key().trimmed() + QLatin1Char('=') + it.value();
        if (environmentSettings)
            environmentSettings->setUserSetting(QLatin1String(globalMacrosOption),
                                                encodeStringList(texts));
    }

    // The list is updated from the same document that was saved, so the record and the stored
    // description agree.
    PackageSystemPackageInfo *record = m_list.readPackages(document, true, true, true);
    emit packageInstalled(record);
    if (run.showNote) {
        Service<PackagesMainWindow>::get().showNote(
                QStringLiteral("Installed package '%1'").arg(*run.name));
    }
    return true;
}

// Deletes the recorded files without comparing checksums, so files the user changed go as well.
// Returns what could not be removed; an empty list means success, but also that the package was
// not installed.
QStringList PackageSystem::removePackage(const QString &name)
{
    QStringList failures;
    PackageSystemPackageInfo *record = m_list.findPackage(name);
    if (!record || record->installedVersion.isNull())
        return failures;
    // A package installed without a directory of its own lies below the packages folder.
    const QString directory = record->installationDirectory.isEmpty()
                                      ? m_root
                                      : MacroExpander::instance()->replaceSystemMacros(
                                              record->installationDirectory);
    struct Folder
    {
        QString path;
        QString base;
    };
    QList<Folder> folders;
    // The record is settled before any signal: a receiver may refresh the list, and the
    // record with it.
    const QMap<QString, quint32> files = record->installedFiles;
    // The files were copied just before because they are cleared here. The pointer is then set to
    // null, as the record it refers to may not survive the signals below.
    record->installedVersion = PackageVersion();
    record->installedFiles.clear();
    record = nullptr;
    const int total = int(files.size());
    int number = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        ++number;
        const QString base = it.key().endsWith(QLatin1String("_package.xml")) ? m_root : directory;
        const QString relative = confinedMemberName(it.key());
        const QString canonicalBase = QFileInfo(base).canonicalFilePath();
        const QString file = base + QLatin1Char('/') + relative;
        // An entry that does not resolve to a place below its base is left alone and reported
        // under its recorded name. If the base folder itself is gone, every entry below it is
        // reported this way.
        if (relative.isEmpty() || base.isEmpty() || canonicalBase.isEmpty()
            || !staysBelow(file, canonicalBase)) {
            failures << it.key();
        } else {
            const QString folder = QFileInfo(file).absolutePath();
            // Each folder is noted once, even when its file was already missing, so that empty
            // folders are still cleared away.
            bool known = false;
            for (const Folder &f : qAsConst(folders))
                known |= f.path == folder;
            if (!known)
                folders.append({folder, canonicalBase});
            const QFileInfo info(file);
            // A file that is already gone is no failure. The link test covers links whose target
            // is missing, for which exists() is false.
            if ((info.exists() || info.isSymLink()) && !removeFile(file))
                failures << file;
        }
        emit progress(total, number);
    }
    // Empty folders go, up to the installation directory (or packages folder), which stays.
    for (const Folder &folder : qAsConst(folders)) {
        // The order of the folders does not matter. If "a" comes before "a/b" it is not empty yet
        // and stays, then goes when the climb from "a/b" reaches it. A folder already removed
        // gives an empty path and is passed over.
        QString path = QFileInfo(folder.path).canonicalFilePath();
        while (!path.isEmpty() && path.startsWith(folder.base + QLatin1Char('/'))
               && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                     | QDir::NoDotAndDotDot)
               && QDir().rmdir(path))
            path = QFileInfo(path).absolutePath();
    }
    // Looked up again because a receiver of progress() may have refreshed the list; if the package
    // is no longer there, no signal is sent.
    if (PackageSystemPackageInfo *removed = m_list.findPackage(name))
        emit packageRemoved(removed);
    return failures;
}

// Compares the files on disk with the checksums recorded at installation. Missing and unreadable
// files are not listed, so an empty result does not prove the installation complete.
QStringList PackageSystemPackageInfo::modifiedFiles() const
{
    QStringList modified;
    const QString directory
            = MacroExpander::instance()->replaceSystemMacros(installationDirectoryText());
    const QString canonicalDirectory = QFileInfo(directory).canonicalFilePath();
    if (canonicalDirectory.isEmpty())
        return modified;
    for (auto it = installedFiles.cbegin(); it != installedFiles.cend(); ++it) {
        // Descriptions are recorded with 0 and lie below another folder, so a comparison would
        // mean nothing.
        if (it.key().endsWith(QLatin1String("_package.xml")))
            continue;
        const QString relative = confinedMemberName(it.key());
        const QString file = directory + QLatin1Char('/') + relative;
        if (relative.isEmpty() || !QFileInfo(file).isFile()
            || !staysBelow(file, canonicalDirectory))
            continue;
        quint32 crc = 0;
        if (fileCrc32(Path(file), crc) && crc != it.value())
            modified << it.key();
    }
    return modified;
}

// Returns an empty text when the file matches, otherwise the reason as a text for the user. Every
// checksum the record gives has to match; one alone is enough if the other is absent.
QString PackageSystem::verifyDownloadedPackage(const PackageSystemPackageInfo &record,
                                               const QString &archivePath)
{
    // toHex() writes lower-case digits, so the listed value is brought to the same form before it
    // is compared.
    const QString md5 = record.md5.trimmed().toLower();
    const QString sha256 = record.sha256.trimmed().toLower();
    // With nothing to compare against, the file is refused instead of being accepted unchecked.
    if (md5.isEmpty() && sha256.isEmpty())
        return QStringLiteral("the package list gives no checksum for %1").arg(record.name);
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(archivePath);
    QCryptographicHash md5Hash(QCryptographicHash::Md5);
    QCryptographicHash sha256Hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        // Pieces of 1048576 bytes feed both hashes, so the file is read once and never held in
        // memory as a whole.
        const QByteArray piece = file.read(1 << 20);
        // An empty piece with an error means the reading broke off; going on could repeat the
        // failing read without ever reaching the end.
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read %1").arg(archivePath);
        md5Hash.addData(piece);
        sha256Hash.addData(piece);
    }
    if (!sha256.isEmpty() && QString::fromLatin1(sha256Hash.result().toHex()) != sha256)
        return QStringLiteral("%1 does not match its SHA-256 checksum").arg(archivePath);
    if (!md5.isEmpty() && QString::fromLatin1(md5Hash.result().toHex()) != md5)
        return QStringLiteral("%1 does not match its MD5 checksum").arg(archivePath);
    return QString();
}

// Puts the checksum test in front of installPackageFile(). A mismatch is reported here and the
// archive is not opened, so the caller's name stays as it was.
bool PackageSystem::installDownloadedPackage(const PackageSystemPackageInfo &record,
                                             const QString &archivePath,
                                             QString &name,
                                             bool showNote)
{
    const QString problem = verifyDownloadedPackage(record, archivePath);
    if (!problem.isEmpty()) {
        reportFailure(problem);
        return false;
    }
    return installPackageFile(archivePath, name, showNote);
}

void PackageSystem::installPackageFiles()
{
    PackagesMainWindow &mainWindow = Service<PackagesMainWindow>::get();
    const QString start
            = environmentSettings
                      ? environmentSettings->userSetting(QLatin1String(lastFolderOption))
                      : QString();
    const QStringList files
            = Service<PackageInstallDialogs>::get().choosePackageFiles(mainWindow.window(), start);
    if (files.isEmpty())
        return;
    // The folder is remembered before anything is installed, so the next dialog opens there even
    // if every package fails.
    if (environmentSettings) {
        environmentSettings->setUserSetting(QLatin1String(lastFolderOption),
                                            QFileInfo(files.first()).absolutePath());
    }
    QStringList failed;
    for (const QString &file : files) {
        const QString fileName = QFileInfo(file).fileName();
        // The part before the first dot, "tools" for "tools.1.2.vez", serves as the fallback name.
        // A file name without a dot is used whole, because left() with -1 returns the full text.
        QString name = fileName.left(fileName.indexOf(QLatin1Char('.')));
        // A failure does not stop the rest: installPackageFile() has shown its reason, and the
        // name is collected for the closing note.
        if (!installPackageFile(file, name, true))
            failed << fileName;
    }
    // The note counts what was installed, and names what was not.
    const int installed = int(files.size() - failed.size());
    QString note;
    if (files.size() == 1 && failed.isEmpty()) {
        const QString fileName = QFileInfo(files.first()).fileName();
        // Cuts at the last dot, so "tools.1.2.vez" is shown as "tools.1.2". This is the file's
        // name, which may differ from the name inside the package.
        note = QStringLiteral("Installed package '%1'")
                       .arg(fileName.left(fileName.lastIndexOf(QLatin1Char('.'))));
    } else {
        note = QStringLiteral("Installed %1 packages").arg(installed);
        if (!failed.isEmpty())
            note += QStringLiteral("; not installed: %1").arg(failed.join(QStringLiteral(", ")));
    }
    mainWindow.showNote(note);

    ProjectSystem *projects = ProjectSystem::instance();
    if (projects && projects->hasSolution()) {
        ProjectElement *element = projects->solution();
        element->resolvePath(QStringLiteral("Common"));
        // The path is copied to a string before the solution is closed, because the element
        // belongs to the open solution and should not be used afterwards.
        const QString solution = element->resolvedPath().filePath();
        // If the solution is not closed, it simply stays open and is not opened a second time.
        if (mainWindow.closeSolution(QStringLiteral("Install Package")))
            mainWindow.openSolution(solution);
    }
    mainWindow.viewPackages();
}
