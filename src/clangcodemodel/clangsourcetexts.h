#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// The texts of the files a parse read, for turning libclang's columns, which count bytes of
// UTF-8, into the editors' columns, which count characters, and back. Unsaved buffers are
// given; other files are read from disk once, when first asked about. Lines and columns are
// 1-based; a file that cannot be read leaves columns as they are.
class ClangSourceTexts
{
public:
    void addUnsaved(const QString &fileName, const QByteArray &contents);

    int characterColumn(const QString &fileName, int line, int byteColumn);
    int byteColumn(const QString &fileName, int line, int characterColumn);
    // The line's text without its end; empty when there is no such line.
    QString lineText(const QString &fileName, int line);
    // The bytes from one offset to another, at most maxBytes; empty when unreadable.
    QByteArray slice(const QString &fileName, int begin, int end, int maxBytes);

private:
    struct Text
    {
        QByteArray bytes;
        QVector<int> lineStarts;
        bool readable = false;
    };
    Text &text(const QString &fileName);
    // The bytes of the line without its end; false when there is no such line.
    static bool lineBytes(const Text &text, int line, QByteArray &bytes);

    QHash<QString, Text> m_texts;
};
