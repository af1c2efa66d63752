#pragma once

// Help index files as the documentation build writes them: a Qt data stream of text pairs,
// the contents tree and the word index.

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>

struct IndexEntry
{
    QString title;
    QString link;
    qint32 topic = 0;
    QList<IndexEntry> children;
};

struct IndexWord
{
    QString word;
    // Topic id and weight of each page.
    QList<QPair<qint32, qint32>> pages;
};

inline void writeIndexEntry(QDataStream &stream, const IndexEntry &entry)
{
    stream << qint32(entry.children.size()) << entry.title << entry.link << entry.topic;
    for (const IndexEntry &child : entry.children)
        writeIndexEntry(stream, child);
}

inline QByteArray indexBytes(const IndexEntry &root,
                             const QList<IndexWord> &words,
                             const QList<QPair<QString, QString>> &pairs = {})
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(pairs.size());
    for (const auto &pair : pairs)
        stream << pair.first << pair.second;
    writeIndexEntry(stream, root);
    stream << qint32(words.size());
    for (const IndexWord &word : words) {
        stream << word.word << qint32(word.pages.size());
        for (const auto &page : word.pages)
            stream << page.first << page.second;
    }
    return bytes;
}
