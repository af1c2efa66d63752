#pragma once

#include "foundation/path.h"

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Edit;

// A document type of the main window: how a file of that type is viewed, edited, loaded, run,
// compiled and built. An operation that is not set means the type has no such command.
class FileType
{
public:
    // What the type stands for; the second instance hands over only documents.
    enum Kind { Solution = 1, Program = 2, Document = 4 };

    // Each operation gets the file; view answers nothing (the caller looks for the editor that
    // shows the file afterwards), edit and run answer the editor they opened, or null.
    using Operation = std::function<Edit *(const Path &file)>;
    // Load makes the file what the environment works on (a solution becomes the loaded one);
    // compile builds the file on its own; build builds what the file stands for. Each answers
    // whether it succeeded.
    using Command = std::function<bool(const Path &file)>;

    FileType(int kind, const QPixmap &picture)
        : m_kind(kind)
        , m_picture(picture)
    {}

    int kind() const { return m_kind; }
    const QPixmap &pixmap() const { return m_picture; }

    Operation view;
    Operation edit;
    Operation run;
    Command load;
    Command compile;
    Command build;

private:
    int m_kind;
    QPixmap m_picture;
};

// The document types by key: a lower-case file extension, or, for ".xml" files, the document
// type name that the file declares.
class FileTypeTable
{
public:
    // Registers the type under the keys; a key that has a type already keeps it.
    void add(const QStringList &keys, const std::shared_ptr<FileType> &type);
    FileType *find(const QString &key) const;
    bool isEmpty() const { return m_types.isEmpty(); }

    // The key of a file: the name after "<!DOCTYPE " in the first bytes of an ".xml" file,
    // else (also for an ".xml" file without one) the lower-case extension; empty without an
    // extension.
    static QString keyFor(const Path &file);

    // The type of the file, or null.
    FileType *fileTypeFor(const Path &file) const { return find(keyFor(file)); }
    // The type of a link's location: a local file (an absolute path or a file: address) as
    // fileTypeFor; anything else by its extension alone, never reading a file it names.
    FileType *fileTypeForLocation(const QString &location) const;
    // The picture an editor of the file shows: its type's, else the plain document's.
    QPixmap pictureFor(const Path &file) const;

private:
    QMap<QString, std::shared_ptr<FileType>> m_types;
};
