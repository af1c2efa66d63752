/*
 * Checks single words against a hunspell dictionary and lists corrections for them. The
 * constructor settles once whether there is a dictionary and which codec its words use. Both
 * queries then convert the word to the dictionary's bytes and ask hunspell, and suggest() converts
 * each answer back.
 */
#include "editcore/spellchecker.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTextCodec>

#include <hunspell.hxx>

#include <string>
#include <vector>

SpellChecker::SpellChecker(const QString &affixFile, const QString &dictionaryFile)
{
    const QFileInfo affix(affixFile);
    const QFileInfo dictionary(dictionaryFile);
    if (!affix.isFile() || !affix.isReadable() || !dictionary.isFile() || !dictionary.isReadable())
        return;
    const QByteArray affixPath = QFile::encodeName(affixFile);
    const QByteArray dictionaryPath = QFile::encodeName(dictionaryFile);
    m_hunspell = std::make_unique<Hunspell>(affixPath.constData(), dictionaryPath.constData());
    const QByteArray encoding(m_hunspell->get_dic_encoding());
    // Left null, m_codec means UTF-8 to both conversion helpers; an encoding that Qt has no codec
    // for ends up the same way.
    if (encoding.compare("UTF-8", Qt::CaseInsensitive) != 0)
        m_codec = QTextCodec::codecForName(encoding);
}

// Defined here, where Hunspell is a complete type, because the unique_ptr must be able to delete
// it.
SpellChecker::~SpellChecker() = default;

namespace {

std::string toDictionary(QTextCodec *codec, const QString &text)
{
    const QByteArray bytes = codec ? codec->fromUnicode(text) : text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromDictionary(QTextCodec *codec, const std::string &text)
{
    const QByteArray bytes(text.data(), int(text.size()));
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

} // namespace

bool SpellChecker::spell(const QString &word) const
{
    return m_hunspell && !word.isEmpty() && m_hunspell->spell(toDictionary(m_codec, word));
}

QStringList SpellChecker::suggest(const QString &word) const
{
    QStringList result;
    if (!m_hunspell || word.isEmpty())
        return result;
    for (const std::string &suggestion : m_hunspell->suggest(toDictionary(m_codec, word)))
        result.append(fromDictionary(m_codec, suggestion));
    return result;
}
