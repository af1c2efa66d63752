#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <memory>

class PackageArchive;
class PackageArchiveFile;

// The description of one package archive: the "*_package.xml" member read as a DOM document.
// Loaded once from an archive, possibly changed through its package element by the
// installer, then saved beside the installed packages. Failures are HExceptions.
class PackageDescriptionFile
{
public:
    // The largest description member that is read; a bigger one is refused as damaged.
    static constexpr qint64 maximumSize = 16 << 20;

    PackageDescriptionFile();
    virtual ~PackageDescriptionFile();
    PackageDescriptionFile(const PackageDescriptionFile &) = delete;
    PackageDescriptionFile &operator=(const PackageDescriptionFile &) = delete;

    // Reads the member, or without one the archive's first "*_package.xml" member; an archive
    // without one leaves the document empty. The text's encoding comes from a byte-order mark
    // or the XML declaration, else UTF-8. Throws when the member cannot be read or is no
    // well-formed XML ("cannot load package description file: <member> - <message>
    // <column>:<line>"); the document is then empty.
    void load(PackageArchive &archive, PackageArchiveFile *member = nullptr);
    // The first "package" element of the document, found once per load.
    QDomElement packageElement();
    QDomDocument document() const;

    // Writes the document, indented by 2, in the encoding its declaration names (UTF-8
    // without one), to a temporary file that then replaces path, so that a failed write
    // leaves any former file as it was. Without overwrite an existing file is refused.
    void save(const QString &path, bool overwrite);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Searches the start node, its descendants and its following siblings with theirs, depth
// first in document order, for the first element with this tag whose attribute of that name
// equals the value (any element with the tag when the value is empty).
bool findDescendantNode(const QDomNode &start,
                        const QString &tag,
                        const QString &attribute,
                        const QString &value,
                        QDomNode *found);
// The same, giving the node found or a null node.
QDomNode findDescendantNode(const QDomNode &start,
                            const QString &tag,
                            const QString &attribute = QString(),
                            const QString &value = QString());

// Expands the global and system macros in the href of every "a" element at or below the
// node and its following siblings whose href holds a "$".
void expandLinkMacros(QDomNode node);
