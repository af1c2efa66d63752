/*
 * Loads a package description from an archive into a DOM tree, hands out its package element and
 * writes the tree to disk. The tree is shared: QDom objects are handles, so a change made through
 * packageElement() or document() is part of what save writes. The free functions below work on any
 * node of such a tree and share walkFrom, which goes through it without recursion.
 */
#include "packages/packagedescriptionfile.h"

#include "foundation/archive/packagearchive.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "packages/xmldocumentreader.h"
#include "projects/macroexpander.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <functional>

struct PackageDescriptionFile::Private
{
    QDomDocument document;
    QDomElement packageElement;
    // Tells "looked up, but there is none" from "not looked up yet"; a null packageElement fits
    // both.
    bool packageElementCurrent = false;
};

PackageDescriptionFile::PackageDescriptionFile()
    : d(std::make_unique<Private>())
{}

PackageDescriptionFile::~PackageDescriptionFile() = default;

void PackageDescriptionFile::load(PackageArchive &archive, PackageArchiveFile *member)
{
    // The old state goes first, so a load that finds no member or throws does not leave the former
    // package behind.
    d->document = QDomDocument();
    d->packageElement = QDomElement();
    d->packageElementCurrent = false;
    if (!member)
        member = archive.findPackageDescription();
    if (!member)
        return;

    const QByteArray failurePrefix
            = "cannot load package description file: " + member->name().toLocal8Bit() + " - ";
    // Tested on the size the archive states, before the member is read into memory. 16 << 20 is
    // 16777216 bytes, and a member of exactly that size is still accepted.
    if (member->size() > maximumSize) {
        throw HException(failurePrefix + "the member is larger than "
                         + QByteArray::number(maximumSize) + " bytes");
    }
    const QByteArray bytes = archive.readFile(member);
    XmlReadLimits limits;
    limits.maximumBytes = maximumSize;
    XmlReadFailure failure;
    if (!readXmlDocument(bytes, &d->document, limits, &failure)) {
        // The column comes before the line in this message.
        throw HException(failurePrefix + failure.message.toLocal8Bit() + ' '
                         + QByteArray::number(failure.column) + ':'
                         + QByteArray::number(failure.line));
    }
}

QDomElement PackageDescriptionFile::packageElement()
{
    // The search runs once and its result is kept, also when it is null. load clears the flag, or
    // the element of the former document would be returned.
    if (!d->packageElementCurrent) {
        d->packageElement
                = d->document.elementsByTagName(QStringLiteral("package")).item(0).toElement();
        d->packageElementCurrent = true;
    }
    return d->packageElement;
}

QDomDocument PackageDescriptionFile::document() const
{
    return d->document;
}

void PackageDescriptionFile::save(const QString &path, bool overwrite)
{
    const bool exists = QFileInfo::exists(path);
    // Refused before anything is serialized or a directory is made.
    if (exists && !overwrite)
        throw HException("cannot overwrite package description file " + path.toLocal8Bit());

    QByteArray bytes;
    {
        // The block ends the stream before bytes is used: its destructor flushes the text still
        // held into the buffer, which must outlive it and so is declared first.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream stream(&buffer);
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        // Takes the codec the document's declaration names, so that the bytes match it.
        d->document.save(stream, 2, QDomNode::EncodingFromDocument);
    }

    ensureParentDirectory(path);
    // A read-only former file is made writable so that it can be replaced, and made
    // read-only again when it could not be.
    const bool wasReadOnly = exists && !QFileInfo(path).isWritable();
    if (wasReadOnly)
        setFileWritable(path, true);
    if (!saveFileWhole(path, bytes)) {
        if (wasReadOnly)
            setFileWritable(path, false);
        throw HException("cannot write package description file " + path.toLocal8Bit());
    }
}

namespace {

// Visits the start node, its following siblings and everything below them in document order,
// without recursion; stops when visit returns true and gives that node.
QDomNode walkFrom(const QDomNode &start, const std::function<bool(const QDomNode &)> &visit)
{
    QDomNode node = start;
    // The parent bounds the walk: climbing back to it means that the start node and its later
    // siblings are done. For a start node without a parent it is null, and the climb ends there
    // too.
    const QDomNode top = start.parentNode();
    while (!node.isNull()) {
        // The visitor may change the node's attributes. Child and sibling links are read after it
        // returns, so a visitor that moved or removed the node would lead the walk astray.
        if (visit(node))
            return node;
        if (!node.firstChild().isNull()) {
            node = node.firstChild();
            continue;
        }
        // Climbs from a last sibling to the nearest ancestor that has a next one. With a(b(c), d)
        // and start b, the walk visits b and c, climbs to b, goes on to d, then reaches a and
        // ends.
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node == top)
                node = QDomNode();
        }
        if (!node.isNull())
            node = node.nextSibling();
    }
    return QDomNode();
}

} // namespace

bool findDescendantNode(const QDomNode &start,
                        const QString &tag,
                        const QString &attribute,
                        const QString &value,
                        QDomNode *found)
{
    const QDomNode node = findDescendantNode(start, tag, attribute, value);
    // Without a match the caller's node is overwritten with a null node.
    if (found)
        *found = node;
    return !node.isNull();
}

QDomNode findDescendantNode(const QDomNode &start,
                            const QString &tag,
                            const QString &attribute,
                            const QString &value)
{
    return walkFrom(start, [&](const QDomNode &node) {
        if (!node.isElement())
            return false;
        const QDomElement element = node.toElement();
        // With an empty value the attribute name plays no part, so this cannot search for an
        // attribute that is empty.
        return element.tagName() == tag
               && (value.isEmpty() || element.attribute(attribute) == value);
    });
}

void expandLinkMacros(QDomNode node)
{
    const MacroExpander *expander = MacroExpander::instance();
    // The visitor returns false for every node, so the walk is never cut short and its result is
    // not needed.
    walkFrom(node, [expander](const QDomNode &visited) {
        QDomElement element = visited.toElement();
        // Text and comment nodes give a null element here and are passed over.
        if (element.isNull() || element.tagName() != QLatin1String("a"))
            return false;
        const QString href = element.attribute(QStringLiteral("href"));
        if (!href.contains(QLatin1Char('$')))
            return false;
        const QString expanded = expander->expand(href, MacroExpander::Table(), true, true);
        // An href that the expander leaves as it was is not written back.
        if (expanded != href)
            element.setAttribute(QStringLiteral("href"), expanded);
        return false;
    });
}
