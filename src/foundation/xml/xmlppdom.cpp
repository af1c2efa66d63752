/*
 * Applies the preprocessing directives of an XML document (conditions, definitions, includes) to a
 * Qt DOM tree in place. Loading reads a file, checks how deeply it nests, builds the tree and
 * hands it to processConditionals, which makes one context for the run and lets DomEngine walk the
 * tree. Variables travel through the walk by reference, so a definition takes effect for what
 * follows it in document order, and a directive that can be carried out gives way to its processed
 * content or vanishes. The context holds the budget for the whole run; exceeding it ends the walk
 * with an exception. The helpers at the end look up definition elements without changing the tree.
 */
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlnesting.h"
#include "foundation/xml/xmlpp.h"
#include "foundation/xml/xmlppcontext.h"
#include "foundation/xml/xmlppservices.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlSimpleReader>

#include <vector>

namespace {

using Variables = XmlPP::Variables;

QString expandText(const QString &text, const Variables &variables)
{
    // With the base implementation of the service the text comes back unchanged, so an attribute
    // may still hold its macros after this.
    return Service<XmlPPServices>::get().expandMacros(text, variables);
}

// The Qt DOM engine reports only to the trace output, when the trace switches ask for it.
void traceError(const QString &text)
{
    // The text goes in as an argument of "%s" and not as the format, because file names and parser
    // messages may hold percent signs.
    if (traceLevelMask & 1)
        traceMessage("error", 1, "%s", text.toUtf8().constData());
}

void traceWarning(const QString &text)
{
    if (traceLevelMask & 2)
        traceMessage("warning", 1, "%s", text.toUtf8().constData());
}

// The most characters that expanding the text can make: every macro in it replaced by the
// longest value.
qint64 expansionBound(const QString &text, const Variables &variables)
{
    const qint64 macros = text.count(QLatin1String("$("));
    if (macros == 0)
        return text.size();
    int longest = 0;
    for (const QString &value : variables)
        longest = qMax(longest, value.size());
    // The macros' own characters stay counted: "$(a)-$(b)" with a longest value of 20 gives 9 + 2
    // * 20 = 49. The 64-bit count keeps the product from overflowing an int.
    return text.size() + macros * longest;
}

// Levels of elements from the document down to the node.
int depthOf(QDomNode node)
{
    int depth = 0;
    for (; !node.isNull(); node = node.parentNode()) {
        // The document node is no element and adds nothing, so the document has depth 0 and its
        // root element depth 1.
        if (node.isElement())
            ++depth;
    }
    return depth;
}

// Runs the Qt DOM engine. Qt's DOM is itself recursive, so its documents are kept shallow
// (XmlNesting) and the walk may recurse with them; an include may add only as many levels as
// its place leaves.
class DomEngine
{
public:
    explicit DomEngine(XmlPPContext &context)
        : m_context(context)
    {}

    // Handles the node and the siblings after it, with their descendants. The file name is that of
    // the file the nodes came from, against which their includes are resolved.
    void process(QDomNode node, const QString &fileName, Variables &variables, bool expandAll);

private:
    // The holder's (already processed) children take the directive's place.
    static void splice(QDomNode directive, QDomNode holder);
    void
    include(QDomElement element, const QString &fileName, Variables &variables, bool expandAll);
    void expansionOnRequest(QDomElement element, const Variables &variables);
    // Every attribute expanded, after the budget was found to afford what it may make.
    void expandAll(QDomNode node, const Variables &variables);
    void affordAttributes(const QDomElement &element,
                          const QStringList &names,
                          const Variables &variables);

    // Lives in processConditionals; included files are walked with the same context and so draw on
    // the same budget.
    XmlPPContext &m_context;
};

void DomEngine::affordAttributes(const QDomElement &element,
                                 const QStringList &names,
                                 const Variables &variables)
{
    qint64 bound = 0;
    for (const QString &name : names)
        bound += expansionBound(element.attribute(name), variables);
    // Asked before anything is expanded, since a result too large to afford must not be built
    // first. What is then charged is the bound, not the real length.
    m_context.affordExpansion(bound);
    m_context.spend(0, bound);
}

void DomEngine::expandAll(QDomNode node, const Variables &variables)
{
    const QDomElement element = node.toElement();
    if (element.isNull())
        return;
    QStringList names;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QString value = attributes.item(i).toAttr().value();
        // Values without a macro are left out, so they cost nothing of the budget.
        if (value.contains(QLatin1String("$(")))
            names << attributes.item(i).toAttr().name();
    }
    if (!names.isEmpty())
        affordAttributes(element, names, variables);
    expandAttributeMacros(node, variables);
}

void DomEngine::splice(QDomNode directive, QDomNode holder)
{
    QDomNode parent = directive.parentNode();
    // insertBefore moves a node out of its old parent, so the holder's first child changes with
    // each turn and the loop ends when none is left. A parent holding x, directive(a, b), y ends
    // up with x, a, b, y.
    while (!holder.firstChild().isNull())
        parent.insertBefore(holder.firstChild(), directive);
    // Goes last, because the directive marks the place for the insertions. Options of a switch
    // that were not chosen vanish with it.
    parent.removeChild(directive);
}

void DomEngine::expansionOnRequest(QDomElement element, const Variables &variables)
{
    const QString names = element.attribute(QStringLiteral("expand_attributes"));
    // Removed before process looks at the tag, so that it does not count as a second condition on
    // an "if".
    element.removeAttribute(QStringLiteral("expand_attributes"));
    const QStringList list = XmlPPContext::commaList(names);
    affordAttributes(element, list, variables);
    for (const QString &name : list)
        element.setAttribute(name, expandText(element.attribute(name), variables));
}

void DomEngine::process(QDomNode node,
                        const QString &fileName,
                        Variables &variables,
                        bool expandAll)
{
    while (!node.isNull()) {
        // Taken first, because the node may leave the tree below and would then have no sibling to
        // go on with.
        const QDomNode next = node.nextSibling();
        QDomElement element = node.toElement();
        if (expandAll)
            this->expandAll(node, variables);
        else if (!element.isNull() && element.hasAttribute(QStringLiteral("expand_attributes")))
            expansionOnRequest(element, variables);
        // The document, texts and comments give an empty tag and so reach the last branch, which
        // goes on to their children.
        const QString tag = element.isNull() ? QString() : element.tagName();
        // The content is processed while still inside the directive and moved out afterwards; the
        // loop goes on at next, so it is not processed twice. When the condition fails, the
        // content is dropped unprocessed and definitions in it take no effect.
        const auto holdsThen = [&](bool holds) {
            if (holds) {
                process(element.firstChild(), fileName, variables, expandAll);
                splice(element, element);
            } else {
                node.parentNode().removeChild(node);
            }
        };

        if (tag == QLatin1String("if") || tag == QLatin1String("ifnot")) {
            const QDomNamedNodeMap attributes = element.attributes();
            // The attribute's name is the variable and its value the list of accepted values, so
            // there must be exactly one. Otherwise the element stays and its content is treated as
            // ordinary.
            if (attributes.count() != 1) {
                traceWarning(XmlPPContext::message(
                        QStringLiteral("one condition required for <if[not]>")));
                process(node.firstChild(), fileName, variables, expandAll);
            } else {
                const QDomAttr condition = attributes.item(0).toAttr();
                const QString value = XmlPPContext::lookupDefining(variables, condition.name());
                const bool listed = XmlPPContext::commaList(condition.value()).contains(value);
                // One test serves both tags: with output set to "print", the condition
                // output="print,html" makes listed true, so "if" holds, while "ifnot" compares
                // true with false and is removed.
                holdsThen(listed == (tag == QLatin1String("if")));
            }
        } else if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
            const bool defined = variables.contains(element.attribute(QStringLiteral("name")));
            holdsThen(defined == (tag == QLatin1String("ifdef")));
        } else if (tag == QLatin1String("switch")) {
            const QString value = XmlPPContext::lookupDefining(
                    variables, element.attribute(QStringLiteral("name")));
            QDomElement chosen;
            QDomElement fallback;
            for (QDomElement option = element.firstChildElement(); !option.isNull();
                 option = option.nextSiblingElement()) {
                // The first matching case wins, and a default does not stop the search: for "pdf",
                // the options case "html", default, case "pdf" give the third.
                if (option.tagName() == QLatin1String("case")
                    && XmlPPContext::commaList(option.attribute(QStringLiteral("value")))
                               .contains(value)) {
                    chosen = option;
                    break;
                }
                if (option.tagName() == QLatin1String("default"))
                    fallback = option;
            }
            if (chosen.isNull())
                chosen = fallback;
            if (chosen.isNull()) {
                node.parentNode().removeChild(node);
            } else {
                process(chosen.firstChild(), fileName, variables, expandAll);
                splice(element, chosen);
            }
        } else if (tag == QLatin1String("define") || tag == QLatin1String("define_macro")) {
            if (element.hasAttribute(QStringLiteral("name"))
                && element.hasAttribute(QStringLiteral("value"))) {
                // Stored in the map the caller passed, so the definition outlives the enclosing
                // element and replaces an earlier value of the same name.
                variables.insert(element.attribute(QStringLiteral("name")),
                                 element.attribute(QStringLiteral("value")));
            } else {
                traceWarning(XmlPPContext::message(
                        QStringLiteral("missing name and/or value in <define_macro>")));
            }
            node.parentNode().removeChild(node);
        } else if (tag == QLatin1String("expand_definition")) {
            const QString name = element.attribute(QStringLiteral("name"));
            QString value;
            // A variable goes before a date or time name. The default serves for an unknown name
            // and equally for a value that is empty.
            if (variables.contains(name))
                value = variables.value(name);
            else if (!Service<XmlPPServices>::get().dynamicDateTimeMacro(name, &value))
                value.clear();
            if (value.isEmpty())
                value = element.attribute(QStringLiteral("default"));
            if (value.isEmpty()) {
                node.parentNode().removeChild(node);
            } else {
                // The presence of these attributes counts, not their value, and they apply to the
                // default too: with both, "My Guide" becomes "my_guide".
                if (element.hasAttribute(QStringLiteral("lowercase")))
                    value = value.toLower();
                if (element.hasAttribute(QStringLiteral("underscore_spaces")))
                    value.replace(QLatin1Char(' '), QLatin1Char('_'));
                node.parentNode().replaceChild(node.ownerDocument().createTextNode(value), node);
            }
        } else if (tag == QLatin1String("include")) {
            include(element, fileName, variables, expandAll);
        } else {
            process(node.firstChild(), fileName, variables, expandAll);
        }
        node = next;
    }
}

void DomEngine::include(QDomElement element,
                        const QString &fileName,
                        Variables &variables,
                        bool expandAll)
{
    const auto attribute = [&](const char *name) {
        return element.attribute(QLatin1String(name));
    };
    const auto has = [&](const char *name) {
        return element.hasAttribute(QLatin1String(name));
    };
    // The way out of a failed include: the element stays in the tree, and its children are
    // processed as fallback content.
    const auto ordinary = [&] {
        process(element.firstChild(), fileName, variables, expandAll);
    };
    if (!has("filename")) {
        traceError(XmlPPContext::message(QStringLiteral("missing filename in <include>")));
        return ordinary();
    }
    QString written = attribute("filename");
    // Done before the path is resolved and checked, so that the check sees the name that will be
    // opened.
    if (has("expand_macros"))
        written = Service<XmlPPServices>::get().replaceSystemMacros(written);
    const QString path = XmlPPContext::resolve(written, fileName);
    const QString refusal = m_context.includeRefusal(written, path);
    if (!refusal.isEmpty()) {
        traceError(refusal);
        return ordinary();
    }
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, XmlPP::MaximumFileSize, bytes);
    if (read != FileReadResult::Read) {
        QString text
                = QStringLiteral("XmlPP::processConditionals could not open include file ") + path;
        if (read != FileReadResult::CannotOpen)
            text += QStringLiteral(": it ") + fileReadProblem(read, path, XmlPP::MaximumFileSize);
        traceError(text);
        return ordinary();
    }
    // Charged before parsing, so that a file beyond the budget builds no tree. A tag takes one
    // '<', so their count is no less than the number of elements.
    m_context.spend(bytes.count('<'), bytes.size());
    QDomDocument owner = element.ownerDocument();
    QDomNode parent = element.parentNode();

    if (attribute("type") == QLatin1String("text")) {
        // A codec Qt does not know reads the file one byte per character, as without one.
        QTextCodec *codec = has("encoding") && !attribute("encoding").isEmpty()
                                    ? QTextCodec::codecForName(attribute("encoding").toLatin1())
                                    : nullptr;
        const QString content = codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
        const QString tag = has("tag") ? attribute("tag") : QStringLiteral("pre");
        QDomElement text = owner.createElement(tag.isEmpty() ? QStringLiteral("pre") : tag);
        for (const char *copied : {"class", "id", "style"}) {
            if (!attribute(copied).isEmpty())
                text.setAttribute(QLatin1String(copied), attribute(copied));
        }
        // As a text node the file's markup stays plain characters, and no directive or macro in it
        // is processed.
        text.appendChild(owner.createTextNode(content));
        parent.replaceChild(text, element);
        return;
    }

    QDomDocument included;
    QString message;
    int line = 0;
    int column = 0;
    const QString content = QString::fromUtf8(bytes);
    // What the included root brings must fit below the place it takes.
    const int levelsLeft = qMax(1, XmlNesting::domLimit - depthOf(parent));
    const bool tooDeep = XmlNesting::exceeds(content, levelsLeft, &line, &column);
    if (tooDeep)
        message = XmlNesting::message(XmlNesting::domLimit);
    // The depth test stands first, so that by short circuit a text nested too deeply does not
    // reach Qt's recursive parser.
    if (tooDeep || !included.setContent(content, false, &message, &line, &column)) {
        traceError(QStringLiteral("XmlPP: error reading XML - %1 on line %2 column %3")
                           .arg(message)
                           .arg(line)
                           .arg(column));
        ordinary();
        if (has("no_root"))
            splice(element, element);
        return;
    }
    // A node belongs to its document, so the tree is copied into the owner before it can be
    // inserted.
    QDomElement root = owner.importNode(included.documentElement(), true).toElement();
    if (root.isNull()) {
        traceError(XmlPPContext::message(
                QStringLiteral("error: include file '%1' is empty").arg(path)));
        return ordinary();
    }
    // Put in place before its content is processed, because depthOf counts upwards from a nested
    // include and must find the levels around this one.
    parent.replaceChild(root, element);
    m_context.enterInclude(path);
    if (has("macros") && (expandAll || has("expand_macros"))) {
        // The merged map is a copy, so definitions made inside the file end with it. The other
        // branch passes the caller's map on, and definitions in the file stay in force after the
        // include.
        Variables merged = XmlPP::mergeDefines(
                variables, XmlPP::definesFromText(attribute("macros").remove(QLatin1Char('\n'))));
        // process starts with the children, so the root's own attributes are expanded here, and
        // the root is not read as a directive.
        expandAttributeMacros(root, merged);
        process(root.firstChild(), path, merged, true);
    } else {
        if (expandAll)
            expandAttributeMacros(root, variables);
        process(root.firstChild(), path, variables, expandAll);
    }
    m_context.leaveInclude();
    // The include element has left the tree but still holds its attributes, so they can be asked
    // here.
    if (has("no_root"))
        splice(root, root);
}

} // namespace

void XmlPP::processConditionals(QDomNode node,
                                const QString &fileName,
                                Variables &variables,
                                bool expandAll)
{
    XmlPPContext context(fileName, true);
    try {
        DomEngine(context).process(node, fileName, variables, expandAll);
    } catch (const XmlPPContext::BudgetExceeded &exceeded) {
        // The tree is left partly processed at this point; the caller has to discard it.
        traceError(exceeded.message);
        throw HException(exceeded.message.toUtf8());
    }
}

bool XmlPP::loadFile(const QString &fileName,
                     const QString &defines,
                     bool expandAll,
                     int *errorLine,
                     int *errorColumn)
{
    // A copy, so that definitions from the file or the argument do not reach the object's own
    // variables.
    Variables forThisLoad = variables;
    if (!defines.isEmpty())
        forThisLoad = mergeDefines(variables, definesFromText(defines));
    int line = 0;
    int column = 0;
    QByteArray bytes;
    if (readRegularFile(fileName, MaximumFileSize, bytes) != FileReadResult::Read)
        return false;
    const QString content = QString::fromUtf8(bytes);
    if (XmlNesting::exceeds(content, XmlNesting::domLimit, &line, &column)
        || !doc.setContent(content, false, nullptr, &line, &column)) {
        // The position is given only for text that nests too deeply or does not parse; other
        // failures leave the caller's numbers alone.
        if (errorLine)
            *errorLine = line;
        if (errorColumn)
            *errorColumn = column;
        return false;
    }
    try {
        processConditionals(doc, fileName, forThisLoad, expandAll);
    } catch (const HException &) {
        doc.clear();
        return false;
    }
    return true;
}

QDomDocument loadXmlDocument(const QString &fileName, int outputKind)
{
    XmlPP preprocessor;
    // Any other kind leaves "output" undefined here.
    if (outputKind == 1)
        preprocessor.variables.insert(QStringLiteral("output"), QStringLiteral("print"));
    else if (outputKind == 2)
        preprocessor.variables.insert(QStringLiteral("output"), QStringLiteral("html"));

    QByteArray bytes;
    const FileReadResult read = readRegularFile(fileName, XmlPP::MaximumFileSize, bytes);
    if (read != FileReadResult::Read) {
        QString text = QStringLiteral("cannot open xml file ") + fileName;
        if (read != FileReadResult::CannotOpen)
            text += QStringLiteral(": it ")
                    + fileReadProblem(read, fileName, XmlPP::MaximumFileSize);
        throw HException(text.toLocal8Bit());
    }
    QTextStream stream(bytes);
    // With no codec set, the stream decodes by the locale, or as Unicode where a byte order mark
    // says so, whereas loadFile takes UTF-8.
    const QString content = stream.readAll();
    const auto failure = [&](const QString &message, int line, int column) {
        const QString text = QStringLiteral("Cannot load xml file: ") + fileName
                             + QStringLiteral(" - ")
                             + (message.isEmpty() ? QStringLiteral("No error") : message);
        return HException(text.toLocal8Bit(), line, column);
    };
    int line = 0;
    int column = 0;
    if (XmlNesting::exceeds(content, XmlNesting::domLimit, &line, &column))
        throw failure(XmlNesting::message(XmlNesting::domLimit), line, column);
    QXmlInputSource source;
    source.setData(content);
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    // Whitespace-only text becomes nodes here, while setContent on a plain string, as in loadFile,
    // drops it.
    reader.setFeature(
            QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"),
            true);
    reader.setFeature(QStringLiteral("http://qt-project.org/xml/features/report-start-end-entity"),
                      true);

    QDomDocument document;
    QString message;
    if (!document.setContent(&source, &reader, &message, &line, &column))
        throw failure(message, line, column);
    // An exceeded budget reaches the caller as an exception, unlike in loadFile, which turns it
    // into false.
    XmlPP::processConditionals(document, fileName, preprocessor.variables, false);
    return document;
}

void expandAttributeMacros(QDomNode node, const XmlPP::Variables &variables)
{
    QDomElement element = node.toElement();
    if (element.isNull())
        return;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        // The handle refers to the element's own attribute, so setValue changes the tree. No
        // attribute is added or removed, which keeps the index valid.
        QDomAttr attribute = attributes.item(i).toAttr();
        attribute.setValue(expandText(attribute.value(), variables));
    }
}

namespace {

// Calls visit with each element from node on, depth first in document order through its
// following siblings, whose tag begins with "define" and which has a "name", until visit
// returns true. The way back up is kept in a list rather than on the stack.
template<typename Visit>
void walkDefineElements(const QDomNode &node, Visit visit)
{
    std::vector<QDomNode> resume;
    QDomNode current = node;
    for (;;) {
        // A stored sibling may itself be null, hence a loop and not a single step back.
        while (current.isNull()) {
            if (resume.empty())
                return;
            current = resume.back();
            resume.pop_back();
        }
        const QDomElement element = current.toElement();
        if (!element.isNull() && element.tagName().startsWith(QLatin1String("define"))
            && element.hasAttribute(QStringLiteral("name")) && visit(element))
            return;
        // The sibling waits until the subtree is done, which gives document order. One entry waits
        // per level, so the list grows with the depth and not with the number of nodes.
        resume.push_back(current.nextSibling());
        current = current.firstChild();
    }
}

} // namespace

QDomElement findDefineElement(const QDomNode &node, const QString &name)
{
    // Stays null, and is returned so, when no element has the name.
    QDomElement found;
    walkDefineElements(node, [&](const QDomElement &element) {
        if (element.attribute(QStringLiteral("name")) != name)
            return false;
        found = element;
        return true;
    });
    return found;
}

QHash<QString, QDomElement> defineElements(const QDomNode &node)
{
    QHash<QString, QDomElement> byName;
    walkDefineElements(node, [&](const QDomElement &element) {
        const QString name = element.attribute(QStringLiteral("name"));
        // The first element of a name wins, so a lookup gives the same element as
        // findDefineElement from the same node.
        if (!byName.contains(name))
            byName.insert(name, element);
        return false;
    });
    return byName;
}
