#include "foundation/xml/xmlpp.h"

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlpp2.h"
#include "foundation/xml/xmlppcontext.h"
#include "foundation/xml/xmlppservices.h"

namespace {

using Variables = XmlPP::Variables;

QString bytesText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray textBytes(const QString &text)
{
    return text.toLatin1();
}

QString expand(const QString &text, const Variables &variables)
{
    return Service<XmlPPServices>::get().expandMacros(text, variables);
}

QString hexText(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// Takes the children out of a node as one chain (still linked through their siblings).
XMLNode *detachChildren(XMLNode *node)
{
    XMLNode *chain = node->firstChild();
    while (XMLNode *child = node->firstChild())
        node->removeChild(child);
    return chain;
}

// Runs the own-tree engine over a chain of siblings.
class OwnEngine
{
public:
    OwnEngine(XMLPP2 *document, XmlPPContext &context)
        : m_document(document)
        , m_context(context)
    {}

    void process(XMLNode *first, const QString &fileName, Variables variables, bool expandAll);

private:
    void warn(const QString &text) { m_document->reportWarning(XmlPPContext::message(text)); }

    XMLNode *ordinary(XMLElement *element,
                      const QString &fileName,
                      const Variables &variables,
                      bool expandAll);
    XMLNode *remove(XMLElement *element);
    XMLNode *replace(XMLElement *directive,
                     XMLNode *holder,
                     bool processFirst,
                     const QString &fileName,
                     const Variables &variables,
                     bool expandAll);
    XMLNode *insertCopies(XMLElement *loop, const QList<Variables> &iterations);

    XMLNode *define(XMLElement *element, Variables &variables);
    XMLNode *forLoop(XMLElement *element, const Variables &variables);
    XMLNode *foreachLoop(XMLElement *element);
    XMLNode *include(XMLElement *element,
                     const QString &fileName,
                     const Variables &variables,
                     bool expandAll);
    XMLNode *
    put(XMLElement *element, const QString &fileName, const Variables &variables, bool expandAll);

    XMLPP2 *m_document;
    XmlPPContext &m_context;
};

void OwnEngine::process(XMLNode *first,
                        const QString &fileName,
                        Variables variables,
                        bool expandAll)
{
    XMLNode *node = first;
    while (node) {
        if (node->type() != XMLNode::Element) {
            node = node->nextSibling();
            continue;
        }
        auto element = static_cast<XMLElement *>(node);
        if (expandAll)
            XmlPP::expandElementAttributes(m_document, element, variables);
        const QByteArray name = element->name();

        // The root element has no parent to splice into; only an include may take its place,
        // any other directive there stays as an ordinary element.
        if (!element->parent() && name != "include") {
            node = ordinary(element, fileName, variables, expandAll);
            continue;
        }

        if (name == "if" || name == "ifnot") {
            if (element->attributes().size() != 1) {
                warn(QStringLiteral("one condition required for <if[not]>"));
                node = ordinary(element, fileName, variables, expandAll);
                continue;
            }
            const XMLAttribute &condition = element->attributes().constFirst();
            const QString value
                    = XmlPPContext::lookupDefining(variables, bytesText(condition.name));
            const QStringList alternatives = XmlPPContext::commaList(bytesText(condition.value));
            const bool listed = alternatives.contains(value);
            node = (listed == (name == "if"))
                           ? replace(element, element, true, fileName, variables, expandAll)
                           : remove(element);
        } else if (name == "ifdef" || name == "ifndef") {
            const bool defined = variables.contains(bytesText(element->attribute("name")));
            node = (defined == (name == "ifdef"))
                           ? replace(element, element, true, fileName, variables, expandAll)
                           : remove(element);
        } else if (name == "ifex") {
            const QString expression = bytesText(element->attribute("expression"));
            if (expression.isEmpty()) {
                node = ordinary(element, fileName, variables, expandAll);
                continue;
            }
            bool ok = false;
            const bool value = Service<XmlPPServices>::get().evaluateBoolean(
                    expand(expression, variables), &ok);
            node = (ok && value) ? replace(element, element, true, fileName, variables, expandAll)
                                 : remove(element);
        } else if (name == "switch") {
            const QString value = XmlPPContext::lookupDefining(
                    variables, bytesText(element->attribute("name")));
            XMLNode *chosen = nullptr;
            XMLNode *fallback = nullptr;
            for (XMLNode *child = element->firstChild(); child && !chosen;
                 child = child->nextSibling()) {
                if (child->type() != XMLNode::Element)
                    continue;
                auto option = static_cast<XMLElement *>(child);
                if (option->name() == "case"
                    && XmlPPContext::commaList(bytesText(option->attribute("value")))
                               .contains(value)) {
                    chosen = option;
                } else if (option->name() == "default") {
                    fallback = option;
                }
            }
            if (!chosen)
                chosen = fallback;
            node = chosen ? replace(element, chosen, true, fileName, variables, expandAll)
                          : remove(element);
        } else if (name == "define") {
            node = define(element, variables);
        } else if (name == "xmldef" && element->hasAttribute("name")) {
            XMLNode *next = element->nextSibling();
            element->parent()->removeChild(element);
            element->setParent(nullptr);
            element->setNextSibling(nullptr);
            m_document->setFragment(bytesText(element->attribute("name")), element);
            node = next;
        } else if (name == "xmlput" && element->hasAttribute("name")) {
            node = put(element, fileName, variables, expandAll);
        } else if (name == "for") {
            node = forLoop(element, variables);
        } else if (name == "foreach") {
            node = foreachLoop(element);
        } else if (name == "include") {
            node = include(element, fileName, variables, expandAll);
        } else {
            node = ordinary(element, fileName, variables, expandAll);
        }
    }
}

XMLNode *OwnEngine::ordinary(XMLElement *element,
                             const QString &fileName,
                             const Variables &variables,
                             bool expandAll)
{
    if (element->firstChild())
        process(element->firstChild(), fileName, variables, expandAll);
    return element->nextSibling();
}

XMLNode *OwnEngine::remove(XMLElement *element)
{
    XMLNode *next = element->nextSibling();
    element->parent()->removeChild(element);
    delete element;
    return next;
}

// The holder's children take the directive's place; the walk goes on after them, so what was
// spliced in is not visited twice.
XMLNode *OwnEngine::replace(XMLElement *directive,
                            XMLNode *holder,
                            bool processFirst,
                            const QString &fileName,
                            const Variables &variables,
                            bool expandAll)
{
    if (processFirst && holder->firstChild())
        process(holder->firstChild(), fileName, variables, expandAll);
    XMLNode *next = directive->nextSibling();
    XMLNode *parent = directive->parent();
    parent->insertAfter(directive, detachChildren(holder));
    parent->removeChild(directive);
    delete directive;
    return next;
}

XMLNode *OwnEngine::define(XMLElement *element, Variables &variables)
{
    const auto &services = Service<XmlPPServices>::get();
    if (!element->hasAttribute("name")) {
        warn(QStringLiteral("missing name in <define>"));
    } else {
        const QString name = bytesText(element->attribute("name"));
        bool ok = false;
        if (element->hasAttribute("value")) {
            variables.insert(name, bytesText(element->attribute("value")));
        } else if (element->hasAttribute("expression")) {
            const quint64 value = services.evaluateUnsigned(
                    expand(bytesText(element->attribute("expression")), variables), &ok);
            if (ok)
                variables.insert(name, QString::number(quint32(value)));
        } else if (element->hasAttribute("hex_expression")) {
            const quint64 value = services.evaluateUnsigned(
                    expand(bytesText(element->attribute("hex_expression")), variables), &ok);
            if (ok)
                variables.insert(name, hexText(quint32(value)));
        } else {
            warn(QStringLiteral("missing value or expression in <define>"));
        }
    }
    return remove(element);
}

XMLNode *OwnEngine::insertCopies(XMLElement *loop, const QList<Variables> &iterations)
{
    XMLNode *last = loop;
    XMLNode *firstCopy = nullptr;
    for (const Variables &iteration : iterations) {
        for (XMLNode *child = loop->firstChild(); child && child->type() == XMLNode::Element;
             child = child->nextSibling()) {
            XMLElement *copy = XmlPP::copyWithVariables(
                    m_document, static_cast<XMLElement *>(child), iteration);
            loop->parent()->insertAfter(last, copy);
            last = copy;
            if (!firstCopy)
                firstCopy = copy;
        }
    }
    XMLNode *next = remove(loop);
    return firstCopy ? firstCopy : next;
}

XMLNode *OwnEngine::forLoop(XMLElement *element, const Variables &variables)
{
    const auto &services = Service<XmlPPServices>::get();
    if (!element->hasAttribute("index") || !element->hasAttribute("start")
        || !element->hasAttribute("end") || !element->hasAttribute("incr")
        || !element->firstChild()) {
        warn(QStringLiteral("<for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"));
        return remove(element);
    }
    const auto number = [&](const char *attribute) {
        bool ok = false;
        const quint64 value
                = services.evaluateUnsigned(bytesText(element->attribute(attribute)), &ok);
        return ok ? quint32(value) : quint32(0);
    };
    const auto signedNumber = [&](const char *attribute) {
        bool ok = false;
        const qint64 value = services.evaluateInteger(
                expand(bytesText(element->attribute(attribute)), variables), &ok);
        return ok ? quint32(value) : quint32(0);
    };
    const quint32 start = number("start");
    const quint32 end = number("end");
    const quint32 incr = number("incr");
    quint32 offset = 0;
    if (element->hasAttribute("add"))
        offset = signedNumber("add");
    else if (element->hasAttribute("sub"))
        offset = 0u - signedNumber("sub");
    const quint32 mul = element->hasAttribute("mul") ? signedNumber("mul") : 1u;

    // Counted in 64 bits, so a counter that would wrap past the largest 32-bit value ends the
    // loop instead of starting over.
    quint64 count = 0;
    if (start < end) {
        if (incr == 0) {
            warn(QStringLiteral("<for> with incr 0 never ends"));
            return remove(element);
        }
        count = (quint64(end) - start + incr - 1) / incr;
    }
    if (count > XmlPP::MaximumLoopIterations) {
        warn(QStringLiteral("<for> would repeat %1 times, more than %2")
                     .arg(count)
                     .arg(int(XmlPP::MaximumLoopIterations)));
        return remove(element);
    }
    const QString index = bytesText(element->attribute("index"));
    QList<Variables> iterations;
    quint32 counter = start;
    quint32 derived = offset + mul * start;
    for (quint64 i = 0; i < count; ++i, counter += incr, derived += mul * incr) {
        Variables iteration;
        iteration.insert(index, QString::number(counter));
        iteration.insert(index + QStringLiteral("_alpha"), QString(QChar(ushort(65 + counter))));
        iteration.insert(index + QStringLiteral("_hex"), hexText(counter));
        iteration.insert(index + QStringLiteral("_ap"), QString::number(derived));
        iteration.insert(index + QStringLiteral("_ap_hex"), hexText(derived));
        iterations.append(iteration);
    }
    return insertCopies(element, iterations);
}

XMLNode *OwnEngine::foreachLoop(XMLElement *element)
{
    QStringList names;
    QList<QStringList> lists;
    quint64 count = 1;
    for (const XMLAttribute &attribute : element->attributes()) {
        names.append(bytesText(attribute.name));
        const QString list = bytesText(attribute.value).remove(QLatin1Char('\n'));
        lists.append(XmlPPContext::commaList(list));
        count = qMin<quint64>(count * quint64(lists.last().size()),
                              quint64(XmlPP::MaximumLoopIterations) + 1);
    }
    if (count > XmlPP::MaximumLoopIterations) {
        warn(QStringLiteral("<foreach> would repeat more than %1 times")
                     .arg(int(XmlPP::MaximumLoopIterations)));
        return remove(element);
    }
    QList<QStringList> combinations;
    appendCombinations(lists, combinations, 0, QStringList());
    QList<Variables> iterations;
    for (const QStringList &combination : qAsConst(combinations)) {
        Variables iteration;
        for (int i = 0; i < names.size(); ++i)
            iteration.insert(names.at(i), combination.at(i));
        iterations.append(iteration);
    }
    return insertCopies(element, iterations);
}

// The variables and mode for content that an include or a put brings in; a "macros" define
// text applies only when the element asks for expansion or the run expands everything.
bool contentVariables(const XMLElement *element, bool expandAll, Variables &variables)
{
    if (!element->hasAttribute("macros") || !(expandAll || element->hasAttribute("expand_macros")))
        return expandAll;
    const QString macros = bytesText(element->attribute("macros")).remove(QLatin1Char('\n'));
    variables = XmlPP::mergeDefines(variables, XmlPP::definesFromText(macros));
    return true;
}

XMLNode *OwnEngine::include(XMLElement *element,
                            const QString &fileName,
                            const Variables &variables,
                            bool expandAll)
{
    if (!element->hasAttribute("filename")) {
        warn(QStringLiteral("missing filename in <include>"));
        return ordinary(element, fileName, variables, expandAll);
    }
    const bool noRoot = element->hasAttribute("no_root");
    const bool atRoot = !element->parent();
    const auto failed = [&] {
        return noRoot && !atRoot ? replace(element, element, true, fileName, variables, expandAll)
                                 : ordinary(element, fileName, variables, expandAll);
    };
    const QString written = Service<XmlPPServices>::get().replaceSystemMacros(
            QString::fromUtf8(element->attribute("filename")));
    const QString path = XmlPPContext::resolve(written, fileName);
    const QString refusal = m_context.includeRefusal(written, path);
    if (!refusal.isEmpty()) {
        m_document->reportWarning(refusal);
        return failed();
    }

    XMLElement *ownRoot = m_document->takeRoot();
    const bool read = m_document->load(path);
    XMLElement *included = m_document->takeRoot();
    m_document->setRoot(ownRoot);
    if (!read) {
        delete included;
        warn(QStringLiteral("error \"%1\" in include file %2 line:%3")
                     .arg(bytesText(m_document->errorText()), path)
                     .arg(m_document->errorLine()));
        return failed();
    }
    if (!included) {
        warn(QStringLiteral("error: include file '%1' is empty").arg(path));
        return failed();
    }

    Variables contentVars = variables;
    const bool contentExpandAll = contentVariables(element, expandAll, contentVars);
    QList<XMLAttribute> inherited;
    for (const QString &attribute : bytesText(element->attribute("inherit_attributes"))
                                            .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QByteArray attributeName = textBytes(attribute);
        inherited.append({attributeName, element->attribute(attributeName)});
    }

    if (atRoot) {
        m_document->takeRoot();
        m_document->setRoot(included);
    } else {
        element->parent()->replaceChild(element, included);
    }
    delete element;

    if (contentExpandAll)
        XmlPP::expandElementAttributes(m_document, included, contentVars);
    if (included->firstChild()) {
        m_context.enterInclude(path);
        process(included->firstChild(), path, contentVars, contentExpandAll);
        m_context.leaveInclude();
    }
    for (const XMLAttribute &attribute : qAsConst(inherited))
        included->setAttribute(attribute.name, attribute.value);

    if (!atRoot && (noRoot || included->name() == "envelope"))
        return replace(included, included, false, fileName, variables, expandAll);
    return included->nextSibling();
}

XMLNode *OwnEngine::put(XMLElement *element,
                        const QString &fileName,
                        const Variables &variables,
                        bool expandAll)
{
    const QString name = bytesText(element->attribute("name"));
    XMLNode *fragment = m_document->fragment(name);
    if (!fragment) {
        warn(QStringLiteral("xmlput cannot fine xmldef named ") + name);
        return ordinary(element, fileName, variables, expandAll);
    }
    if (!m_context.enterFragment(name)) {
        warn(QStringLiteral("xmlput of xmldef named %1 puts itself").arg(name));
        return ordinary(element, fileName, variables, expandAll);
    }
    XMLNode *copy = m_document->importNode(fragment, nullptr);
    Variables contentVars = variables;
    const bool contentExpandAll = contentVariables(element, expandAll, contentVars);
    if (copy->firstChild())
        process(copy->firstChild(), fileName, contentVars, contentExpandAll);
    m_context.leaveFragment();
    XMLNode *next = replace(element, copy, false, fileName, variables, expandAll);
    delete copy;
    return next;
}

} // namespace

XmlPP::XmlPP()
    : variables(xmlppPredefinedVariables())
{}

XmlPP::~XmlPP() = default;

const XmlPP::Variables &xmlppPredefinedVariables()
{
    static const XmlPP::Variables predefined = [] {
        XmlPP::Variables map;
        map.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
        map.insert(QStringLiteral("ide_branding"), QString::fromLatin1(productTitle()));
        map.insert(QStringLiteral("ide_owner"), QString::fromLatin1(vendorName()));
        map.insert(QStringLiteral("ide_url"), QString::fromLatin1(vendorWebAddress()));
        map.insert(QStringLiteral("ide_product_generic_name"),
                   QString::fromLatin1(productFullName()));
        map.insert(QStringLiteral("ide_major_version"), QString::number(productMajorVersion()));
        map.insert(QStringLiteral("ide_minor_version"), QString::fromLatin1(productMinorVersion()));
        map.insert(QStringLiteral("platform"), QString::fromLatin1(targetArchitectureName()));
        map.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
        // The host this build runs on, in the forms files test for.
        map.insert(QStringLiteral("host_os"), QStringLiteral("linux"));
        map.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
        map.insert(QStringLiteral("host"), QStringLiteral("LINUX"));
        return map;
    }();
    return predefined;
}

XmlPP::Variables XmlPP::definesFromText(const QString &text)
{
    return definesFromList(Service<XmlPPServices>::get().decodeStringList(text, false));
}

XmlPP::Variables XmlPP::definesFromList(const QStringList &entries)
{
    Variables defines;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            defines.insert(entry, QString());
        else
            defines.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return defines;
}

XmlPP::Variables XmlPP::mergeDefines(const Variables &base, const Variables &defines)
{
    Variables merged = base;
    for (auto it = defines.cbegin(); it != defines.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

void XmlPP::processConditionals(XMLPP2 *document,
                                XMLNode *first,
                                const QString &fileName,
                                Variables variables,
                                bool expandAll)
{
    XmlPPContext context(fileName, false);
    OwnEngine(document, context).process(first, fileName, variables, expandAll);
}

void XmlPP::expandElementAttributes(XMLPP2 *document,
                                    XMLElement *element,
                                    const Variables &variables)
{
    const QVector<XMLAttribute> attributes = element->attributes();
    for (const XMLAttribute &attribute : attributes) {
        if (!attribute.value.contains('$'))
            continue;
        const QByteArray expanded = textBytes(expand(bytesText(attribute.value), variables));
        if (expanded != attribute.value)
            element->setAttribute(attribute.name, expanded);
    }
}

XMLElement *
XmlPP::copyWithVariables(XMLPP2 *document, const XMLElement *element, const Variables &variables)
{
    XMLElement *copy = document->createElement(element->name());
    for (const XMLAttribute &attribute : element->attributes())
        copy->setAttribute(attribute.name,
                           textBytes(expand(bytesText(attribute.value), variables)));
    for (const XMLNode *child = element->firstChild(); child; child = child->nextSibling()) {
        if (child->type() == XMLNode::Element) {
            auto childElement = static_cast<const XMLElement *>(child);
            copy->appendChild(copyWithVariables(document, childElement, variables));
        }
    }
    return copy;
}

void appendCombinations(const QList<QStringList> &lists,
                        QList<QStringList> &result,
                        int depth,
                        const QStringList &prefix)
{
    if (depth == lists.size()) {
        result.append(prefix);
        return;
    }
    for (const QString &value : lists.at(depth))
        appendCombinations(lists, result, depth + 1, QStringList(prefix) << value);
}
