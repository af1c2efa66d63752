/*
 * Keeps the program-wide table of highlighters and supplies the defaults that a language without
 * comments can inherit. Highlighters are stored by language name, while the file name and
 * extension tables hold only language names, so a file lookup takes two steps and a mapping may be
 * made before or after its highlighter is registered. Replaced and cleared highlighters move to a
 * retired list instead of being destroyed, which keeps pointers handed out earlier valid.
 */
#include "editcore/syntaxhighlighter.h"

#include <QFileInfo>
#include <QHash>

#include <map>
#include <vector>

namespace {

struct HighlighterRegistry
{
    // Sorted by name, which is the order menus list the languages in.
    std::map<QString, std::unique_ptr<SyntaxHighlighter>> byName;
    // Highlighters that were replaced or forgotten: open documents may still point at them,
    // so they live on until the program ends.
    std::vector<std::unique_ptr<SyntaxHighlighter>> retired;
    QHash<QString, QString> fileNames;  // lower-case file name to language
    QHash<QString, QString> extensions; // lower-case extension to language
};

HighlighterRegistry &registry()
{
    static HighlighterRegistry instance;
    return instance;
}

} // namespace

SyntaxHighlighter::SyntaxHighlighter(const QString &name)
    : m_name(name)
{}

SyntaxHighlighter::~SyntaxHighlighter() = default;

QString SyntaxHighlighter::delimiterText() const
{
    return QStringLiteral("\\(\\)\\[\\]\\{\\}");
}

QStringList SyntaxHighlighter::lineCommentMarkers() const
{
    return {};
}

QString SyntaxHighlighter::blockCommentStart() const
{
    return QString();
}

QString SyntaxHighlighter::blockCommentEnd() const
{
    return QString();
}

bool SyntaxHighlighter::isBlockCommentState(int state) const
{
    Q_UNUSED(state)
    return false;
}

void SyntaxHighlighter::setWords(const QStringList &words)
{
    m_words = QSet<QString>(words.begin(), words.end());
    m_words.remove(QString());
    // Goes up even when the new words equal the old ones, so a changed count need not mean
    // different words.
    ++m_configuration;
}

void SyntaxHighlighter::registerHighlighter(std::unique_ptr<SyntaxHighlighter> highlighter)
{
    if (!highlighter)
        return;
    const QString name = highlighter->name();
    // For a new name operator[] makes a null entry, so only a real predecessor is retired.
    std::unique_ptr<SyntaxHighlighter> &entry = registry().byName[name];
    if (entry)
        registry().retired.push_back(std::move(entry));
    entry = std::move(highlighter);
}

SyntaxHighlighter *SyntaxHighlighter::highlighterFor(const QString &name)
{
    const auto found = registry().byName.find(name);
    return found == registry().byName.end() ? nullptr : found->second.get();
}

QStringList SyntaxHighlighter::registeredHighlighterNames()
{
    QStringList names;
    for (const auto &entry : registry().byName)
        names.append(entry.first);
    return names;
}

void SyntaxHighlighter::mapFileName(const QString &fileName, const QString &language)
{
    registry().fileNames.insert(fileName.toLower(), language);
}

void SyntaxHighlighter::mapExtension(const QString &extension, const QString &language)
{
    registry().extensions.insert(extension.toLower(), language);
}

SyntaxHighlighter *SyntaxHighlighter::highlighterForFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    const HighlighterRegistry &entries = registry();
    // A file name mapped to a language with no registered highlighter also gives null here and
    // falls through to the extension.
    if (SyntaxHighlighter *byName
        = highlighterFor(entries.fileNames.value(info.fileName().toLower()))) {
        return byName;
    }
    // suffix() is the part after the last dot: "a.tar.gz" is looked up as "gz".
    return highlighterFor(entries.extensions.value(info.suffix().toLower()));
}

void SyntaxHighlighter::clearRegistry()
{
    HighlighterRegistry &entries = registry();
    // The owners move out first, since clear() would destroy highlighters still held by the map.
    for (auto &entry : entries.byName)
        entries.retired.push_back(std::move(entry.second));
    entries.byName.clear();
    entries.fileNames.clear();
    entries.extensions.clear();
}
