/*
 * Answers the calls that web pages make on the ambrel script object. A call first has its
 * arguments checked; a bad one is reported through refuse() and ends the call with an empty or
 * false result. Valid calls go on to the main window's JavaScriptAmbrelHost service, the
 * environment settings, the macro expander, the project system or the file system. Reading,
 * listing and changing files is limited to folders the host names, and changes also wait for the
 * user's consent. The object remembers the last browsed folder, the programs the user allowed and
 * the process objects by name.
 */
#include "script/bindings/javascriptambrelobject.h"

#include "compat/q3action.h"
#include "foundation/datetext.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/systeminfo.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "script/bindings/javascriptambrelhost.h"
#include "script/bindings/javascriptprocessobject.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

// The interface's one virtual that is not inline, defined here so that its vtable has a single
// home.
JavaScriptAmbrelHost::~JavaScriptAmbrelHost() = default;

JavaScriptAmbrelObject::JavaScriptAmbrelObject(QObject *parent)
    : QObject(parent)
{}

JavaScriptAmbrelObject::~JavaScriptAmbrelObject() = default;

// Reports a rejected call twice, to the host for the user and as a signal. It does not stop the
// call: the caller must return by itself afterwards.
void JavaScriptAmbrelObject::refuse(const char *method, const QString &reason)
{
    // The two-argument form of arg() fills both places in one pass, so a percent sign in the
    // reason is not taken for a place marker. The format supplies the final period, so reasons are
    // passed without one.
    const QString message = QStringLiteral("A page's call of ambrel.%1 was refused: %2.")
                                    .arg(QLatin1String(method), reason);
    Service<JavaScriptAmbrelHost>::get().refused(message);
    emit callRefused(message);
}

// Accepts a value only if it already is a string. QVariant would convert a number such as 5 to
// "5", so the type is tested before toString(). The output is untouched on refusal.
bool JavaScriptAmbrelObject::text(const char *method, const QVariant &value, QString *out)
{
    if (value.userType() != QMetaType::QString) {
        refuse(method, QStringLiteral("a text was expected"));
        return false;
    }
    *out = value.toString();
    return true;
}

// Catches calls with too many arguments. The script methods take one parameter more than they use,
// and a valid value in it means that the page passed something there.
bool JavaScriptAmbrelObject::fits(const char *method, const QVariant &excess)
{
    if (!excess.isValid())
        return true;
    refuse(method, QStringLiteral("too many arguments"));
    return false;
}

bool JavaScriptAmbrelObject::number(const char *method, const QVariant &value, int *out)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    const int type = value.userType();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Int
                         || type == QMetaType::LongLong || type == QMetaType::UInt;
    // A NaN is the one value that differs from itself and would slip through both range tests. The
    // bounds of a thousand million either way keep the conversion to int from overflowing.
    if (!numeric || !ok || number != number || number < -1e9 || number > 1e9) {
        refuse(method, QStringLiteral("a number was expected"));
        return false;
    }
    *out = int(number);
    return true;
}

namespace {

// Whether the path, its links followed, lies in one of the folders (or is one of them, when
// that is allowed).
bool insideFolders(const QString &path, const QStringList &folders, bool folderItself = false)
{
    // A null character would end the path early in a system call, so the path checked and the path
    // used could differ. A relative path would depend on the current folder of the process.
    if (path.isEmpty() || path.contains(QChar()) || QDir::isRelativePath(path))
        return false;
    // An existing path is compared in its canonical form, with links and ".." resolved. A path
    // that does not exist has no such form, so its cleaned absolute text is used.
    const QFileInfo info(path);
    const QString resolved
            = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (resolved.isEmpty())
        return false;
    for (const QString &folder : folders) {
        // An empty or relative entry in the folder list is skipped and never matches.
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        // The folder is resolved the same way as the path, otherwise a folder reached through a
        // link would not match the canonical path of its own files.
        const QFileInfo folderInfo(folder);
        QString root = folderInfo.exists() ? folderInfo.canonicalFilePath()
                                           : QDir::cleanPath(folderInfo.absoluteFilePath());
        if (root.isEmpty())
            continue;
        if (folderItself && resolved == root)
            return true;
        // The closing slash makes the prefix test respect name borders: with the folder "/work",
        // the root "/work/" matches "/work/a.txt" but not "/workshop/a.txt". A root that already
        // ends in a slash, such as "/", is left alone.
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (resolved.startsWith(root))
            return true;
    }
    return false;
}

} // namespace

// A path equal to a readable folder does not count here; getDirectoryList() calls insideFolders()
// itself to allow that case.
bool JavaScriptAmbrelObject::readable(const QString &path) const
{
    return insideFolders(path, Service<JavaScriptAmbrelHost>::get().readableFolders());
}

// Decides whether a page may create, change or remove what is at the path. The parent folder must
// exist. A listed folder is not writable itself, only what lies below it, unless another listed
// folder contains it.
bool JavaScriptAmbrelObject::writable(const QString &path) const
{
    if (path.isEmpty() || path.contains(QChar()) || QDir::isRelativePath(path))
        return false;
    const QStringList folders = Service<JavaScriptAmbrelHost>::get().writableFolders();
    const QFileInfo info(path);
    const QFileInfo parent(info.absolutePath());
    const QString name = info.fileName();
    // A path with a closing slash has an empty file name and is refused, as are "." and "..",
    // which name no entry of their own in the parent.
    if (!parent.isDir() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    // The place itself (a link is a place of its own), then what an existing link leads to:
    // a link inside may not carry a change outside. A dangling link would.
    if (!insideFolders(parent.canonicalFilePath() + QLatin1Char('/') + name, folders))
        return false;
    if (info.isSymLink() && !info.exists())
        return false;
    // A new file needs no second test, because its resolved parent has already placed it. An
    // existing one is tested again at the place its links lead to.
    return !info.exists() || insideFolders(info.canonicalFilePath(), folders);
}

// The common gate of the calls that change an existing path or write a file. The order matters:
// type, then location, then the question, so the user is not asked about a path that would be
// refused anyway. The file text may be set even when the result is false, so callers use it only
// after true.
bool JavaScriptAmbrelObject::allowedChange(const char *method,
                                           const QVariant &path,
                                           const QString &what,
                                           QString *file)
{
    if (!text(method, path, file))
        return false;
    if (!writable(*file)) {
        refuse(method, QStringLiteral("the path lies outside the folders pages may change"));
        return false;
    }
    return userAllows(what, *file);
}

// Asks about one file operation and waits for the answer. The operation is worded to fit the
// sentence: "remove the file" and "/work/a.txt" give a question about removing that file.
bool JavaScriptAmbrelObject::userAllows(const QString &what, const QString &path)
{
    // No is both the default and the escape button, so pressing Enter or Escape declines. Only an
    // explicit Yes counts as consent.
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Question,
            Service<JavaScriptAmbrelHost>::get().dialogParent(),
            QString(),
            QStringLiteral("Allow the page to change files?"),
            MessageText::compose(QStringLiteral("The page asks to %1 \"%2\"."),
                                 {what, QDir::toNativeSeparators(path)}),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    return answer == AmbrelDialog::Yes;
}

// Only emits a request with the status as an int; closing the window is left to whoever is
// connected to the signal.
void JavaScriptAmbrelObject::closeWindow(const QVariant &status, const QVariant &excess)
{
    int code = 0;
    if (fits("closeWindow", excess) && number("closeWindow", status, &code))
        emit closeWindowRequested(code);
}

QString JavaScriptAmbrelObject::getAmbrelName(const QVariant &excess)
{
    if (!fits("getAmbrelName", excess))
        return QString();
    return QString::fromUtf8(productFullName());
}

QString JavaScriptAmbrelObject::getAmbrelVersion(const QVariant &excess)
{
    if (!fits("getAmbrelVersion", excess))
        return QString();
    return QString::fromUtf8(productVersionText());
}

// Gives an empty text for a refused call, for missing settings and for a name that has no
// environment option, so a page cannot tell these apart by the result.
QString JavaScriptAmbrelObject::getEnvironmentSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("getEnvironmentSetting", excess))
        return QString();
    QString key;
    if (!text("getEnvironmentSetting", name, &key) || !environmentSettings)
        return QString();
    // The cast yields null both for an unknown name and for a value of another class.
    auto *value = dynamic_cast<EnvironmentPropertyValue *>(environmentSettings->valueByName(key));
    return value ? value->value() : QString();
}

// Looks in the user settings, which are kept apart from the options that getEnvironmentSetting()
// reads. A missing settings object gives an empty text.
QString JavaScriptAmbrelObject::getUserSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("getUserSetting", excess))
        return QString();
    QString key;
    if (!text("getUserSetting", name, &key) || !environmentSettings)
        return QString();
    return environmentSettings->userSetting(key);
}

QString JavaScriptAmbrelObject::getSystemMacro(const QVariant &name, const QVariant &excess)
{
    if (!fits("getSystemMacro", excess))
        return QString();
    QString key;
    if (!text("getSystemMacro", name, &key))
        return QString();
    return MacroExpander::instance()->systemMacro(key);
}

QString JavaScriptAmbrelObject::getGlobalMacro(const QVariant &name, const QVariant &excess)
{
    if (!fits("getGlobalMacro", excess))
        return QString();
    QString key;
    if (!text("getGlobalMacro", name, &key))
        return QString();
    return MacroExpander::instance()->globalMacro(key);
}

// The parameter hides the checking method of the same name, hence the explicit this-> in the call
// below.
QString JavaScriptAmbrelObject::replaceMacros(const QVariant &text, const QVariant &excess)
{
    if (!fits("replaceMacros", excess))
        return QString();
    QString value;
    if (!this->text("replaceMacros", text, &value))
        return QString();
    return MacroExpander::instance()->replaceMacros(value);
}

// The address is checked here only for being a text; the host decides whether it is followed.
void JavaScriptAmbrelObject::openURL(const QVariant &url, const QVariant &excess)
{
    if (!fits("openURL", excess))
        return;
    QString address;
    if (text("openURL", url, &address))
        Service<JavaScriptAmbrelHost>::get().openURL(address);
}

// Checks an array of package names and appends them to the list. Each must be a non-empty string
// of at most 256 characters. One bad entry refuses the whole call, and the list may then hold the
// entries before it, so callers must drop it on false.
bool JavaScriptAmbrelObject::packageNames(const char *method,
                                          const QVariant &value,
                                          QStringList *names)
{
    // The type is tested first because toList() turns other values into an empty list, which would
    // pass as an array without names.
    if (value.userType() != QMetaType::QVariantList && value.userType() != QMetaType::QStringList) {
        refuse(method, QStringLiteral("an array of package names was expected"));
        return false;
    }
    for (const QVariant &name : value.toList()) {
        if (name.userType() != QMetaType::QString || name.toString().isEmpty()
            || name.toString().size() > 256) {
            refuse(method, QStringLiteral("an array of package names was expected"));
            return false;
        }
        *names << name.toString();
    }
    return true;
}

// An empty array is accepted without a refusal but does not reach the host.
void JavaScriptAmbrelObject::installPackages(const QVariant &packageNames, const QVariant &excess)
{
    if (!fits("installPackages", excess))
        return;
    QStringList names;
    if (this->packageNames("installPackages", packageNames, &names) && !names.isEmpty())
        Service<JavaScriptAmbrelHost>::get().installPackages(names);
}

// Follows the same path as installPackages(), ending in the host's update instead.
void JavaScriptAmbrelObject::updatePackages(const QVariant &packageNames, const QVariant &excess)
{
    if (!fits("updatePackages", excess))
        return;
    QStringList names;
    if (this->packageNames("updatePackages", packageNames, &names) && !names.isEmpty())
        Service<JavaScriptAmbrelHost>::get().updatePackages(names);
}

// Returns pairs of target and title in the order of the text. The title is the raw HTML between
// the tags, with any inner markup and entities still in it.
QList<QPair<QString, QString>> JavaScriptAmbrelObject::documentedLinks(const QString &html)
{
    // A tolerant reading of the anchors the package descriptions write: the target quoted
    // with either quote or bare, the title up to the closing tag. Adjacent links are all
    // found.
    static const QRegularExpression anchor(
            QStringLiteral("<a\\b[^>]*?\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"
                           "[^>]*>(.*?)</a\\s*>"),
            QRegularExpression::CaseInsensitiveOption
                    | QRegularExpression::DotMatchesEverythingOption);
    QList<QPair<QString, QString>> links;
    QRegularExpressionMatchIterator it = anchor.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // One of three groups holds the target, depending on how it was quoted. For a target x.htm
        // in single quotes, group 1 is empty, group 2 gives "x.htm" and group 3 is not looked at.
        // If all three are empty, the link is kept with an empty target.
        QString target = match.captured(1);
        if (target.isEmpty())
            target = match.captured(2);
        if (target.isEmpty())
            target = match.captured(3);
        links.append({target, match.captured(4)});
    }
    return links;
}

// Collects the documentation links of the installed packages as maps with url, title and package.
// A maximum below 1 means no limit, and an empty filter takes every group.
QVariantList JavaScriptAmbrelObject::getPackageFiles(const QVariant &maximumItems,
                                                     const QVariant &groupFilter,
                                                     const QVariant &excess)
{
    if (!fits("getPackageFiles", excess))
        return QVariantList();
    int maximum = 0;
    QString filter;
    if (!number("getPackageFiles", maximumItems, &maximum)
        || !text("getPackageFiles", groupFilter, &filter))
        return QVariantList();
    QVariantList files;
    for (const JavaScriptAmbrelHost::DocumentationGroup &group :
         Service<JavaScriptAmbrelHost>::get().packageDocumentation()) {
        // The filter is an exact, case-sensitive group name, not a pattern.
        if (!filter.isEmpty() && filter != group.group)
            continue;
        for (const auto &link : documentedLinks(group.html)) {
            const QUrl url(link.first);
            QVariantMap file;
            // A file address becomes a plain local path, while other targets stay exactly as
            // written.
            file.insert(QStringLiteral("url"), url.isLocalFile() ? url.toLocalFile() : link.first);
            file.insert(QStringLiteral("title"), link.second);
            file.insert(QStringLiteral("package"), group.package);
            files.append(file);
            // Returns out of both loops at once. With a maximum of 3, the third link ends the
            // search even when its group has more.
            if (maximum >= 1 && files.size() >= maximum)
                return files;
        }
    }
    return files;
}

// Returns the decoded text of a readable file. An empty result may also mean a refusal or a file
// that could not be opened; only a refusal is reported.
QString JavaScriptAmbrelObject::readFileToString(const QVariant &path,
                                                 const QVariant &encoding,
                                                 const QVariant &excess)
{
    if (!fits("readFileToString", excess))
        return QString();
    QString file;
    QString codecName;
    if (!text("readFileToString", path, &file) || !text("readFileToString", encoding, &codecName))
        return QString();
    // The place is checked before the file is touched, so a page learns nothing about the size or
    // existence of files elsewhere.
    if (!readable(file)) {
        refuse("readFileToString", QStringLiteral("the file lies outside the readable folders"));
        return QString();
    }
    QFile input(file);
    // Tested before reading because readAll() below takes the whole file into memory. A missing
    // file has size 0, passes here and fails at open().
    if (input.size() > maximumFileSize) {
        refuse("readFileToString", QStringLiteral("the file is too large"));
        return QString();
    }
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&input);
    if (!codecName.isEmpty()) {
        // An encoding name that Qt does not know is not an error: the stream keeps its default
        // codec, as it does for an empty name.
        if (QTextCodec *codec = QTextCodec::codecForName(codecName.toLatin1()))
            stream.setCodec(codec);
    }
    return stream.readAll();
}

// False may mean a missing file or a refused call. A path outside the readable folders is refused
// whether or not it exists, so the answer does not reveal it. Folders below a readable one count
// as existing too.
bool JavaScriptAmbrelObject::fileExists(const QVariant &filename, const QVariant &excess)
{
    if (!fits("fileExists", excess))
        return false;
    QString file;
    if (!text("fileExists", filename, &file))
        return false;
    if (!readable(file)) {
        refuse("fileExists", QStringLiteral("the file lies outside the readable folders"));
        return false;
    }
    return QFileInfo::exists(file);
}

// Parses the text and writes it out again with the given indentation. Text that is not well-formed
// gives an empty string without a refusal.
QString JavaScriptAmbrelObject::formatXMLString(const QVariant &xml,
                                                const QVariant &indent,
                                                const QVariant &doctype,
                                                const QVariant &excess)
{
    if (!fits("formatXMLString", excess))
        return QString();
    QString source;
    QString type;
    int spaces = 2;
    if (!text("formatXMLString", xml, &source) || !number("formatXMLString", indent, &spaces)
        || !text("formatXMLString", doctype, &type))
        return QString();
    // The length is limited before parsing because the document tree is built in memory as a
    // whole.
    if (source.size() > maximumXmlSize) {
        refuse("formatXMLString", QStringLiteral("the text is too large"));
        return QString();
    }
    // An inline document type can declare entities that expand without bound.
    static const QRegularExpression internalSubset(QStringLiteral("<!DOCTYPE[^>\\[]*\\["),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (source.contains(internalSubset)) {
        refuse("formatXMLString",
               QStringLiteral("documents with inline declarations are not read"));
        return QString();
    }
    QDomDocument document(type);
    if (!document.setContent(source))
        return QString();
    // The indentation is held between 0 and 16: -1 becomes 0 and 40 becomes 16. Without the lower
    // bound, a negative value would reach toString(), where -1 has a meaning of its own.
    return document.toString(qBound(0, spaces, 16));
}

// Serves both recent lists, which differ in their source and in the title. The host's order is
// kept, so a limit cuts off the end of the list. A maximum of 0 or less gives the whole list.
QVariantList JavaScriptAmbrelObject::recentList(const char *method,
                                                const QVariant &maximumItems,
                                                const QVariant &excess,
                                                bool solutions)
{
    if (!fits(method, excess))
        return QVariantList();
    int maximum = 0;
    if (!number(method, maximumItems, &maximum))
        return QVariantList();
    const JavaScriptAmbrelHost &host = Service<JavaScriptAmbrelHost>::get();
    const QList<JavaScriptAmbrelHost::RecentEntry> entries
            = solutions ? host.recentSolutions() : host.recentFiles();
    QVariantList list;
    for (const JavaScriptAmbrelHost::RecentEntry &entry : entries) {
        QVariantMap map;
        map.insert(QStringLiteral("url"), entry.location);
        // Recent files are shown by their file name, so "/work/src/main.c" gets the title
        // "main.c"; solutions bring a title of their own.
        map.insert(QStringLiteral("title"),
                   solutions ? entry.title : QFileInfo(entry.location).fileName());
        map.insert(QStringLiteral("date"), entry.lastVisited);
        // The exact date goes out beside an age group computed from its day, so pages can group
        // entries without date arithmetic.
        map.insert(QStringLiteral("coarse_date"), dateAgeGroup(entry.lastVisited.date()));
        list.append(map);
        if (maximum >= 1 && list.size() >= maximum)
            break;
    }
    return list;
}

QVariantList JavaScriptAmbrelObject::getRecentSolutions(const QVariant &maximumItems,
                                                        const QVariant &excess)
{
    return recentList("getRecentSolutions", maximumItems, excess, true);
}

QVariantList JavaScriptAmbrelObject::getRecentFiles(const QVariant &maximumItems,
                                                    const QVariant &excess)
{
    return recentList("getRecentFiles", maximumItems, excess, false);
}

// Shows one message with an OK button and waits for it. False means a refused call or a box closed
// with another answer.
bool JavaScriptAmbrelObject::messageBox(const char *method,
                                        int level,
                                        const QVariant &heading,
                                        const QVariant &message,
                                        const QVariant &excess)
{
    if (!fits(method, excess))
        return false;
    QString headingText;
    QString messageText;
    if (!text(method, heading, &headingText) || !text(method, message, &messageText))
        return false;
    // The page's texts show as they are: no markup, no links of their own. The heading label
    // guesses its format, so escaped text is marked as rich to show the entities decoded.
    QString shownHeading = MessageText::escaped(headingText);
    // Only a heading that escaping has changed is wrapped. One without special characters goes to
    // the label as the page wrote it.
    if (shownHeading != headingText)
        shownHeading = QStringLiteral("<span>%1</span>").arg(shownHeading);
    const int answer = AmbrelMessageBox::popup(level,
                                               Service<JavaScriptAmbrelHost>::get().dialogParent(),
                                               QString(),
                                               shownHeading,
                                               MessageText::escaped(messageText),
                                               AmbrelDialog::Ok);
    return answer == AmbrelDialog::Ok;
}

bool JavaScriptAmbrelObject::showWarningMessageBox(const QVariant &heading,
                                                   const QVariant &message,
                                                   const QVariant &excess)
{
    return messageBox("showWarningMessageBox", AmbrelMessageBox::Warning, heading, message, excess);
}

bool JavaScriptAmbrelObject::showErrorMessageBox(const QVariant &heading,
                                                 const QVariant &message,
                                                 const QVariant &excess)
{
    return messageBox("showErrorMessageBox", AmbrelMessageBox::Critical, heading, message, excess);
}

// Runs the four file dialogs behind one set of checks and returns the chosen paths, or an empty
// list on cancel or refusal. The dialog only picks names: a chosen path gains no access and still
// has to pass the folder checks of later calls.
QStringList JavaScriptAmbrelObject::browse(const char *method,
                                           Browse kind,
                                           const QVariant &caption,
                                           const QVariant &dir,
                                           const QVariant &filter,
                                           const QVariant &excess)
{
    if (!fits(method, excess))
        return QStringList();
    QString captionText;
    QString folder;
    QString filterText;
    if (!text(method, caption, &captionText) || !text(method, dir, &folder)
        || !text(method, filter, &filterText))
        return QStringList();
    // Without a start folder, the dialog opens where the last successful choice was made through
    // this object.
    if (folder.isEmpty())
        folder = m_lastDirectory;
    folder = QDir::toNativeSeparators(folder);
    QWidget *parent = Service<JavaScriptAmbrelHost>::get().dialogParent();
    QStringList chosen;
    switch (kind) {
    case Browse::Directory:
        // The filter has no use for a folder dialog; browseExistingDirectory() passes an empty one
        // just to satisfy the type check.
        chosen << QFileDialog::getExistingDirectory(
                parent, captionText, folder, QFileDialog::ShowDirsOnly);
        break;
    case Browse::OpenFile:
        chosen << QFileDialog::getOpenFileName(parent, captionText, folder, filterText);
        break;
    case Browse::OpenFiles:
        chosen = QFileDialog::getOpenFileNames(parent, captionText, folder, filterText);
        break;
    case Browse::SaveFile:
        chosen << QFileDialog::getSaveFileName(parent, captionText, folder, filterText);
        break;
    }
    // A cancelled single-choice dialog returns an empty string, which has been put in the list as
    // an item. Removing it makes cancel look the same for all four kinds.
    chosen.removeAll(QString());
    if (!chosen.isEmpty()) {
        // A chosen folder is remembered itself, a file by the folder around it: "/work/a/b.c"
        // leaves "/work/a". After a cancel, the earlier folder stays.
        m_lastDirectory = kind == Browse::Directory ? chosen.first()
                                                    : QFileInfo(chosen.first()).absolutePath();
    }
    return chosen;
}

// value(0) gives an empty string for the empty list that a cancel or a refusal leaves, where
// first() would need an item.
QString JavaScriptAmbrelObject::browseExistingDirectory(const QVariant &caption,
                                                        const QVariant &dir,
                                                        const QVariant &excess)
{
    return browse("browseExistingDirectory", Browse::Directory, caption, dir, QString(), excess)
            .value(0);
}

QString JavaScriptAmbrelObject::browseExistingFileName(const QVariant &caption,
                                                       const QVariant &dir,
                                                       const QVariant &filter,
                                                       const QVariant &excess)
{
    return browse("browseExistingFileName", Browse::OpenFile, caption, dir, filter, excess)
            .value(0);
}

QStringList JavaScriptAmbrelObject::browseExistingFileNames(const QVariant &caption,
                                                            const QVariant &dir,
                                                            const QVariant &filter,
                                                            const QVariant &excess)
{
    return browse("browseExistingFileNames", Browse::OpenFiles, caption, dir, filter, excess);
}

QString JavaScriptAmbrelObject::browseSaveFileName(const QVariant &caption,
                                                   const QVariant &dir,
                                                   const QVariant &filter,
                                                   const QVariant &excess)
{
    return browse("browseSaveFileName", Browse::SaveFile, caption, dir, filter, excess).value(0);
}

// An invalid result can come from a refused call as well as from the host, which gives one when
// there is nothing to evaluate.
QVariant JavaScriptAmbrelObject::evaluateDebuggerExpression(const QVariant &expression,
                                                            const QVariant &excess)
{
    if (!fits("evaluateDebuggerExpression", excess))
        return QVariant();
    QString source;
    if (!text("evaluateDebuggerExpression", expression, &source))
        return QVariant();
    return Service<JavaScriptAmbrelHost>::get().evaluateDebuggerExpression(source);
}

// Checks the address by itself instead of through number(), whose limit of 1e9 would shut out much
// of the 32-bit range, for example 0x80000000, which is 2147483648.
void JavaScriptAmbrelObject::debugLocateToPC(const QVariant &address, const QVariant &excess)
{
    if (!fits("debugLocateToPC", excess))
        return;
    bool ok = false;
    const double value = address.toDouble(&ok);
    const int type = address.userType();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Int
                         || type == QMetaType::LongLong || type == QMetaType::UInt
                         || type == QMetaType::ULongLong;
    // The upper bound is the largest quint32, so the conversion below cannot overflow. A NaN fails
    // by differing from itself, and a fraction is cut off.
    if (!numeric || !ok || value != value || value < 0 || value > 4294967295.0) {
        refuse("debugLocateToPC", QStringLiteral("an address was expected"));
        return;
    }
    Service<JavaScriptAmbrelHost>::get().locateToPC(quint32(value));
}

// Gives the lowest byte of the product's family code, a number from 0 to 255: a code of 0x1234
// would give 0x34, which is 52. A refused call gives 0 as well.
int JavaScriptAmbrelObject::getAmbrelTargetNumber(const QVariant &excess)
{
    if (!fits("getAmbrelTargetNumber", excess))
        return 0;
    return int(productFamilyCode() & 0xff);
}

QString JavaScriptAmbrelObject::getSessionSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("getSessionSetting", excess))
        return QString();
    QString key;
    if (!text("getSessionSetting", name, &key))
        return QString();
    return Service<JavaScriptAmbrelHost>::get().sessionSetting(key);
}

// Reads a property of the solution element. Without a project system or a loaded solution, the
// result is empty and nothing is reported.
QString JavaScriptAmbrelObject::getSolutionAttribute(const QVariant &name, const QVariant &excess)
{
    if (!fits("getSolutionAttribute", excess))
        return QString();
    QString key;
    if (!text("getSolutionAttribute", name, &key))
        return QString();
    const ProjectSystem *projects = ProjectSystem::instance();
    if (!projects || !projects->solution())
        return QString();
    return projects->solution()->property(key);
}

QString JavaScriptAmbrelObject::getActiveProject(const QVariant &excess)
{
    if (!fits("getActiveProject", excess))
        return QString();
    return Service<JavaScriptAmbrelHost>::get().activeProjectName();
}

// Lists the names, not the paths, of a folder's entries, sorted without regard to case. Files,
// folders, hidden and system entries are included.
QStringList JavaScriptAmbrelObject::getDirectoryList(const QVariant &path,
                                                     const QVariant &filter,
                                                     const QVariant &excess)
{
    if (!fits("getDirectoryList", excess))
        return QStringList();
    QString folder;
    QString pattern;
    if (!text("getDirectoryList", path, &folder) || !text("getDirectoryList", filter, &pattern))
        return QStringList();
    // The last argument lets a page list a readable folder itself, which readable() would not
    // accept.
    if (!insideFolders(folder, Service<JavaScriptAmbrelHost>::get().readableFolders(), true)) {
        refuse("getDirectoryList", QStringLiteral("the folder lies outside the readable folders"));
        return QStringList();
    }
    // The filter is one wildcard pattern and is not split at blanks or semicolons. An empty one
    // lists everything, including "." and "..", because the flags below do not leave them out.
    const QStringList filters = pattern.isEmpty() ? QStringList() : QStringList{pattern};
    return QDir(folder).entryList(
            filters, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

// Writes the text as the file's whole content, replacing what was there. The parent folder must
// already exist, because writable() asks for it. True is returned only once the new file is in
// place.
bool JavaScriptAmbrelObject::writeStringToFile(const QVariant &path,
                                               const QVariant &str,
                                               const QVariant &encoding,
                                               const QVariant &excess)
{
    if (!fits("writeStringToFile", excess))
        return false;
    QString contents;
    QString codecName;
    if (!text("writeStringToFile", str, &contents)
        || !text("writeStringToFile", encoding, &codecName))
        return false;
    // The limit counts characters before encoding. It comes before the question so that the user
    // is not asked about a write that cannot happen.
    if (contents.size() > maximumFileSize) {
        refuse("writeStringToFile", QStringLiteral("the text is too large"));
        return false;
    }
    QString file;
    if (!allowedChange("writeStringToFile", path, QStringLiteral("write"), &file))
        return false;
    // Written beside and renamed into place: a failed write leaves the old file whole.
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&output);
    if (!codecName.isEmpty()) {
        // As in readFileToString(), an unknown encoding name leaves the stream on its default
        // codec.
        if (QTextCodec *codec = QTextCodec::codecForName(codecName.toLatin1()))
            stream.setCodec(codec);
    }
    stream << contents;
    // The stream has a buffer of its own. It must reach the save file before commit(), or the end
    // of the text would be missing from the renamed file.
    stream.flush();
    // commit() also fails when an earlier write did, so this one result covers the whole
    // operation.
    return output.commit();
}

// Makes a folder together with its missing parents. It cannot use allowedChange(), since
// writable() demands an existing parent; the place is worked out here and the user is asked
// separately.
bool JavaScriptAmbrelObject::makeDirectory(const QVariant &dir, const QVariant &excess)
{
    if (!fits("makeDirectory", excess))
        return false;
    QString folder;
    if (!text("makeDirectory", dir, &folder))
        return false;
    // The folders to make need not exist: they are placed below the nearest one that does.
    const QString clean = QDir::cleanPath(folder);
    // Climbs from the wanted folder to the nearest existing one. The test for "/" ends the climb
    // there, because the parent of the root is the root again.
    QString existing = clean;
    while (!QDir::isRelativePath(existing) && !QFileInfo(existing).isDir()
           && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    // Resolves the links of the existing part and appends the rest. For "/work/a/b" where only
    // "/work" exists, the rest is the text from position 5, "/a/b". If "/work" is a link to
    // "/data", the target is "/data/a/b", and that is what gets checked.
    const QString target
            = QDir::isRelativePath(clean) || folder.contains(QChar())
                      ? QString()
                      : QFileInfo(existing).canonicalFilePath() + clean.mid(existing.size());
    if (target.isEmpty()
        || !insideFolders(target, Service<JavaScriptAmbrelHost>::get().writableFolders())) {
        refuse("makeDirectory",
               QStringLiteral("the path lies outside the folders pages may change"));
        return false;
    }
    // A folder that is already there counts as success, and the user is not asked because nothing
    // changes.
    if (QFileInfo(target).isDir())
        return true;
    if (!userAllows(QStringLiteral("make the folder"), target))
        return false;
    // The resolved target is used, not the page's own text, so the folder made is the one that was
    // checked and shown to the user.
    return QDir().mkpath(target);
}

// Removes an empty folder only: rmdir() fails on one with entries, and the result is then false.
bool JavaScriptAmbrelObject::removeDirectory(const QVariant &dir, const QVariant &excess)
{
    if (!fits("removeDirectory", excess))
        return false;
    QString folder;
    if (!allowedChange("removeDirectory", dir, QStringLiteral("remove the folder"), &folder))
        return false;
    return QDir().rmdir(folder);
}

// Deletes the whole tree below the folder after one question. False can also mean that the path is
// a plain file or does not exist, or that some entry could not be removed, in which case others
// may already be gone.
bool JavaScriptAmbrelObject::removeDirectoryAndContents(const QVariant &dir, const QVariant &excess)
{
    if (!fits("removeDirectoryAndContents", excess))
        return false;
    QString folder;
    if (!allowedChange("removeDirectoryAndContents",
                       dir,
                       QStringLiteral("remove the folder and everything in it"),
                       &folder))
        return false;
    const QFileInfo info(folder);
    // A link is removed itself; what it points to stays.
    if (info.isSymLink())
        return QFile::remove(folder);
    return info.isDir() && QDir(folder).removeRecursively();
}

// Removes a file or a link, including a link to a folder. Real folders are left to the two methods
// above.
bool JavaScriptAmbrelObject::removeFile(const QVariant &filename, const QVariant &excess)
{
    if (!fits("removeFile", excess))
        return false;
    QString file;
    if (!allowedChange("removeFile", filename, QStringLiteral("remove the file"), &file))
        return false;
    const QFileInfo info(file);
    // isDir() follows links, so the second test is needed to let a link to a folder through.
    if (info.isDir() && !info.isSymLink())
        return false;
    // Some systems, Windows among them, do not delete a read-only file, so the owner's write
    // permission is added first. Links are left out because the change would reach the file they
    // point to.
    if (!info.isSymLink())
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    return QFile::remove(file);
}

QString JavaScriptAmbrelObject::getReleaseUpdateURL(const QVariant &excess)
{
    if (!fits("getReleaseUpdateURL", excess))
        return QString();
    return Service<JavaScriptAmbrelHost>::get().releaseUpdateURL();
}

QString JavaScriptAmbrelObject::getReleaseUpdateVersion(const QVariant &excess)
{
    if (!fits("getReleaseUpdateVersion", excess))
        return QString();
    return Service<JavaScriptAmbrelHost>::get().releaseUpdateVersion();
}

// Counts the packages whose installed version is set; the host's list also holds packages that are
// merely available. A refused call gives 0.
uint JavaScriptAmbrelObject::getNumberOfPackagesInstalled(const QVariant &excess)
{
    if (!fits("getNumberOfPackagesInstalled", excess))
        return 0;
    uint count = 0;
    for (const JavaScriptAmbrelHost::Package &package :
         Service<JavaScriptAmbrelHost>::get().packages()) {
        if (package.installed.isSet())
            ++count;
    }
    return count;
}

bool JavaScriptAmbrelObject::olderVersion(const JavaScriptAmbrelHost::Version &installed,
                                          const JavaScriptAmbrelHost::Version &available)
{
    if (installed.major != available.major)
        return installed.major < available.major;
    const int mine[] = {installed.minor, installed.revision, installed.build};
    const int theirs[] = {available.minor, available.revision, available.build};
    for (int i = 0; i < 3; ++i) {
        // An unspecified part ends the comparison without a verdict: 1.2 against 1.2.7 is not
        // older, since the installed revision is unknown. This prevents -1 from counting as a
        // number below 0.
        if (mine[i] == -1 || theirs[i] == -1)
            return false;
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i];
    }
    return false;
}

// Lists the installed packages that have a newer version, in the host's order. A maximum below 1
// means no limit; otherwise the list stops as soon as it is full.
QVariantList JavaScriptAmbrelObject::getPackageUpdates(const QVariant &maximumItems,
                                                       const QVariant &excess)
{
    if (!fits("getPackageUpdates", excess))
        return QVariantList();
    int maximum = 0;
    if (!number("getPackageUpdates", maximumItems, &maximum))
        return QVariantList();
    QVariantList updates;
    for (const JavaScriptAmbrelHost::Package &package :
         Service<JavaScriptAmbrelHost>::get().packages()) {
        // Both versions must be set: a package that is not installed has nothing to update, and
        // one without an available version has nothing to update to.
        if (!package.installed.isSet() || !package.available.isSet()
            || !olderVersion(package.installed, package.available))
            continue;
        QVariantMap update;
        update.insert(QStringLiteral("name"), package.name);
        update.insert(QStringLiteral("title"), package.title);
        update.insert(QStringLiteral("version_available"), package.available.text);
        update.insert(QStringLiteral("version_installed"), package.installed.text);
        updates.append(update);
        if (maximum >= 1 && updates.size() >= maximum)
            break;
    }
    return updates;
}

// Returns the first package with exactly this name as a map. An unknown name gives an empty map
// and is not reported as a refusal.
QVariantMap JavaScriptAmbrelObject::getPackageDetails(const QVariant &name, const QVariant &excess)
{
    if (!fits("getPackageDetails", excess))
        return QVariantMap();
    QString wanted;
    if (!text("getPackageDetails", name, &wanted))
        return QVariantMap();
    for (const JavaScriptAmbrelHost::Package &package :
         Service<JavaScriptAmbrelHost>::get().packages()) {
        if (package.name != wanted)
            continue;
        // The entries of the package's kind go in first, so the common keys inserted after them
        // win when a name occurs in both.
        QVariantMap details = package.typeEntries;
        details.insert(QStringLiteral("name"), package.name);
        details.insert(QStringLiteral("title"), package.title);
        details.insert(QStringLiteral("description"), package.description);
        details.insert(QStringLiteral("type"), package.type);
        // A page can tell an installed package by the presence of version_installed. The update
        // entry appears only beside it, and it follows the package service's own judgement, not
        // olderVersion() as getPackageUpdates() does.
        if (package.installed.isSet()) {
            details.insert(QStringLiteral("version_installed"), package.installed.text);
            if (package.available.isSet() && package.newerAvailable)
                details.insert(QStringLiteral("update_version_available"), package.available.text);
        }
        return details;
    }
    return QVariantMap();
}

// The counterpart of userAllows() for changes other than to files: the caller supplies the whole
// sentence and the texts for its places. No is again the default and the escape button.
bool JavaScriptAmbrelObject::userAllowsChange(const QString &format, const QStringList &texts)
{
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Question,
            Service<JavaScriptAmbrelHost>::get().dialogParent(),
            QString(),
            QStringLiteral("Allow the page to make this change?"),
            MessageText::compose(format, texts),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    return answer == AmbrelDialog::Yes;
}

// Checks a name and an optional value, then asks the user. Callers without a value pass null for
// both the value and its output. Both outputs are filled before the question, so they mean consent
// only when the result is true.
bool JavaScriptAmbrelObject::allowedSetting(const char *method,
                                            const QVariant &name,
                                            const QVariant *value,
                                            const QString &format,
                                            QString *nameText,
                                            QString *valueText)
{
    if (!text(method, name, nameText) || (value && !text(method, *value, valueText)))
        return false;
    // The name must have 1 to 1024 characters. The value may be empty but has at most 65536, which
    // also bounds what the question has to show.
    if (nameText->isEmpty() || nameText->size() > 1024
        || (valueText && valueText->size() > 65536)) {
        refuse(method, QStringLiteral("the name or the value is empty or too long"));
        return false;
    }
    return userAllowsChange(format, {*nameText, valueText ? *valueText : QString()});
}

// Changes an option that already exists. An unknown name ends the call without a question or a
// refusal.
void JavaScriptAmbrelObject::setEnvironmentSetting(const QVariant &name,
                                                   const QVariant &value,
                                                   const QVariant &excess)
{
    if (!fits("setEnvironmentSetting", excess))
        return;
    QString key;
    QString text;
    // The name is read here ahead of allowedSetting(), which reads it again, because the option
    // has to be looked up before the user is asked.
    if (!this->text("setEnvironmentSetting", name, &key)
        || !this->text("setEnvironmentSetting", value, &text) || !environmentSettings)
        return;
    auto *option = dynamic_cast<EnvironmentPropertyValue *>(environmentSettings->valueByName(key));
    if (!option)
        return;
    if (!allowedSetting("setEnvironmentSetting",
                        name,
                        &value,
                        QStringLiteral("The page asks to set the option \"%1\" to \"%2\"."),
                        &key,
                        &text))
        return;
    option->setValue(text);
}

// The name is not looked up first, so the user is also asked about settings that do not exist yet.
// The settings object is tested before it is used, as it may be null.
void JavaScriptAmbrelObject::setUserSetting(const QVariant &name,
                                            const QVariant &value,
                                            const QVariant &excess)
{
    if (!fits("setUserSetting", excess))
        return;
    QString key;
    QString text;
    if (allowedSetting("setUserSetting",
                       name,
                       &value,
                       QStringLiteral("The page asks to set the setting \"%1\" to \"%2\"."),
                       &key,
                       &text)
        && environmentSettings)
        environmentSettings->setUserSetting(key, text);
}

// Passes null for the value, so only the name is checked and shown.
void JavaScriptAmbrelObject::removeUserSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("removeUserSetting", excess))
        return;
    QString key;
    if (allowedSetting("removeUserSetting",
                       name,
                       nullptr,
                       QStringLiteral("The page asks to remove the setting \"%1\"."),
                       &key,
                       nullptr)
        && environmentSettings)
        environmentSettings->removeUserSetting(key);
}

// Stored through the host, not in the environment settings, and read back with
// getSessionSetting().
void JavaScriptAmbrelObject::setSessionSetting(const QVariant &name,
                                               const QVariant &value,
                                               const QVariant &excess)
{
    if (!fits("setSessionSetting", excess))
        return;
    QString key;
    QString text;
    if (allowedSetting("setSessionSetting",
                       name,
                       &value,
                       QStringLiteral("The page asks to set the session setting \"%1\" to "
                                      "\"%2\"."),
                       &key,
                       &text))
        Service<JavaScriptAmbrelHost>::get().setSessionSetting(key, text);
}

void JavaScriptAmbrelObject::removeSessionSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("removeSessionSetting", excess))
        return;
    QString key;
    if (allowedSetting("removeSessionSetting",
                       name,
                       nullptr,
                       QStringLiteral("The page asks to remove the session setting \"%1\"."),
                       &key,
                       nullptr))
        Service<JavaScriptAmbrelHost>::get().removeSessionSetting(key);
}

void JavaScriptAmbrelObject::setGlobalMacro(const QVariant &name,
                                            const QVariant &value,
                                            const QVariant &excess)
{
    if (!fits("setGlobalMacro", excess))
        return;
    QString key;
    QString text;
    // The value has to be known before the question can be chosen, since an empty one asks for
    // removal. allowedSetting() reads it again and applies the length limits.
    if (!this->text("setGlobalMacro", value, &text))
        return;
    const QString format = text.isEmpty()
                                   ? QStringLiteral("The page asks to remove the macro \"%1\".")
                                   : QStringLiteral("The page asks to set the macro \"%1\" to "
                                                    "\"%2\".");
    if (!allowedSetting("setGlobalMacro", name, &value, format, &key, &text))
        return;
    // An empty value removes the macro.
    MacroExpander::instance()->setGlobalMacro(key, text);
}

// Opens a solution from any folder, not just the readable ones, once the user has agreed to the
// path shown. True is the host's word that it was loaded.
bool JavaScriptAmbrelObject::openSolution(const QVariant &filename, const QVariant &excess)
{
    if (!fits("openSolution", excess))
        return false;
    QString file;
    if (!text("openSolution", filename, &file))
        return false;
    // Relative paths are refused because their meaning would change with the current folder, and a
    // path to a folder fails the isFile() test.
    if (file.isEmpty() || file.contains(QChar()) || QDir::isRelativePath(file)
        || !QFileInfo(file).isFile()) {
        refuse("openSolution", QStringLiteral("an existing solution file was expected"));
        return false;
    }
    if (!userAllowsChange(QStringLiteral("The page asks to open the solution \"%1\"."),
                          {QDir::toNativeSeparators(file)}))
        return false;
    // An exception from loading must not travel out through the script call and Qt's event
    // handling, so it becomes a plain false.
    try {
        return Service<JavaScriptAmbrelHost>::get().openSolution(file);
    } catch (...) {
        return false;
    }
}

// Takes no path and asks no question. A failure by exception counts as false, as in
// openSolution().
bool JavaScriptAmbrelObject::reloadSolution(const QVariant &excess)
{
    if (!fits("reloadSolution", excess))
        return false;
    try {
        return Service<JavaScriptAmbrelHost>::get().reloadSolution();
    } catch (...) {
        return false;
    }
}

// Sets a property of the loaded solution in memory and marks it modified; this call does not save
// it. False means a refused call, no solution or a declined question.
bool JavaScriptAmbrelObject::setSolutionAttribute(const QVariant &name,
                                                  const QVariant &value,
                                                  const QVariant &excess)
{
    if (!fits("setSolutionAttribute", excess))
        return false;
    QString key;
    QString text;
    if (!this->text("setSolutionAttribute", name, &key)
        || !this->text("setSolutionAttribute", value, &text))
        return false;
    // Checked before the question so that the user is not asked when there is no solution to
    // change.
    ProjectSystem *projects = ProjectSystem::instance();
    if (!projects || !projects->solution())
        return false;
    if (!allowedSetting("setSolutionAttribute",
                        name,
                        &value,
                        QStringLiteral("The page asks to set the solution's \"%1\" to \"%2\"."),
                        &key,
                        &text))
        return false;
    // The solution may have gone while the user was asked.
    ProjectElement *solution = projects->solution();
    if (!solution)
        return false;
    solution->setProperty(key, text);
    solution->setModified(true);
    return true;
}

// The host's setter returns nothing, so success is found by reading the active name back: if it is
// not the requested one afterwards, the result is false.
bool JavaScriptAmbrelObject::setActiveProject(const QVariant &name, const QVariant &excess)
{
    if (!fits("setActiveProject", excess))
        return false;
    QString project;
    if (!text("setActiveProject", name, &project))
        return false;
    JavaScriptAmbrelHost &host = Service<JavaScriptAmbrelHost>::get();
    try {
        host.setActiveProject(project);
        return host.activeProjectName() == project;
    } catch (...) {
        return false;
    }
}

// Fires a command of the main window by its object name. Unknown names, disabled commands and a
// missing window end the call without a report.
void JavaScriptAmbrelObject::activateAction(const QVariant &name, const QVariant &excess)
{
    if (!fits("activateAction", excess))
        return;
    QString command;
    if (!text("activateAction", name, &command))
        return;
    // The commands are the anchor's siblings; without a window there are none to fire.
    QObject *anchor = Service<MainWindowInterface>::registered() ? programActionAnchor() : nullptr;
    if (!anchor || !anchor->parent())
        return;
    for (QObject *child : anchor->parent()->children()) {
        auto *action = qobject_cast<Q3Action *>(child);
        // Other children of the window can carry the same name, so only those that are actions are
        // considered.
        if (!action || child->objectName() != command)
            continue;
        // The first action with the name settles the call, even when it is disabled. Each path
        // from here returns, so the loop does not go on over a child list that may have changed
        // while the user was asked.
        if (!action->isEnabled())
            return;
        if (!userAllowsChange(QStringLiteral("The page asks to run the command \"%1\"."),
                              {command}))
            return;
        // The action may have gone while the user was asked.
        QPointer<Q3Action> kept(action);
        if (kept && kept->isEnabled())
            emit kept->activated();
        return;
    }
}

QString JavaScriptAmbrelObject::getCurrentDeviceName(const QVariant &excess)
{
    if (!fits("getCurrentDeviceName", excess))
        return QString();
    return Service<JavaScriptAmbrelHost>::get().currentDeviceName();
}

// Returns a map with address and name for each network adapter. The flag is handed to
// networkAdapters(), which makes the selection.
QVariantList JavaScriptAmbrelObject::getMACAddresses(const QVariant &globallyUnique,
                                                     const QVariant &excess)
{
    if (!fits("getMACAddresses", excess))
        return QVariantList();
    // Only a real boolean is accepted, since toBool() would turn numbers and texts into one as
    // well.
    if (globallyUnique.userType() != QMetaType::Bool) {
        refuse("getMACAddresses", QStringLiteral("true or false was expected"));
        return QVariantList();
    }
    QList<NetworkAdapter> adapters;
    networkAdapters(adapters, globallyUnique.toBool());
    QVariantList list;
    for (const NetworkAdapter &adapter : qAsConst(adapters)) {
        QVariantMap map;
        // Six bytes as two upper-case hexadecimal digits each, joined by hyphens; a byte of 10 is
        // written "0A".
        map.insert(QStringLiteral("address"),
                   QString::asprintf("%02X-%02X-%02X-%02X-%02X-%02X",
                                     adapter.address[0],
                                     adapter.address[1],
                                     adapter.address[2],
                                     adapter.address[3],
                                     adapter.address[4],
                                     adapter.address[5]));
        // The description is a fixed-size array that may be full without a closing null. The
        // bounded length keeps the conversion from reading past its end.
        map.insert(QStringLiteral("name"),
                   QString::fromLocal8Bit(
                           adapter.description,
                           int(qstrnlen(adapter.description, sizeof adapter.description))));
        list.append(map);
    }
    return list;
}

// Decides whether a process object may start the program. The program must be an existing
// executable file inside one of the host's program folders, and the user is asked once for each
// program during the life of this object.
bool JavaScriptAmbrelObject::mayStart(const QString &program)
{
    // The canonical path is used for the check, the question and the memory, so a link and the
    // program behind it count as the same. A relative or missing program gives an empty text and
    // is refused.
    const QFileInfo info(program);
    const QString resolved
            = info.isAbsolute() && info.exists() ? info.canonicalFilePath() : QString();
    if (resolved.isEmpty() || !info.isFile() || !info.isExecutable()
        || !insideFolders(resolved, Service<JavaScriptAmbrelHost>::get().programFolders())) {
        refuse("start", QStringLiteral("only the environment's own programs may be started"));
        return false;
    }
    if (m_allowedPrograms.contains(resolved))
        return true;
    if (!userAllowsChange(QStringLiteral("The page asks to start the program \"%1\"."),
                          {QDir::toNativeSeparators(resolved)}))
        return false;
    // Only consent is remembered. After a No, the next attempt asks again.
    m_allowedPrograms << resolved;
    return true;
}

// Creates a process object and announces it under the page's chosen name by a signal; nothing is
// started yet. Each later start goes through the guard set here and so through mayStart().
void JavaScriptAmbrelObject::createProcessObject(const QVariant &objectName,
                                                 const QVariant &inheritEnvironment,
                                                 const QVariant &excess)
{
    if (!fits("createProcessObject", excess))
        return;
    QString name;
    if (!text("createProcessObject", objectName, &name))
        return;
    if (inheritEnvironment.userType() != QMetaType::Bool) {
        refuse("createProcessObject", QStringLiteral("true or false was expected"));
        return;
    }
    // A plain identifier: the page's own global, never one of the environment's.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]{0,63}$"));
    // The pattern allows 1 to 64 characters, the first not a digit. The name "ambrel" is kept free
    // because it belongs to this object.
    if (!identifier.match(name).hasMatch() || name == QLatin1String("ambrel")) {
        refuse("createProcessObject", QStringLiteral("a plain name was expected"));
        return;
    }
    // Without a listener, nobody could hand the object to the page, so none is created.
    if (!isSignalConnected(QMetaMethod::fromSignal(&JavaScriptAmbrelObject::processObjectCreated)))
        return;
    JavaScriptProcessObject *process
            = JavaScriptProcessObject::create(this, inheritEnvironment.toBool());
    // The guard may be called after this object has gone. The guarded pointer is then null and the
    // start is denied instead of using a dead object.
    QPointer<JavaScriptAmbrelObject> self(this);
    process->setStartGuard([self](const QString &program, const QStringList &) {
        return self && self->mayStart(program);
    });
    // An earlier object of the name stays alive as a child but leaves the map.
    m_processObjects.insert(name, process);
    // Emitted last, when the guard is in place and the map is up to date, because a listener may
    // use the object at once.
    emit processObjectCreated(name, process);
}
