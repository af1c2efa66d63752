/*
 * Turns the XML of a package description into the HTML rows and pages kept in a package record.
 * ContentsWalk descends the tree, adding link rows to named groups, while documentation sections
 * and target lists become pages in the record's documents. A last pass gives each of those pages a
 * row of its own, so it has to follow the walk. Free markup goes through copyMarkup(), which
 * rebuilds it node by node from lists of accepted elements and attributes; titles, names and
 * addresses are escaped before they enter a row. Release notes and the conversion of a single
 * description share that cleaning but not the walk.
 */
#include "packages/packagedocumentationreader.h"
#include "foundation/hexception.h"
#include "foundation/textutils.h"
#include "foundation/xml/xmlnesting.h"
#include "foundation/xml/xmlpp.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packageversion.h"
#include "projects/macroexpander.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>
#include <QTextStream>
#include <QUrl>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <algorithm>
#include <utility>

namespace {

// Used both as the group that HTML files fall into by default and as the group of the release
// notes and generated pages, so all of them are listed together.
const QString documentationGroup = QStringLiteral("Package Documentation");
// Leaves the table and its first row open: whoever starts a page with it must add the cells, close
// that row and close the table.
const QString tableHead
        = QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">");

// Whether a page may link to the address: the web, mail, files, the package pages, or a name
// relative to the page; never a script or a command of the environment.
bool safeAddress(const QString &address)
{
    // The scheme decides: "mailto:x" gives "mailto" and is in the set, while a drive path such as
    // "C:/x" gives "c" and is refused.
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    static const QSet<QString> schemes{QStringLiteral("http"),
                                       QStringLiteral("https"),
                                       QStringLiteral("ftp"),
                                       QStringLiteral("mailto"),
                                       QStringLiteral("file"),
                                       QStringLiteral("dynamic")};
    // Without a scheme the address is taken as relative to the page, as in "intro.html". One that
    // starts with two slashes names a host while borrowing the page's scheme, so it is refused.
    return scheme.isEmpty() ? !address.trimmed().startsWith(QLatin1String("//"))
                            : schemes.contains(scheme);
}

// These elements vanish together with everything below them. The name must come in lower case, as
// copyMarkup() passes it, because the lookup is exact.
bool droppedWithContent(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("script"),
                                     QStringLiteral("style"),
                                     QStringLiteral("iframe"),
                                     QStringLiteral("frame"),
                                     QStringLiteral("frameset"),
                                     QStringLiteral("object"),
                                     QStringLiteral("embed"),
                                     QStringLiteral("applet"),
                                     QStringLiteral("form"),
                                     QStringLiteral("input"),
                                     QStringLiteral("button"),
                                     QStringLiteral("select"),
                                     QStringLiteral("textarea"),
                                     QStringLiteral("link"),
                                     QStringLiteral("meta"),
                                     QStringLiteral("base"),
                                     QStringLiteral("svg"),
                                     QStringLiteral("math")};
    return names.contains(name);
}

// An element that is neither here nor in droppedWithContent() loses its tags but keeps its
// children, so adding a name here changes formatting, not which text is shown.
bool keptElement(const QString &name)
{
    static const QSet<QString> names{
            QStringLiteral("a"),      QStringLiteral("abbr"),       QStringLiteral("b"),
            QStringLiteral("big"),    QStringLiteral("blockquote"), QStringLiteral("br"),
            QStringLiteral("center"), QStringLiteral("cite"),       QStringLiteral("code"),
            QStringLiteral("dd"),     QStringLiteral("div"),        QStringLiteral("dl"),
            QStringLiteral("dt"),     QStringLiteral("em"),         QStringLiteral("font"),
            QStringLiteral("h1"),     QStringLiteral("h2"),         QStringLiteral("h3"),
            QStringLiteral("h4"),     QStringLiteral("h5"),         QStringLiteral("h6"),
            QStringLiteral("hr"),     QStringLiteral("i"),          QStringLiteral("img"),
            QStringLiteral("kbd"),    QStringLiteral("li"),         QStringLiteral("ol"),
            QStringLiteral("p"),      QStringLiteral("pre"),        QStringLiteral("s"),
            QStringLiteral("samp"),   QStringLiteral("small"),      QStringLiteral("span"),
            QStringLiteral("strike"), QStringLiteral("strong"),     QStringLiteral("sub"),
            QStringLiteral("sup"),    QStringLiteral("table"),      QStringLiteral("tbody"),
            QStringLiteral("td"),     QStringLiteral("tfoot"),      QStringLiteral("th"),
            QStringLiteral("thead"),  QStringLiteral("tr"),         QStringLiteral("tt"),
            QStringLiteral("u"),      QStringLiteral("ul"),         QStringLiteral("var")};
    return names.contains(name);
}

// Attributes are dropped unless listed, which leaves out "style" and event handlers such as
// "onclick". An address attribute added here also needs the test that copyMarkup() makes for href
// and src.
bool keptAttribute(const QString &name)
{
    static const QSet<QString> names{
            QStringLiteral("href"),        QStringLiteral("src"),     QStringLiteral("name"),
            QStringLiteral("title"),       QStringLiteral("alt"),     QStringLiteral("align"),
            QStringLiteral("valign"),      QStringLiteral("width"),   QStringLiteral("height"),
            QStringLiteral("border"),      QStringLiteral("colspan"), QStringLiteral("rowspan"),
            QStringLiteral("bgcolor"),     QStringLiteral("color"),   QStringLiteral("size"),
            QStringLiteral("face"),        QStringLiteral("class"),   QStringLiteral("cellpadding"),
            QStringLiteral("cellspacing"), QStringLiteral("start"),   QStringLiteral("type")};
    return names.contains(name);
}

// Rebuilds the nodes from firstChild on under parent, creating new nodes in the target document
// and leaving the source tree unchanged. It recurses once per level of nesting. Comments,
// processing instructions and other nodes that are neither text nor elements are left out.
void copyMarkup(QDomDocument &into, QDomNode parent, const QDomNode &firstChild)
{
    for (QDomNode node = firstChild; !node.isNull(); node = node.nextSibling()) {
        // A CDATA section turns into an ordinary text node, so a tag spelled out inside it remains
        // characters in the copy and does not become an element.
        if (node.isText() || node.isCDATASection()) {
            parent.appendChild(into.createTextNode(node.nodeValue()));
            continue;
        }
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        // Lower case makes "SCRIPT" and "script" meet the same list entry, and the copy is written
        // with the lower-case name too.
        const QString name = element.tagName().toLower();
        // Has to come before the keptElement() test: a script is not a kept element either, and
        // that branch would spill its source into the page as text.
        if (droppedWithContent(name))
            continue;
        if (!keptElement(name)) {
            // The children move up to the same parent. For html, body and p nested in that order,
            // the first two disappear and p lands directly under the parent.
            copyMarkup(into, parent, element.firstChild());
            continue;
        }
        QDomElement copy = into.createElement(name);
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString attributeName = attribute.name().toLower();
            if (!keptAttribute(attributeName))
                continue;
            QString value = attribute.value();
            if (attributeName == QLatin1String("href") || attributeName == QLatin1String("src")) {
                // Macros are expanded before the address is tested, so the test sees the address
                // the link will really have. Only links get this; an image source keeps its "$" as
                // written.
                if (name == QLatin1String("a") && value.contains(QLatin1Char('$')))
                    value = MacroExpander::instance()->replaceMacros(value);
                // Drops just the attribute. The element and its text still appear, as a link that
                // leads nowhere or an image without a source.
                if (!safeAddress(value))
                    continue;
            }
            copy.setAttribute(attributeName, value);
        }
        parent.appendChild(copy);
        copyMarkup(into, copy, element.firstChild());
    }
}

// The markup of the nodes from firstChild on, cleaned, as XML text with the indent given
// (-1: the children's own text form, as domChildrenText writes it).
QString cleanedMarkup(const QDomNode &firstChild, int indent)
{
    // A document takes a single root element, so a holder carries the possibly many sibling nodes.
    // It is not part of the result.
    QDomDocument copy;
    QDomElement holder = copy.createElement(QStringLiteral("holder"));
    copy.appendChild(holder);
    copyMarkup(copy, holder, firstChild);
    if (indent < 0)
        return domChildrenText(holder);
    QString text;
    // Each child is saved on its own and the texts are joined, which keeps the holder's tags out
    // of the output.
    for (QDomNode node = holder.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QString part;
        QTextStream stream(&part);
        node.save(stream, indent);
        text += part;
    }
    return text;
}

// The first "title" element below the node, depth first.
QString firstTitle(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        if (child.toElement().tagName() == QLatin1String("title"))
            return child.toElement().text();
        // Null stands for "no title below" and differs from a title that was found empty, so the
        // search goes on to the next sibling only after a null result.
        const QString below = firstTitle(child);
        if (!below.isNull())
            return below;
    }
    return QString();
}

// The title a package's HTML file gives itself, or an empty text.
QString htmlFileTitle(const QString &path)
{
    // Help files are often not well-formed XML. A file that cannot be loaded simply has no title,
    // and the caller falls back to the file name.
    try {
        const QDomDocument document = loadXmlDocument(path, 0);
        return firstTitle(document).trimmed();
    } catch (const HException &) {
        return QString();
    }
}

// Carries the record and the installed flag through one reading of a description. walk() fills
// documentationGroups, documents, keywords and trademarks; announceDocuments() then reads
// documents, so it must be called after it.
class ContentsWalk
{
public:
    ContentsWalk(PackageSystemPackageInfo &record, bool installed)
        : m_record(record)
        , m_installed(installed)
    {}

    void walk(const QDomNode &firstChild, QString group);
    void announceDocuments();

private:
    // Both texts must already be escaped, since packageLinkRow() inserts them as they are. Rows
    // gather under the group name in the order of the calls.
    void addRow(const QString &group, const QString &addressHtml, const QString &textHtml)
    {
        m_record.documentationGroups[group] += packageLinkRow(addressHtml, textHtml);
    }
    // Takes the address and title as plain text, unlike addRow(). Nothing is sent for a package
    // that is not installed, or while there is no package service.
    void announce(const QString &address, const QString &title, const QString &group)
    {
        if (m_installed && packageSystem)
            emit packageSystem->documentedFileInstalled(&m_record, address, title, group);
    }
    // The presence of the attribute decides, not its value: external-viewer="no" also selects the
    // external prefix.
    QString filePrefix(const QDomElement &element) const
    {
        return element.hasAttribute(QStringLiteral("external-viewer"))
                       ? QStringLiteral("external-file:")
                       : QStringLiteral("file:///");
    }
    // Encoding the name keeps it a single part of the address: "A/B C" becomes "A%2FB%20C". The
    // result is pure ASCII, so reading it as Latin-1 loses nothing.
    QString preinstallAddress() const
    {
        return QStringLiteral("dynamic://packages/preinstall/")
               + QString::fromLatin1(QUrl::toPercentEncoding(m_record.name));
    }
    void file(const QDomElement &element, const QString &current);
    void files(const QDomElement &element);
    void documentation(const QDomElement &element);
    void targets(const QDomElement &element);
    void targetLevel(const QDomNode &firstChild, QString &page);

    // Only a reference, so the record must outlive the walk; readContents() keeps the walk on its
    // own stack for that reason.
    PackageSystemPackageInfo &m_record;
    // Chooses between links to real files and links to the preinstall page, and turns off files()
    // and the announcements.
    bool m_installed;
};

// The group is passed by value. A group element therefore affects what follows it at the same
// level and deeper, but a change made inside a nested element ends when that call returns.
void ContentsWalk::walk(const QDomNode &firstChild, QString group)
{
    for (QDomNode node = firstChild; !node.isNull(); node = node.nextSibling()) {
        // Text and comments have no children, so the call for them ends at once on a null node.
        if (!node.isElement()) {
            walk(node.firstChild(), group);
            continue;
        }
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        if (tag == QLatin1String("file")) {
            file(element, group);
        } else if (tag == QLatin1String("link")) {
            // The link's own group wins, then the group in force, then "Links".
            QString linkGroup = element.attribute(QStringLiteral("group"));
            if (linkGroup.isEmpty())
                linkGroup = group.isEmpty() ? QStringLiteral("Links") : group;
            // A refused address leaves the row in place with its title and an empty link target,
            // so the entry does not silently disappear.
            const QString url = element.attribute(QStringLiteral("url"));
            addRow(linkGroup,
                   safeAddress(url) ? escapeHtml(url) : QString(),
                   escapeHtml(element.attribute(QStringLiteral("title"))));
        } else if (tag == QLatin1String("files")) {
            files(element);
        } else if (tag == QLatin1String("group")) {
            // The group holds for the element's children and for the elements after it.
            group = element.attribute(QStringLiteral("title"));
            walk(element.firstChild(), group);
        } else if (tag == QLatin1String("documentation")) {
            documentation(element);
        } else if (tag == QLatin1String("history")) {
            const QString address = QStringLiteral("dynamic://packages/docs/")
                                    + QString::fromLatin1(QUrl::toPercentEncoding(m_record.name))
                                    + QStringLiteral("/history");
            // The row needs the address as HTML while the signal takes it plain, so only the row's
            // copy is escaped.
            addRow(documentationGroup, escapeHtml(address), QStringLiteral("Release Notes"));
            announce(address, QStringLiteral("Release Notes"), documentationGroup);
        } else if (tag == QLatin1String("targets")) {
            targets(element);
        } else if (tag == QLatin1String("trademark")) {
            // Takes the value of the first child node only, so the trademark text has to come
            // before any nested element.
            m_record.trademarks << element.firstChild().nodeValue();
        } else {
            // Unknown elements are transparent: they are searched with the group in force, so
            // wrappers around files or links do no harm.
            walk(element.firstChild(), group);
        }
    }
}

// Chooses a group for one file, then adds its row and announces it. A file for another release or
// in the "(Internal)" group leaves no trace, whether the package is installed or not.
void ContentsWalk::file(const QDomElement &element, const QString &current)
{
    const QString versions = element.attribute(QStringLiteral("kqb_versions"));
    if (!versions.isEmpty() && PackageVersionRange::fromString(versions).excludesCurrentRelease())
        return;
    QString fileName = MacroExpander::instance()->replaceSystemMacros(
            element.attribute(QStringLiteral("file_name")));
    const QString title = element.attribute(QStringLiteral("title"));
    QString group = element.attribute(QStringLiteral("group"));
    if (group.isEmpty())
        group = current;
    if (group.isEmpty()) {
        // With no group given or inherited, the suffix decides: "board.vez" goes to "Solution
        // Files", "guide.html" to "Package Documentation" and "notes.txt" to "ZZ".
        const QString suffix = QFileInfo(fileName).suffix();
        if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0)
            group = QStringLiteral("Solution Files");
        else if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
            group = documentationGroup;
        else
            group = QStringLiteral("ZZ");
    }
    // Tested after the fallbacks, so a file that merely inherits "(Internal)" from an enclosing
    // group is hidden as well.
    if (group == QLatin1String("(Internal)"))
        return;
    // There is no file to open yet, so every row of the package links to the same preinstall page.
    if (!m_installed) {
        addRow(group, escapeHtml(preinstallAddress()), escapeHtml(title));
        return;
    }
    // Appended only after the suffix was examined; "guide.html?package_dependencies=x" would no
    // longer be recognised as an HTML file.
    const QString dependencies = element.attribute(QStringLiteral("dependencies"));
    if (!dependencies.isEmpty())
        fileName += QStringLiteral("?package_dependencies=") + dependencies;
    const QString address = filePrefix(element) + fileName;
    addRow(group, escapeHtml(address), escapeHtml(title));
    announce(address, title, group);
}

// Lists the recorded installed files that match a wildcard. It depends on installedFiles, so a
// package that is not installed has nothing to match.
void ContentsWalk::files(const QDomElement &element)
{
    if (!m_installed)
        return;
    QString wildcard = element.attribute(QStringLiteral("wildcard"));
    if (wildcard.isEmpty())
        wildcard = QStringLiteral("*");
    const QRegExp pattern(wildcard, Qt::CaseSensitive, QRegExp::Wildcard);
    const QString group = element.attribute(QStringLiteral("group"));
    const QString folder
            = MacroExpander::instance()->replaceSystemMacros(m_record.installationDirectoryText());
    const QString prefix = filePrefix(element);
    for (auto it = m_record.installedFiles.cbegin(); it != m_record.installedFiles.cend(); ++it) {
        const QString &relative = it.key();
        if (!pattern.exactMatch(relative))
            continue;
        const QString path = folder + QLatin1Char('/') + relative;
        QString title = QFileInfo(relative).fileName();
        // An HTML page is listed under the title it gives itself; without a usable one the plain
        // file name stays.
        if (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html"))) {
            const QString own = htmlFileTitle(path);
            if (!own.isEmpty())
                title = own;
        }
        // The description file and files that are no longer on disk get no row.
        if (!path.endsWith(QLatin1String("_package.xml")) && QFileInfo::exists(path))
            addRow(group, escapeHtml(prefix + path), escapeHtml(title));
        announce(path, title, group);
    }
}

// Makes one page per direct section child. The name is escaped for the heading, and the content
// goes through cleanedMarkup() as it may hold markup.
void ContentsWalk::documentation(const QDomElement &element)
{
    for (QDomElement section = element.firstChildElement(QStringLiteral("section"));
         !section.isNull();
         section = section.nextSiblingElement(QStringLiteral("section"))) {
        const QString name = section.attribute(QStringLiteral("name"));
        const QString page = tableHead + QStringLiteral("<td><h3>") + escapeHtml(name)
                             + QStringLiteral("</h3></td></tr><tr><td>")
                             + cleanedMarkup(section.firstChild(), 1)
                             + QStringLiteral("</td></tr></table>");
        // Stores the name unescaped, because announceDocuments() encodes it for the address and
        // escapes it for the row itself.
        m_record.documents.append(qMakePair(name, page));
    }
}

// Appends rows for one level of siblings and recurses into their children, all writing to the same
// page. Each level has its own wroteProcessor, so each joins and closes its own list of
// processors.
void ContentsWalk::targetLevel(const QDomNode &firstChild, QString &page)
{
    bool wroteProcessor = false;
    for (QDomNode node = firstChild; !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            const QString name = element.attribute(QStringLiteral("name"));
            if (element.tagName() == QLatin1String("cpu")) {
                const QString alternative = element.attribute(QStringLiteral("alt_name"));
                // Both names become search keywords in lower case, though only the main name is
                // printed; an absent one is skipped.
                for (const QString &keyword : {name, alternative}) {
                    if (!keyword.isEmpty())
                        m_record.keywords << keyword.toLower();
                }
                // The first processor opens the row and later ones add a comma: siblings A and B
                // produce the paragraph "A, B.", whose full stop and closing tags come after the
                // loop.
                page += wroteProcessor ? QStringLiteral(", ") : QStringLiteral("<tr><td><p>");
                page += escapeHtml(name);
                wroteProcessor = true;
            } else if (element.tagName() == QLatin1String("category")) {
                page += QStringLiteral("<tr bgcolor=\"#dedede\"><td><h4>") + escapeHtml(name)
                        + QStringLiteral("</h4></td></tr>");
            }
        }
        if (node.hasChildNodes())
            targetLevel(node.firstChild(), page);
    }
    if (wroteProcessor)
        page += QStringLiteral(".</p></td></tr>");
}

// Wraps the rows of targetLevel() in a complete table and stores it like a documentation section,
// so it gets its row from announceDocuments() too.
void ContentsWalk::targets(const QDomElement &element)
{
    QString page
            = tableHead + QStringLiteral("<td colspan=\"2\"><h3>Supported Targets</h3></td></tr>");
    targetLevel(element.firstChild(), page);
    page += QStringLiteral("</table>");
    m_record.documents.append(qMakePair(QStringLiteral("Supported Targets"), page));
}

void ContentsWalk::announceDocuments()
{
    for (const auto &document : qAsConst(m_record.documents)) {
        // Both values go into one arg() call. Chained calls would search the first value again and
        // take the "%20" of an encoded blank for a place marker.
        const QString address
                = QStringLiteral("dynamic://packages/docs/%1/%2")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_record.name)),
                               QString::fromLatin1(QUrl::toPercentEncoding(document.first)));
        addRow(documentationGroup, escapeHtml(address), escapeHtml(document.first));
        announce(address, document.first, documentationGroup);
    }
}

} // namespace

// Parses the description, copies it through copyMarkup() and writes the copy out. Whenever it
// cannot be parsed, the whole description is returned escaped, so the reader sees its source text.
QString packageDescriptionHtml(const QString &description)
{
    // A holder of its own makes the text one element's content: a document type or a second
    // root cannot appear in it. The blanks between two elements are words' separators here,
    // so they are kept, and nothing is added between the nodes.
    const QString holder = QStringLiteral("<holder>") + description + QStringLiteral("</holder>");
    // Checked on the raw text before a tree is built, since copyMarkup() recurses once per level
    // and very deep nesting would use up the stack.
    if (XmlNesting::exceeds(holder, XmlNesting::domLimit))
        return escapeHtml(description);
    QXmlInputSource source;
    source.setData(holder);
    QXmlSimpleReader reader;
    // Without this feature, text made only of blanks is dropped, and a bold "one", a blank and an
    // italic "two" would be shown as "onetwo".
    reader.setFeature(
            QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"),
            true);
    QDomDocument document;
    // One unclosed line break tag is enough to end here, as the parser accepts only well-formed
    // XML.
    if (!document.setContent(&source, &reader))
        return escapeHtml(description);
    QDomDocument copy;
    QDomElement cleaned = copy.createElement(QStringLiteral("holder"));
    copy.appendChild(cleaned);
    copyMarkup(copy, cleaned, document.documentElement().firstChild());
    QString text;
    QTextStream stream(&text);
    for (QDomNode node = cleaned.firstChild(); !node.isNull(); node = node.nextSibling())
        node.save(stream, -1);
    stream.flush();
    return text;
}

QString packageLinkRow(const QString &addressHtml, const QString &textHtml)
{
    // The two-argument arg() fills both places in one pass, so a percent sequence in the address
    // is not replaced by the link text.
    return QStringLiteral("<tr><td><p><a href=\"%1\">%2</a></p></td></tr>")
            .arg(addressHtml, textHtml);
}

// Only adds to the record and clears nothing, so a second call on the same record would list its
// contents twice.
void PackageDocumentationReader::readContents(PackageSystemPackageInfo &record,
                                              const QDomNode &firstChild,
                                              bool installed)
{
    ContentsWalk walk(record, installed);
    walk.walk(firstChild, QString());
    walk.announceDocuments();
}

// Builds one table with all versions and, per version, the bare notes text. Unlike readContents()
// it starts both afresh, so it can be repeated on a record.
void PackageDocumentationReader::readReleaseNotes(PackageSystemPackageInfo &record,
                                                  const QDomNode &firstChild)
{
    record.releaseNotesByVersion.clear();
    record.releaseNotes
            = tableHead + QStringLiteral("<td colspan=\"2\"><h3>Release Notes</h3></td></tr>");
    QList<QPair<PackageVersion, QString>> versions;
    for (QDomNode node = firstChild; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("version"))
            continue;
        // The parsed version's own text is used for the heading and the lookup key, so look up
        // notes with PackageVersion::toString(), not with the attribute as written.
        const PackageVersion version
                = PackageVersion::parse(element.attribute(QStringLiteral("name")));
        const QString versionText = version.toString();
        QString rows = QStringLiteral("<tr bgcolor=\"#dedede\"><td><h4>") + escapeHtml(versionText)
                       + QStringLiteral("</h4></td><td></td></tr>");
        QString notes;
        for (QDomElement description = element.firstChildElement(QStringLiteral("description"));
             !description.isNull();
             description = description.nextSiblingElement(QStringLiteral("description"))) {
            const QString text = cleanedMarkup(description.firstChild(), -1);
            rows += QStringLiteral("<tr><td></td><td>") + text + QStringLiteral("</td></tr>");
            // Several descriptions of a version are joined by one blank: "A" and "B" give "A B",
            // and an empty first one adds no leading blank.
            if (!notes.isEmpty())
                notes += QLatin1Char(' ');
            notes += text;
        }
        // A version element without any content still gets its heading in the table, but no entry
        // in the lookup.
        if (element.hasChildNodes())
            record.releaseNotesByVersion.insert(versionText, notes);
        versions.append(qMakePair(version, rows));
    }
    // Sorts upwards and is read backwards below, so versions listed as 1, 3, 2 appear as 3, 2, 1.
    // Among equal versions, the one later in the description comes first.
    std::stable_sort(versions.begin(),
                     versions.end(),
                     [](const QPair<PackageVersion, QString> &a,
                        const QPair<PackageVersion, QString> &b) { return a.first < b.first; });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it)
        record.releaseNotes += it->second;
    record.releaseNotes += QStringLiteral("</table>");
}
