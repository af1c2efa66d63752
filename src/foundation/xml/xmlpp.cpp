/*
 * Runs preprocessing directives that stand as elements in an XMLPP2 tree and rewrites that tree in
 * place. processConditionals sets up a context and an engine; the engine takes the innermost open
 * chain, and step either answers with that chain's next node or opens a nested chain whose
 * continuation finds the next node later. Conditions keep or drop their children, loops turn into
 * copies, and includes and fragments are spliced in. All of it is charged to one output budget in
 * the context, and exceeding it ends the run by an exception that costs the document its root.
 */
#include "foundation/xml/xmlpp.h"

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlpp2.h"
#include "foundation/xml/xmlppcontext.h"
#include "foundation/xml/xmlppservices.h"

#include <QFileInfo>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Variables = XmlPP::Variables;

// Latin-1 maps each byte to the character of the same value, so the tree's 8-bit text, UTF-8
// included, passes through QString and textBytes unchanged. It also makes character counts equal
// byte counts. A character above U+00FF has no such byte and would be lost on the way back.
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

// The length of the longest value, which bounds what one macro can expand to.
int longestValue(const Variables &variables)
{
    int longest = 0;
    for (const QString &value : variables)
        longest = qMax(longest, value.size());
    return longest;
}

// The most characters that expanding the text can make: every macro in it replaced by the
// longest value. Expanding only this much is affordable for the run's output budget.
qint64 expansionBound(const QString &text, int longest)
{
    // A text of 20 characters with two "$(" and a longest value of 50 is bounded by 20 + 2 * 50 =
    // 120. The macros' own characters stay in the sum, so it errs on the high side, and the
    // product is formed in 64 bits.
    const qint64 macros = text.count(QLatin1String("$("));
    return text.size() + macros * longest;
}

// Only the digits are upper-cased and nothing is padded: 255 gives 0xFF and 0 gives 0x0.
QString hexText(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// Takes the children out of a node as one chain (still linked through their siblings).
XMLNode *detachChildren(XMLNode *node)
{
    // removeChild leaves a child's own sibling link alone, so unlinking from the front keeps the
    // chain whole behind its former first node. Afterwards the holder can be deleted without
    // taking the children along. Their parent links still name the holder until insertAfter sets
    // them.
    XMLNode *chain = node->firstChild();
    while (XMLNode *child = node->firstChild())
        node->removeChild(child);
    return chain;
}

// What a copy of the node and its descendants made by the preprocessor costs against its
// output budget: every node, and the bytes of every name, attribute and text.
void measureTree(const XMLNode *top, qint64 &nodes, qint64 &bytes)
{
    // Adds to the caller's counters without resetting them. Siblings of top are not followed, only
    // what lies below it.
    std::vector<const XMLNode *> pending{top};
    while (!pending.empty()) {
        const XMLNode *node = pending.back();
        pending.pop_back();
        ++nodes;
        if (const XMLElement *element = asElement(node)) {
            bytes += element->name().size();
            for (const XMLAttribute &attribute : element->attributes())
                bytes += attribute.name.size() + attribute.value.size();
        } else if (node->type() != XMLNode::Node) {
            // The cast relies on each node that is neither an element nor a plain Node being an
            // XMLCharacterNode.
            bytes += static_cast<const XMLCharacterNode *>(node)->text().size();
        }
        for (const XMLNode *child = node->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
}

// Runs the own-tree engine. The walk keeps its place in every open chain of siblings on an
// explicit stack of frames instead of recursing, so that the depth of a document never
// decides whether it can be processed: a frame is one chain being walked with its own copy
// of the variables, and what the enclosing chain does once the nested one is done (splice a
// processed body into its place, leave an included file ...) waits in the frame as its
// continuation.
class OwnEngine
{
public:
    // Both are borrowed and must outlive the engine.
    OwnEngine(XMLPP2 *document, XmlPPContext &context)
        : m_document(document)
        , m_context(context)
    {}

    void process(XMLNode *first, const QString &fileName, Variables variables, bool expandAll);

private:
    // Gives the node the enclosing chain goes on with.
    using Continuation = std::function<XMLNode *()>;
    struct Frame
    {
        // The node to handle next; null once the chain is done.
        XMLNode *node;
        QString fileName;
        // A define changes this copy alone: it holds for the rest of the chain and for chains
        // opened from it later, and is gone when the frame is popped. A define inside an <if> is
        // therefore unknown behind that <if>.
        Variables variables;
        bool expandAll;
        // Called after the frame is popped; its answer becomes the enclosing frame's node. Empty
        // for the outermost frame.
        Continuation then;
        // The length of the longest variable value, or -1 until someone needs it.
        int longest = -1;
    };

    // A handler's answer: the next node of the current chain, or that a nested chain was
    // opened and the current one waits for it.
    static XMLNode *suspended() { return reinterpret_cast<XMLNode *>(&suspendedMark); }
    // Only its address is used, as a pointer that equals no node and is never followed. Null could
    // not serve, since it already means the end of a chain.
    static char suspendedMark;

    void warn(const QString &text) { m_document->reportWarning(XmlPPContext::message(text)); }

    // Expansion of a text or of every attribute of an element with the frame's variables, after
    // the output budget has been found to afford the most it could make.
    QString expandIn(const QString &text, Frame &frame);
    // The document hears of each value so replaced when it is the processed file's own
    // (ownText): what includes bring in is written back as it was expanded.
    void
    expandAttributesIn(XMLElement *element, const Variables &variables, int longest, bool ownText);
    static int longestIn(Frame &frame);
    // Counts a tree the run makes against its output budget.
    void spendOnTree(const XMLNode *top);

    XMLNode *step(XMLElement *element, Frame &frame);
    // Processes the chain from first in a nested frame, then goes on with what then gives.
    XMLNode *descend(XMLNode *first,
                     const QString &fileName,
                     const Variables &variables,
                     bool expandAll,
                     Continuation then);

    XMLNode *ordinary(XMLElement *element, const Frame &frame);
    XMLNode *remove(XMLElement *element);
    // The holder's children take the directive's place, processed first when asked; the
    // walk goes on after them, so what was spliced in is not visited twice.
    XMLNode *replace(XMLElement *directive, XMLNode *holder, bool processFirst, const Frame &frame);
    static XMLNode *splice(XMLElement *directive, XMLNode *holder);
    XMLNode *insertCopies(XMLElement *loop, const QList<Variables> &iterations);

    XMLNode *define(XMLElement *element, Frame &frame);
    XMLNode *forLoop(XMLElement *element, Frame &frame);
    XMLNode *foreachLoop(XMLElement *element);
    XMLNode *include(XMLElement *element, const Frame &frame);
    XMLNode *put(XMLElement *element, const Frame &frame);

    XMLPP2 *m_document;
    XmlPPContext &m_context;
    QString m_topFile; // the file the run processes, as opposed to those it includes
    // A deque keeps references to its frames valid while more are pushed.
    std::deque<Frame> m_frames;
};

char OwnEngine::suspendedMark = 0;

void OwnEngine::process(XMLNode *first,
                        const QString &fileName,
                        Variables variables,
                        bool expandAll)
{
    m_topFile = fileName;
    m_frames.push_back({first, fileName, std::move(variables), expandAll, nullptr});
    while (!m_frames.empty()) {
        Frame &frame = m_frames.back();
        XMLNode *node = frame.node;
        if (!node) {
            // The chain is done: the enclosing chain goes on where the continuation says.
            const Continuation then = std::move(frame.then);
            // The continuation was moved out first because popping destroys the frame that held
            // it. It is called only when an enclosing frame is left to take its answer.
            m_frames.pop_back();
            if (!m_frames.empty())
                m_frames.back().node = then ? then() : nullptr;
            continue;
        }
        // Text, comments and CDATA sections stay as they are, even when the run expands
        // everything.
        if (node->type() != XMLNode::Element) {
            frame.node = node->nextSibling();
            continue;
        }
        XMLNode *next = step(static_cast<XMLElement *>(node), frame);
        // The frame is still there: a deque does not move its elements when one is added.
        if (next != suspended())
            frame.node = next;
    }
}

XMLNode *OwnEngine::descend(XMLNode *first,
                            const QString &fileName,
                            const Variables &variables,
                            bool expandAll,
                            Continuation then)
{
    // An empty chain needs no frame: the continuation runs at once and its answer is the next
    // node, so work that it undoes, such as leaving an include, still happens.
    if (!first)
        return then();
    // The cached length carries over only when both frames share the very same map data. A map
    // with merged defines fails the test and is measured again when needed.
    const int longest
            = m_frames.back().variables.isSharedWith(variables) ? m_frames.back().longest : -1;
    m_frames.push_back({first, fileName, variables, expandAll, std::move(then), longest});
    return suspended();
}

// Measured at the first need and then kept. define raises it but does not lower it when a long
// value is overwritten, so it remains an upper bound, which is what expansionBound needs.
int OwnEngine::longestIn(Frame &frame)
{
    if (frame.longest < 0)
        frame.longest = longestValue(frame.variables);
    return frame.longest;
}

QString OwnEngine::expandIn(const QString &text, Frame &frame)
{
    // The budget is asked before the text is built. A text without "$(" skips the check and the
    // measuring of the variables.
    if (text.contains(QLatin1String("$(")))
        m_context.affordExpansion(expansionBound(text, longestIn(frame)));
    return expand(text, frame.variables);
}

void OwnEngine::expandAttributesIn(XMLElement *element,
                                   const Variables &variables,
                                   int longest,
                                   bool ownText)
{
    // The old values are saved before expansion so that changed ones can be reported below. For
    // text from an include the list stays empty, and nothing is reported.
    const QVector<XMLAttribute> written = ownText ? element->attributes() : QVector<XMLAttribute>();
    qint64 before = 0;
    // Each value is checked against the budget before the first one is expanded.
    for (const XMLAttribute &attribute : element->attributes()) {
        before += attribute.value.size();
        if (attribute.value.contains("$("))
            m_context.affordExpansion(expansionBound(bytesText(attribute.value), longest));
    }
    XmlPP::expandElementAttributes(m_document, element, variables);
    for (const XMLAttribute &attribute : written) {
        if (element->attribute(attribute.name) != attribute.value)
            m_document->attributeExpanded(element, attribute.name, attribute.value);
    }
    qint64 after = 0;
    for (const XMLAttribute &attribute : element->attributes())
        after += attribute.value.size();
    // Only growth is charged, as bytes without nodes: going from 40 to 100 bytes spends 60, going
    // from 100 to 40 spends 0.
    m_context.spend(0, qMax<qint64>(0, after - before));
}

void OwnEngine::spendOnTree(const XMLNode *top)
{
    qint64 nodes = 0;
    qint64 bytes = 0;
    measureTree(top, nodes, bytes);
    m_context.spend(nodes, bytes);
}

XMLNode *OwnEngine::step(XMLElement *element, Frame &frame)
{
    Variables &variables = frame.variables;
    // Expansion comes before the dispatch, so a directive sees its own attributes already expanded
    // in this mode. Otherwise a handler expands just those attributes that it passes to expandIn.
    if (frame.expandAll)
        expandAttributesIn(element, variables, longestIn(frame), frame.fileName == m_topFile);
    const QByteArray name = element->name();

    // The root element has no parent to splice into; only an include may take its place,
    // any other directive there stays as an ordinary element.
    if (!element->parent() && name != "include")
        return ordinary(element, frame);

    if (name == "if" || name == "ifnot") {
        // The single attribute carries the whole test: its name is the variable and its value the
        // list of accepted values. With another number of attributes the element stays in the tree
        // and its children are still walked.
        if (element->attributes().size() != 1) {
            warn(QStringLiteral("one condition required for <if[not]>"));
            return ordinary(element, frame);
        }
        const XMLAttribute &condition = element->attributes().constFirst();
        const QString value = XmlPPContext::lookupDefining(variables, bytesText(condition.name));
        const QStringList alternatives = XmlPPContext::commaList(bytesText(condition.value));
        const bool listed = alternatives.contains(value);
        // Comparing with (name == "if") turns the answer round for ifnot: a listed value gives
        // true == true for if, which keeps the children, and true == false for ifnot, which
        // removes them.
        return (listed == (name == "if")) ? replace(element, element, true, frame)
                                          : remove(element);
    }
    if (name == "ifdef" || name == "ifndef") {
        // Only presence counts, so a variable defined with an empty value is defined.
        const bool defined = variables.contains(bytesText(element->attribute("name")));
        return (defined == (name == "ifdef")) ? replace(element, element, true, frame)
                                              : remove(element);
    }
    if (name == "ifex") {
        const QString expression = bytesText(element->attribute("expression"));
        if (expression.isEmpty())
            return ordinary(element, frame);
        bool ok = false;
        // An expression that cannot be evaluated removes the element just as a false one does.
        const bool value
                = Service<XmlPPServices>::get().evaluateBoolean(expandIn(expression, frame), &ok);
        return (ok && value) ? replace(element, element, true, frame) : remove(element);
    }
    if (name == "switch") {
        const QString value
                = XmlPPContext::lookupDefining(variables, bytesText(element->attribute("name")));
        // The first matching case ends the search. A default is only remembered, so it may stand
        // before the cases; when no case matches, the last default wins.
        XMLNode *chosen = nullptr;
        XMLNode *fallback = nullptr;
        for (XMLNode *child = element->firstChild(); child && !chosen;
             child = child->nextSibling()) {
            if (child->type() != XMLNode::Element)
                continue;
            auto option = static_cast<XMLElement *>(child);
            if (option->name() == "case"
                && XmlPPContext::commaList(bytesText(option->attribute("value"))).contains(value)) {
                chosen = option;
            } else if (option->name() == "default") {
                fallback = option;
            }
        }
        if (!chosen)
            chosen = fallback;
        // The chosen option's children are processed while still inside it and then take the place
        // of the whole switch. Deleting the switch frees the options that were not chosen.
        return chosen ? replace(element, chosen, true, frame) : remove(element);
    }
    if (name == "define")
        return define(element, frame);
    if (name == "xmldef" && element->hasAttribute("name")) {
        // The next sibling has to be read first, since the link is cleared below. The definition
        // leaves the tree with its children unprocessed; their directives run in the copy that an
        // xmlput makes, with the variables in force there.
        XMLNode *next = element->nextSibling();
        element->parent()->removeChild(element);
        element->setParent(nullptr);
        element->setNextSibling(nullptr);
        m_document->setFragment(bytesText(element->attribute("name")), element);
        return next;
    }
    if (name == "xmlput" && element->hasAttribute("name"))
        return put(element, frame);
    if (name == "for")
        return forLoop(element, frame);
    if (name == "foreach")
        return foreachLoop(element);
    if (name == "include")
        return include(element, frame);
    return ordinary(element, frame);
}

// The element stays and its children are walked with a copy of the frame's variables. Its sibling
// link is read only once they are done, so the element must still be in the tree by then.
XMLNode *OwnEngine::ordinary(XMLElement *element, const Frame &frame)
{
    return descend(element->firstChild(), frame.fileName, frame.variables, frame.expandAll, [=] {
        return element->nextSibling();
    });
}

// Needs a parent, which step ensures by treating a parentless element other than an include as
// ordinary. The element goes with its whole subtree.
XMLNode *OwnEngine::remove(XMLElement *element)
{
    XMLNode *next = element->nextSibling();
    element->parent()->removeChild(element);
    delete element;
    return next;
}

XMLNode *OwnEngine::splice(XMLElement *directive, XMLNode *holder)
{
    XMLNode *next = directive->nextSibling();
    XMLNode *parent = directive->parent();
    // The children are detached before the directive is deleted, because the holder may be the
    // directive itself or lie inside it. With the directive holding a and b and followed by n, the
    // chain becomes a, b, n and the walk goes on at n.
    parent->insertAfter(directive, detachChildren(holder));
    parent->removeChild(directive);
    delete directive;
    return next;
}

XMLNode *
OwnEngine::replace(XMLElement *directive, XMLNode *holder, bool processFirst, const Frame &frame)
{
    if (!processFirst)
        return splice(directive, holder);
    // The children are walked where they stand, so directives among them have a parent to be
    // spliced into. The splice reads the holder's children again and so takes the processed ones.
    return descend(holder->firstChild(), frame.fileName, frame.variables, frame.expandAll, [=] {
        return splice(directive, holder);
    });
}

XMLNode *OwnEngine::define(XMLElement *element, Frame &frame)
{
    const auto &services = Service<XmlPPServices>::get();
    // Keeps the frame's cached length an upper bound. While it is still -1 it stays so, and a
    // later measurement sees the new value anyway.
    const auto set = [&frame](const QString &name, const QString &value) {
        frame.variables.insert(name, value);
        if (frame.longest >= 0)
            frame.longest = qMax(frame.longest, value.size());
    };
    if (!element->hasAttribute("name")) {
        warn(QStringLiteral("missing name in <define>"));
    } else {
        const QString name = bytesText(element->attribute("name"));
        bool ok = false;
        // value takes precedence over expression, and that over hex_expression. A value is stored
        // as it stands, without expansion at this point.
        if (element->hasAttribute("value")) {
            set(name, bytesText(element->attribute("value")));
        } else if (element->hasAttribute("expression")) {
            // The result is cut to its low 32 bits, so 4294967297 is stored as 1. When the
            // evaluation fails, the variable keeps its former state.
            const quint64 value = services.evaluateUnsigned(
                    expandIn(bytesText(element->attribute("expression")), frame), &ok);
            if (ok)
                set(name, QString::number(quint32(value)));
        } else if (element->hasAttribute("hex_expression")) {
            const quint64 value = services.evaluateUnsigned(
                    expandIn(bytesText(element->attribute("hex_expression")), frame), &ok);
            if (ok)
                set(name, hexText(quint32(value)));
        } else {
            warn(QStringLiteral("missing value or expression in <define>"));
        }
    }
    // The define leaves the tree whether or not it set anything.
    return remove(element);
}

XMLNode *OwnEngine::insertCopies(XMLElement *loop, const QList<Variables> &iterations)
{
    // Copies line up behind the loop, iteration by iteration: children a and b with two iterations
    // give a1 b1 a2 b2.
    XMLNode *last = loop;
    XMLNode *firstCopy = nullptr;
    for (const Variables &iteration : iterations) {
        for (XMLNode *child = loop->firstChild(); child && child->type() == XMLNode::Element;
             child = child->nextSibling()) {
            XMLElement *copy = XmlPP::copyWithVariables(
                    m_document, static_cast<XMLElement *>(child), iteration);
            loop->parent()->insertAfter(last, copy);
            // Charged after the copy is linked in, so that when the budget runs out the copy
            // already belongs to the tree and is freed with it.
            spendOnTree(copy);
            last = copy;
            if (!firstCopy)
                firstCopy = copy;
        }
    }
    XMLNode *next = remove(loop);
    // The walk goes on at the first copy, not behind the copies, so directives inside them are
    // run, nested loops included. Without iterations the loop just disappears.
    return firstCopy ? firstCopy : next;
}

XMLNode *OwnEngine::forLoop(XMLElement *element, Frame &frame)
{
    const auto &services = Service<XmlPPServices>::get();
    if (!element->hasAttribute("index") || !element->hasAttribute("start")
        || !element->hasAttribute("end") || !element->hasAttribute("incr")
        || !element->firstChild()) {
        warn(QStringLiteral("<for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"));
        return remove(element);
    }
    // Evaluated as written, without expandIn, and cut to 32 bits. What cannot be evaluated counts
    // as 0.
    const auto number = [&](const char *attribute) {
        bool ok = false;
        const quint64 value
                = services.evaluateUnsigned(bytesText(element->attribute(attribute)), &ok);
        return ok ? quint32(value) : quint32(0);
    };
    // A negative result becomes its 32-bit two's complement: -4 turns into 0xFFFFFFFC, and adding
    // that in unsigned arithmetic subtracts 4.
    const auto signedNumber = [&](const char *attribute) {
        bool ok = false;
        const qint64 value = services.evaluateInteger(
                expandIn(bytesText(element->attribute(attribute)), frame), &ok);
        return ok ? quint32(value) : quint32(0);
    };
    const quint32 start = number("start");
    const quint32 end = number("end");
    const quint32 incr = number("incr");
    quint32 offset = 0;
    // add takes precedence over sub. Subtracting is done by adding the wrapped negative: sub 3
    // gives the offset 4294967293.
    if (element->hasAttribute("add"))
        offset = signedNumber("add");
    else if (element->hasAttribute("sub"))
        offset = 0u - signedNumber("sub");
    const quint32 mul = element->hasAttribute("mul") ? signedNumber("mul") : 1u;

    // Counted in 64 bits, so a counter that would wrap past the largest 32-bit value ends the
    // loop instead of starting over.
    quint64 count = 0;
    // A start at or past the end leaves the count at 0, and the loop is removed without copies.
    // The test for a zero step also guards the division below.
    if (start < end) {
        if (incr == 0) {
            warn(QStringLiteral("<for> with incr 0 never ends"));
            return remove(element);
        }
        // Rounds up because the end is exclusive: start 0, end 10 and incr 4 give (10 + 4 - 1) / 4
        // = 3, for the counters 0, 4 and 8.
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
    // Follows offset + mul * counter by adding mul * incr each time. With start 1, incr 2, mul 4
    // and add 16, the counters 1 and 3 give 20 and 28. The arithmetic is unsigned, where wrapping
    // is well defined.
    quint32 derived = offset + mul * start;
    for (quint64 i = 0; i < count; ++i, counter += incr, derived += mul * incr) {
        // Holds only the names derived from the index; the frame's variables are not merged in.
        Variables iteration;
        iteration.insert(index, QString::number(counter));
        // Counter 0 gives A and 25 gives Z; from 26 on the characters that follow in the code
        // table come, beginning with '['.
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
    // Each attribute names a variable and lists its values, and the body is copied for each
    // combination. Lists of 1, 2 and x, y give 1x, 1y, 2x, 2y.
    for (const XMLAttribute &attribute : element->attributes()) {
        names.append(bytesText(attribute.name));
        const QString list = bytesText(attribute.value).remove(QLatin1Char('\n'));
        lists.append(XmlPPContext::commaList(list));
        // Capping the product at one above the limit after each factor keeps it from overflowing,
        // while a later empty list can still bring it to 0.
        count = qMin<quint64>(count * quint64(lists.last().size()),
                              quint64(XmlPP::MaximumLoopIterations) + 1);
    }
    if (count > XmlPP::MaximumLoopIterations) {
        warn(QStringLiteral("<foreach> would repeat more than %1 times")
                     .arg(int(XmlPP::MaximumLoopIterations)));
        return remove(element);
    }
    QList<QStringList> combinations;
    // An empty list yields no combination, so the body vanishes. Without attributes there is
    // exactly one, empty combination, and the body is copied once.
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
    // Without macros in force the enclosing mode passes through and the variables stay untouched.
    if (!element->hasAttribute("macros") || !(expandAll || element->hasAttribute("expand_macros")))
        return expandAll;
    const QString macros = bytesText(element->attribute("macros")).remove(QLatin1Char('\n'));
    // The element's own defines win over enclosing variables of the same name. Returning true
    // makes the content expand even when the enclosing chain does not.
    variables = XmlPP::mergeDefines(variables, XmlPP::definesFromText(macros));
    return true;
}

XMLNode *OwnEngine::include(XMLElement *element, const Frame &frame)
{
    XMLPP2::IncludeFailure failure;
    failure.includingFile = frame.fileName;
    failure.line = element->line();
    if (!element->hasAttribute("filename")) {
        warn(QStringLiteral("missing filename in <include>"));
        m_document->addIncludeFailure(failure);
        return ordinary(element, frame);
    }
    const bool noRoot = element->hasAttribute("no_root");
    const bool atRoot = !element->parent();
    // Records the failure and goes on without the file. With no_root the include's own children
    // take its place as a fallback; otherwise, and at the root, where there is no parent to splice
    // into, the include stays as an ordinary element.
    const auto failed = [&](XMLPP2::IncludeFailure::Kind kind, const QString &detail) {
        failure.kind = kind;
        failure.detail = detail;
        m_document->addIncludeFailure(failure);
        return noRoot && !atRoot ? replace(element, element, true, frame)
                                 : ordinary(element, frame);
    };
    // Decoded as UTF-8 rather than through bytesText, because a path needs the real characters and
    // not one character per byte.
    const QString written = Service<XmlPPServices>::get().replaceSystemMacros(
            QString::fromUtf8(element->attribute("filename")));
    const QString path = XmlPPContext::resolve(written, frame.fileName);
    failure.path = path;
    const QString refusal = m_context.includeRefusal(written, path);
    if (!refusal.isEmpty()) {
        m_document->reportWarning(refusal);
        // A non-empty chain marks the refusal as a cycle; other refusals leave it empty.
        failure.chain = m_context.includeCycle(path);
        return failed(failure.chain.isEmpty() ? XMLPP2::IncludeFailure::Refused
                                              : XMLPP2::IncludeFailure::Cycle,
                      refusal);
    }

    // load replaces the document's root, so the tree being processed is taken out first and put
    // back afterwards. The included root is taken before that, or setRoot would destroy it.
    XMLElement *ownRoot = m_document->takeRoot();
    const bool read = m_document->load(path);
    XMLElement *included = m_document->takeRoot();
    m_document->setRoot(ownRoot);
    if (!read) {
        // Even a failed load may have left a partial tree, which belongs to this method by now.
        delete included;
        warn(QStringLiteral("error \"%1\" in include file %2 line:%3")
                     .arg(bytesText(m_document->errorText()), path)
                     .arg(m_document->errorLine()));
        const QFileInfo info(path);
        // The disk is asked first; a dangling link is not counted as Missing. After that the start
        // of the reader's error text decides, so changing the words "couldn't read" there changes
        // the kind recorded here.
        const auto kind = !info.exists() && !info.isSymLink() ? XMLPP2::IncludeFailure::Missing
                          : m_document->errorText().startsWith("couldn't read")
                                  ? XMLPP2::IncludeFailure::Unreadable
                                  : XMLPP2::IncludeFailure::NotXml;
        return failed(kind,
                      kind == XMLPP2::IncludeFailure::NotXml
                              ? QStringLiteral("%1 at line %2")
                                        .arg(bytesText(m_document->errorText()))
                                        .arg(m_document->errorLine() + 1)
                              : bytesText(m_document->errorText()));
    }
    if (!included) {
        // Empty or text of another kind (a C file, a password list): no element to bring in.
        warn(QStringLiteral("error: include file '%1' holds no XML element").arg(path));
        return failed(XMLPP2::IncludeFailure::Empty, QString());
    }
    try {
        spendOnTree(included);
    } catch (...) {
        delete included; // not in the tree yet
        throw;
    }

    Variables contentVars = frame.variables;
    const bool contentExpandAll = contentVariables(element, frame.expandAll, contentVars);
    // The values are copied now because the include element is deleted before the continuation
    // sets them. Being set after the content was walked, they replace attributes of the same name
    // on the included root.
    QList<XMLAttribute> inherited;
    for (const QString &attribute : bytesText(element->attribute("inherit_attributes"))
                                            .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QByteArray attributeName = textBytes(attribute);
        inherited.append({attributeName, element->attribute(attributeName)});
    }

    if (atRoot) {
        // The include element is the document's root here. Taking it out first keeps setRoot from
        // destroying it, since it is deleted below in both cases.
        m_document->takeRoot();
        m_document->setRoot(included);
    } else {
        element->parent()->replaceChild(element, included);
    }
    delete element;

    // The walk starts at the included root's children and step does not see the root itself, so
    // its attributes are expanded here.
    if (contentExpandAll)
        expandAttributesIn(included, contentVars, longestValue(contentVars), false);
    // Pairs with leaveInclude in the continuation, so the path stays entered while its content is
    // walked. For a root without children descend runs the continuation at once, and the pair
    // still holds.
    m_context.enterInclude(path);
    // Such a root is a mere wrapper: its children replace it, with the same element serving splice
    // as directive and holder. At the document's root it stays, having no parent.
    const bool unwrap = !atRoot && (noRoot || included->name() == "envelope");
    return descend(included->firstChild(), path, contentVars, contentExpandAll, [=] {
        m_context.leaveInclude();
        for (const XMLAttribute &attribute : inherited)
            included->setAttribute(attribute.name, attribute.value);
        return unwrap ? splice(included, included) : included->nextSibling();
    });
}

XMLNode *OwnEngine::put(XMLElement *element, const Frame &frame)
{
    const QString name = bytesText(element->attribute("name"));
    XMLNode *fragment = m_document->fragment(name);
    if (!fragment) {
        warn(QStringLiteral("xmlput cannot fine xmldef named ") + name);
        return ordinary(element, frame);
    }
    // The name stays entered until the content has been walked, so a fragment that reaches its own
    // xmlput again is refused there instead of growing without end.
    if (!m_context.enterFragment(name)) {
        warn(QStringLiteral("xmlput of xmldef named %1 puts itself").arg(name));
        return ordinary(element, frame);
    }
    // Charged before the copy is made, so a fragment the budget cannot afford is not copied at
    // all.
    spendOnTree(fragment);
    // Held by the continuation, so that a run stopped before it is done still frees it.
    const std::shared_ptr<XMLNode> copy(m_document->importNode(fragment, nullptr));
    Variables contentVars = frame.variables;
    const bool contentExpandAll = contentVariables(element, frame.expandAll, contentVars);
    return descend(copy->firstChild(), frame.fileName, contentVars, contentExpandAll, [=] {
        m_context.leaveFragment();
        // The processed children move out of the copy into the place of the xmlput. What is left
        // of the copy is freed with the last holder of the pointer; it is shared because
        // std::function needs a copyable callable.
        return splice(element, copy.get());
    });
}

} // namespace

XmlPP::XmlPP()
    : variables(xmlppPredefinedVariables())
{}

XmlPP::~XmlPP() = default;

const XmlPP::Variables &xmlppPredefinedVariables()
{
    // Built at the first call and shared by reference from then on. Directives compare values with
    // case, so the entries differing only in that are not interchangeable.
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
        // Split at the first '=', so A=b=c defines A as b=c. An entry without one is defined with
        // a null value, which ifdef still accepts. Of several entries with one name the last wins.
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
    // The base map stays unchanged; where both have a name, the value from defines wins.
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
    // Each run gets a context of its own. Even after a successful run the node passed as first may
    // be gone, since directives are deleted when replaced and an include at the root puts another
    // element there; callers should ask the document for its root again.
    XmlPPContext context(fileName, false);
    try {
        OwnEngine(document, context).process(first, fileName, variables, expandAll);
    } catch (const XmlPPContext::BudgetExceeded &exceeded) {
        // Half a document is no document: the tree goes, and the reason stays for the loader.
        document->reportWarning(exceeded.message);
        document->setPreprocessingError(exceeded.message);
        // Destroys the whole tree, so pointers into it are invalid from here on. Other kinds of
        // exception pass through to the caller.
        document->setRoot(nullptr);
    }
}

void XmlPP::expandElementAttributes(XMLPP2 *document,
                                    XMLElement *element,
                                    const Variables &variables)
{
    // Iterates over a copy of the list, since setAttribute changes the element's own list
    // meanwhile.
    const QVector<XMLAttribute> attributes = element->attributes();
    for (const XMLAttribute &attribute : attributes) {
        if (!attribute.value.contains('$'))
            continue;
        const QByteArray expanded = textBytes(expand(bytesText(attribute.value), variables));
        // Unchanged values are not written back, so an overriding setAttribute is called only for
        // real changes.
        if (expanded != attribute.value)
            element->setAttribute(attribute.name, expanded);
    }
}

XMLElement *
XmlPP::copyWithVariables(XMLPP2 *document, const XMLElement *element, const Variables &variables)
{
    // Goes through createElement so that copies have the element class the document chooses.
    // Attribute values are expanded; the tag name is taken over as it is.
    const auto copyOf = [&](const XMLElement *source) {
        XMLElement *copy = document->createElement(source->name());
        for (const XMLAttribute &attribute : source->attributes())
            copy->setAttribute(attribute.name,
                               textBytes(expand(bytesText(attribute.value), variables)));
        return copy;
    };
    XMLElement *top = copyOf(element);
    // Level by level from a work list, so that a deep element costs no stack.
    std::vector<std::pair<const XMLElement *, XMLElement *>> pending{{element, top}};
    while (!pending.empty()) {
        const auto [source, copy] = pending.back();
        pending.pop_back();
        XMLNode *last = nullptr;
        for (const XMLNode *child = source->firstChild(); child; child = child->nextSibling()) {
            // Only elements are copied; text, comments and CDATA sections are left out.
            const XMLElement *childElement = asElement(child);
            if (!childElement)
                continue;
            XMLElement *childCopy = copyOf(childElement);
            // With no previous copy the null reference inserts at the front. Remembering the last
            // copy keeps the order without walking the chain for each child, as appendChild would.
            copy->insertAfter(last, childCopy);
            last = childCopy;
            pending.emplace_back(childElement, childCopy);
        }
    }
    return top;
}

void appendCombinations(const QList<QStringList> &lists,
                        QList<QStringList> &result,
                        int depth,
                        const QStringList &prefix)
{
    // Counted like an odometer rather than by recursion, since an element may carry any number
    // of lists: the last list turns fastest.
    const int count = int(lists.size());
    // One empty list means there is no combination at all. Checking up front also lets the loop
    // below read position 0 of each list.
    for (int i = depth; i < count; ++i) {
        if (lists.at(i).isEmpty())
            return;
    }
    std::vector<int> position(size_t(qMax(0, count - depth)), 0);
    for (;;) {
        QStringList combination = prefix;
        for (int i = depth; i < count; ++i)
            combination << lists.at(i).at(position[size_t(i - depth)]);
        result.append(combination);
        // For two lists of two values the positions run 00, 01, 10, 11. A position that runs over
        // returns to 0 and carries to the list before it; when the first one runs over, turning
        // drops below depth and the work is done. With no lists left from depth on, the prefix
        // alone is added once.
        int turning = count - 1;
        while (turning >= depth) {
            int &at = position[size_t(turning - depth)];
            if (++at < lists.at(turning).size())
                break;
            at = 0;
            --turning;
        }
        if (turning < depth)
            return;
    }
}
