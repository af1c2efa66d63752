/*
 * Stores an editing session as one XML document and rebuilds the editors, window properties and
 * participant state from it. Saving fills a DOM in memory and writes it in one go at the end.
 * Loading turns bytes into text, text into a DOM, and then hands the parts out in a fixed order:
 * participants, window properties, editors, focus. Qt's property system is the bridge between
 * objects and attributes, so the names of classes and properties are part of the file format, and
 * renaming one makes older files lose that value on reading.
 */
#include "projects/sessionfile.h"

#include "foundation/fileutils.h"
#include "foundation/guimetrics.h"
#include "foundation/path.h"
#include "foundation/textutils.h"
#include "foundation/xml/xmlnesting.h"
#include "projects/macroexpander.h"
#include "widgets/classnames.h"

#include <QDir>
#include <QDomDocumentType>
#include <QDomImplementation>
#include <QDomNode>
#include <QDomProcessingInstruction>
#include <QFileInfo>
#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace {

const char sessionDoctype[] = "Pelvane_Session_File";

// The counterpart of textToVariant, so a change to one needs the same change in the other: a list
// of "a" and "b" becomes "a", a line feed and "b", and splits back into the same two.
QString variantText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char('\n'));
    default:
        return value.toString();
    }
}

// The text of the file as the DOM reads it: files written before sessions were UTF-8 hold
// Latin-1 bytes and no declaration; others are decoded as their declaration says.
QString sessionText(const QByteArray &bytes)
{
    // Only the error count of this trial decoding is used. A Latin-1 "é" is the byte E9, which
    // followed by a plain letter is an invalid UTF-8 sequence and raises invalidChars.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // A declaration wins over the trial: a file that starts with one goes to decodeXmlText even
    // when its bytes are not UTF-8.
    if (state.invalidChars > 0 && !bytes.trimmed().startsWith("<?xml"))
        return QString::fromLatin1(bytes);
    return decodeXmlText(bytes);
}

// TooDeep and Damaged are kept apart because loadSessionFile salvages only a damaged file; one
// that is too deep is refused and stays where it is.
enum class Parse { Parsed, TooDeep, Damaged };

// Parses the session, unless its elements nest deeper than the DOM can take.
Parse parseSession(const QString &text, QDomDocument &document, QString *error)
{
    QString message;
    int line = 0;
    int column = 0;
    Parse result = Parse::Damaged;
    // The depth is measured on the plain text, before setContent builds any node. Whichever of the
    // two checks fails has filled line and column for the message below.
    if (XmlNesting::exceeds(text, XmlNesting::domLimit, &line, &column)) {
        message = XmlNesting::message(XmlNesting::domLimit);
        result = Parse::TooDeep;
    } else if (document.setContent(text, &message, &line, &column)) {
        return Parse::Parsed;
    }
    if (error)
        *error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
    return result;
}

// What a damaged session still holds: every element up to the point where the text stops
// being well-formed, each with the attributes of its complete start tag. An editor's record
// is one such tag, so every record before the damage is kept.
void readDamagedSession(const QString &text, QDomDocument &document)
{
    // Starts from an empty document, so nothing that the failed parse may have left is mixed with
    // what is read here.
    document = QDomDocument(QLatin1String(sessionDoctype));
    QXmlStreamReader reader(text);
    QDomNode current = document;
    int depth = 0;
    // An error ends the loop without undoing anything: each element was attached to the tree at
    // its start tag, so missing end tags do not matter. Text and comments are passed over, since a
    // session keeps its own values in attributes.
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The limit of parseSession holds here too. The elements appended so far stay in the
            // document.
            if (++depth > XmlNesting::domLimit)
                return;
            QDomElement element = document.createElement(reader.name().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.setAttribute(attribute.name().toString(), attribute.value().toString());
            // appendChild returns the node just added, so current steps down here and back up at
            // the matching end tag.
            current = current.appendChild(element);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            current = current.parentNode();
        }
    }
}

} // namespace

QString sessionPath(const QString &directory, const QString &file)
{
    const QString relative = relativeFilePath(directory, file);
    // Only a whole leading ".." part counts as outside. With the directory /w/p, /w/p/src/a.c is
    // stored as src/a.c and /w/q/a.c by its full name, while a file named "..notes" stays
    // relative.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return QFileInfo(file).absoluteFilePath();
    return relative;
}

QString sessionFilePath(const QString &directory, const QString &stored)
{
    QString name = stored;
    // Macros go first because the expanded text decides whether the name is relative; a macro that
    // stands for an absolute folder must not get the directory put before it.
    if (MacroExpander *expander = MacroExpander::instance())
        name = expander->replaceMacros(name);
    // An empty stored name becomes the directory with a slash, which loadSessionFile then drops as
    // a folder.
    if (QDir::isRelativePath(name))
        name = directory + QLatin1Char('/') + name;
    return name;
}

SessionOpenFile::SessionOpenFile(QObject *parent)
    : QObject(parent)
{}

SessionOpenFile::~SessionOpenFile() = default;

SessionParticipant::~SessionParticipant() = default;

SessionWindow::~SessionWindow() = default;

void SessionWindow::fileMissing(const QString &file)
{
    Q_UNUSED(file)
}

QVariant textToVariant(const QString &text, int type)
{
    // Any other text, "1" or "TRUE" included, reads as false.
    if (type == QMetaType::Bool)
        return QVariant(text == QLatin1String("true"));
    // Splitting an empty text would give a list holding one empty string, not an empty list.
    if (type == QMetaType::QStringList)
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    // A text that does not convert leaves a default value of the type: "abc" read as an int gives
    // 0.
    QVariant value(text);
    value.convert(type);
    return value;
}

QDomElement storeObjectProperties(QDomDocument &document,
                                  QDomNode parent,
                                  const QObject *object,
                                  const char *fromClass)
{
    const QMetaObject *meta = object->metaObject();
    QDomElement element = document.createElement(QString::fromLatin1(meta->className()));
    parent.appendChild(element);
    int first = 0;
    // propertyOffset is the index of the first property a class declares itself. For
    // SessionOpenFile it is 1, as QObject's objectName has index 0, so objectName is not written.
    for (const QMetaObject *level = meta; level; level = level->superClass()) {
        if (qstrcmp(level->className(), fromClass) == 0) {
            first = level->propertyOffset();
            break;
        }
    }
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored(object))
            continue;
        element.setAttribute(QString::fromLatin1(property.name()),
                             variantText(property.read(object)));
    }
    return element;
}

bool restoreObjectProperties(const QDomElement &element, QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    // A null element has an empty tag name, so an element absent from the file is turned away here
    // as well.
    if (element.tagName() != QLatin1String(meta->className()))
        return false;
    // Runs over inherited properties too: which ones were stored was settled on saving, and those
    // without an attribute keep their present value.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isStored(object) || !property.isWritable() || !element.hasAttribute(name))
            continue;
        // The present value gives the type to convert to, so the text "12" reaches an int property
        // such as top as the number 12.
        const int type = property.read(object).userType();
        property.write(object, textToVariant(element.attribute(name), type));
    }
    return true;
}

bool saveSessionFile(SessionWindow *window,
                     const SessionParticipants &participants,
                     const QString &path)
{
    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(
            QString::fromLatin1(sessionDoctype), QString(), QString()));
    // Written as UTF-8 and declared so: paths in any script survive.
    document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement session = document.createElement(QStringLiteral("session"));
    document.appendChild(session);

    QObject *current = window->currentCodeEdit();
    const QString sessionDirectory = QFileInfo(path).absolutePath();
    // Participants come before "Files", and loading takes the first child with a given name, so a
    // participant's key must be neither "Files" nor the window's class name.
    for (auto it = participants.cbegin(); it != participants.cend(); ++it) {
        QDomElement element = document.createElement(it.key());
        session.appendChild(element);
        if (it.value())
            it.value()->save(document, element, sessionDirectory);
    }

    QDomElement files = document.createElement(QStringLiteral("Files"));
    session.appendChild(files);
    // Groups are collected first, in the order their editors turn up, so that the records can
    // follow each group's own editor order. An editor outside any window group gets no record.
    QList<QObject *> groups;
    for (QObject *editor : window->editors()) {
        if (window->editorPath(editor).isEmpty())
            continue;
        QObject *group = findAncestorByClassName(editor, ClassName::WindowGroup);
        if (group && !groups.contains(group))
            groups << group;
    }
    for (QObject *group : qAsConst(groups)) {
        for (QObject *editor : window->groupEditors(group)) {
            SessionOpenFile record;
            window->describeEditor(editor, &record);
            // Set after describeEditor, so these three values replace whatever it put there. The
            // test of current keeps a null editor from matching a null current one.
            record.setSelected(editor == current && current ? 1 : 0);
            record.setPath(sessionPath(sessionDirectory, window->editorPath(editor)));
            record.setWindowGroup(group->objectName());
            storeObjectProperties(document, files, &record, "SessionOpenFile");
        }
    }
    storeObjectProperties(document, session, window->windowObject(), ClassName::AmbrelWindow);
    return saveFileWhole(path, document.toByteArray(1));
}

bool loadSessionFile(SessionWindow *window,
                     const SessionParticipants &participants,
                     const QString &path,
                     QString *error)
{
    for (SessionParticipant *participant : participants) {
        if (participant)
            participant->clear();
    }
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, maximumSessionFileSize, bytes);
    if (read != FileReadResult::Read) {
        if (error)
            *error = path + QLatin1Char(' ') + fileReadProblem(read, path, maximumSessionFileSize);
        return false;
    }
    QDomDocument document;
    QString problem;
    const QString text = sessionText(bytes);
    const Parse parsed = parseSession(text, document, &problem);
    if (parsed != Parse::Parsed) {
        // Kept beside the session that the next save writes, and read as far as it goes.
        const QString kept = parsed == Parse::Damaged ? keepDamagedFile(path) : QString();
        // An empty name means that the file was too deep or could not be moved aside. Going on
        // would let the next save replace the only copy, so the load fails instead.
        if (kept.isEmpty()) {
            if (error)
                *error = path + QStringLiteral(", ") + problem;
            return false;
        }
        // Works on the text already in memory, since the file no longer has its former name.
        readDamagedSession(text, document);
        if (error) {
            *error = QStringLiteral("The session %1 is damaged (%2); it was kept as %3, and "
                                    "what could be read of it was restored")
                             .arg(path, problem, kept);
        }
    } else if (error) {
        error->clear();
    }

    const QString sessionDirectory = QFileInfo(path).absolutePath();
    // Without a session element this is null, and so is each child looked up in it: participants
    // get null elements, no editor opens, and the load still succeeds.
    const QDomElement session = document.firstChildElement(QStringLiteral("session"));
    for (auto it = participants.cbegin(); it != participants.cend(); ++it) {
        if (it.value())
            it.value()->load(document, session.firstChildElement(it.key()), sessionDirectory);
    }
    if (QObject *windowObject = window->windowObject()) {
        restoreObjectProperties(
                session.firstChildElement(QLatin1String(windowObject->metaObject()->className())),
                windowObject);
    }
    window->resetActiveProject();

    QObject *selected = nullptr;
    const QDomElement files = session.firstChildElement(QStringLiteral("Files"));
    // A node that is not an element, such as a comment, leaves the record at its defaults; its
    // empty path then resolves to the session's folder and is skipped below.
    for (QDomNode node = files.firstChild(); !node.isNull(); node = node.nextSibling()) {
        SessionOpenFile record;
        restoreObjectProperties(node.toElement(), &record);
        const QString name = sessionFilePath(sessionDirectory, record.path());
        // Missing files are left out, and so are entries that name a folder (an editor
        // that had no file).
        const QFileInfo info(name);
        if (!info.exists() || info.isDir()) {
            // Reported only for a record that did name a file.
            if (!info.exists() && !record.path().isEmpty())
                window->fileMissing(name);
            continue;
        }
        QObject *group = window->findWindowGroup(record.windowGroup());
        QObject *editor = window->openEditor(name, record, group);
        // Focus waits until the loop is done, so editors opened later cannot take it away. If
        // several records are marked, the last one opened wins.
        if (record.selected() && editor)
            selected = editor;
    }
    if (selected)
        window->focusEditor(selected);
    return true;
}
