// The documentation build's indexer: reads the environment's help pages and writes the index
// file the help system reads beside its home page, the contents tree (the home page, one entry
// per page, one per section of a page) and the word index of every page and section.
//
//     helpindexer OUTPUT.bin HOME.htm PAGE.htm...
//
// The pages are XHTML: a page that is not well-formed, or a section heading (h2) without an
// id to link to, fails the build with the file and line, so no broken page is shipped.

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <QXmlStreamReader>

namespace {

// How much a word counts where it stands: a page's title names its subject best.
constexpr int titleWeight = 10;
constexpr int headingWeight = 5;
constexpr int textWeight = 1;

struct Section
{
    QString id;
    QString title;
    int topic = 0;
};

struct Page
{
    QString fileName;
    QString title;
    int topic = 0;
    QVector<Section> sections;
};

struct Entry
{
    QString title;
    QString link;
    qint32 topic = 0;
    QVector<Entry> children;
};

// word -> topic -> weight
using WordIndex = QMap<QString, QMap<qint32, qint32>>;

// Words that would find every page.
const QSet<QString> &commonWords()
{
    static const QSet<QString> words{
            "a",    "an",   "and",  "are",   "as",    "at",    "be",   "by",   "can",  "for",
            "from", "has",  "have", "in",    "is",    "it",    "its",  "of",   "on",   "one",
            "or",   "that", "the",  "them",  "then",  "there", "they", "this", "to",   "too",
            "was",  "what", "when", "which", "while", "with",  "you",  "your", "into", "not"};
    return words;
}

// The same word characters as the help window's search: letters, digits and ! # $ % & - / @
// \ _, all below 128, so that every word the search makes can be found.
bool isWordCharacter(QChar c)
{
    const ushort code = c.unicode();
    if (code > 127)
        return false;
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
           || (code >= '0' && code <= '9') || QByteArrayLiteral("!#$%&-/@\\_").contains(char(code));
}

bool isLetterOrDigit(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

void addWord(WordIndex &index, QString word, qint32 topic, int weight)
{
    word = word.toLower();
    if (word.size() < 2 || commonWords().contains(word))
        return;
    index[word][topic] += weight;
}

// Adds the words of a text. A word that holds signs ("build/bin", "end-of-line") is also
// indexed by its plain parts, so that a search for one of them finds it too.
void addWords(WordIndex &index, const QString &text, qint32 topic, int weight)
{
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isWordCharacter(text.at(i)))
            ++i;
        const int start = i;
        while (i < text.size() && isWordCharacter(text.at(i)))
            ++i;
        QString word = text.mid(start, i - start);
        int first = 0;
        int last = word.size();
        while (first < last && !isLetterOrDigit(word.at(first)))
            ++first;
        while (last > first && !isLetterOrDigit(word.at(last - 1)))
            --last;
        word = word.mid(first, last - first);
        if (word.isEmpty())
            continue;
        addWord(index, word, topic, weight);
        QString part;
        bool hasSigns = false;
        for (const QChar c : qAsConst(word)) {
            if (isLetterOrDigit(c)) {
                part += c;
                continue;
            }
            hasSigns = true;
            addWord(index, part, topic, weight);
            part.clear();
        }
        if (hasSigns)
            addWord(index, part, topic, weight);
    }
}

// The page's own text counts for the page, and a section's for the section and for the page
// around it, so that a search names the page about a subject before the sections of others.
void addText(WordIndex &index, const QString &text, qint32 pageTopic, qint32 topic)
{
    addWords(index, text, topic, textWeight);
    if (topic != pageTopic)
        addWords(index, text, pageTopic, textWeight);
}

// What stops the indexer: the message names the file and, where it has one, the line.
struct IndexingFailure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw IndexingFailure{message};
}

// Reads one page: its title, its sections and the words of each, numbering topics from
// nextTopic on.
Page readPage(const QString &path, bool withSections, qint32 &nextTopic, WordIndex &index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    Page page;
    page.fileName = QFileInfo(path).fileName();
    page.topic = nextTopic++;
    QXmlStreamReader reader(&file);
    QSet<QString> ids;
    qint32 topic = page.topic;
    // The title or heading whose text is being gathered, and how deep inside style or script
    // elements (which hold no words of the page) the reader is.
    QString capturing;
    QString captured;
    int skipping = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            const QString id = reader.attributes().value(QStringLiteral("id")).toString();
            if (!id.isEmpty()) {
                if (ids.contains(id))
                    fail(QStringLiteral("%1:%2: the id \"%3\" is used twice")
                                 .arg(path)
                                 .arg(reader.lineNumber())
                                 .arg(id));
                ids.insert(id);
            }
            if (name == QLatin1String("style") || name == QLatin1String("script")) {
                ++skipping;
            } else if (name == QLatin1String("title")
                       || (name == QLatin1String("h2") && withSections)) {
                if (name == QLatin1String("h2")) {
                    if (id.isEmpty())
                        fail(QStringLiteral("%1:%2: a section heading (h2) needs an id to link to")
                                     .arg(path)
                                     .arg(reader.lineNumber()));
                    Section section;
                    section.id = id;
                    section.topic = nextTopic++;
                    page.sections.append(section);
                    topic = section.topic;
                }
                capturing = name;
                captured.clear();
            }
        } else if (reader.isEndElement()) {
            const QString name = reader.name().toString();
            if (name == QLatin1String("style") || name == QLatin1String("script")) {
                --skipping;
            } else if (!capturing.isEmpty() && name == capturing) {
                const QString text = captured.simplified();
                if (capturing == QLatin1String("title")) {
                    page.title = text;
                    addWords(index, text, page.topic, titleWeight);
                } else {
                    page.sections.last().title = text;
                    addWords(index, text, topic, headingWeight);
                    addWords(index, text, page.topic, headingWeight);
                }
                capturing.clear();
            }
        } else if (reader.isCharacters() && !skipping) {
            if (!capturing.isEmpty())
                captured += reader.text();
            else
                addText(index, reader.text().toString(), page.topic, topic);
        }
    }
    if (reader.hasError())
        fail(QStringLiteral("%1:%2:%3: %4")
                     .arg(path)
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString()));
    if (page.title.isEmpty())
        fail(QStringLiteral("%1: the page has no title").arg(path));
    return page;
}

void writeEntry(QDataStream &stream, const Entry &entry)
{
    stream << qint32(entry.children.size()) << entry.title << entry.link << entry.topic;
    for (const Entry &child : entry.children)
        writeEntry(stream, child);
}

} // namespace

namespace {

void writeIndex(const QStringList &arguments)
{

    WordIndex index;
    qint32 nextTopic = 1;
    const Page home = readPage(arguments.at(1), false, nextTopic, index);
    Entry root{home.title, home.fileName, home.topic, {}};
    for (const QString &path : arguments.mid(2)) {
        const Page page = readPage(path, true, nextTopic, index);
        Entry entry{page.title, page.fileName, page.topic, {}};
        for (const Section &section : page.sections)
            entry.children.append(Entry{section.title,
                                        page.fileName + QLatin1Char('#') + section.id,
                                        section.topic,
                                        {}});
        root.children.append(entry);
    }

    QSaveFile file(arguments.at(0));
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("%1: cannot be written: %2").arg(arguments.at(0), file.errorString()));
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_0);
    stream << qint32(0); // no text pairs
    writeEntry(stream, root);
    stream << qint32(index.size());
    for (auto word = index.cbegin(); word != index.cend(); ++word) {
        stream << word.key() << qint32(word.value().size());
        for (auto page = word.value().cbegin(); page != word.value().cend(); ++page)
            stream << page.key() << page.value();
    }
    if (stream.status() != QDataStream::Ok || !file.commit())
        fail(QStringLiteral("%1: cannot be written: %2").arg(arguments.at(0), file.errorString()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        QTextStream(stderr) << "usage: helpindexer OUTPUT.bin HOME.htm PAGE.htm...\n";
        return 2;
    }
    try {
        writeIndex(arguments);
    } catch (const IndexingFailure &failure) {
        // Nothing is written: an index that was there stays as it was.
        QTextStream(stderr) << "helpindexer: " << failure.message << '\n';
        return 1;
    }
    return 0;
}
