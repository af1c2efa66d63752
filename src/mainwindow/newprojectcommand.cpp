/*
 * Prepares a new project without any window: it lists the templates, finds the enclosing git work
 * tree, and builds and saves the solution file. The functions share no state, and the caller
 * passes the results on. solutionText() only builds the bytes in memory; writeNewSolution() alone
 * touches the disk, and reports failure as a text instead of throwing.
 */
#include "mainwindow/newprojectcommand.h"

#include "foundation/productinfo.h"
#include "foundation/xml/xmlelement.h"
#include "projects/projecttemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>

namespace NewProjectCommand {

QList<ProjectTemplateEntry> templateEntries(const ProjectTemplateNodeList &templates)
{
    QList<ProjectTemplateEntry> entries;
    for (const QString &name : templates.names()) {
        const XMLElement *element = templates.find(name);
        if (!element)
            continue;
        // A missing attribute and one of blanks only are treated alike: both give the fallback.
        const auto attribute = [element](const char *key, const QString &fallback) {
            const QString value = element->attributeText(key).trimmed();
            return value.isEmpty() ? fallback : value;
        };
        ProjectTemplateEntry entry;
        entry.templateName = name;
        entry.title = attribute("title", name);
        entry.vendor = attribute("vendor", QStringLiteral("Generic"));
        // The fallback is the vendor already resolved above, so a template with neither attribute
        // is grouped under "Generic". The base name follows the title in the same way, which makes
        // the order of these assignments matter.
        entry.secondaryGroup = attribute("group", entry.vendor);
        entry.detailText = attribute("detail", QString());
        entry.baseName = attribute("base_name", entry.title);
        // Text that is not a whole number gives 0, the same as a missing order.
        entry.order = attribute("order", QStringLiteral("0")).toInt();
        entries.append(entry);
    }
    // The sort is stable, so templates with equal order keep the sequence in which names() gave
    // them.
    std::stable_sort(entries.begin(),
                     entries.end(),
                     [](const ProjectTemplateEntry &a, const ProjectTemplateEntry &b) {
                         return a.order < b.order;
                     });
    return entries;
}

QString repositoryFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    // The walk starts at the folder itself, so the top of a work tree finds itself. The nearest
    // ".git" wins when work trees are nested.
    QDir directory(QFileInfo(folder).absoluteFilePath());
    // A work tree has ".git" at its top: a folder, or a file that points to one.
    for (int depth = 0; depth < 256; ++depth) {
        if (QFileInfo::exists(directory.filePath(QStringLiteral(".git"))))
            return QDir::cleanPath(directory.absolutePath());
        if (!directory.cdUp())
            break;
    }
    return QString();
}

QByteArray
solutionText(const QString &name, const QString &templateName, const QString &repositoryFolder)
{
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeDTD(QStringLiteral("<!DOCTYPE Pelvane_Project_File>"));
    writer.writeStartElement(QStringLiteral("solution"));
    writer.writeAttribute(QStringLiteral("Name"), name);
    writer.writeAttribute(QStringLiteral("target"), QString::number(productFamilyCode()));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2"));
    // The writer takes attributes only until the element gets content, so this one must be written
    // before the project element starts.
    if (!repositoryFolder.isEmpty())
        writer.writeAttribute(QStringLiteral("source_control_directory"), repositoryFolder);
    writer.writeStartElement(QStringLiteral("project"));
    writer.writeAttribute(QStringLiteral("Name"), name);
    writer.writeAttribute(QStringLiteral("template_name"), templateName);
    writer.writeStartElement(QStringLiteral("configuration"));
    writer.writeAttribute(QStringLiteral("Name"), QStringLiteral("Common"));
    writer.writeAttribute(QStringLiteral("project_directory"), QStringLiteral("."));
    // Closes the configuration, then the project, then the solution.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return text;
}

QString writeNewSolution(const QString &filePath, const QByteArray &text)
{
    const QFileInfo info(filePath);
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // checked too.
    if (info.exists() || info.isSymLink())
        return QStringLiteral("%1 already exists: choose another name or location.")
                .arg(QDir::toNativeSeparators(filePath));
    // The folders this makes, deepest first: a refused solution leaves none of them behind.
    QStringList made;
    // Collected before mkpath(), as afterwards none would be missing. For /a/b/c/x with only /a
    // present, the list is /a/b/c, /a/b.
    for (QString folder = info.absolutePath();
         !QFileInfo(folder).exists() && !QDir(folder).isRoot();
         folder = QFileInfo(folder).absolutePath())
        made << folder;
    const auto takeBackFolders = [&made]() {
        // rmdir() removes only empty folders, so an inner folder has to go before the one that
        // holds it.
        for (const QString &folder : made) {
            // Only while empty: whatever came into it meanwhile stays.
            if (!QDir().rmdir(folder))
                break;
        }
    };
    if (!QDir().mkpath(info.absolutePath())) {
        takeBackFolders();
        return QStringLiteral("The folder %1 cannot be made.")
                .arg(QDir::toNativeSeparators(info.absolutePath()));
    }
    // Made only if it is not there, so that a file that came meanwhile is kept.
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QString reason = file.errorString();
        takeBackFolders();
        return QStringLiteral("%1 cannot be written: %2")
                .arg(QDir::toNativeSeparators(filePath), reason);
    }
    // write() may only fill the buffer; flush() brings out errors such as a full disk while they
    // can still be reported.
    if (file.write(text) != text.size() || !file.flush()) {
        // The reason is read first because close() and remove() reset the file's error. The file
        // must be gone before its folder can be removed.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        takeBackFolders();
        return QStringLiteral("%1 cannot be written: %2")
                .arg(QDir::toNativeSeparators(filePath), reason);
    }
    return QString();
}

} // namespace NewProjectCommand
