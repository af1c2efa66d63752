#pragma once

#include <QDateTime>
#include <QDir>
#include <QLinkedList>
#include <QMetaType>
#include <QString>

struct PathData;

// The framework's file-name value type. A small handle to a shared record that keeps the text
// as supplied and, made on first use, its cleaned form, the lower-case key that every
// comparison uses, the native form and the file information. Copies share the record, so
// whatever one copy computes serves them all. Path values belong to one thread.
class Path
{
public:
    Path();
    Path(const QString &path);
    Path(const char *path);
    Path(const Path &other);
    ~Path();

    Path &operator=(const Path &other);

    bool operator==(const Path &other) const;
    bool operator!=(const Path &other) const { return !(*this == other); }
    bool operator<(const Path &other) const;

    // The cleaned text with '/' separators. The two texts are references into the shared
    // record, which saves a reference count on every call: they stay valid while a copy of
    // this path lives and none of them is changed, so copy them to keep them longer.
    const QString &toString() const;
    // The lower-case key of the cleaned text.
    const QString &toLower() const;
    // The cleaned text with the system's own separators.
    QString toNativePath() const;
    // Whether the text as stored is empty; it is not cleaned first.
    bool isEmpty() const;
    // Replaces the text; a shared record is copied first.
    void setPath(const QString &path);

    QString absFilePath() const;
    // Up to the last '.' when complete, up to the first '.' otherwise.
    QString baseName(bool complete = false) const;
    // After the first '.' when complete, after the last '.' otherwise.
    QString extension(bool complete = true) const;
    QString fileName() const;
    QString filePath() const;
    QDir dir(bool absolute = false) const;
    QString dirPath(bool absolute = false) const;
    // Answered from the cached file information.
    bool isDir() const;
    bool isRelative() const;
    // Answered from freshly read file information.
    bool exists() const;
    QDateTime lastModified() const;
    QDateTime created() const;
    bool isReadable() const;
    bool isWritable() const;
    void refresh() const;

    // Appends every existing file or directory that the wildcards '*' and '?' of this path
    // match.
    void glob(QLinkedList<Path> &out) const;
    // Gives an existing file the letter case of its name on disk. Every copy sees the change.
    void correctCase();

    // Cleans a path text in place: '/' and '\' both separate on input, only separator is
    // written, "." and empty parts go, ".." folds into the part before it.
    static void clean(QString &path, QChar separator);

private:
    struct Cleaned
    {
    };
    Path(const QString &cleanedPath, Cleaned);
    void release();
    QFileInfo &fileInfo() const;
    static void globFrom(const QString &text, int position, QLinkedList<Path> &out);

    PathData *d;
};

Q_DECLARE_METATYPE(Path)

// The relative path that leads from directory from to directory to, in out. False when the two
// share nothing but a drive or nothing at all.
bool relativeDirPath(const QString &from, const QString &to, QString &out);
// The file's path relative to baseDirectory, or its absolute path when there is none.
QString relativeFilePath(const QString &baseDirectory, const QString &file);
// As relativeFilePath, but false (and out untouched) when there is no relative path.
bool makeRelativeFilePath(const QString &baseDirectory, const QString &file, QString &out);
// The text cleaned with the system's own separators.
QString toNativeSeparators(const QString &text);
