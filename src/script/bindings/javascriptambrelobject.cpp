#include "script/bindings/javascriptambrelobject.h"

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "projects/macroexpander.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "script/bindings/javascriptambrelhost.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

JavaScriptAmbrelHost::~JavaScriptAmbrelHost() = default;

JavaScriptAmbrelObject::JavaScriptAmbrelObject(QObject *parent)
    : QObject(parent)
{}

JavaScriptAmbrelObject::~JavaScriptAmbrelObject() = default;

void JavaScriptAmbrelObject::refuse(const char *method, const QString &reason)
{
    const QString message = QStringLiteral("A page's call of ambrel.%1 was refused: %2.")
                                    .arg(QLatin1String(method), reason);
    Service<JavaScriptAmbrelHost>::get().refused(message);
    emit callRefused(message);
}

bool JavaScriptAmbrelObject::text(const char *method, const QVariant &value, QString *out)
{
    if (value.userType() != QMetaType::QString) {
        refuse(method, QStringLiteral("a text was expected"));
        return false;
    }
    *out = value.toString();
    return true;
}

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
    if (!numeric || !ok || number != number || number < -1e9 || number > 1e9) {
        refuse(method, QStringLiteral("a number was expected"));
        return false;
    }
    *out = int(number);
    return true;
}

bool JavaScriptAmbrelObject::readable(const QString &path) const
{
    if (path.isEmpty() || path.contains(QChar()) || QDir::isRelativePath(path))
        return false;
    const QFileInfo info(path);
    const QString resolved
            = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (resolved.isEmpty())
        return false;
    for (const QString &folder : Service<JavaScriptAmbrelHost>::get().readableFolders()) {
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        const QFileInfo folderInfo(folder);
        QString root = folderInfo.exists() ? folderInfo.canonicalFilePath()
                                           : QDir::cleanPath(folderInfo.absoluteFilePath());
        if (root.isEmpty())
            continue;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (resolved.startsWith(root))
            return true;
    }
    return false;
}

void JavaScriptAmbrelObject::closeWindow(int status)
{
    emit closeWindowRequested(status);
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

QString JavaScriptAmbrelObject::getEnvironmentSetting(const QVariant &name, const QVariant &excess)
{
    if (!fits("getEnvironmentSetting", excess))
        return QString();
    QString key;
    if (!text("getEnvironmentSetting", name, &key) || !environmentSettings)
        return QString();
    auto *value = dynamic_cast<EnvironmentPropertyValue *>(environmentSettings->valueByName(key));
    return value ? value->value() : QString();
}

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

QString JavaScriptAmbrelObject::replaceMacros(const QVariant &text, const QVariant &excess)
{
    if (!fits("replaceMacros", excess))
        return QString();
    QString value;
    if (!this->text("replaceMacros", text, &value))
        return QString();
    return MacroExpander::instance()->replaceMacros(value);
}

void JavaScriptAmbrelObject::openURL(const QVariant &url, const QVariant &excess)
{
    if (!fits("openURL", excess))
        return;
    QString address;
    if (text("openURL", url, &address))
        Service<JavaScriptAmbrelHost>::get().openURL(address);
}

void JavaScriptAmbrelObject::installPackages(const QVariant &packageNames, const QVariant &excess)
{
    if (!fits("installPackages", excess))
        return;
    if (packageNames.userType() != QMetaType::QVariantList
        && packageNames.userType() != QMetaType::QStringList) {
        refuse("installPackages", QStringLiteral("an array of package names was expected"));
        return;
    }
    QStringList names;
    for (const QVariant &name : packageNames.toList()) {
        if (name.userType() != QMetaType::QString || name.toString().isEmpty()
            || name.toString().size() > 256) {
            refuse("installPackages", QStringLiteral("an array of package names was expected"));
            return;
        }
        names << name.toString();
    }
    if (!names.isEmpty())
        Service<JavaScriptAmbrelHost>::get().installPackages(names);
}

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
        QString target = match.captured(1);
        if (target.isEmpty())
            target = match.captured(2);
        if (target.isEmpty())
            target = match.captured(3);
        links.append({target, match.captured(4)});
    }
    return links;
}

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
        if (!filter.isEmpty() && filter != group.group)
            continue;
        for (const auto &link : documentedLinks(group.html)) {
            const QUrl url(link.first);
            QVariantMap file;
            file.insert(QStringLiteral("url"), url.isLocalFile() ? url.toLocalFile() : link.first);
            file.insert(QStringLiteral("title"), link.second);
            file.insert(QStringLiteral("package"), group.package);
            files.append(file);
            if (maximum >= 1 && files.size() >= maximum)
                return files;
        }
    }
    return files;
}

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
    if (!readable(file)) {
        refuse("readFileToString", QStringLiteral("the file lies outside the readable folders"));
        return QString();
    }
    QFile input(file);
    if (input.size() > maximumFileSize) {
        refuse("readFileToString", QStringLiteral("the file is too large"));
        return QString();
    }
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&input);
    if (!codecName.isEmpty()) {
        if (QTextCodec *codec = QTextCodec::codecForName(codecName.toLatin1()))
            stream.setCodec(codec);
    }
    return stream.readAll();
}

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
    return document.toString(qBound(0, spaces, 16));
}
