/*
 * Checks how nodes of the XML tree are linked, unlinked, copied and freed. Three tests change a
 * small tree by hand and compare childList's picture of it. Where lifetimes matter,
 * TrackingDocument makes the elements it creates TrackedElements, whose constructor and destructor
 * keep the shared count alive. That count is static and carries over from test to test, so a test
 * that reads it must bring it back to zero, which the inner scopes do by destroying the document
 * before the last check.
 */
#include "foundation/xml/qxmldocument.h"
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"
#include "testregistry.h"
#include "xmltreedump.h"

#include <QTest>

namespace {

// Counts live elements, so a test sees what a tree operation destroyed.
class TrackedElement : public XMLElement
{
public:
    explicit TrackedElement(const QByteArray &name)
        : XMLElement(name)
    {
        ++alive;
    }
    ~TrackedElement() override { --alive; }
    static int alive;
};
int TrackedElement::alive = 0;

class TrackingDocument : public QXMLDocument
{
public:
    using QXMLDocument::QXMLDocument;
    // Both parse and importNode ask the document for their elements, so this override is what gets
    // parsed and copied elements counted.
    XMLElement *createElement(const QByteArray &name) override { return new TrackedElement(name); }
};

// Joins the pictures of the direct children without a separator, so childless a and c give "ac". A
// child with a wrong parent link gets a "^" behind it, so one comparison covers both order and
// parent links.
QByteArray childList(const XMLNode *parent)
{
    QByteArray out;
    for (const XMLNode *child = parent->firstChild(); child; child = child->nextSibling()) {
        out += dumpTree(child);
        if (child->parent() != parent)
            out += "^";
    }
    return out;
}

} // namespace

class tst_XmlNode : public QObject
{
    Q_OBJECT

private slots:
    void linksChildren();
    void removeChildLeavesTheChildAsItWas();
    void insertsChainAfterReference();
    void keepsAttributesInOrder();
    void importsDeepCopyThroughTheDocument();
    void destroysWholeTreeWithoutRecursion();
};

void tst_XmlNode::linksChildren()
{
    XMLElement parent("p");
    auto b = new XMLElement("b");
    auto c = new XMLElement("c");
    parent.appendChild(b);
    parent.appendChild(c);
    auto a = new XMLElement("a");
    QCOMPARE(parent.prependChild(a), b);
    QCOMPARE(childList(&parent), QByteArray("abc"));
    QCOMPARE(a->parent(), &parent);

    auto d = new XMLData("d");
    parent.replaceChild(b, d);
    QCOMPARE(childList(&parent), QByteArray("a#\"d\"c"));
    // The old child is left as it was and belongs to the caller.
    QCOMPARE(b->nextSibling(), c);
    QCOMPARE(b->parent(), &parent);
    delete b;

    auto e = new XMLElement("e");
    parent.replaceChild(a, e);
    QCOMPARE(childList(&parent), QByteArray("e#\"d\"c"));
    delete a;
}

void tst_XmlNode::removeChildLeavesTheChildAsItWas()
{
    XMLElement parent("p");
    XMLNode *nodes[3] = {new XMLElement("a"), new XMLComment("b"), new XMLElement("c")};
    for (XMLNode *node : nodes)
        parent.appendChild(node);

    parent.removeChild(nodes[1]);
    QCOMPARE(childList(&parent), QByteArray("ac"));
    QCOMPARE(nodes[1]->nextSibling(), nodes[2]);
    QCOMPARE(nodes[1]->parent(), &parent);
    // The removed node still points at c, yet the checks below find c in the list, so deleting a
    // node must leave its siblings alone.
    delete nodes[1];

    parent.removeChild(nodes[0]);
    QCOMPARE(childList(&parent), QByteArray("c"));
    delete nodes[0];

    XMLElement stranger("s");
    // Removing a node that is not a child must change nothing.
    parent.removeChild(&stranger);
    QCOMPARE(childList(&parent), QByteArray("c"));
}

void tst_XmlNode::insertsChainAfterReference()
{
    // Links two elements by setNextSibling alone. Neither has a parent yet; insertAfter has to set
    // it for both, or childList would print "^".
    const auto chain = [](const char *first, const char *second) {
        auto head = new XMLElement(first);
        head->setNextSibling(new XMLElement(second));
        return head;
    };
    XMLElement parent("p");
    // A null reference means in front of all children, here in an empty parent and at the end in a
    // filled one.
    parent.insertAfter(nullptr, chain("a", "d"));
    QCOMPARE(childList(&parent), QByteArray("ad"));
    parent.insertAfter(parent.firstChild(), chain("b", "c"));
    QCOMPARE(childList(&parent), QByteArray("abcd"));
    XMLNode *last = parent.firstChild();
    while (last->nextSibling())
        last = last->nextSibling();
    parent.insertAfter(last, chain("e", "f"));
    QCOMPARE(childList(&parent), QByteArray("abcdef"));
    parent.insertAfter(nullptr, chain("0", "1"));
    QCOMPARE(childList(&parent), QByteArray("01abcdef"));
}

void tst_XmlNode::keepsAttributesInOrder()
{
    XMLElement element("e");
    element.setAttribute("z", "1");
    element.setAttribute("a", "2");
    // A null value still makes the attribute present. Only hasAttribute tells it from a missing
    // one, as attribute gives null for both.
    element.setAttribute("m", QByteArray());
    element.setAttribute("z", "3");
    QCOMPARE(dumpTree(&element), QByteArray("e[z=3,a=2,m=]"));
    QVERIFY(element.hasAttribute("m"));
    QVERIFY(element.attribute("m").isNull());
    QVERIFY(element.attribute("missing").isNull());
    QVERIFY(!element.hasAttribute("Z")); // names compare exactly
    QCOMPARE(element.attribute("a"), QByteArray("2"));
    element.removeAttribute("z");
    element.removeAttribute("missing");
    QCOMPARE(dumpTree(&element), QByteArray("e[a=2,m=]"));
    element.setName("f");
    QCOMPARE(element.name(), QByteArray("f"));
}

void tst_XmlNode::importsDeepCopyThroughTheDocument()
{
    // The source is a plain document, so its own elements stay out of the count.
    XMLDocument source(true);
    QVERIFY(source.parse("<a x=\"1\" y=\"2\"><b>t<!--c--><![CDATA[d]]></b><e/></a>"));
    {
        TrackingDocument target;
        auto parent = new TrackedElement("parent");
        target.setRoot(parent);
        XMLNode *copy = target.importNode(source.root(), parent);
        QCOMPARE(dumpTree(copy), dumpTree(source.root()));
        QCOMPARE(copy->parent(), parent);
        QCOMPARE(parent->firstChild(), copy);
        QCOMPARE(TrackedElement::alive, 4); // parent, a, b, e
        QVERIFY(copy->firstChild() != source.root()->firstChild());

        // With text kept, an empty data node comes before b, so b is the second child. A copy made
        // without a parent belongs to the caller.
        XMLNode *loose = target.importNode(source.root()->firstChild()->nextSibling(), nullptr);
        QCOMPARE(dumpTree(loose), QByteArray("b(#\"t\",!\"c\",#\"\",C\"d\",#\"\")"));
        QVERIFY(!loose->parent());
        delete loose;

        // A node of no known kind is not copied.
        XMLNode plain;
        QVERIFY(!target.importNode(&plain, parent));
    }
    QCOMPARE(TrackedElement::alive, 0);
}

void tst_XmlNode::destroysWholeTreeWithoutRecursion()
{
    {
        TrackingDocument document;
        auto root = new TrackedElement("r");
        document.setRoot(root);
        XMLNode *node = root;
        // Each level adds an element and a data node beside it, so the tree is 200000 deep with
        // siblings on the way down. A destructor that called itself for each level could use up
        // the stack.
        for (int i = 0; i < 200000; ++i) {
            auto child = new TrackedElement("c");
            node->appendChild(child);
            node->appendChild(new XMLData("x"));
            node = child;
        }
        QCOMPARE(TrackedElement::alive, 200001);
        document.setRoot(new TrackedElement("other"));
        QCOMPARE(TrackedElement::alive, 1);
    }
    QCOMPARE(TrackedElement::alive, 0);

    // A failed read frees what it had made.
    {
        TrackingDocument document;
        // The first text closes d with the end tag of a, the second ends with a and b open. The
        // third has two top-level elements and keeps the last, so b and c make the count 2.
        QVERIFY(!document.parse("<a><b><c/><d></a>"));
        QVERIFY(!document.parse("<a><b><c/>"));
        QVERIFY(document.parse("<a/><b><c/></b>"));
        QCOMPARE(TrackedElement::alive, 2);
    }
    QCOMPARE(TrackedElement::alive, 0);
}

QTEST_GUILESS_MAIN(tst_XmlNode)
#include "tst_xmlnode.moc"
