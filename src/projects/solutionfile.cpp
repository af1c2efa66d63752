/*
 * Reads solution files into trees of ProjectElement, writes such trees back, links imports and
 * packs a solution's files into an archive. loadSolution and readElementTree call each other, one
 * round for each import, and share the lists of templated projects, dynamic folders and
 * environment entries as well as the chain of files being read. A failed read takes its own
 * entries out of those lists again. Load commands and environment entries that affect loaded code
 * pass through a consent whose answers are remembered for the process. openSolution fixes the
 * order: read, adopt the tree, expand templates, build the indexes, fill dynamic folders.
 */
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
#include <QRegExp>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ProjectNames::commonName;
using ProjectNames::fileNameKey;

const QByteArray projectDoctype = QByteArrayLiteral("Pelvane_Project_File");

// The answers given so far in this process, and the function that gives them. While no function is
// set, askSolutionConsent shows a dialog.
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
    // How many loadSolution calls are running inside one another on this thread.
    int depth = 0;
    QStringList linkedFiles;
};
// One state for each thread, so loads on different threads do not take each other's links for
// second links.
thread_local ReadState readState;

// Lives as long as one loadSolution call. When the outermost call ends, by return or by exception,
// the linked files are forgotten; otherwise the next load would find its first links already
// listed and make them read-only.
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

// A text without "$" is returned as it is, so a null text stays null, which readElementTree relies
// on for an import's macros.
QString replaceGlobalMacros(const QString &text)
{
    MacroExpander *expander = MacroExpander::instance();
    return expander && text.contains(QLatin1Char('$')) ? expander->replaceMacros(text) : text;
}

// The lines end up in a rich text message, so each is escaped before the line breaks are put
// between them.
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
    // Without an active window the dialog has no parent.
    QWidget *active = QApplication::activeWindow();
    // No is both the default and the Escape button, so dismissing the question by key counts as a
    // refusal.
    const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                               active ? active->window() : nullptr,
                                               QStringLiteral("Warning"),
                                               heading,
                                               message,
                                               AmbrelDialog::Yes,
                                               AmbrelDialog::No | AmbrelDialog::Default
                                                       | AmbrelDialog::Escape);
    // Only the low byte is compared with the button, so bits above it do not turn a Yes into a
    // refusal.
    return (answer & 0xff) == AmbrelDialog::Yes;
}

// Asks once per kind of question and file content: the key is the kind, the canonical path
// and a hash of the bytes read, so a changed file is asked about again.
bool solutionAllows(const QByteArray &content, const SolutionConsentQuestion &question)
{
    // The canonical path makes a symbolic link and its target share one answer. It is empty for a
    // file that does not exist; the path as given stands in then.
    const QString canonical = QFileInfo(question.solutionPath).canonicalFilePath();
    const QString key
            = QString::number(int(question.kind)) + QLatin1Char('\n')
              + (canonical.isEmpty() ? question.solutionPath : canonical) + QLatin1Char('\n')
              + QString::fromLatin1(
                      QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    // Both answers are remembered, so a refusal is not asked about again either until
    // forgetSolutionConsents is called.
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
    // With a null progress the guard does nothing, so callers need not test for one.
    GroupGuard(ProjectLoadProgressInterface *progress, const QString &text, int kind)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->beginGroup(text, kind);
    }
    ~GroupGuard() { close(); }
    GroupGuard(const GroupGuard &) = delete;
    GroupGuard &operator=(const GroupGuard &) = delete;
    // Drops the pointer after ending the group, so a second call, the destructor's included, ends
    // nothing more.
    void close()
    {
        if (m_progress)
            m_progress->endGroup();
        m_progress = nullptr;
    }

private:
    ProjectLoadProgressInterface *m_progress;
};

// The index of the first byte that is not part of well-formed UTF-8, or -1.
int firstByteNotUtf8(const QByteArray &bytes)
{
    // ASCII, as nearly every value is, is UTF-8 as it is; so is what decodes and encodes back
    // to the same bytes.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; })
        || QString::fromUtf8(bytes).toUtf8() == bytes)
        return -1;
    // From here on the bytes are known to differ from their round trip; the walk decodes sequence
    // by sequence to find where.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte sets the length, the first payload bits and the smallest value that needs
        // this length. For C3 A9 the lead gives length 2 and 3; the next byte makes (3 << 6) |
        // 0x29 = 0xE9, which is at least 0x80 and so accepted.
        int length;
        uint codePoint;
        uint smallest;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, codePoint = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codePoint = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codePoint = lead & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte (80 to BF) or a byte from F8 up cannot begin a sequence.
            return i;
        }
        // A sequence cut off by the end of the bytes is reported at its lead byte, as is one with
        // a wrong byte inside.
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
        }
        // Turns away overlong forms, values past the end of Unicode and surrogates. C0 80, for
        // instance, decodes to 0, below the 0x80 that two bytes must reach.
        if (codePoint < smallest || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return i;
        i += length;
    }
    // Reached when each sequence is well-formed yet the round trip changed the bytes, as with a
    // leading byte order mark, which QString::fromUtf8 drops. Such bytes would not be kept as they
    // are, so they are reported from the start.
    return 0;
}

// The encoding named by the XML declaration at the start of the text, or a null text.
QByteArray declaredEncoding(const QByteArray &content)
{
    // The declaration must stand at the very first byte; loadSolution therefore removes a byte
    // order mark before it gets here.
    if (!content.startsWith("<?xml"))
        return QByteArray();
    const int end = content.indexOf("?>");
    // Without a closing "?>" at most the first 256 bytes are searched, so a stray encoding
    // attribute far down in the document is not taken for the declaration's.
    const QByteArray declaration = content.left(end < 0 ? qMin(content.size(), 256) : end);
    // Accepts either kind of quote and blanks around the equals sign. An empty name matches too,
    // and utf8Content treats it like none.
    QRegExp pattern(QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    if (pattern.indexIn(QString::fromLatin1(declaration)) < 0)
        return QByteArray();
    return pattern.cap(1).toLatin1();
}

// The file's text as UTF-8, which is what its values are taken as: read in the encoding its
// declaration names, or checked to be UTF-8 already. A byte that is not UTF-8 in a file that
// names no other encoding is an error at its place, never a replacement character that the
// next save would write over the byte.
QByteArray utf8Content(const QString &fileName, const QByteArray &content)
{
    // The name is compared in lower case, so "UTF-8" and "utf8" both lead to the byte check and
    // not through a codec.
    const QByteArray encoding = declaredEncoding(content);
    const QByteArray lower = encoding.toLower();
    if (!encoding.isEmpty() && lower != "utf-8" && lower != "utf8") {
        QTextCodec *codec = QTextCodec::codecForName(encoding);
        if (!codec)
            throw SolutionLoadError(
                    fileName,
                    QStringLiteral("unknown encoding \"%1\"").arg(QString::fromLatin1(encoding)),
                    0,
                    0);
        // The declaration inside the text still names the old encoding; whoever takes the result
        // must read it as UTF-8 regardless.
        return codec->toUnicode(content).toUtf8();
    }
    const int bad = firstByteNotUtf8(content);
    if (bad < 0)
        return content;
    // The place as the XML reader gives its errors: line feeds before it, bytes into its line.
    const int lineStart = content.lastIndexOf('\n', bad) + 1;
    const QString byte = QString::number(uchar(content.at(bad)), 16)
                                 .toUpper()
                                 .rightJustified(2, QLatin1Char('0'));
    throw SolutionLoadError(fileName,
                            QStringLiteral("byte 0x%1 is not UTF-8 (a file in another encoding "
                                           "names it in its XML declaration)")
                                    .arg(byte),
                            int(content.left(bad).count('\n')),
                            bad - lineStart);
}

// Character references can make any byte; a value must still be UTF-8 to be kept as it is.
void checkValuesAreUtf8(const QString &fileName, XMLElement *root)
{
    // A list of nodes still to visit replaces recursion, so deep trees do not use up the stack.
    // The last child is visited first, so of several bad values the one reported need not be the
    // first in the file.
    std::vector<XMLNode *> pending{root};
    while (!pending.empty()) {
        XMLNode *node = pending.back();
        pending.pop_back();
        if (const XMLElement *element = asElement(node)) {
            for (const XMLAttribute &attribute : element->attributes()) {
                if (firstByteNotUtf8(attribute.value) >= 0)
                    throw SolutionLoadError(fileName,
                                            QStringLiteral("the value of %1 is not UTF-8")
                                                    .arg(QString::fromLatin1(attribute.name)),
                                            element->line(),
                                            0);
            }
        }
        for (XMLNode *child = node->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
}

bool sameFile(const QString &a, const QString &b)
{
    // The plain comparison comes first and needs no file on disk.
    if (Path(a) == Path(b))
        return true;
    // Catches one file under two names, such as through a symbolic link. Missing files have empty
    // canonical paths, and the emptiness test keeps two of them from being taken for the same
    // file.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The directory relative to which names below the element are taken.
QString elementDirectory(ProjectElement *element)
{
    // Goes from the element upwards, and the nearest owner decides: a project gives its project
    // directory, a solution the folder of its file. A solution without a path is passed over for
    // the one above it. The result is empty when none is found.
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

// A chain of files that leads back to its first, named from the first one's folder:
// "(a.qvProject → ../shared/b.qvProject → a.qvProject)".
QString cycleText(const QStringList &files)
{
    // Names are made relative to the first file's folder to keep the message short; an empty chain
    // gives "()".
    const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first()).absolutePath();
    QStringList names;
    for (const QString &file : files)
        names << relativeFilePath(folder, QFileInfo(file).absoluteFilePath());
    return QStringLiteral("(") + names.join(QStringLiteral(" \u2192 ")) + QLatin1Char(')');
}

// Why the solution cannot be read without what the include should have brought in.
QString includeFailureText(const XMLPP2::IncludeFailure &failure)
{
    const QString named = QStringLiteral("the included file '%1'").arg(failure.path);
    // Most kinds are worded around the file's name. Refused leaves the switch, and its detail is
    // returned alone.
    switch (failure.kind) {
    case XMLPP2::IncludeFailure::NoFileName:
        return QStringLiteral("an include names no file (its filename attribute is missing)");
    case XMLPP2::IncludeFailure::Missing:
        return named + QStringLiteral(" does not exist");
    case XMLPP2::IncludeFailure::Unreadable:
    case XMLPP2::IncludeFailure::NotXml:
        return named + QStringLiteral(" is not a solution file: ") + failure.detail;
    case XMLPP2::IncludeFailure::Empty:
        return named + QStringLiteral(" is not a solution file: it holds no XML element");
    case XMLPP2::IncludeFailure::Cycle:
        return named + QStringLiteral(" includes itself ") + cycleText(failure.chain);
    case XMLPP2::IncludeFailure::Refused:
        break;
    }
    return failure.detail;
}

bool isLatin1Text(const QString &text)
{
    // Characters beyond the basic plane are refused as well, since both halves of their surrogate
    // pair lie above 0xFF.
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
    // Backslashes count as separators too, so "a\..\b" is refused like "a/../b". Only a whole part
    // of ".." is refused; "a/..b" passes.
    const QStringList parts
            = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

} // namespace

ProjectFileNotFoundErrorHandler::~ProjectFileNotFoundErrorHandler() = default;

ProjectFileSaveErrorHandler::~ProjectFileSaveErrorHandler() = default;

ProjectSystemXMLPP2::ProjectSystemXMLPP2() = default;

ProjectSystemXMLPP2::~ProjectSystemXMLPP2() = default;

// Makes the parser build ProjectElement nodes; the dynamic_casts in loadSolution and
// readElementTree depend on it, and a plain element would be passed over there.
XMLElement *ProjectSystemXMLPP2::createElement(const QByteArray &name)
{
    return new ProjectElement(name);
}

// Keeps the text that stood in the file beside the expanded value, so the written form is not lost
// through the expansion.
void ProjectSystemXMLPP2::attributeExpanded(XMLElement *element,
                                            const QByteArray &name,
                                            const QByteArray &written)
{
    if (auto *projectElement = dynamic_cast<ProjectElement *>(element))
        projectElement->keepWrittenValue(QString::fromLatin1(name), QString::fromUtf8(written));
}

void ProjectSystemXMLPP2::reportWarning(const QString &message)
{
    traceMessage("warning", 1, "%s", qUtf8Printable(message));
}

// Cuts a command into arguments at spaces outside double quotes, dropping the quotes: cc "a b" c
// gives cc, a b and c. No shell is involved, so variables, wildcards and redirections stay plain
// text.
QStringList splitCommandLine(const QString &text)
{
    QStringList arguments;
    QString current;
    bool quoting = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash is special only right before a double quote, where the pair yields a plain
        // quote; elsewhere it is kept, so a\b stays a\b.
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            current += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoting = !quoting;
        } else if (c == QLatin1Char(' ') && !quoting) {
            // Runs of spaces yield no empty arguments.
            if (!current.isEmpty())
                arguments << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last argument has no space after it. A quote left open runs to the end of the text.
    if (!current.isEmpty())
        arguments << current;
    return arguments;
}

// An empty function brings the dialog back. Answers already remembered stay in force until
// forgetSolutionConsents.
void setSolutionConsent(SolutionConsent consent)
{
    consentStore()->consent = std::move(consent);
}

// Forgets the answers only; the function set by setSolutionConsent stays.
void forgetSolutionConsents()
{
    consentStore()->agreed.clear();
    consentStore()->refused.clear();
}

bool changesLoadedCode(const QString &entry, const QString &solutionDirectory)
{
    // An entry without "=" serves as both name and value, just as loadSolution completes "X" to
    // "X=X".
    const int equals = entry.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? entry : entry.left(equals);
    if (name.startsWith(QLatin1String("LD_")))
        return true;
    // Compared as whole names and with case, unlike the LD_ prefix above.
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
    // PATH is judged by its folders, while the names above count whatever their value. Both sides
    // are cleaned, so /w/p/../q compares as /w/q.
    const QString folder = QDir::cleanPath(solutionDirectory);
    const QString value = equals < 0 ? entry : entry.mid(equals + 1);
    for (const QString &part : value.split(QLatin1Char(':'))) {
        // An empty or relative part depends on the folder a program runs in. "/usr/bin:" has such
        // an empty part at its end.
        if (part.isEmpty() || QDir::isRelativePath(part))
            return true;
        const QString cleaned = QDir::cleanPath(part);
        // The slash added to the folder keeps neighbours apart: with a solution in /w/p,
        // /w/p/tools counts and /w/pq does not.
        if (!folder.isEmpty()
            && (cleaned == folder || cleaned.startsWith(folder + QLatin1Char('/'))))
            return true;
    }
    return false;
}

// Reads one file and, through readElementTree, the files it imports; the caller owns the returned
// root. Failures leave as SolutionLoadError or as whatever exception the read threw, after the
// shared lists are put back. An import passes a non-null defines text, even if empty, while a null
// one means that none were given.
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
        // A handler that returns true only lets the load go on. The file must be there by then, or
        // the read below fails.
        if (!handler || !handler->fileNotFound(fileName))
            throw SolutionLoadError(fileName, QStringLiteral(" does not exist"));
    }
    // Folders, devices and pipes are no solution files; reading one could block or never end.
    // The bytes are read once: they are the bytes a consent to run commands is given for.
    QByteArray content;
    const FileReadResult read = readRegularFile(file, XMLDocument::maximumFileSize, content);
    if (read == FileReadResult::TooLarge)
        throw SolutionLoadError(
                fileName,
                QLatin1Char(' ') + fileReadProblem(read, file, XMLDocument::maximumFileSize));
    if (read != FileReadResult::Read)
        throw SolutionLoadError(fileName, QStringLiteral(" cannot access"));

    GroupGuard fileGroup(
            progress, QStringLiteral("Loading solution ") + QFileInfo(fileName).fileName(), 2);
    // The cleaned absolute name identifies the file in the import chain, in consent questions and
    // in the loaded tree.
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // The chain holds the files being read, outermost first. If a imports b and b imports a, the
    // chain is a, b when a comes again; it matches at 0 and the message shows a, b, a. Files
    // before the match are not part of the cycle and are left out.
    for (int i = 0; i < loadChain.size(); ++i) {
        if (sameFile(loadChain.at(i), absolute))
            throw SolutionLoadError(absolute,
                                    QStringLiteral(" solution already loaded: it imports itself ")
                                            + cycleText(loadChain.mid(i) << absolute));
    }

    // Goes before utf8Content, which expects the XML declaration at the first byte.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    content = utf8Content(fileName, content);
    ProjectSystemXMLPP2 document;
    // parse gets a plain C string, which a NUL byte would end early, leaving the rest of the file
    // unread without an error.
    if (content.contains('\0') || !document.parse(content.constData())) {
        const QString text = content.contains('\0') ? QStringLiteral("unexpected NUL character")
                                                    : QString::fromUtf8(document.errorText());
        throw SolutionLoadError(fileName, text, document.errorLine(), 0);
    }
    // Conditionals and includes are settled before the doctype and the root's kind are checked, as
    // they can still change the tree.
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
        // Problems that did not throw are collected in the document and must be asked for.
        if (!document.preprocessingError().isEmpty())
            throw SolutionLoadError(fileName, document.preprocessingError());
        // What an include did not bring in would stay in the tree as an element of no kind: a
        // solution that lacks part of itself is refused, at the include that failed.
        if (!document.includeFailures().isEmpty()) {
            const XMLPP2::IncludeFailure &failure = document.includeFailures().constFirst();
            // An imported file is named whole: its name as written is relative to the file
            // that imports it, which the one who shows the error does not know.
            const QString holder = !sameFile(failure.includingFile, absolute)
                                           ? failure.includingFile
                                   : baseDirectory.isEmpty() ? fileName
                                                             : absolute;
            throw SolutionLoadError(holder, includeFailureText(failure), failure.line + 1, 0);
        }
        checkValuesAreUtf8(fileName, document.root());
    }
    if (document.doctype() != projectDoctype)
        throw SolutionLoadError(fileName, QStringLiteral(" not a solution file"));
    // A document without a root gets past the block above and is refused here.
    auto *rootElement = dynamic_cast<ProjectElement *>(document.root());
    if (!rootElement || !rootElement->isSolution())
        throw SolutionLoadError(fileName,
                                QStringLiteral(" is a malformed solution file (bad XML)"));
    // takeRoot hands the tree over, so it outlives the document, which goes at the end of this
    // call.
    std::unique_ptr<ProjectElement> solution(static_cast<ProjectElement *>(document.takeRoot()));

    // What this file adds to the lists goes again when it fails.
    const int templatedBefore = int(templatedProjects.size());
    // The lists only grow during a read, so the sizes noted here suffice to undo what this file
    // and its imports add while keeping what the importing files added.
    const int dynamicBefore = int(dynamicFolders.size());
    const int environmentBefore = int(solutionEnvironment.size());
    // Entered before the tree is read, since the imports below are checked against it.
    loadChain.append(absolute);
    try {
        const QString directory = QFileInfo(absolute).absolutePath();
        // The commands run before readElementTree, so files they produce are there when the
        // imports are read. This file's own text has already been parsed and is not read again.
        const QString loadCommand = replaceGlobalMacros(solution->attributeText("load_command"));
        if (!loadCommand.isEmpty()) {
            GroupGuard commandGroup(progress, QStringLiteral("Executing load commands"), 2);
            const QString environmentText
                    = replaceGlobalMacros(solution->attributeText("load_command_environment"));
            // Only this file's own variables: what other solutions of the load set is for
            // their builds, not for this file's commands.
            QStringList environment;
            // Entries are separated by semicolons and empty ones dropped: "A=1;;B=2" gives A=1 and
            // B=2.
            if (!environmentText.isEmpty()) {
                for (const QString &entry : environmentText.split(QLatin1Char(';')))
                    if (!entry.isEmpty())
                        environment << entry;
            }
            QList<QStringList> commands;
            QStringList commandTexts;
            // "make a && make b" becomes two commands run in turn. The text is cut before quotes
            // are looked at, and a part without arguments is dropped.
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
            // A file whose commands all turn out empty asks no question.
            if (!commands.isEmpty() && solutionAllows(content, question)) {
                for (const QStringList &arguments : qAsConst(commands)) {
                    ProjectSystemProcess process(progress, arguments, directory, environment);
                    // The process reports -1 for a command that could not be started, which gets
                    // its own message. Any other code but 0 ends the load too, so later commands
                    // do not run after a failed one.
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
                // A refusal does not fail the load; the solution opens without the commands having
                // run.
                progress->reportMessage(
                        QStringLiteral("The load commands of %1 were not run.").arg(absolute));
            }
        }

        // Set before the tree is read, so an import that names a templates file of its own
        // replaces this one.
        const QString templates = replaceGlobalMacros(solution->attributeText("templates_file"));
        if (!templates.isEmpty())
            templatesFile = templates;

        // May come back to loadSolution for each import, with this file's folder as the base for
        // relative names.
        readElementTree(directory, solution.get(), handler, progress);

        solution->setLoadedFrom(Path(absolute));
        solution->setFileTime(QFileInfo(absolute).lastModified());
        // This file is last in the chain again, as each nested load has removed its own entry.
        loadChain.removeLast();
    } catch (...) {
        // Leaves the shared state as it was before this file. The lists hold plain pointers into
        // the tree that is freed as the exception leaves, so its entries have to go with it.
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

    // An older version is raised to 2 in memory. The modified marks and the change history are
    // cleared afterwards, so merely opening the file does not count as a change to it.
    if (solution->property(QStringLiteral("version")) != QLatin1String("2")) {
        solution->setProperty(QStringLiteral("version"), QStringLiteral("2"));
        clearModified(solution.get(), true);
        clearChangeHistory();
    }
    replacedImports.clear();

    // Comes after the tree is read, so the entries of imported files are already in the list and
    // this file's own follow them.
    if (environmentClass) {
        QStringList entries = propertyValueList(
                QString(), solution.get(), environmentClass, commonName, true, false, false);
        // An entry without a value gets its own name as value: "DEBUG" becomes "DEBUG=DEBUG".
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
        // Stays true when no entry needs a question.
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
        // A refusal drops only the entries asked about: of MODE=fast and LD_LIBRARY_PATH=/w/lib
        // the first is still used.
        for (const QString &entry : qAsConst(entries)) {
            if (allowed || !loadingCode.contains(entry))
                solutionEnvironment << entry;
        }
    }
    return solution;
}

// Turns the parsed nodes below the element into the project tree, in place, and returns the same
// element. Each import link is replaced by the root that loadSolution reads for it; nodes that are
// not elements are dropped.
ProjectElement *ProjectSystem::readElementTree(const QString &baseDirectory,
                                               ProjectElement *element,
                                               ProjectFileNotFoundErrorHandler *handler,
                                               ProjectLoadProgressInterface *progress)
{
    // One level of the tree being read: its children are taken out and put back one by one,
    // so that each enters the configuration map and an import's root takes the import's
    // place. The levels wait on a list rather than on the stack, so that any depth reads.
    struct Level
    {
        // pending owns the children taken out, and next is the one in work. elementCount and made
        // serve the progress display only.
        ProjectElement *element;
        std::vector<std::unique_ptr<XMLNode>> pending;
        size_t next = 0;
        int elementCount = 0;
        int made = 0;
    };
    std::vector<Level> levels;
    // Starts a level for an element: reads its attributes, notes it for openSolution's later steps
    // and takes its children out. It may move the levels in memory, so a Level reference taken
    // earlier must not be used after calling it.
    const auto enter = [&](ProjectElement *entered) {
        entered->readAttributes(entered);
        // An element with a template is listed as templated only, even if it would also pass as a
        // dynamic folder.
        if (entered->hasProperty(QStringLiteral("template_name")))
            templatedProjects.append(entered);
        else if (isDynamicFolder(entered))
            dynamicFolders.append(entered);
        Level level{entered, {}};
        // Each node is cut loose from its parent and sibling before pending owns it, as it will be
        // added again or deleted on its own.
        while (XMLNode *node = entered->firstChild()) {
            entered->removeChild(node);
            node->setParent(nullptr);
            node->setNextSibling(nullptr);
            level.pending.emplace_back(node);
            level.elementCount += dynamic_cast<ProjectElement *>(node) ? 1 : 0;
        }
        levels.push_back(std::move(level));
    };
    const auto childDone = [&](Level &level) {
        ++level.made;
        // Reports only while a single progress group is open, so the levels of nested imports do
        // not move the bar.
        if (progress && progress->depth() == 1)
            progress->setProgress(level.made, level.elementCount);
    };

    enter(element);
    while (!levels.empty()) {
        Level &level = levels.back();
        // All children are in place, so the element itself now goes to its parent. Adding them is
        // part of reading, hence the modified mark is taken back.
        if (level.next == level.pending.size()) {
            ProjectElement *done = level.element;
            done->setModified(false);
            levels.pop_back();
            if (levels.empty())
                break;
            Level &parent = levels.back();
            // The parent's next still points at the slot holding this element; releasing it there
            // passes the ownership to the tree.
            parent.element->addChild(
                    static_cast<ProjectElement *>(parent.pending[parent.next++].release()));
            childDone(parent);
            continue;
        }
        std::unique_ptr<XMLNode> &node = level.pending[level.next];
        auto *child = dynamic_cast<ProjectElement *>(node.get());
        // Comments and text are not added back; they are deleted with the level.
        if (!child) {
            ++level.next;
            continue;
        }
        if (child->name() != "import") {
            enter(child); // added to its parent once its own children are read
            continue;
        }
        // The name is kept as written, macros included, and only the expanded copy is used for
        // loading. Saving thus writes the same link text again.
        const QString linked = child->attributeText("file_name");
        // An absent macros attribute becomes an empty, non-null text, because a null one tells
        // loadSolution that no defines were given at all.
        QString macros = replaceGlobalMacros(child->attributeText("macros"));
        if (macros.isNull())
            macros = QLatin1String("");
        std::unique_ptr<ProjectElement> root = loadSolution(
                baseDirectory, replaceGlobalMacros(linked), handler, progress, macros);
        // The link's name, flag and attributes are put on the imported root, since
        // writeElementTree rebuilds the import element from them.
        root->setProperty(fileNameKey, linked);
        root->setImported(true);
        root->setLinkAttributes(child->attributes());
        // Any value but exactly "No", or no attribute, allows changes.
        const bool linkAllowsChanges
                = child->attributeText("can_modify_solution") != QLatin1String("No");
        // A file linked a second time is shown, but read-only: only one copy is saved, and
        // changes to the other would be lost.
        const QString linkedPath = root->resolvedPath().absFilePath();
        bool secondLink = false;
        for (const QString &earlier : qAsConst(readState.linkedFiles))
            secondLink = secondLink || sameFile(earlier, linkedPath);
        readState.linkedFiles << linkedPath;
        root->setCanModify(linkAllowsChanges && !secondLink);
        // Taken anew from the back of the list. The imported root joins the tree in the place of
        // its link, whose node moves to replacedImports until a load clears that list.
        Level &current = levels.back();
        current.element->addChild(root.release());
        replacedImports.push_back(std::move(current.pending[current.next++]));
        childDone(current);
    }
    return element;
}

// Builds the XML for an element and its descendants and returns the top node, which the caller
// makes the document's root. It can also change the source tree: empty names and stray file names
// on folders are removed there.
XMLElement *ProjectSystem::writeElementTree(XMLDocument *document, ProjectElement *element)
{
    // What one element is written as: an import link, a dynamic folder with its
    // configurations and the files and folders below it that hold settings, or the element
    // with all its children.
    const auto written = [&](ProjectElement *source, QList<ProjectElement *> &children) {
        // The caller reuses one list, so the children of the previous element must go first.
        children.clear();
        // The children stay empty here: an imported solution's contents belong in its own file.
        // writeProjectFile takes the imported flag off the element it saves, or the top would come
        // out as a mere link.
        if (source->isSolution() && source->isImported()) {
            // The link as it was read, with its name and its permission as they are now.
            XMLElement *link = document->createElement("import");
            // Keeps the attributes in their read order. A can_modify_solution of "No" is left out
            // once changes are allowed, another value is kept, and "No" is written whenever they
            // are not.
            for (const XMLAttribute &attribute : source->linkAttributes()) {
                if (attribute.name == "file_name")
                    link->setAttribute("file_name", source->fileName().toUtf8());
                else if (attribute.name != "can_modify_solution")
                    link->setAttribute(attribute.name, attribute.value);
                else if (!source->canModify())
                    link->setAttribute("can_modify_solution", "No");
                else if (attribute.value != "No")
                    link->setAttribute(attribute.name, attribute.value);
            }
            // Covers a link that was never read from a file: loadImport sets no link attributes,
            // so the loop above has nothing to copy for it.
            link->setAttribute("file_name", source->fileName().toUtf8());
            if (!source->canModify())
                link->setAttribute("can_modify_solution", "No");
            return link;
        }
        // Tested before the general dynamic folder case below, because such a folder may pass that
        // test too and would then be written with its source.
        if (source->isFolder() && isDynamicFolder(source->parentElement())) {
            // A folder the fill made, kept for its settings or for those of a folder below:
            // by its name alone, which the next fill finds again (its source would make it a
            // dynamic folder of its own).
            XMLElement *folder = document->createElement("folder");
            folder->setAttribute("Name", source->displayName().toUtf8());
            for (ProjectElement *child : source->children()) {
                if (child->isConfiguration())
                    children << child;
            }
            children += dynamicSubfoldersWithSettings(source);
            return folder;
        }
        if (source->isFolder() && isDynamicFolder(source)) {
            XMLElement *folder = document->createElement("folder");
            source->writeAttributes(folder);
            for (ProjectElement *child : source->children()) {
                if (child->isConfiguration())
                    children << child;
            }
            // Of its files, those the user gave settings: written flat, by their names as
            // the fill makes them, so that the next fill gives the settings back.
            for (ProjectElement *holder : dynamicFolderSettingHolders(source)) {
                if (holder->isFile())
                    children << holder;
            }
            // Its folders that hold settings, by their names, nested as they are.
            children += dynamicSubfoldersWithSettings(source);
            return folder;
        }
        // Elements of a known kind get the tag of that kind; the others keep the name they were
        // read with.
        const QByteArray tag = source->kind() == ProjectElement::Other
                                       ? source->name()
                                       : ProjectElement::tagName(source->kind());
        XMLElement *made = document->createElement(tag);
        // An empty name is removed from the source element too, not just left out of the file, so
        // memory and file agree.
        if (source->hasProperty(QStringLiteral("Name"))
            && source->property(QStringLiteral("Name")).isEmpty()) {
            source->removeProperty(QStringLiteral("Name"));
            source->setModified(true);
        }
        // An ordinary folder is not written with a file name.
        if (source->isFolder() && source->hasProperty(fileNameKey)) {
            source->removeProperty(fileNameKey);
            source->setModified(true);
        }
        source->writeAttributes(made);
        children = source->children();
        return made;
    };
    // Levels wait on a list rather than on the stack, so that any depth is written.
    struct Level
    {
        XMLElement *made;
        QList<ProjectElement *> children;
        int next = 0;
        XMLNode *last = nullptr;
    };
    std::vector<Level> levels;
    QList<ProjectElement *> children;
    XMLElement *top = written(element, children);
    levels.push_back({top, children});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            continue;
        }
        // next moves on and last is set before the push below, which may move the levels in memory
        // and end the life of this reference.
        XMLElement *child = written(level.children.at(level.next++), children);
        // Remembering the last child added keeps the order and saves a walk along the siblings for
        // each new one. It is null until the first child is in.
        level.made->insertAfter(level.last, child);
        level.last = child;
        levels.push_back({child, children});
    }
    return top;
}

// Writes the solution to another file while the element stays tied to its own.
bool ProjectSystem::saveProjectFileAs(ProjectElement *solution, const QString &fileName)
{
    if (!solution || fileName.isEmpty())
        return false;
    solution->resolvePath(commonName);
    const Path own = solution->resolvedPath();
    // A read-only import may be copied elsewhere but not written over its own file, under whatever
    // name that file is given.
    if (isReadOnlyImport(solution) && sameFile(own.absFilePath(), fileName))
        return false;
    // writeProjectFile takes its destination from the element's path, so the path is changed for
    // the call and put back after it, whether or not the write succeeded.
    solution->setLoadedFrom(Path(fileName));
    const bool written = writeProjectFile(solution);
    solution->setLoadedFrom(own);
    return written;
}

bool ProjectSystem::saveProjectFile(ProjectElement *solution)
{
    // A read-only import is the work of someone else, or shared: what was refused to the
    // user is never written over it either.
    if (!solution || isReadOnlyImport(solution))
        return false;
    return writeProjectFile(solution);
}

// Writes the file without asking whether it may be changed; saveProjectFile and saveProjectFileAs
// do that first.
bool ProjectSystem::writeProjectFile(ProjectElement *solution)
{
    const bool imported = solution->isImported();
    const bool canModify = solution->canModify();
    const bool hadLink = solution->hasProperty(fileNameKey);
    const QString link = solution->property(fileNameKey);
    // For the time of writing an import poses as a root solution. Otherwise writeElementTree would
    // produce a link, and the link name would be written as an attribute of the solution.
    if (imported) {
        solution->removeProperty(fileNameKey);
        solution->setImported(false);
        solution->setCanModify(true);
    }
    // A solution without a target gets the code of the running product's family.
    if (!solution->hasProperty(QStringLiteral("target"))) {
        solution->setProperty(QStringLiteral("target"), QString::number(productFamilyCode()));
        solution->setModified(true);
    }
    QXMLDocument document;
    document.setDoctype(projectDoctype);
    document.setRoot(writeElementTree(&document, solution));
    // The link state returns before the path is resolved and before any early return below, so a
    // failed save leaves the import linked as it was.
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

    // The file on disk is new, so the path's information and the recorded time are taken again
    // from what was just written.
    solution->resolvePath(commonName);
    solution->resolvedPath().refresh();
    solution->setFileTime(QFileInfo(path).lastModified());
    // Only a successful write gets here. After a failure the modified marks remain and no signal
    // is sent.
    clearModified(solution, false);
    emit fileSaved(solution->resolvedPath());
    return true;
}

// Packs the solution's own file, the files of its tree and an optional extra file. The archive is
// built up first and saved last, so a name that cannot be stored throws before anything is written
// to archivePath.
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
    // Stored by its bare name, at the top of the archive.
    addToArchive(solutionFile, QFileInfo(solutionFile).fileName());
    // The folder of the open solution is the base even when only an imported part of it is packed;
    // without an open solution it is the folder of the packed file.
    const QString root = m_solution ? elementDirectory(m_solution.get())
                                    : QFileInfo(solutionFile).absolutePath();

    // Members are named relative to the root solution's folder; files outside it are left
    // out, since a name leading out of the folder would be written outside on extraction.
    const auto addMember = [&](const QString &path) {
        QString name;
        // Left out without an error: paths that are empty or not regular files, names that cannot
        // be made relative to the root or lead out of it, and names already in the archive, so a
        // file listed twice is stored once.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !makeRelativeFilePath(root, path, name)
            || !isSafeMemberName(name) || archive.findFile(name))
            return;
        addToArchive(path, name);
    };
    // A std::function, as the lambda has to call itself by name.
    std::function<void(ProjectElement *)> walk = [&](ProjectElement *parent) {
        for (ProjectElement *element : parent->children()) {
            // A file name holding "$" still contains a macro and is skipped, but a solution with
            // such a name is still walked for its children.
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
    // Goes through the same checks, so an extra file outside the root folder is left out as well.
    if (!extraFile.isEmpty())
        addMember(QFileInfo(extraFile).absoluteFilePath());
    archive.save(archivePath);
}

// Adds a link to another solution file below the element and returns its root, which the tree
// owns. If the element already has a link of that name, the existing child is returned and nothing
// is read.
ProjectElement *ProjectSystem::loadImport(ProjectElement *element,
                                          const QString &fileName,
                                          ProjectFileNotFoundErrorHandler *handler,
                                          ProjectLoadProgressInterface *progress)
{
    if (!element)
        return nullptr;
    // Rebuilds the chain as if the element's ancestors were being read now, outermost first, so
    // that loadSolution refuses a file that already contains this element. Each way out below
    // clears it again.
    loadChain.clear();
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        level->resolvePath(commonName);
        if (!level->resolvedPath().isEmpty())
            loadChain.prepend(level->resolvedPath().absFilePath());
    }
    const QString directory = elementDirectory(element);
    QString stored;
    QString toLoad;
    // A name with macros is stored as written and loaded expanded. A plain name is stored relative
    // to the element's folder: in /w/p, "lib/../b.qvProject" becomes "b.qvProject".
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
    // Compares with the solution files already known. As in readElementTree, a second copy of one
    // is read-only, for only one can be saved.
    for (ProjectElement *solution : m_solutionFiles) {
        solution->resolvePath(commonName);
        secondLink = secondLink || solution->resolvedPath() == root->resolvedPath();
    }
    root->setCanModify(!secondLink);
    root->setModified(false);
    // addChild takes over the pointer, so the unique_ptr must let go of it first.
    ProjectElement *linked = root.release();
    element->addChild(linked);
    // The element has gained a link and needs saving; the imported file itself is unchanged.
    element->setModified(true);
    rebuildIndexes();
    return linked;
}

// Replaces the open solution with the one in the file. The old one is closed first, so a load that
// throws leaves no solution open.
void ProjectSystem::openSolution(const QString &filePath,
                                 ProjectFileNotFoundErrorHandler *handler,
                                 TemplateNotFoundErrorHandler *templateHandler,
                                 ProjectLoadProgressInterface *progress,
                                 bool checkTarget)
{
    closeSolution();
    // Emptied before the read because loadSolution only appends to them.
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

    // The new solution is already in place when its target is checked, so a refusal has to close
    // it again before the exception goes on.
    if (checkTarget) {
        try {
            ProjectTemplates::checkSolutionTarget(solution(), filePath);
        } catch (...) {
            closeSolution();
            throw;
        }
    }
    // Comes before the indexes are built, so these cover what the templates bring in.
    ProjectTemplates::expandTemplatedProjects(this, templateHandler, progress);

    {
        // The block ends this progress group before the next one is opened.
        GroupGuard mapping(progress, QStringLiteral("Mapping project information"), 0);
        rebuildIndexes(progress);
    }

    // Works on a copy, as filling a folder can change dynamicFolders; the member list is still
    // asked below whether a folder exists.
    const QList<ProjectElement *> folders = dynamicFolders;
    if (!folders.isEmpty()) {
        GroupGuard populating(progress, QStringLiteral("Populating dynamic folders"), 3);
        int done = 0;
        for (ProjectElement *folder : folders) {
            // A folder that an earlier fill took away is not filled.
            if (!dynamicFolders.contains(folder))
                continue;
            QString text = QStringLiteral("Populating folder \"%1\"").arg(folder->displayName());
            if (ProjectElement *project = folder->nearestProject())
                text += QStringLiteral(" in project \"%1\"").arg(project->displayName());
            {
                GroupGuard group(progress, text, 3);
                populateDynamicFolder(folder);
                const QString limited = dynamicFolderLimitMessage(folder);
                if (progress && !limited.isEmpty())
                    progress->reportMessage(limited);
            }
            if (progress)
                progress->setProgress(++done, int(folders.size()));
        }
        // Filling the folders alters the tree but is not the user's change, so the marks and the
        // history are cleared.
        clearModified(solution(), true);
        clearChangeHistory();
    }

    // The signal goes out last, when the file path and the opening time are already set for its
    // receivers.
    solutionOpened(solution());
    solutionFilePath = filePath;
    openTime = QDateTime::currentDateTime();
    emit solutionLoaded();
}
