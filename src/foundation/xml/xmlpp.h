#pragma once

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class XMLElement;
class XMLNode;
class XMLPP2;

// The XML preprocessor: directive elements (conditions, includes, definitions, loops and
// fragments) and $(name) macros in attribute values, evaluated against text variables so that
// whoever reads the file afterwards sees plain elements. One engine works on the framework's
// own documents (XMLPP2), one on Qt's DOM.
class XmlPP
{
public:
    using Variables = QMap<QString, QString>;

    // Includes nested deeper than this stop with a message; so do loops that would make more
    // copies than MaximumLoopIterations, since either would otherwise hang or exhaust memory.
    enum { MaximumIncludeDepth = 32, MaximumLoopIterations = 65536 };
    // The largest file the Qt DOM engine reads (loaded or included).
    static constexpr qint64 MaximumFileSize = qint64(32) << 20;

    XmlPP();
    virtual ~XmlPP();

    // A define text: "name=value" entries separated by ";", "\" making the next character
    // literal; an entry without "=" defines the name as empty, and a later entry wins.
    static Variables definesFromText(const QString &text);
    static Variables definesFromList(const QStringList &entries);
    // The base with every define set over it.
    static Variables mergeDefines(const Variables &base, const Variables &defines);

    // The own-tree engine: processes the node and the siblings after it. Messages go to the
    // document's reportWarning. When the output of includes, loops, fragments and macros grows
    // past the run's budget, the document's tree is dropped and the reason is its
    // preprocessingError().
    static void processConditionals(XMLPP2 *document,
                                    XMLNode *first,
                                    const QString &fileName,
                                    Variables variables,
                                    bool expandAll);
    // The Qt DOM engine: processes the node and the siblings after it; one variable map serves
    // the whole run. Files may only be included from the folder of fileName and below it.
    // Throws HException when the output of includes and macros grows past the run's budget.
    static void processConditionals(QDomNode node,
                                    const QString &fileName,
                                    Variables &variables,
                                    bool expandAll);

    // Reads and preprocesses a file into doc. Either out-parameter may be null.
    bool loadFile(const QString &fileName,
                  const QString &defines,
                  bool expandAll,
                  int *errorLine,
                  int *errorColumn);

    static void
    expandElementAttributes(XMLPP2 *document, XMLElement *element, const Variables &variables);
    // A copy of the element and of its element descendants, with every attribute expanded.
    static XMLElement *
    copyWithVariables(XMLPP2 *document, const XMLElement *element, const Variables &variables);

    QDomDocument doc;
    Variables variables;
};

// The variables every XmlPP starts with: the product's names and version, and the host.
const XmlPP::Variables &xmlppPredefinedVariables();

// Reads and preprocesses an XML file; kind 1 sets "output" to "print", kind 2 to "html".
// Throws HException when the file cannot be opened or parsed.
QDomDocument loadXmlDocument(const QString &fileName, int outputKind);

// Sets every attribute of an element to its expansion with the variables.
void expandAttributeMacros(QDomNode node, const XmlPP::Variables &variables);

// Appends to result every combination of one value from each list, the first list varying
// slowest, each extending prefix.
void appendCombinations(const QList<QStringList> &lists,
                        QList<QStringList> &result,
                        int depth,
                        const QStringList &prefix);

// The first element in document order, from node on through its following siblings, whose tag
// begins with "define" and whose "name" is the name; a null element when there is none.
QDomElement findDefineElement(const QDomNode &node, const QString &name);
// Every element findDefineElement finds from node, by name.
QHash<QString, QDomElement> defineElements(const QDomNode &node);
