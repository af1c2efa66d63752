/*
 * Converts between a map of command keys and its XML file form. Loading reads the file up to a
 * size limit, decodes it, checks its nesting depth and parses it, then lays the items over a copy
 * of the caller's map. Saving goes the other way: keyboardMapDocument() builds the whole document
 * in memory before saveKeyboardMap() hands it to the file writer. Both directions rely on the same
 * two suffixes to tie a command's name to its two sequences.
 */
#include "editcore/keyboardmapfile.h"

#include "editcore/documentfile.h"
#include "foundation/directories.h"
#include "foundation/fileutils.h"
#include "foundation/textutils.h"
#include "foundation/xml/xmlnesting.h"
#include "foundation/xml/xmlpp.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// The suffixes are cut off by length when a map is written and added again to look its entries up:
// "save.primary" loses 8 characters and gives "save". Code that builds map keys must use the same
// spelling.
const QLatin1String primarySuffix(".primary");
const QLatin1String secondarySuffix(".secondary");

} // namespace

// Loads over what map already holds: entries the file does not mention keep their sequences, so
// files can be layered by loading them in turn into one map.
bool loadKeyboardMap(const QString &fileName, KeyboardMap &map, QString *errorText)
{
    // Read as it stands, with no preprocessing: a map is plain data, and what a preprocessor
    // would make of "if", "ifdef" or "include" elements in it is not what the file says.
    const auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText
                    = QStringLiteral("Cannot load the keyboard map %1: %2").arg(fileName, reason);
        return false;
    };
    QByteArray bytes;
    const FileReadResult read = readRegularFile(fileName, XmlPP::MaximumFileSize, bytes);
    if (read != FileReadResult::Read)
        return fail(read == FileReadResult::CannotOpen
                            ? QStringLiteral("it cannot be opened")
                            : QStringLiteral("it ")
                                      + fileReadProblem(read, fileName, XmlPP::MaximumFileSize));
    const QString text = decodeXmlText(bytes);
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument document;
    bool parsed = false;
    // Depth is checked before the DOM parser sees the text, so a document nested beyond the limit
    // never reaches it. In that case parsed stays false, and line and column come from this check
    // instead of the parser.
    if (XmlNesting::exceeds(text, XmlNesting::domLimit, &line, &column))
        message = XmlNesting::message(XmlNesting::domLimit);
    else
        parsed = document.setContent(text, &message, &line, &column);
    if (!parsed)
        return fail(QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message));
    // Read everything first, so that a failure part-way could never leave half a map.
    KeyboardMap entries = map;
    const QDomNodeList items = document.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i) {
        const QDomElement item = items.item(i).toElement();
        const QString name = item.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        // A "key" that is present but empty still inserts an empty sequence, replacing an earlier
        // one; leaving the element out keeps the earlier one.
        const QDomElement key = item.firstChildElement(QStringLiteral("key"));
        if (!key.isNull())
            entries.insert(name + primarySuffix,
                           QKeySequence::fromString(key.text(), QKeySequence::PortableText));
        const QDomElement alt = item.firstChildElement(QStringLiteral("alt"));
        if (!alt.isNull())
            entries.insert(name + secondarySuffix,
                           QKeySequence::fromString(alt.text(), QKeySequence::PortableText));
    }
    map = entries;
    return true;
}

QByteArray keyboardMapDocument(const KeyboardMap &map)
{
    // The names in order, each once, with the entries it has.
    QStringList names;
    // A command's two entries need not be neighbours in the map: "a.q.primary" sorts between
    // "a.primary" and "a.secondary". The set catches the repeat wherever it comes.
    QSet<QString> seen;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString name;
        if (it.key().endsWith(primarySuffix))
            name = it.key().chopped(primarySuffix.size());
        else if (it.key().endsWith(secondarySuffix))
            name = it.key().chopped(secondarySuffix.size());
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
    }
    // The map is ordered by suffixed key, not by name: "a-b.primary" comes before "a.primary"
    // because "-" precedes ".", yet "a" belongs before "a-b".
    std::sort(names.begin(), names.end());

    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("keyboard"));
    for (const QString &name : qAsConst(names)) {
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeAttribute(QStringLiteral("name"), name);
        const auto primary = map.constFind(name + primarySuffix);
        if (primary != map.cend())
            writer.writeTextElement(QStringLiteral("key"),
                                    primary->toString(QKeySequence::PortableText));
        const auto secondary = map.constFind(name + secondarySuffix);
        if (secondary != map.cend())
            writer.writeTextElement(QStringLiteral("alt"),
                                    secondary->toString(QKeySequence::PortableText));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

bool saveKeyboardMap(const QString &fileName, const KeyboardMap &map, QString *errorText)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("Cannot make the folder %1").arg(folder);
        return false;
    }
    // A map is the user's own file, kept where the user may have linked it from: saved
    // through a link to its target.
    if (!saveFileWhole(DocumentFile::resolvedTarget(fileName), keyboardMapDocument(map))) {
        if (errorText)
            *errorText = QStringLiteral("Cannot write the keyboard map %1").arg(fileName);
        return false;
    }
    return true;
}

QString defaultKeyboardMapPath()
{
    return installDirectory() + QLatin1String("/bin/keyboard.xml");
}
