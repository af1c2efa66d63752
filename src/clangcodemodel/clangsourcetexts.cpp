/*
 * Answers questions about one line or byte range of a file, such as how a byte column maps to a
 * character column. Each query goes through text(), which finds the file in m_texts or loads it
 * from disk, and lineBytes() then cuts the line out by its recorded start. addUnsaved() fills the
 * same cache, so a buffer has to be added before the queries that should see it. Characters are
 * QString's UTF-16 units, so one outside the basic plane counts as two.
 */
#include "clangcodemodel/clangsourcetexts.h"

#include <QFile>

namespace {

// Larger files are not read again for their columns: a parse of them is rare, and a column
// that counts bytes is still near.
const qint64 largestReadFile = 64 * 1024 * 1024;

// Even empty contents have one line, starting at 0; "a\nb" gives the starts 0 and 2.
void indexLines(const QByteArray &bytes, QVector<int> &lineStarts)
{
    lineStarts.clear();
    lineStarts.append(0);
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            lineStarts.append(i + 1);
    }
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

void ClangSourceTexts::addUnsaved(const QString &fileName, const QByteArray &contents)
{
    Text &entry = m_texts[fileName];
    entry.bytes = contents;
    entry.readable = true;
    indexLines(entry.bytes, entry.lineStarts);
}

ClangSourceTexts::Text &ClangSourceTexts::text(const QString &fileName)
{
    auto found = m_texts.find(fileName);
    if (found != m_texts.end())
        return *found;
    // The entry is made before the file is opened, so a failed read is remembered as unreadable
    // and not tried again.
    Text &entry = m_texts[fileName];
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && file.size() <= largestReadFile) {
        entry.bytes = file.readAll();
        entry.readable = true;
        indexLines(entry.bytes, entry.lineStarts);
    }
    return entry;
}

bool ClangSourceTexts::lineBytes(const Text &text, int line, QByteArray &bytes)
{
    if (!text.readable || line < 1 || line > text.lineStarts.size())
        return false;
    const int begin = text.lineStarts.at(line - 1);
    // The next line's start less one leaves out the '\n'; the last line has none and runs to the
    // end of the bytes.
    int end = line < text.lineStarts.size() ? text.lineStarts.at(line) - 1 : text.bytes.size();
    if (end > begin && text.bytes.at(end - 1) == '\r')
        --end;
    bytes = text.bytes.mid(begin, end - begin);
    return true;
}

int ClangSourceTexts::characterColumn(const QString &fileName, int line, int byteColumn)
{
    QByteArray bytes;
    if (byteColumn <= 1 || !lineBytes(text(fileName), line, bytes))
        return byteColumn;
    const QByteArray before = bytes.left(byteColumn - 1);
    if (isAscii(before))
        return byteColumn;
    // A column past the line's end stays as far past it.
    const int beyond = qMax(0, byteColumn - 1 - bytes.size());
    // For the line "é=1", byte column 3 has the two bytes of "é" before it, which make one
    // character, so the result is 2.
    return QString::fromUtf8(before).size() + beyond + 1;
}

int ClangSourceTexts::byteColumn(const QString &fileName, int line, int characterColumn)
{
    QByteArray bytes;
    // The whole line is tested here, since the byte offset is not known yet; in an ASCII line both
    // columns agree.
    if (characterColumn <= 1 || !lineBytes(text(fileName), line, bytes) || isAscii(bytes))
        return characterColumn;
    const QString characters = QString::fromUtf8(bytes);
    const int beyond = qMax(0, characterColumn - 1 - characters.size());
    return characters.left(characterColumn - 1).toUtf8().size() + beyond + 1;
}

QString ClangSourceTexts::lineText(const QString &fileName, int line)
{
    QByteArray bytes;
    return lineBytes(text(fileName), line, bytes) ? QString::fromUtf8(bytes) : QString();
}

QByteArray ClangSourceTexts::slice(const QString &fileName, int begin, int end, int maxBytes)
{
    const Text &entry = text(fileName);
    if (!entry.readable || begin < 0 || end < begin || begin > entry.bytes.size())
        return QByteArray();
    // An end past the contents is harmless, as mid() stops at the last byte.
    return entry.bytes.mid(begin, qMin(end - begin, maxBytes));
}
