#include "projects/solutionfile.h"

#include "foundation/archive/packagearchive.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "foundation/path.h"
#include "foundation/process.h"
#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "foundation/trace.h"
#include "foundation/xml/qxmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlpp.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "projects/projecttemplates.h"
#include "projects/solutionloaderror.h"
#include "properties/propertyclass.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace {

using ProjectNames::commonName;
using ProjectNames::fileNameKey;

const QByteArray projectDoctype = QByteArrayLiteral("Pelvane_Project_File");

struct ConsentStore
{
    SolutionConsent consent;
    QSet<QString> agreed;
    QSet<QString> refused;
};
Q_GLOBAL_STATIC(ConsentStore, consentStore)

// The files linked so far while one root file is read, so that a second link to one of them
// is told apart.
struct ReadState
{
    int depth = 0;
    QStringList linkedFiles;
};
thread_local ReadState readState;

class ReadDepth
{
public:
    ReadDepth() { ++readState.depth; }
    ~ReadDepth()
    {
        if (--readState.depth == 0)
            readState.linkedFiles.clear();
    }
    ReadDepth(const ReadDepth &) = delete;
    ReadDepth &operator=(const ReadDepth &) = delete;
};

QString replaceGlobalMacros(const QString &text)
{
    MacroExpander *expander = MacroExpander::instance();
    return expander && text.contains(QLatin1Char('$')) ? expander->replaceMacros(text) : text;
}

QString escapedLines(const QStringList &lines)
{
    QStringList escaped;
    escaped.reserve(lines.size());
    for (const QString &line : lines)
        escaped << MessageText::escaped(line);
    return escaped.join(QStringLiteral("<br>"));
}

bool askSolutionConsent(const SolutionConsentQuestion &question)
{
    // Without a window to ask in, a file is never allowed what it asks.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QString heading;
    QString message;
    if (question.kind == SolutionConsentQuestion::LoadCommands) {
        heading = QStringLiteral("Run solution load commands?");
        message = MessageText::compose(QStringLiteral("The solution file '%1' runs these commands "
                                                      "in the folder '%2' when it is opened:"),
                                       {question.solutionPath, question.workingDirectory})
                  + QStringLiteral("<br><br>") + escapedLines(question.commands);
        if (!question.environment.isEmpty())
            message += QStringLiteral("<br><br>They run with these environment variables set "
                                      "by the solution file:<br><br>")
                       + escapedLines(question.environment);
        message += QStringLiteral("<br><br>Do you want to run them? Answer No to open the "
                                  "solution without running them.");
    } else {
        heading = QStringLiteral("Use the solution's environment variables?");
        message = MessageText::compose(
                          QStringLiteral("The solution file '%1' sets these environment "
                                         "variables for the programs its builds run. They "
                                         "change which programs and libraries those load:"),
                          {question.solutionPath})
                  + QStringLiteral("<br><br>") + escapedLines(question.environment)
                  + QStringLiteral("<br><br>Do you want to use them? Answer No to open the "
                                   "solution without them.");
    }
    QWidget *active = QApplication::activeWindow();
    const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                               active ? active->window() : nullptr,
                                               QStringLiteral("Warning"),
                                               heading,
                                               message,
                                               AmbrelDialog::Yes,
                                               AmbrelDialog::No | AmbrelDialog::Default
                                                       | AmbrelDialog::Escape);
    return (answer & 0xff) == AmbrelDialog::Yes;
}

// Asks once per kind of question and file content: the key is the kind, the canonical path
// and a hash of the bytes read, so a changed file is asked about again.
bool solutionAllows(const QByteArray &content, const SolutionConsentQuestion &question)
{
    const QString canonical = QFileInfo(question.solutionPath).canonicalFilePath();
    const QString key
            = QString::number(int(question.kind)) + QLatin1Char('\n')
              + (canonical.isEmpty() ? question.solutionPath : canonical) + QLatin1Char('\n')
              + QString::fromLatin1(
                      QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    ConsentStore *store = consentStore();
    if (store->agreed.contains(key))
        return true;
    if (store->refused.contains(key))
        return false;
    const bool agreed = store->consent ? store->consent(question) : askSolutionConsent(question);
    (agreed ? store->agreed : store->refused).insert(key);
    return agreed;
}

// Ends the progress group it was given when it goes, unless released: every way out of a
// step that opened a group closes it.
class GroupGuard
{
public:
    GroupGuard(ProjectLoadProgressInterface *progress, const QString &text, int kind)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->beginGroup(text, kind);
    }
    ~GroupGuard() { close(); }
    GroupGuard(const GroupGuard &) = delete;
    GroupGuard &operator=(const GroupGuard &) = delete;
    void close()
    {
        if (m_progress)
            m_progress->endGroup();
        m_progress = nullptr;
    }

private:
    ProjectLoadProgressInterface *m_progress;
};

bool sameFile(const QString &a, const QString &b)
{
    if (Path(a) == Path(b))
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The directory relative to which names below the element are taken.
QString elementDirectory(ProjectElement *element)
{
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        if (level->isProject())
            return level->projectDirectory();
        if (level->isSolution()) {
            level->resolvePath(commonName);
            if (!level->resolvedPath().isEmpty())
                return level->resolvedPath().dirPath(true);
        }
    }
    return QString();
}

bool isLatin1Text(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// An archive member name that stays inside the folder it is extracted into.
bool isSafeMemberName(const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('\\')))
        return false;
    const QStringList parts
            = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

} // namespace

ProjectFileNotFoundErrorHandler::~ProjectFileNotFoundErrorHandler() = default;

ProjectSystemXMLPP2::ProjectSystemXMLPP2() = default;

ProjectSystemXMLPP2::~ProjectSystemXMLPP2() = default;

XMLElement *ProjectSystemXMLPP2::createElement(const QByteArray &name)
{
    return new ProjectElement(name);
}

void ProjectSystemXMLPP2::reportWarning(const QString &message)
{
    traceMessage("warning", 1, "%s", qUtf8Printable(message));
}

QStringList splitCommandLine(const QString &text)
{
    QStringList arguments;
    QString current;
    bool quoting = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            current += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoting = !quoting;
        } else if (c == QLatin1Char(' ') && !quoting) {
            if (!current.isEmpty())
                arguments << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        arguments << current;
    return arguments;
}

void setSolutionConsent(SolutionConsent consent)
{
    consentStore()->consent = std::move(consent);
}

void forgetSolutionConsents()
{
    consentStore()->agreed.clear();
    consentStore()->refused.clear();
}

bool changesLoadedCode(const QString &entry, const QString &solutionDirectory)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? entry : entry.left(equals);
    if (name.startsWith(QLatin1String("LD_")))
        return true;
    static const QStringList loaders{QStringLiteral("GCONV_PATH"),
                                     QStringLiteral("BASH_ENV"),
                                     QStringLiteral("ENV"),
                                     QStringLiteral("PYTHONPATH"),
                                     QStringLiteral("PYTHONHOME"),
                                     QStringLiteral("PYTHONSTARTUP"),
                                     QStringLiteral("PERL5LIB"),
                                     QStringLiteral("PERLLIB"),
                                     QStringLiteral("PERL5OPT"),
                                     QStringLiteral("RUBYLIB"),
                                     QStringLiteral("RUBYOPT"),
                                     QStringLiteral("NODE_OPTIONS"),
                                     QStringLiteral("NODE_PATH"),
                                     QStringLiteral("GCC_EXEC_PREFIX"),
                                     QStringLiteral("COMPILER_PATH")};
    if (loaders.contains(name))
        return true;
    if (name != QLatin1String("PATH"))
        return false;
    const QString folder = QDir::cleanPath(solutionDirectory);
    const QString value = equals < 0 ? entry : entry.mid(equals + 1);
    for (const QString &part : value.split(QLatin1Char(':'))) {
        if (part.isEmpty() || QDir::isRelativePath(part))
            return true;
        const QString cleaned = QDir::cleanPath(part);
        if (!folder.isEmpty()
            && (cleaned == folder || cleaned.startsWith(folder + QLatin1Char('/'))))
            return true;
    }
    return false;
}

std::unique_ptr<ProjectElement>
ProjectSystem::loadSolution(const QString &baseDirectory,
                            const QString &fileName,
                            ProjectFileNotFoundErrorHandler *handler,
                            ProjectLoadProgressInterface *progress,
                            const QString &defines)
{
    const ReadDepth readDepth;
    // A relative name is taken in the base folder, never in whatever folder we run in.
    QString file = fileName;
    if (!baseDirectory.isEmpty() && QDir::isRelativePath(file))
        file = baseDirectory + QLatin1Char('/') + file;
    if (!QFileInfo::exists(file)) {
        if (!handler || !handler->fileNotFound(fileName))
            throw SolutionLoadError(fileName, QStringLiteral(" does not exist"));
    }
    // Folders, devices and pipes are no solution files; reading one could block or never end.
    QFile input(file);
    if (!QFileInfo(file).isFile() || !input.open(QIODevice::ReadOnly))
        throw SolutionLoadError(fileName, QStringLiteral(" cannot access"));

    GroupGuard fileGroup(
            progress, QStringLiteral("Loading solution ") + QFileInfo(fileName).fileName(), 2);
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    for (const QString &loading : qAsConst(loadChain)) {
        if (sameFile(loading, absolute))
            throw SolutionLoadError(absolute, QStringLiteral(" solution already loaded"));
    }

    // Read once: the bytes parsed are the bytes a consent to run commands is given for.
    QByteArray content = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw SolutionLoadError(fileName, QStringLiteral("couldn't read ") + absolute, 0, 0);
    input.close();
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    ProjectSystemXMLPP2 document;
    if (content.contains('\0') || !document.parse(content.constData())) {
        const QString text = content.contains('\0') ? QStringLiteral("unexpected NUL character")
                                                    : QString::fromUtf8(document.errorText());
        throw SolutionLoadError(fileName, text, document.errorLine(), 0);
    }
    if (document.root()) {
        try {
            XmlPP::processConditionals(&document,
                                       document.root(),
                                       absolute,
                                       XmlPP::definesFromText(defines),
                                       !defines.isNull());
        } catch (const HException &error) {
            throw SolutionLoadError(fileName, QString::fromUtf8(error.message));
        }
    }
    if (document.doctype() != projectDoctype)
        throw SolutionLoadError(fileName, QStringLiteral(" not a solution file"));
    auto *rootElement = dynamic_cast<ProjectElement *>(document.root());
    if (!rootElement || !rootElement->isSolution())
        throw SolutionLoadError(fileName,
                                QStringLiteral(" is a malformed solution file (bad XML)"));
    std::unique_ptr<ProjectElement> solution(static_cast<ProjectElement *>(document.takeRoot()));

    // What this file adds to the lists goes again when it fails.
    const int templatedBefore = int(templatedProjects.size());
    const int dynamicBefore = int(dynamicFolders.size());
    const int environmentBefore = int(solutionEnvironment.size());
    loadChain.append(absolute);
    try {
        const QString directory = QFileInfo(absolute).absolutePath();
        const QString loadCommand = replaceGlobalMacros(solution->attributeText("load_command"));
        if (!loadCommand.isEmpty()) {
            GroupGuard commandGroup(progress, QStringLiteral("Executing load commands"), 2);
            const QString environmentText
                    = replaceGlobalMacros(solution->attributeText("load_command_environment"));
            // Only this file's own variables: what other solutions of the load set is for
            // their builds, not for this file's commands.
            QStringList environment;
            if (!environmentText.isEmpty()) {
                for (const QString &entry : environmentText.split(QLatin1Char(';')))
                    if (!entry.isEmpty())
                        environment << entry;
            }
            QList<QStringList> commands;
            QStringList commandTexts;
            for (const QString &command : loadCommand.split(QStringLiteral("&&"))) {
                const QStringList arguments = splitCommandLine(command);
                if (arguments.isEmpty())
                    continue;
                commands << arguments;
                commandTexts << command.trimmed();
            }
            SolutionConsentQuestion question;
            question.kind = SolutionConsentQuestion::LoadCommands;
            question.solutionPath = absolute;
            question.commands = commandTexts;
            question.workingDirectory = directory;
            question.environment = environment;
            if (!commands.isEmpty() && solutionAllows(content, question)) {
                for (const QStringList &arguments : qAsConst(commands)) {
                    ProjectSystemProcess process(progress, arguments, directory, environment);
                    if (process.exitCode == -1)
                        throw SolutionLoadError(fileName,
                                                QStringLiteral("solution load command \"%1\" "
                                                               "not found")
                                                        .arg(arguments.first()));
                    if (process.exitCode != 0)
                        throw SolutionLoadError(fileName,
                                                QStringLiteral("solution load command failed (%1) ")
                                                        .arg(process.exitCode));
                }
            } else if (!commands.isEmpty() && progress) {
                progress->reportMessage(
                        QStringLiteral("The load commands of %1 were not run.").arg(absolute));
            }
        }

        const QString templates = replaceGlobalMacros(solution->attributeText("templates_file"));
        if (!templates.isEmpty())
            templatesFile = templates;

        readElementTree(directory, solution.get(), handler, progress);

        solution->setLoadedFrom(Path(absolute));
        solution->setFileTime(QFileInfo(absolute).lastModified());
        loadChain.removeLast();
    } catch (...) {
        loadChain.removeAll(absolute);
        while (templatedProjects.size() > templatedBefore)
            templatedProjects.removeLast();
        while (dynamicFolders.size() > dynamicBefore)
            dynamicFolders.removeLast();
        while (solutionEnvironment.size() > environmentBefore)
            solutionEnvironment.removeLast();
        replacedImports.clear();
        throw;
    }

    if (solution->property(QStringLiteral("version")) != QLatin1String("2")) {
        solution->setProperty(QStringLiteral("version"), QStringLiteral("2"));
        clearModified(solution.get(), true);
        clearChangeHistory();
    }
    replacedImports.clear();

    if (environmentClass) {
        QStringList entries = propertyValueList(
                QString(), solution.get(), environmentClass, commonName, true, false, false);
        for (QString &entry : entries) {
            if (entry.indexOf(QLatin1Char('=')) < 0)
                entry = entry + QLatin1Char('=') + entry;
        }
        // Variables that change which code the build's programs load are used only when the
        // user allows them.
        const QString directory = QFileInfo(absolute).absolutePath();
        QStringList loadingCode;
        for (const QString &entry : qAsConst(entries)) {
            if (changesLoadedCode(entry, directory))
                loadingCode << entry;
        }
        bool allowed = true;
        if (!loadingCode.isEmpty()) {
            SolutionConsentQuestion question;
            question.kind = SolutionConsentQuestion::Environment;
            question.solutionPath = absolute;
            question.environment = loadingCode;
            allowed = solutionAllows(content, question);
            if (!allowed && progress)
                progress->reportMessage(
                        QStringLiteral("These environment variables of %1 were not used: %2")
                                .arg(absolute, loadingCode.join(QStringLiteral(", "))));
        }
        for (const QString &entry : qAsConst(entries)) {
            if (allowed || !loadingCode.contains(entry))
                solutionEnvironment << entry;
        }
    }
    return solution;
}

ProjectElement *ProjectSystem::readElementTree(const QString &baseDirectory,
                                               ProjectElement *element,
                                               ProjectFileNotFoundErrorHandler *handler,
                                               ProjectLoadProgressInterface *progress)
{
    element->readAttributes(element);
    if (element->hasProperty(QStringLiteral("template_name")))
        templatedProjects.append(element);
    else if (isDynamicFolder(element))
        dynamicFolders.append(element);

    // The children are taken out and put back one by one, so that each enters the
    // configuration map and an import's root takes the import's place.
    QList<XMLNode *> nodes;
    for (XMLNode *node = element->firstChild(); node; node = node->nextSibling())
        nodes << node;
    for (XMLNode *node : qAsConst(nodes))
        element->removeChild(node);
    std::vector<std::unique_ptr<XMLNode>> pending;
    for (XMLNode *node : qAsConst(nodes)) {
        node->setParent(nullptr);
        node->setNextSibling(nullptr);
        pending.emplace_back(node);
    }
    int elementCount = 0;
    for (const auto &node : pending)
        elementCount += dynamic_cast<ProjectElement *>(node.get()) ? 1 : 0;

    int made = 0;
    for (auto &node : pending) {
        auto *child = dynamic_cast<ProjectElement *>(node.get());
        if (!child)
            continue;
        if (child->name() == "import") {
            const QString linked = child->attributeText("file_name");
            QString macros = replaceGlobalMacros(child->attributeText("macros"));
            if (macros.isNull())
                macros = QLatin1String("");
            std::unique_ptr<ProjectElement> root = loadSolution(
                    baseDirectory, replaceGlobalMacros(linked), handler, progress, macros);
            root->setProperty(fileNameKey, linked);
            root->setImported(true);
            const bool linkAllowsChanges
                    = child->attributeText("can_modify_solution") != QLatin1String("No");
            // A file linked a second time is shown, but read-only: only one copy is saved,
            // and changes to the other would be lost.
            const QString linkedPath = root->resolvedPath().absFilePath();
            bool secondLink = false;
            for (const QString &earlier : qAsConst(readState.linkedFiles))
                secondLink = secondLink || sameFile(earlier, linkedPath);
            readState.linkedFiles << linkedPath;
            root->setCanModify(linkAllowsChanges && !secondLink);
            element->addChild(root.release());
            replacedImports.push_back(std::move(node));
        } else {
            readElementTree(baseDirectory, child, handler, progress);
            element->addChild(static_cast<ProjectElement *>(node.release()));
        }
        ++made;
        if (progress && progress->depth() == 1)
            progress->setProgress(made, elementCount);
    }
    element->setModified(false);
    return element;
}

XMLElement *ProjectSystem::writeElementTree(XMLDocument *document, ProjectElement *element)
{
    if (element->isSolution() && element->isImported()) {
        XMLElement *link = document->createElement("import");
        link->setAttribute("file_name", element->fileName().toUtf8());
        if (!element->canModify())
            link->setAttribute("can_modify_solution", "No");
        return link;
    }
    if (element->isFolder() && isDynamicFolder(element)) {
        XMLElement *folder = document->createElement("folder");
        element->writeAttributes(folder);
        for (ProjectElement *child : element->children()) {
            if (child->isConfiguration())
                folder->appendChild(writeElementTree(document, child));
        }
        return folder;
    }
    const QByteArray tag = element->kind() == ProjectElement::Other
                                   ? element->name()
                                   : ProjectElement::tagName(element->kind());
    XMLElement *written = document->createElement(tag);
    if (element->hasProperty(QStringLiteral("Name"))
        && element->property(QStringLiteral("Name")).isEmpty()) {
        element->removeProperty(QStringLiteral("Name"));
        element->setModified(true);
    }
    if (element->isFolder() && element->hasProperty(fileNameKey)) {
        element->removeProperty(fileNameKey);
        element->setModified(true);
    }
    element->writeAttributes(written);
    for (ProjectElement *child : element->children())
        written->appendChild(writeElementTree(document, child));
    return written;
}

bool ProjectSystem::saveProjectFile(ProjectElement *solution)
{
    if (!solution)
        return false;
    const bool imported = solution->isImported();
    const bool canModify = solution->canModify();
    const bool hadLink = solution->hasProperty(fileNameKey);
    const QString link = solution->property(fileNameKey);
    if (imported) {
        solution->removeProperty(fileNameKey);
        solution->setImported(false);
        solution->setCanModify(true);
    }
    if (!solution->hasProperty(QStringLiteral("target"))) {
        solution->setProperty(QStringLiteral("target"), QString::number(productFamilyCode()));
        solution->setModified(true);
    }
    QXMLDocument document;
    document.setDoctype(projectDoctype);
    document.setRoot(writeElementTree(&document, solution));
    if (imported) {
        solution->setImported(true);
        solution->setCanModify(canModify);
        if (hadLink)
            solution->setProperty(fileNameKey, link);
    }

    solution->resolvePath(commonName);
    const QString path = solution->resolvedPath().absFilePath();
    if (path.isEmpty())
        return false;
    // Whole or not at all: a failed write leaves the former file as it was.
    if (!saveFileWhole(path, document.toBytes(2, 75)))
        return false;

    solution->resolvePath(commonName);
    solution->resolvedPath().refresh();
    solution->setFileTime(QFileInfo(path).lastModified());
    clearModified(solution, false);
    emit fileSaved(solution->resolvedPath());
    return true;
}

void ProjectSystem::packageSolution(ProjectElement *solution,
                                    const QString &archivePath,
                                    const QString &extraFile)
{
    if (!solution)
        return;
    PackageArchive archive;
    // Member names are stored as Latin-1: any other character would be stored as '?', so
    // that two such names could become one member and one file be lost on extraction.
    const auto addToArchive = [&archive](const QString &path, const QString &name) {
        if (!isLatin1Text(name))
            throw HException("cannot package " + path.toUtf8()
                             + ": a package archive cannot store the characters of the name "
                             + name.toUtf8());
        archive.addFile(path, name);
    };
    solution->resolvePath(commonName);
    const QString solutionFile = solution->resolvedPath().absFilePath();
    addToArchive(solutionFile, QFileInfo(solutionFile).fileName());
    const QString root = m_solution ? elementDirectory(m_solution.get())
                                    : QFileInfo(solutionFile).absolutePath();

    // Members are named relative to the root solution's folder; files outside it are left
    // out, since a name leading out of the folder would be written outside on extraction.
    const auto addMember = [&](const QString &path) {
        QString name;
        if (path.isEmpty() || !QFileInfo(path).isFile() || !makeRelativeFilePath(root, path, name)
            || !isSafeMemberName(name) || archive.findFile(name))
            return;
        addToArchive(path, name);
    };
    std::function<void(ProjectElement *)> walk = [&](ProjectElement *parent) {
        for (ProjectElement *element : parent->children()) {
            if ((element->isSolution() || element->isFile())
                && !element->fileName().contains(QLatin1Char('$'))) {
                element->resolvePath(commonName);
                addMember(element->resolvedPath().absFilePath());
            }
            if (element->isSolution() || element->isProject() || element->isFolder())
                walk(element);
        }
    };
    walk(solution);
    if (!extraFile.isEmpty())
        addMember(QFileInfo(extraFile).absoluteFilePath());
    archive.save(archivePath);
}

ProjectElement *ProjectSystem::loadImport(ProjectElement *element,
                                          const QString &fileName,
                                          ProjectFileNotFoundErrorHandler *handler,
                                          ProjectLoadProgressInterface *progress)
{
    if (!element)
        return nullptr;
    loadChain.clear();
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        level->resolvePath(commonName);
        if (!level->resolvedPath().isEmpty())
            loadChain.prepend(level->resolvedPath().absFilePath());
    }
    const QString directory = elementDirectory(element);
    QString stored;
    QString toLoad;
    if (fileName.contains(QLatin1Char('$'))) {
        stored = fileName;
        toLoad = replaceGlobalMacros(fileName);
    } else {
        const QString absolute = QDir::isRelativePath(fileName) && !directory.isEmpty()
                                         ? directory + QLatin1Char('/') + fileName
                                         : fileName;
        stored = toLoad = relativeFilePath(directory, QDir::cleanPath(absolute));
    }
    for (ProjectElement *child : element->children()) {
        if (child->hasProperty(fileNameKey) && child->fileName() == stored) {
            loadChain.clear();
            return child;
        }
    }
    std::unique_ptr<ProjectElement> root;
    try {
        root = loadSolution(directory, toLoad, handler, progress);
    } catch (...) {
        loadChain.clear();
        throw;
    }
    loadChain.clear();
    root->setProperty(fileNameKey, stored);
    root->setImported(true);
    bool secondLink = false;
    for (ProjectElement *solution : m_solutionFiles) {
        solution->resolvePath(commonName);
        secondLink = secondLink || solution->resolvedPath() == root->resolvedPath();
    }
    root->setCanModify(!secondLink);
    root->setModified(false);
    ProjectElement *linked = root.release();
    element->addChild(linked);
    element->setModified(true);
    rebuildIndexes();
    return linked;
}

void ProjectSystem::openSolution(const QString &filePath,
                                 ProjectFileNotFoundErrorHandler *handler,
                                 TemplateNotFoundErrorHandler *templateHandler,
                                 ProjectLoadProgressInterface *progress,
                                 bool checkTarget)
{
    closeSolution();
    templatedProjects.clear();
    dynamicFolders.clear();
    solutionEnvironment.clear();
    std::unique_ptr<ProjectElement> loaded
            = loadSolution(QString(), filePath, handler, progress, QString());
    // Making it the solution empties the lists that the read filled.
    const QList<ProjectElement *> templated = templatedProjects;
    const QList<ProjectElement *> dynamic = dynamicFolders;
    const QStringList environment = solutionEnvironment;
    setSolution(std::move(loaded));
    templatedProjects = templated;
    dynamicFolders = dynamic;
    solutionEnvironment = environment;

    if (checkTarget) {
        try {
            ProjectTemplates::checkSolutionTarget(solution(), filePath);
        } catch (...) {
            closeSolution();
            throw;
        }
    }
    ProjectTemplates::expandTemplatedProjects(this, templateHandler, progress);

    {
        GroupGuard mapping(progress, QStringLiteral("Mapping project information"), 0);
        rebuildIndexes(progress);
    }

    const QList<ProjectElement *> folders = dynamicFolders;
    if (!folders.isEmpty()) {
        GroupGuard populating(progress, QStringLiteral("Populating dynamic folders"), 3);
        int done = 0;
        for (ProjectElement *folder : folders) {
            QString text = QStringLiteral("Populating folder \"%1\"").arg(folder->displayName());
            if (ProjectElement *project = folder->nearestProject())
                text += QStringLiteral(" in project \"%1\"").arg(project->displayName());
            {
                GroupGuard group(progress, text, 3);
                populateDynamicFolder(folder);
            }
            if (progress)
                progress->setProgress(++done, int(folders.size()));
        }
        clearModified(solution(), true);
        clearChangeHistory();
    }

    solutionOpened(solution());
    solutionFilePath = filePath;
    openTime = QDateTime::currentDateTime();
    emit solutionLoaded();
}
